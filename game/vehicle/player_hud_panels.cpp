// A player's part of the in-race HUD: the race panel (three label pictures, position out
// of the cars, lap out of the laps, race time, speed and gear, and in game mode 2 a
// pulsing picture with the counter), the timer text whose colour and blinking follow
// the time left, and the two viewport overlays the channel callback chooses between.
#include <array>
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player_calls.h"
#include "game/vehicle/player_hud_text.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace player_hud_panels_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;

constexpr int32_t second_text_set = 2;
constexpr uint8_t apostrophe = 0x27;
constexpr uint8_t double_quote = 0x22;
// Byte counts of the two templates without the added terminator; the buffers reserve one byte
// more.
constexpr uint32_t race_time_template_bytes = 12;
constexpr uint32_t timer_template_bytes = 13;
constexpr uint32_t number_font = 7;
constexpr uint32_t small_font = 8;
constexpr uint32_t third_label_texture = 45;
constexpr uint32_t score_texture = 46;
constexpr uint32_t pulse_period_ms = 500;

/// A picture of the race panel: its size, where it stands and its green.
struct Label {
    uint32_t width;
    uint32_t height;
    // The module cell of a position table, read through hud_position. The text beside the picture
    // uses the same table, so moving an entry moves both.
    uint32_t table;
};
// The first label stands at the lap position and the second at the race position, so the order of
// the labels is not the order in which their texts are printed.
constexpr Label first_label{55, 16, state::hud_lap};
constexpr Label second_label{57, 16, state::hud_position};
constexpr Label third_label{84, 20, state::hud_time};
constexpr Label score_label{67, 14, state::hud_score};

/// One HUD position: the table's (x, y) for a HUD index.
struct Position {
    int32_t x;
    int32_t y;
};
// Each HUD index takes four bytes, x then y as signed 16-bit values: index 1 reads x at table + 4
// and y at table + 6.
Position hud_position(uint8_t* rdram, uint32_t table, uint32_t hud_index) {
    const kit::GuestRecord s = module.cells(rdram);
    return {s.s16(table + 4 * hud_index), s.s16(table + 4 * hud_index + 2)};
}

// Keeps the bits of a negative number, so coordinates moved off the left or top edge pass through
// the unsigned argument list unchanged.
uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

/// The truncation to an unsigned word the game converts its clocks with.
uint32_t truncate_unsigned(float value) {
    // Goes through a 64-bit integer, so values from 2^31 up to 2^32 still convert to the right
    // unsigned word.
    return static_cast<uint32_t>(trelic::truncate_to<int64_t>(value));
}

/// The phase of a 500 ms pulse a clock in seconds is at, 0.0 to just below 1.0.
float pulse_phase(float clock) {
    // A clock of 1.75 gives 1750 ms, 250 ms into its pulse, hence 0.5. The highest phase is 499 /
    // 500. A clock that counts up makes the phase rise and drop back; one that counts down makes
    // it fall and jump up.
    return static_cast<float>(truncate_unsigned(clock * 1000.0f) % pulse_period_ms) / 500.0f;
}

void set_colour(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    slot_call(rdram, ctx, module_words::font, font_slot::set_colour, {r, g, b, a});
}
void select_font(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    slot_call(rdram, ctx, module_words::font, font_slot::set, {font});
}
void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    slot_call(rdram, ctx, module_words::font, font_slot::print, {word(x), word(y), text});
}
// Measures in the font selected at the moment of the call, so a caller must measure before it
// switches fonts.
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, module_words::font, font_slot::get_text_width, {text}).v0);
}

// Sets the texture and the fill colour before the rectangle that uses them. The colour goes as
// four single floats through GuestCall, while the rectangle call takes its floats as bit patterns
// among the words.
void draw_label(uint8_t* rdram, trelic_context* ctx, uint32_t texture, const std::array<float, 4>& colour,
                const Label& label, uint32_t hud_index) {
    const Position at = hud_position(rdram, label.table, hud_index);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {texture});
    kit::GuestCall(rdram, ctx)
        .single(colour[0])
        .single(colour[1])
        .single(colour[2])
        .single(colour[3])
        .call_export(kit::guest_word(rdram, module_words::graphics), gmgr_slot::set_prim_fill_color_f);
    // The edges go in the order left, right, top, bottom: a 55 by 16 label at (20, 30) passes 20,
    // 75, 30, 46.
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(at.x), word(at.x + static_cast<int32_t>(label.width)), word(at.y),
               word(at.y + static_cast<int32_t>(label.height)), float_bits(0.0f), float_bits(1.0f), float_bits(0.0f),
               float_bits(1.0f)});
}

