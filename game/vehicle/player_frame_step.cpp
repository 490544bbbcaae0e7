// The player frame step of the one- and two-player game: for each player its clock and
// the two-player gap check, its place among the cars with the one-shot place and score
// announcements, the knock-out message over a knocked-out player's view, and the HUD:
// the wrong-way warning, the timer, the rev counter, the map panels and the race panel.
#include <algorithm>
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_frame_step_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;

// Bounds the index into the players_by_channel table, whatever the player count says.
constexpr uint32_t table_entries = 4;
constexpr uint32_t hud_mode_set = 0x00800000;
constexpr uint32_t hud_mode_cleared = 0x1E600000;
constexpr int32_t race_state = 5;
constexpr int32_t game_mode_2 = 2;
constexpr int32_t top_score = 100;
constexpr float message_seconds = 5.0f;
constexpr uint32_t full_volume = 0x7FFF;
constexpr uint32_t view_rectangle_key = 5;
constexpr uint32_t plain_picture = 4095;
constexpr uint8_t close_up_layout = 1;
constexpr uint8_t overview_layout = 2;

// Reinterprets a signed value as the unsigned word a call argument takes, keeping its bits, so -1
// becomes 0xFFFFFFFF and a coordinate left of or above zero survives the trip.
uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

// The sound manager's volume scale comes back in f0 and is handed straight on. The argument list
// holds words, so both floats travel as their bit patterns, and the handle cell is passed by its
// guest address.
void announce(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t sound) {
    const float f = slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::play_handle,
              {module.address_of(handle_cell), sound, full_volume, float_bits(f), float_bits(0.5f)});
}

/// Plays a one-shot announcement when its flag is still set, and clears the flag.
bool announce_once(uint8_t* rdram, trelic_context* ctx, uint32_t flag_cell, uint32_t handle_cell, uint32_t sound) {
    const kit::GuestRecord s = module.cells(rdram);
    // A spent flag answers false, which also keeps callers from restarting the pulse clock on
    // later frames while the same condition still holds.
    if (s.u8(flag_cell) == 0) {
        return false;
    }
    announce(rdram, ctx, handle_cell, sound);
    s.set_u8(flag_cell, 0);
    return true;
}

/// The player's place: one more than the other cars whose progress is below its own.
int32_t place_of(uint8_t* rdram, const kit::GuestRecord& p) {
    const uint32_t scene = scene_record(rdram);
    // The car count includes the player, so one is taken off. A count of 0 or 1 leaves the loop
    // with no passes and the place at 1.
    const int32_t others = static_cast<int32_t>(kit::guest_u8(rdram, scene + scene_field::car_count)) - 1;
    const float progress = kit::guest_f32(rdram, p.u32(record::motion) + motion::track_distance);
    int32_t place = 1;
    // With a progress of 500 against others at 400, 500 and 600, only the 400 passes the strict
    // comparison, so the place is 2.
    for (int32_t k = 0; k < others; ++k) {
        // QUIRK: a car with less progress counts ahead, as the game ranks; one level with it does not.
        if (progress > kit::guest_f32(rdram, scene + scene_field::other_progress + 4 * static_cast<uint32_t>(k))) {
            ++place;
        }
    }
    return place;
}

// Expects the camera field to point at a signed 16-bit view number. The view's edges position the
// message vertically and, with several players, bound the rectangle drawn behind it.
void draw_knock_out_message(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p) {
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame frame(ctx, 16);
    // Four guest words for the view call to write the edges into. They are read back right after
    // it, while the frame still holds them.
    const uint32_t x0 = frame.reserve(4), x1 = frame.reserve(4), y0 = frame.reserve(4), y1 = frame.reserve(4);
    const auto view = static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, p.u32(record::camera))));
    slot_call(rdram, ctx, module_words::view_channels, chan_slot::get,
              {view, view_rectangle_key, x0, x1, y0, y1, float_bits(0.0f)});
    const int32_t left = kit::guest_s32(rdram, x0), right = kit::guest_s32(rdram, x1);
    const int32_t top = kit::guest_s32(rdram, y0), bottom = kit::guest_s32(rdram, y1);

    if (s.s32(state::player_count) > 1) {
        // Turns the remaining delay into the fourth colour component: 2.0 or more gives 0.0, 0.5
        // gives 0.75 and 0.0 gives 1.0, so the rectangle grows stronger as the delay runs down.
        // The clamp keeps the result between 0 and 1 for any delay outside that range.
        const float t = std::clamp(p.f32(record::out_delay), 0.0f, 2.0f);
        kit::GuestCall(rdram, ctx)
            .single(0.0f)
            .single(0.0f)
            .single(0.0f)
            .single(1.0f - t * 0.5f)
            .call_export(kit::guest_word(rdram, module_words::geometry), geom_slot::set_color);
        slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {plain_picture});
        slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
                  {word(left), word(right), word(top), word(bottom), float_bits(0.0f), float_bits(2.0f),
                   float_bits(0.0f), float_bits(2.0f)});
    }
    // The font has to be chosen before the width and line height are asked for, since both measure
    // the text for centring.
    slot_call(rdram, ctx, module_words::font, font_slot::set, {0});
    const uint32_t language = kit::guest_word(rdram, globals::text_set);
    const uint32_t text = s.u32(state::knock_out_texts + 4 * language);
    const auto width = static_cast<int32_t>(slot_call(rdram, ctx, module_words::font, font_slot::get_text_width, {text}).v0);
    // Centres the text on x 160 whatever the view's left and right edges are; a text 100 wide
    // starts at 110.
    const int32_t x = 160 - width / 2;
    const auto height = static_cast<int32_t>(slot_call(rdram, ctx, module_words::font, font_slot::get_line_height).v0);
    slot_call(rdram, ctx, module_words::font, font_slot::set_colour, {245, 216, 25, 255});
    // Vertical centring does follow the view: with top 120, bottom 240 and a line height of 16, y
    // is 120 + 60 - 8 = 172.
    const int32_t y = top + (bottom - top) / 2 - height / 2;
    slot_call(rdram, ctx, module_words::font, font_slot::print, {word(x), word(y), text});
}

