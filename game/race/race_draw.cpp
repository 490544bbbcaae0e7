// The race's drawing: the player displays, the message of the phase (the ready message,
// the countdown, the start message, each player's finishing place or time panel and the
// record message), the pause menu while paused, the results pages, and the profiling
// meters. Each message sounds its cue once.
#include <bit>
#include <cmath>

#include "game/ai/drivers.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/front_end/utility.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/pause.h"
#include "game/race/race_shared.h"
#include "game/race/race_text.h"
#include "game/race/results.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace race_draw_cpp {

using namespace game::race::race;
using game::kit::call_module_slot;
using game::kit::guest_f32;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace aimd_slot = game::ai::drivers::slot;
namespace font_slot = game::engine::font::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace paus_slot = game::race::pause::slot;
namespace resu_slot = game::race::results::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace scen_slot = game::world::scene::slot;

// Draws one frame of the race from the module's cells, the player records and the viewports.
// race_draw picks the routine for the current phase, lets the pause menu go over the countdown and
// the race, and calls the results module after them. The text routines select a font, measure the
// text, then place it by half its width, so the font has to be selected before the measuring.
// Drawing also moves the race on: race_drawRacing runs down each finish_timer and sets
// finish_shown, which race_checkFinish counts to end the race.
constexpr int32_t screen_centre_x = 160;
constexpr int32_t screen_centre_y = 120;
constexpr int32_t record_title_y = 160;
// draw_record also places its message from this line in the time panel's kind, so moving it moves
// both the player's time and the record message.
constexpr int32_t time_title_y = 100;
constexpr float record_message_time = 3.0f;
// Entry k here, entry k of profile_meter_sections and entry k of state::meter_labels make up one
// meter. The loop in race_drawProfile takes its length from this array, so the three have to grow
// together.
constexpr uint32_t profile_meter_y[] = {150, 140, 130, 120, 110};
constexpr uint32_t profile_meter_sections[] = {state::section_drivers, state::section_input, state::section_world,
                                               state::section_after_motion, state::section_drivers_after};