/// A template copied from the module's data into the panel's frame, terminated after its
/// bytes (a template whose last byte is no terminator ends there).
void copy_template(uint8_t* rdram, uint32_t buffer, uint32_t source, uint32_t bytes) {
    // The buffer must hold one byte more than the template. Working on a copy lets the panels
    // patch separators and leading zeros without changing the module's data for the next frame.
    kit::copy_guest_bytes(rdram, buffer, module.address_of(source), bytes);
    kit::guest_put_u8(rdram, buffer + bytes, 0);
}

/// Puts "0%" over two bytes of a template, so that its field prints a leading zero.
void lead_with_zero(uint8_t* rdram, uint32_t buffer, uint32_t at) {
    kit::guest_put_u8(rdram, buffer + at, '0');
    kit::guest_put_u8(rdram, buffer + at + 1, '%');
}

/// A time split for the panels: whole minutes, the seconds left and the hundredths.
struct TimeSplit {
    // All the seconds before the split into minutes; the timer panel tests this one for its
    // leading zero.
    int32_t whole;
    int32_t minutes;
    int32_t seconds;
    int32_t hundredths;
};

// A finishing position takes precedence over the live ranking, so the number no longer changes
// once it is set. Without the drivers module the answer is 0.
int32_t race_position(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r) {
    if (kit::guest_word(rdram, module_words::ai_drivers) == 0) {
        return 0;
    }
    if (r.s32(record::finish_position) != 0) {
        return r.s32(record::finish_position);
    }
    return static_cast<int32_t>(
        slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::race_position, {r.u32(record::tracker)}).v0);
}

float speed_shown(uint8_t* rdram, uint32_t car) {
    const kit::GuestRecord s = module.cells(rdram);
    // The magnitude is taken, so reversing shows a positive speed.
    const float speed = std::abs(kit::guest_f32(rdram, car + motion::signed_speed));
    // Unit 0 picks the first factor and scale, any other value the second. The two must be picked
    // together, as they are multiplied into one conversion.
    const bool first_unit = kit::guest_u8(rdram, globals::speed_unit) == 0;
    const double factor = kit::guest_f64(rdram, module.address_of(first_unit ? state::speed_factor_a : state::speed_factor_b));
    const float scale = s.f32(first_unit ? state::speed_scale_a : state::speed_scale_b);
    // The factor is applied in double precision and the product narrowed to float before the
    // scales, so regrouping the multiplications could change the last digit shown.
    const float converted = static_cast<float>(factor * static_cast<double>(speed / 60.0f)) * scale;
    return converted * s.f32(state::speed_scale);
}