void announce_place_and_score(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p) {
    const int32_t place = place_of(rdram, p);
    // The field is only ever raised here, so it holds the largest place number seen and not the
    // current one. The race panel prints this same field, so a change here shows on the HUD too.
    if (p.s32(record::lap) < place) {
        p.set_s32(record::lap, place);
    }
    const int32_t worst = p.s32(record::lap);
    // The test holds on every frame the field stays at 2, and the flag is what keeps the sound to
    // one playing. A step from 1 straight to 3 within a frame plays sound 121 alone.
    if (worst == 2) {
        announce_once(rdram, ctx, state::place_2_flag, state::place_2_sound, 114);
    }
    if (worst == 3) {
        announce_once(rdram, ctx, state::place_3_flag, state::place_3_sound, 121);
    }
    // Counts down in every game mode, ahead of the mode check below. It may end slightly below
    // zero, which the race panel treats like zero. Running before the score tests means a clock
    // set further down starts at its full five seconds.
    if (p.f32(record::pulse_clock) > 0.0f) {
        p.set_f32(record::pulse_clock, p.f32(record::pulse_clock) - kit::guest_f32(rdram, globals::frame_time));
    }
    if (kit::guest_s32(rdram, globals::game_mode) != game_mode_2) {
        return;
    }
    const auto target = static_cast<int32_t>(neighbours
                                                 .call(rdram, ctx, state::results_module, resu_slot::class_target,
                                                       {kit::guest_word(rdram, globals::score_target_index)})
                                                 .v0);
    const int32_t score = p.s32(record::score);
    // The range tests come first so that the flag is not spent before the score qualifies. With a
    // target of 80, a score of 85 plays 166; a score of exactly 100 fails this test and is left to
    // the one below. With a target of 100 this branch cannot run.
    if (score >= target && score < top_score &&
        announce_once(rdram, ctx, state::score_target_flag, state::score_target_sound, 166)) {
        p.set_f32(record::pulse_clock, message_seconds);
    }
    if (score == top_score && announce_once(rdram, ctx, state::score_100_flag, state::score_100_sound, 167)) {
        p.set_f32(record::pulse_clock, message_seconds);
    }
}

/// The player's HUD; answers whether its gauges were drawn.
bool draw_hud(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, uint32_t index) {
    // The warning and the timer are drawn ahead of the HUD switches and so stay visible when the
    // gauges are off. The answer is false in that case, and the caller uses it to decide on the
    // overview map.
    const kit::GuestRecord s = module.cells(rdram);
    const bool track_loaded = kit::guest_word(rdram, module_words::track) != 0;
    if (track_loaded) {
        module.call(rdram, ctx, plyr_wrongWayWarning_offset, {p.address(), index});
    }
    module.call(rdram, ctx, plyr_drawTimerPanel_offset, {p.address(), index});
    if (kit::guest_u8(rdram, globals::hud_enabled) == 0 || s.s32(state::hud_off) != 0) {
        return false;
    }
    const float rpm = kit::guest_f32(rdram, p.u32(record::motion) + motion::engine_rpm);
    // The needle's fraction of full scale: revs at half the divisor give 0.5, and revs at or
    // beyond the divisor stay at 1.0, so the needle stops at gauge_scale.
    const float v = std::clamp(rpm / s.f32(state::gauge_divisor), 0.0f, 1.0f);
    // Each index has four bytes in the table, a signed 16-bit x followed by a signed 16-bit y. The
    // panel table further down is laid out the same way.
    const uint32_t gauge = state::gauge_positions + 4 * index;
    module.call(rdram, ctx, plyr_drawRevCounter_offset,
                {word(s.s16(gauge)), word(s.s16(gauge + 2)), float_bits(v * s.f32(state::gauge_scale))});
    if (track_loaded && kit::guest_u8(rdram, globals::hud_layout) == close_up_layout &&
        s.s32(state::player_count) == 1) {
        const uint32_t panel = state::panel_positions + 4 * index;
        module.call(rdram, ctx, plyr_drawCloseUpMap_offset, {index, word(s.s16(panel)), word(s.s16(panel + 2))});
    }
    module.call(rdram, ctx, plyr_drawRacePanel_offset, {p.address(), index});
    return true;
}