void select_font(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    call_module_slot(rdram, ctx, slot_words::font, font_slot::set, {font});
}
// Takes no font, so the width is that of the font selected last; call select_font first. The same
// holds for line_height.
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(call_module_slot(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(call_module_slot(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}
// The font is passed here as well as selected beforehand: the selection serves the measuring, the
// argument the drawing. The two numbers have to agree, or a text is centred by the width it would
// have in another font.
void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t font, const uint32_t (&colour)[4],
               uint32_t text) {
    neighbours.call(rdram, ctx, state::menu_module, menu_slot::draw_text,
                    {static_cast<uint32_t>(x), static_cast<uint32_t>(y), font, colour[0], colour[1], colour[2],
                     colour[3], text, 1});
}
// Both scales are handed over as doubles, which is why the call is built up argument by argument
// instead of from a list of words.
void set_unit_scale(uint8_t* rdram, trelic_context* ctx) {
    game::kit::GuestCall(rdram, ctx)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(guest_word(rdram, slot_words::font), font_slot::set_scale);
}
/// The text of a table of three by language.
uint32_t by_language(uint8_t* rdram, uint32_t table) {
    // Entries are four bytes apart, so language 2 reads the word at table + 8. The language is not
    // checked here and has to be 0, 1 or 2.
    return module.cells(rdram).u32(table + 4 * guest_word(rdram, globals::language));
}

/// The centre of player i's viewport.
struct Centre {
    int32_t x, y;
};
// The viewport's edges are signed 16-bit values and its last column and row belong to it, hence
// the + 1 when its size is taken.
Centre viewport_centre(uint8_t* rdram, int32_t i) {
    const game::kit::GuestRecord view(rdram, view_of(rdram, i));
    const int32_t x0 = view.s16(player_view::x0);
    const int32_t y0 = view.s16(player_view::y0);
    // Edges 0 and 319 give 0 + 320 / 2 = 160, and edges 0 and 239 give 120, the same point as the
    // screen centre constants. A lower half from 120 to 239 gives 120 + 120 / 2 = 180.
    return {x0 + (view.s16(player_view::x1) - x0 + 1) / 2, y0 + (view.s16(player_view::y1) - y0 + 1) / 2};
}

/// A time as minutes, seconds and hundredths, formatted with one of the module's 20-byte
/// templates copied to the stack first, as the game does.
void format_time(uint8_t* rdram, trelic_context* ctx, uint32_t line, uint32_t template_cell, int32_t whole,
                 int32_t hundredths) {
    // The frame belongs to this call, so the copied template is used only until format_text has
    // written the text to line, which is the caller's own buffer.
    game::kit::GuestStackFrame frame(ctx, state::template_bytes);
    const uint32_t format = frame.reserve(state::template_bytes);
    game::kit::copy_guest_bytes(rdram, format, module.address_of(template_cell), state::template_bytes);
    // A whole of 83 seconds becomes 1 minute and 23 seconds. The hundredths are passed on as they
    // come, so the caller has to keep them within 0 to 99.
    format_text(rdram, ctx, line, format,
                {static_cast<uint32_t>(whole / 60), static_cast<uint32_t>(whole % 60), static_cast<uint32_t>(hundredths)});
}

/// Results kind 5: the track's record time above the player's own.
void draw_time_panel(uint8_t* rdram, trelic_context* ctx, uint32_t p) {
    // The scene module turns the current track into the index of its record; the track's own
    // number is not used as an index.
    const uint32_t track = call_module_slot(rdram, ctx, slot_words::scene, scen_slot::index_of_track,
                                            {guest_word(rdram, globals::current_track)}).v0;
    const float record = guest_f32(rdram, globals::track_records + globals::track_record_stride * track);
    const double time = game::kit::guest_f64(rdram, p + player_record::time);
    // One buffer serves both times: the record is formatted and drawn first, then the player's
    // time is written over it.
    game::kit::GuestStackFrame frame(ctx, text_bytes);
    const uint32_t line = frame.reserve(text_bytes);

    select_font(rdram, ctx, 0);
    // Titles are measured and drawn in font 0, the times in font 1, so the font is switched before
    // each measurement.
    const uint32_t title_a = by_language(rdram, state::time_titles_a);
    draw_text(rdram, ctx, screen_centre_x - text_width(rdram, ctx, title_a) / 2, record_title_y, 0, blue, title_a);
    select_font(rdram, ctx, 1);
    // The height is taken after the switch to font 1, because it sets the distance of the time
    // from its title. With a height of 10 the record time goes to 160 - 20 = 140.
    int32_t h = line_height(rdram, ctx);
    // The whole seconds are split off first and the remainder is scaled by 100 and truncated,
    // never rounded up: 83.25 gives 83 and 25. Truncation keeps the hundredths from reaching 100,
    // which would need a carry into the seconds.
    const int32_t record_whole = game::engine::truncate_to_word(record);
    format_time(rdram, ctx, line, state::record_template, record_whole,
                game::engine::truncate_to_word((record - static_cast<float>(record_whole)) * 100.0f));
    draw_text(rdram, ctx, screen_centre_x - text_width(rdram, ctx, line) / 2, record_title_y - 2 * h, 1, gold, line);

    select_font(rdram, ctx, 0);
    const uint32_t title_b = by_language(rdram, state::time_titles_b);
    draw_text(rdram, ctx, screen_centre_x - text_width(rdram, ctx, title_b) / 2, time_title_y, 0, blue, title_b);
    select_font(rdram, ctx, 1);
    h = line_height(rdram, ctx);
    // The same split as for the record, but in double precision, since the player's time is held
    // as a double while the record is a single.
    const int32_t time_whole = game::engine::truncate_to_word(time);
    format_time(rdram, ctx, line, state::time_template, time_whole,
                game::engine::truncate_to_word((time - static_cast<double>(time_whole)) * 100.0));
    draw_text(rdram, ctx, screen_centre_x - text_width(rdram, ctx, line) / 2, time_title_y - 2 * h, 1, grey, line);
}

/// The finishing place under the viewport's centre, with its announcement.
void draw_place(uint8_t* rdram, trelic_context* ctx, uint32_t p, Centre centre) {
    const game::kit::GuestRecord s = module.cells(rdram);
    select_font(rdram, ctx, 0);
    const uint32_t place = guest_word(rdram, p + player_record::place);
    // Each language has a row of 32 bytes, eight words, indexed by place. Language 1 and place 2
    // read the word at 32 + 8 = 40. Place 0 means not placed, and race_drawRacing does not come
    // here with it.
    const uint32_t text = s.u32(state::place_texts + 32 * guest_word(rdram, globals::language) + 4 * place);
    const int32_t w = text_width(rdram, ctx, text);
    const int32_t h = line_height(rdram, ctx);
    draw_text(rdram, ctx, centre.x - w / 2, centre.y + h, 0, gold, text);
    // The flag is shared by the players and cleared as soon as it is used, so one setting gives
    // one announcement, for the first placed player drawn after it was set. Without the clearing
    // it would be called again on every frame.
    if (s.s32(state::announcement_pending) != 0) {
        module.call(rdram, ctx, race_announcePlace_offset, {place});
        s.set_s32(state::announcement_pending, 0);
    }
}

/// The record message while a player's finish message has less than three seconds left.
void draw_record(uint8_t* rdram, trelic_context* ctx, uint32_t p, Centre centre) {
    // The results rank a time in single precision, as their table of best times holds it.
    game::kit::GuestCall check(rdram, ctx);
    // The time is a floating-point argument, so it is added with single() before the call instead
    // of going into a list of words.
    check.single(static_cast<float>(game::kit::guest_f64(rdram, p + player_record::time)));
    const uint32_t record = neighbours.call(check, state::results_module, resu_slot::rank_track_record).v0;
    // The timer counts down and there is no lower limit, so the message stays once the timer has
    // passed zero. A time that does not rank, with a result of 0, draws nothing and leaves the cue
    // unplayed.
    if (record == 0 || !(guest_f32(rdram, p + player_record::finish_timer) < record_message_time)) {
        return;
    }
    select_font(rdram, ctx, 1);
    const int32_t h = line_height(rdram, ctx);
    const uint32_t text = by_language(rdram, state::record_texts);
    const int32_t w = text_width(rdram, ctx, text);
    const bool time_panel = guest_s32(rdram, globals::race_kind) == static_cast<int32_t>(race_kind_time_panel);
    // In the time panel's kind the message goes two line heights beyond the player's time: with a
    // height of 10 the title is at 100, the time at 80 and this at 60. Otherwise it is placed one
    // line height from the viewport's centre.
    draw_text(rdram, ctx, centre.x - w / 2, time_panel ? time_title_y - 4 * h : centre.y - h, 1, gold, text);
    play_cue(rdram, ctx, {record_sound, state::record_handle, state::record_cue_armed, 0});
}

// Takes the guest address of a text and draws it once in each player's viewport, so a split screen
// shows it to everyone. The countdown and the start message both come through here.
TRELIC_FUNC void race_drawCentredText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
    select_font(rdram, ctx, 0);
    set_unit_scale(rdram, ctx);
    // The font and scale are set once before the loop, as they hold for each viewport; only the
    // centre differs.
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        const Centre centre = viewport_centre(rdram, i);
        const int32_t w = text_width(rdram, ctx, text);
        const int32_t h = line_height(rdram, ctx);
        draw_text(rdram, ctx, centre.x - w / 2, centre.y - h / 2, 0, gold, text);
    }
    // One flush after the loop covers the texts of all viewports.
    call_module_slot(rdram, ctx, slot_words::font, font_slot::flush);
}