TRELIC_FUNC void plyr_drawRacePanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const uint32_t hud_index = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t car = r.u32(record::motion);
    const int32_t text_set = kit::guest_s32(rdram, globals::text_set);
    const uint32_t set_offset = 4 * static_cast<uint32_t>(text_set);
    // One flag decides both the pulsing picture and the counter printed at the end, so the two
    // appear together or not at all.
    const bool score_shown = game_mode_2(rdram) && kit::guest_s32(rdram, globals::players) == 1;

    kit::GuestStackFrame frame(ctx, 16 + hud_text_bytes);
    const uint32_t time_text = frame.reserve(race_time_template_bytes + 1);
    const uint32_t text = frame.reserve(hud_text_bytes);
    copy_template(rdram, time_text, state::race_time_template, race_time_template_bytes);
    // The fields start at bytes 0, 4 and 8, which leaves bytes 3 and 7 as the marks between them;
    // this text set uses ' and " there.
    if (text_set == second_text_set) {
        kit::guest_put_u8(rdram, time_text + 3, apostrophe);
        kit::guest_put_u8(rdram, time_text + 7, double_quote);
    }
    // The font's colour outlasts a panel: the knock-out message of another player, for one, leaves
    // its own colour set. White and a scale of 1.0 are therefore set anew here.
    set_colour(rdram, ctx, 255, 255, 255, 255);
    // The font module takes its scales as doubles in f12 and f14.
    kit::GuestCall(rdram, ctx)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(kit::guest_word(rdram, module_words::font), font_slot::set_scale);

    // The first two labels have one texture for each text set, found by a word offset; the third
    // uses the same texture for all of them.
    draw_label(rdram, ctx, s.u32(state::label_textures_a + set_offset), {0.0f, s.f32(state::first_label_green), 1.0f, 1.0f},
               first_label, hud_index);
    draw_label(rdram, ctx, s.u32(state::label_textures_b + set_offset),
               {0.0f, s.f32(state::second_label_green), 1.0f, 1.0f}, second_label, hud_index);
    draw_label(rdram, ctx, third_label_texture, {0.0f, s.f32(state::third_label_green), 1.0f, 1.0f}, third_label,
               hud_index);
    if (score_shown) {
        const float clock = r.f32(record::pulse_clock);
        // An idle clock shows the picture at full strength. A running one counts down, so the
        // fourth component falls from nearly 1.0 to 0.0 twice a second.
        const float pulse = clock <= 0.0f ? 1.0f : pulse_phase(clock);
        draw_label(rdram, ctx, score_texture,
                   {s.f32(state::score_picture_red), s.f32(state::score_picture_green), 0.0f, pulse}, score_label,
                   hud_index);
    }

    const int32_t position = race_position(rdram, ctx, r);
    const float speed = speed_shown(rdram, car);
    const double race_time = kit::guest_f64(rdram, r.address() + record::race_time);
    const int32_t whole = trelic::truncate_to_word(race_time);
    const TimeSplit split{whole, whole / 60, whole % 60,
                          trelic::truncate_to_word((race_time - static_cast<double>(whole)) * 100.0)};
    // The three tests patch the starts of the three fields, so that a time of 1 minute, 5 seconds
    // and 7 hundredths keeps two digits in each.
    if (split.minutes < 10) {
        lead_with_zero(rdram, time_text, 0);
    }
    if (split.seconds < 10) {
        lead_with_zero(rdram, time_text, 4);
    }
    if (split.hundredths < 10) {
        lead_with_zero(rdram, time_text, 8);
    }

    const Position at_position = hud_position(rdram, state::hud_position, hud_index);
    const Position at_lap = hud_position(rdram, state::hud_lap, hud_index);
    const Position at_speed = hud_position(rdram, state::hud_speed, hud_index);
    const Position at_time = hud_position(rdram, state::hud_time, hud_index);
    select_font(rdram, ctx, number_font);
    // One buffer serves all the texts in turn, so each must be drawn, and measured where its width
    // is needed, before the next is formatted.
    format_hud_text(rdram, ctx, text, module.address_of(state::position_format), {word(position)});
    draw_text(rdram, ctx, at_position.x + 4, at_position.y + 2, text);
    // Measured while the number font is still selected. The car count is placed after the position
    // by this width: with x 20 and width 12, the position starts at 24 and the count at 36.
    const int32_t position_width = text_width(rdram, ctx, text);
    format_hud_text(rdram, ctx, text, module.address_of(state::lap_format), {r.u32(record::lap)});
    draw_text(rdram, ctx, at_lap.x + 4, at_lap.y - 3, text);
    const int32_t lap_width = text_width(rdram, ctx, text);
    // The speed is cut to whole units, so 99.9 shows as 99.
    format_hud_text(rdram, ctx, text, module.address_of(state::speed_format), {word(trelic::truncate_to_word(speed))});
    draw_text(rdram, ctx, at_speed.x + 35, at_speed.y - 1, text);

    select_font(rdram, ctx, small_font);
    set_colour(rdram, ctx, 175, 175, 175, 255);
    const uint32_t cars = neighbours.call(rdram, ctx, state::car_module, cara_slot::car_count).v0;
    format_hud_text(rdram, ctx, text, module.address_of(state::car_count_format), {cars});
    draw_text(rdram, ctx, at_position.x + position_width + 4, at_position.y + 2, text);
    const uint32_t laps = kit::guest_u8(rdram, scene_record(rdram) + scene_field::lap_count);
    format_hud_text(rdram, ctx, text, module.address_of(state::lap_count_format), {laps});
    draw_text(rdram, ctx, at_lap.x + lap_width + 4, at_lap.y + 2, text);
    // The patched template is itself the format here, which is why its buffer address is passed
    // and not a module address.
    format_hud_text(rdram, ctx, text, time_text, {word(split.minutes), word(split.seconds), word(split.hundredths)});
    draw_text(rdram, ctx, at_time.x + 4, at_time.y + 2, text);
    const int16_t gear = kit::guest_s16(rdram, car + motion::gear);
    // The gear indexes a table of single bytes, and the format receives the character's code, not
    // the gear number.
    const uint32_t gear_character = s.u8(state::gear_characters + static_cast<uint32_t>(static_cast<int32_t>(gear)));
    format_hud_text(rdram, ctx, text, module.address_of(state::gear_format), {gear_character});
    draw_text(rdram, ctx, at_speed.x + 36, at_speed.y + 18, text);

    // Leaves white as the colour for whatever is printed next, and the counter below relies on it.
    set_colour(rdram, ctx, 255, 255, 255, 255);
    if (score_shown) {
        const Position at_score = hud_position(rdram, state::hud_score, hud_index);
        format_hud_text(rdram, ctx, text, module.address_of(state::score_format), {r.u32(record::score)});
        draw_text(rdram, ctx, at_score.x + 44, at_score.y, text);
    }
}