// Hands over the timer_value of both table entries, not just that of the player being stepped. It
// is read as a raw word, so the float's bits reach the motion module unconverted.
void hand_gaps_to_motion(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t j = 0; j < 2; ++j) {
        const uint32_t other = s.u32(state::players_by_channel + 4 * j);
        // MENDED: an entry no camera registered is 0; the game handed on the record at address 0.
        if (other == 0) {
            continue;
        }
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::blend_handling,
                        {kit::guest_word(rdram, other + record::motion), kit::guest_word(rdram, other + record::timer_value)});
    }
}

// Steps each player in table order. Within one pass the gap check comes first, because the
// knock-out message and the timer panel read the fields it has just written.
TRELIC_FUNC void plyr_frameStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Once the results run, the enable cell is cleared as well, so later frames return here until
    // code elsewhere sets it again. Leaving before the push below keeps the render state stack
    // balanced.
    if (kit::guest_word(rdram, globals::results_running) != 0 || s.s32(state::frame_step_enabled) == 0) {
        s.set_s32(state::frame_step_enabled, 0);
        return;
    }
    slot_call(rdram, ctx, module_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_flags, {hud_mode_set});
    slot_call(rdram, ctx, module_words::render_state, stat_slot::clear_flags, {hud_mode_cleared});
    const uint32_t width = slot_call(rdram, ctx, module_words::graphics, gmgr_slot::get_screen_width).v0;
    const uint32_t height = slot_call(rdram, ctx, module_words::graphics, gmgr_slot::get_screen_height).v0;
    slot_call(rdram, ctx, module_words::graphics, gmgr_slot::push_viewport, {0, width, 0, height});

    int32_t drawn = 0;
    // The count is read again on each pass, and the signed comparison makes a zero or negative
    // count draw no players.
    for (uint32_t i = 0; static_cast<int32_t>(i) < s.s32(state::player_count); ++i) {
        // MENDED: the count may run past the table's four entries; the game read the cells after it.
        if (i >= table_entries) {
            break;
        }
        const kit::GuestRecord p(rdram, s.u32(state::players_by_channel + 4 * i));
        // An empty entry or a player who already has a finishing position is skipped whole: no gap
        // check, no announcements and no HUD.
        if (p.address() == 0 || p.s32(record::finish_position) != 0) {
            continue;
        }
        if (kit::guest_word(rdram, module_words::ai_drivers) != 0 && kit::guest_s16(rdram, globals::paused) == 0 &&
            p.u8(record::knocked_out) == 0) {
            // Despite its name the value is the player's race position, from the same call the
            // race panel uses. At 1 there is no gap to measure and the gauge is zeroed; from 2 on
            // the gap check fills it.
            const auto racers = static_cast<int32_t>(
                slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::race_position, {p.u32(record::tracker)}).v0);
            // Advances only while the game is not paused and the player is still in, so the timer
            // panel's blinking stands still otherwise. That panel also resets this clock.
            p.set_f32(record::blink_clock, p.f32(record::blink_clock) + kit::guest_f32(rdram, globals::frame_time));
            if (racers > 1) {
                module.call(rdram, ctx, plyr_gapCheck_offset, {p.address()});
            } else {
                p.set_f32(record::timer_value, 0.0f);
            }
        }
        if (s.s32(state::player_count) == 2 && kit::guest_s32(rdram, globals::game_state) == race_state) {
            hand_gaps_to_motion(rdram, ctx);
        }
        // The gap check above may have set the flag a moment ago, so the message can appear on the
        // very frame of the knock-out.
        if (p.u8(record::knocked_out) != 0 && s.s32(state::frame_step_enabled) != 0) {
            draw_knock_out_message(rdram, ctx, p);
        } else {
            announce_place_and_score(rdram, ctx, p);
            if (draw_hud(rdram, ctx, p, i)) {
                ++drawn;
            }
        }
    }
    // The overview map belongs to no single player, so it is drawn once after the loop, and only
    // if at least one player's gauges were drawn.
    if (drawn != 0 && kit::guest_u8(rdram, globals::hud_layout) == overview_layout) {
        module.call(rdram, ctx, plyr_drawOverviewMap_offset);
    }
    // Matches the push made before the loop. Skipped players and the early break both still reach
    // it, which they would not if they returned.
    slot_call(rdram, ctx, module_words::render_state, stat_slot::pop);
    slot_call(rdram, ctx, module_words::font, font_slot::flush);
}

} // namespace player_frame_step_cpp