// Unlike the countdown, this message is drawn once at the centre of the whole screen, whatever the
// number of players.
TRELIC_FUNC void race_drawReady(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_unit_scale(rdram, ctx);
    select_font(rdram, ctx, 0);
    const uint32_t text = by_language(rdram, state::ready_texts);
    const int32_t w = text_width(rdram, ctx, text);
    const int32_t h = line_height(rdram, ctx);
    draw_text(rdram, ctx, screen_centre_x - w / 2, screen_centre_y - h / 2, 0, gold, text);
    play_cue(rdram, ctx, {ready_sound, state::ready_handle, state::ready_cue_armed, state::ready_cue_factor});
    call_module_slot(rdram, ctx, slot_words::font, font_slot::flush);
}

TRELIC_FUNC void race_drawCountdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_s16(rdram, globals::paused) != 0) {
        // While paused neither the text nor a cue is due; race_draw puts the pause menu up
        // instead.
        return;
    }
    const float t = module.cells(rdram).f32(state::phase_timer);
    uint32_t text;
    // The timer falls, so the branches are passed from top to bottom: 4.5 gives countdown_three,
    // 3.5 countdown_two, 2.5 countdown_one and 1.5 countdown_go. Each limit belongs to the higher
    // step, so exactly 3.0 is still countdown_two.
    if (t >= 4.0f) {
        text = state::countdown_three;
        stop_sound(rdram, ctx, state::countdown_first_handle);
    } else if (t >= 3.0f) {
        text = state::countdown_two;
        play_cue(rdram, ctx, {countdown_third_sound, state::countdown_third_handle, state::countdown_third_armed,
                              state::countdown_third_factor});
    } else if (t >= 2.0f) {
        text = state::countdown_one;
        // The previous step's sound is stopped before the next one starts, so the two do not
        // overlap. The last step does the same with the second sound.
        stop_sound(rdram, ctx, state::countdown_third_handle);
        play_cue(rdram, ctx, {countdown_second_sound, state::countdown_second_handle, state::countdown_second_armed,
                              state::countdown_second_factor});
    } else {
        text = state::countdown_go;
        stop_sound(rdram, ctx, state::countdown_second_handle);
        play_cue(rdram, ctx, {countdown_first_sound, state::countdown_first_handle, state::countdown_first_armed,
                              state::countdown_first_factor});
    }
    // The countdown texts lie in the module itself and are not chosen by language, so their
    // address is passed directly.
    module.call(rdram, ctx, race_drawCentredText_offset, {module.address_of(text)});
}