TRELIC_FUNC void plyr_drawTimerPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const uint32_t hud_index = args.word(1);

    kit::GuestStackFrame frame(ctx, 16 + hud_text_bytes);
    const uint32_t timer_text = frame.reserve(timer_template_bytes + 1);
    const uint32_t text = frame.reserve(hud_text_bytes);
    copy_template(rdram, timer_text, state::timer_template, timer_template_bytes);
    // This template has one byte ahead of its first field, so its fields start at 1, 5 and 9 and
    // its marks stand at 4 and 8, each one further on than in the race time.
    if (kit::guest_s32(rdram, globals::text_set) == second_text_set) {
        kit::guest_put_u8(rdram, timer_text + 4, apostrophe);
        kit::guest_put_u8(rdram, timer_text + 8, double_quote);
    }
    const Position at_time = hud_position(rdram, state::hud_time, hud_index);
    // Shares the race time's table entry, shifted 3 left and 10 up, so moving the race time moves
    // the timer as well.
    const Position at{at_time.x - 3, at_time.y - 10};
    select_font(rdram, ctx, small_font);

    // This is the gauge the gap check writes, shown in the form of a time. The limits of 50 and 30
    // are the same values at which that check plays its warnings.
    const float t = r.f32(record::timer_value);
    bool show = false;
    if (t > 50.0f) {
        const float blink = pulse_phase(r.f32(record::blink_clock));
        // The phase drives the fourth colour component: halfway through a pulse it is 102, and it
        // stays below 204, so the text never reaches full strength.
        set_colour(rdram, ctx, 150, 70, 0, truncate_unsigned(blink * 204.0f));
        show = true;
    } else if (t > 30.0f) {
        set_colour(rdram, ctx, 255, 255, 0, 255);
        show = true;
    } else if (t > 0.0f) {
        // A small gap shows only while the clock is above 20 and up to 23 seconds; past that the
        // clock restarts and the text is hidden for the next 20. A clock that ran beyond 23 during
        // a larger gap is reset on the first frame here, so the text then starts hidden.
        if (r.f32(record::blink_clock) > 23.0f) {
            r.set_f32(record::blink_clock, 0.0f);
        } else {
            show = r.f32(record::blink_clock) > 20.0f;
        }
        set_colour(rdram, ctx, 255, 255, 255, 255);
    }
    // Also covers a gauge of zero or less, which matches none of the branches above and draws
    // nothing.
    if (!show) {
        return;
    }
    const int32_t whole = trelic::truncate_to_word(t);
    const TimeSplit split{whole, whole / 60, whole % 60,
                          trelic::truncate_to_word((t - static_cast<float>(whole)) * 100.0f)};
    // The same test as minutes below 10, since 599 seconds are 9 minutes and 600 are 10.
    if (split.whole < 600) {
        lead_with_zero(rdram, timer_text, 1);
    }
    if (split.seconds < 10) {
        lead_with_zero(rdram, timer_text, 5);
    }
    if (split.hundredths < 10) {
        lead_with_zero(rdram, timer_text, 9);
    }
    format_hud_text(rdram, ctx, text, timer_text, {word(split.minutes), word(split.seconds), word(split.hundredths)});
    draw_text(rdram, ctx, at.x, at.y, text);
    // Puts white back, so that the amber or yellow does not carry over into the next text.
    set_colour(rdram, ctx, 255, 255, 255, 255);
}

// Selector 1 draws the car readout, 2 the wheel panel and 3 both, the readout first; other values
// draw nothing.
TRELIC_FUNC void plyr_drawViewportOverlays(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t argument = kit::Arguments(rdram, ctx).word(0);
    int32_t selector = kit::guest_s32(rdram, globals::overlay_selector);
    if (selector == 1 || selector == 3) {
        module.call(rdram, ctx, plyr_drawCarReadout_offset, {argument});
    }
    // Read again because the readout call may have changed it; the second choice follows the value
    // as it is now.
    selector = kit::guest_s32(rdram, globals::overlay_selector);
    if (selector == 2 || selector == 3) {
        module.call(rdram, ctx, plyr_drawWheelPanel_offset, {argument});
    }
}

} // namespace player_hud_panels_cpp