TRELIC_FUNC void race_drawRacing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const bool playback = guest_s16(rdram, globals::replay) != 0;
    const bool results_shown = guest_s32(rdram, globals::results_state) != 0;
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        const uint32_t p = player(rdram, i);
        // A place of 0 means the player has not finished. Retired players stay in the loop even
        // without a place, because their finish_timer has to run out too before the race can end.
        const bool placed = guest_word(rdram, p + player_record::place) != 0;
        if (!placed && game::kit::guest_u8(rdram, p + player_record::retired) == 0) {
            continue;
        }
        // MENDED: the centre was left unset on the results' frames, where the record
        // message still reads it; it is worked out on every frame now.
        const Centre centre = viewport_centre(rdram, i);
        if (!playback && !results_shown) {
            // The test comes before the subtraction, so the flag is set one frame after the timer
            // passes zero. With 0.02 left and frames of 0.03, the first frame leaves -0.01 and the
            // second sets finish_shown.
            if (guest_f32(rdram, p + player_record::finish_timer) < 0.0f) {
                guest_word(rdram, p + player_record::finish_shown) = 1;
            }
            game::kit::guest_put_f32(rdram, p + player_record::finish_timer,
                                     guest_f32(rdram, p + player_record::finish_timer) -
                                         guest_f32(rdram, globals::frame_time));
        }
        // A retired player without a place leaves here: the timer has been run down, but there is
        // no place, time or record to show.
        if (!placed || playback) {
            continue;
        }
        // The results pages replace the place and the time panel, but the record message below is
        // still drawn with them.
        if (!results_shown) {
            if (guest_s32(rdram, globals::race_kind) == static_cast<int32_t>(race_kind_time_panel)) {
                draw_time_panel(rdram, ctx, p);
            } else {
                draw_place(rdram, ctx, p, centre);
            }
        }
        draw_record(rdram, ctx, p, centre);
    }
    // What is left of the phase timer decides how long the start message stays. While paused its
    // text is hidden, though its cue is still asked for; once the timer is at zero the sound is
    // stopped.
    if (s.f32(state::phase_timer) > 0.0f) {
        play_cue(rdram, ctx, {start_sound, state::start_handle, state::start_cue_armed, state::start_cue_factor});
        if (guest_s16(rdram, globals::paused) == 0) {
            module.call(rdram, ctx, race_drawCentredText_offset, {by_language(rdram, state::start_texts)});
        }
    } else {
        stop_sound(rdram, ctx, state::start_handle);
    }
}

// Draws nothing. In this phase the picture still gets the player module's hook before this call
// and the results module's drawing after it.
TRELIC_FUNC void race_drawFinished(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void race_drawProfile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    for (size_t k = 0; k < std::size(profile_meter_y); ++k) {
        // The middle argument is the section's handle, which race_init stored in the cell when it
        // added the profiling section.
        call_module_slot(rdram, ctx, slot_words::utility, misc_slot::draw_profile_line,
                         {module.address_of(state::meter_labels[k]), s.u32(profile_meter_sections[k]),
                          profile_meter_y[k]});
    }
    // The drivers module may be absent, so its slot is called only once it is known to be loaded.
    if (drivers_loaded(rdram)) {
        call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::no_operation);
    }
}

TRELIC_FUNC void race_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_s16(rdram, globals::replay) == 0) {
        // The player displays come first, so the phase's message is drawn after them.
        neighbours.call(rdram, ctx, state::player_module, plyr_slot::draw_hook);
        switch (module.cells(rdram).s32(state::phase)) {
        case phase::intro:
            module.call(rdram, ctx, race_drawIntro_offset, {});
            break;
        case phase::ready:
            module.call(rdram, ctx, race_drawReady_offset, {});
            break;
        case phase::countdown:
            module.call(rdram, ctx, race_drawCountdown_offset, {});
            // The pause menu is drawn after the phase's own routine so that it lies on top. Only
            // this phase and the racing phase offer it.
            if (guest_s16(rdram, globals::paused) != 0) {
                neighbours.call(rdram, ctx, state::pause_module, paus_slot::draw);
            }
            break;
        case phase::racing:
            module.call(rdram, ctx, race_drawRacing_offset, {});
            if (guest_s16(rdram, globals::paused) != 0) {
                neighbours.call(rdram, ctx, state::pause_module, paus_slot::draw);
            }
            break;
        case phase::finished:
            module.call(rdram, ctx, race_drawFinished_offset, {});
            break;
        default:
            break;
        }
    }
    // Outside the replay test, so the results module gets its call in a playback and in every
    // phase.
    neighbours.call(rdram, ctx, state::results_module, resu_slot::draw);
    // The meters need both the developer tools and performance display 2, and come last so that
    // nothing here is drawn over them.
    if (guest_s32(rdram, globals::dev_tools) != 0 && guest_s32(rdram, globals::perf_display) == 2) {
        module.call(rdram, ctx, race_drawProfile_offset, {});
    }
}

} // namespace race_draw_cpp
