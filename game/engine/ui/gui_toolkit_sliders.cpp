// Sliders: one number between two ends, optionally bound to a variable of the game (a
// float, or an integer in integer mode). An open slider follows the horizontal stick
// (or the pad's left and right in stepped mode) and writes the variable back; the draw
// shows a panel with a track, a knob, the name and the value text.
#include <bit>
#include <cmath>

#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace gui_toolkit_sliders_cpp {

using namespace game::engine::gui_toolkit;
using game::engine::truncate_to_word;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

constexpr uint32_t name_bytes = 30;
constexpr uint32_t value_text_bytes = 64;
constexpr Colour panel_closed{213, 215, 37, 255};
constexpr Colour panel_open{255, 255, 255, 255};
constexpr Colour track_colour{50, 50, 50, 255};
constexpr Colour knob_open{255, 255, 255, 255};
constexpr Colour knob_closed{0, 0, 0, 80};
constexpr Colour text_colour{0, 0, 0, 255};

/// Rounded half away from zero.
int32_t nearest(float value) {
    return value >= 0.0f ? truncate_to_word(value + 0.5f) : truncate_to_word(value - 0.5f);
}

bool integer_mode(const GuestRecord& record) { return (record.s16(slider::flags) & slider_flag::integer) != 0; }

/// The lower end first: with the ends in the wrong order the value jumps between them.
float clamp_to_range(float value, float lower, float upper) {
    if (value < lower) {
        return lower;
    }
    if (value > upper) {
        return upper;
    }
    return value;
}

/// The variable's value, an integer turned to a float in integer mode.
void refresh_from_variable(uint8_t* rdram, const GuestRecord& record) {
    const uint32_t variable = record.u32(slider::bound_variable);
    if (integer_mode(record)) {
        const float bound = static_cast<float>(game::kit::guest_s32(rdram, variable));
        // A fraction of a step the variable cannot hold survives between frames.
        if (std::fabs(record.f32(slider::value) - bound) > 1.0f) {
            record.set_f32(slider::value, bound);
        }
    } else {
        record.set_f32(slider::value, game::kit::guest_f32(rdram, variable));
    }
    record.set_f32(slider::shown_value, static_cast<float>(nearest(record.f32(slider::value))));
}

/// Where along the track the knob sits, 0 to 1 between the ends (not clamped); on
/// whole steps in integer mode.
float knob_fraction(const GuestRecord& record) {
    const float lower = record.f32(slider::min_value);
    const float upper = record.f32(slider::max_value);
    float fraction = lower == upper ? 0.5f : (record.f32(slider::value) - lower) / (upper - lower);
    if (integer_mode(record)) {
        const int32_t steps = truncate_to_word(upper) - truncate_to_word(lower);
        fraction = steps < 1 ? 0.5f
                             : static_cast<float>(truncate_to_word(fraction * static_cast<float>(steps) + 0.5f)) /
                                   static_cast<float>(steps);
    }
    return fraction;
}

void draw_value_text(uint8_t* rdram, trelic_context* ctx, const GuestRecord& record) {
    const int16_t flags = record.s16(slider::flags);
    if ((flags & (slider_flag::float_text | slider_flag::integer)) == 0) {
        return; // nothing formats a text then
    }
    game::kit::GuestStackFrame frame(ctx, value_text_bytes);
    const uint32_t buffer = frame.reserve(value_text_bytes, 8);
    if ((flags & slider_flag::float_text) != 0) {
        GuestCall format(rdram, ctx, GuestCall::Prototype::variadic);
        format.word(buffer).word(module.address_of(state::float_format))
            .double_precision(static_cast<double>(record.f32(slider::value)));
        neighbours.call(format, state::strings, strg_slot::print);
    }
    if ((flags & slider_flag::integer) != 0) {
        neighbours.call(rdram, ctx, state::strings, strg_slot::print,
                        {buffer, module.address_of(state::integer_format),
                         static_cast<uint32_t>(truncate_to_word(record.f32(slider::shown_value)))});
    }
    const int32_t width = static_cast<int32_t>(neighbours.call(rdram, ctx, state::font, font_slot::get_text_width, {buffer}).v0);
    neighbours.call(rdram, ctx, state::font, font_slot::print,
                    {static_cast<uint32_t>(record.s16(slider::x1) - width - 7),
                     static_cast<uint32_t>(record.s16(slider::y0) + 2), buffer});
}

} // namespace

TRELIC_FUNC void qzGuiSliderSetName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    copy_upper_case_name(rdram, ctx, args.word(0) + slider::name, args.word(1), name_bytes);
}

TRELIC_FUNC void qzGuiSetSliderRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    for (uint32_t i = 0; i < 4; ++i) {
        record.set_u16(slider::x0 + 2 * i, static_cast<uint16_t>(args.word(1 + static_cast<int>(i))));
    }
}

// The callback sees the state before the change.
TRELIC_FUNC void qzGuiSetSliderState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const int16_t next = static_cast<int16_t>(args.word(1));
    if (record.s16(slider::state) == next) {
        return;
    }
    if (const uint32_t callback = record.u32(slider::on_change); callback != 0) {
        game::kit::GuestCall::call_with_words(rdram, ctx, callback,
                                              {record.address(), static_cast<uint32_t>(static_cast<int32_t>(next))});
    }
    set_s16(record, slider::state, next);
}

TRELIC_FUNC void qzGuiSetSliderLabels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u32(slider::value_labels, args.word(1));
}

TRELIC_FUNC void qzGuiSliderSetCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u32(slider::on_change, args.word(1));
}

// The value comes from the variable when there is one, else from the default; the
// shown value is its nearest whole number in integer mode.
TRELIC_FUNC void qzGuiSliderConfigure(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const uint32_t variable = args.word(4);
    record.set_u32(slider::min_value, args.word(1));
    record.set_u32(slider::max_value, args.word(2));
    record.set_u32(slider::bound_variable, variable);
    float value = std::bit_cast<float>(args.word(3));
    if (variable != 0) {
        value = integer_mode(record) ? static_cast<float>(game::kit::guest_s32(rdram, variable))
                                     : game::kit::guest_f32(rdram, variable);
    }
    record.set_f32(slider::value, value);
    record.set_f32(slider::shown_value, integer_mode(record) ? static_cast<float>(nearest(value)) : value);
}

TRELIC_FUNC void qzGuiSliderSetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u16(slider::flags, static_cast<uint16_t>(args.word(1)));
}

// Only an open slider moves. Continuous mode (flags exactly 17) moves a quarter of the
// range a second at full stick; stepped mode moves about 5 steps a second, and the
// pad's left and right step by one.
TRELIC_FUNC void qzGuiSliderUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const uint8_t port = static_cast<uint8_t>(args.word(1));
    const float stick = std::bit_cast<float>(args.word(2));
    if (record.s16(slider::state) != editor_state::open) {
        return;
    }
    const uint32_t variable = record.u32(slider::bound_variable);
    if (variable != 0 && !integer_mode(record)) {
        record.set_f32(slider::value, game::kit::guest_f32(rdram, variable));
    }
    const float lower = record.f32(slider::min_value);
    const float upper = record.f32(slider::max_value);
    const float range = upper - lower;
    const float dt = frame_time(rdram, ctx);
    const float shaped = stick * std::fabs(stick);

    float value = record.f32(slider::value);
    if (record.s16(slider::flags) == slider_flag::continuous) {
        value = clamp_to_range(value + dt * shaped * 0.5f * (range * 0.5f), lower, upper);
        record.set_f32(slider::value, value);
        record.set_f32(slider::shown_value, value);
    } else {
        float rate = 20.0f / range;
        if (rate < 1.0f) {
            rate = 1.0f;
        } else if (rate > 100.0f) {
            rate = 100.0f;
        }
        float delta = rate * 0.5f * shaped * (range * 0.5f) * dt;
        if (button_pressed(rdram, ctx, port, pad::left)) {
            delta = -1.0f;
        }
        if (button_pressed(rdram, ctx, port, pad::right)) {
            delta = 1.0f;
        }
        value = clamp_to_range(value + delta, lower, upper);
        record.set_f32(slider::value, value);
        record.set_f32(slider::shown_value, static_cast<float>(nearest(value)));
    }

    if (variable != 0) {
        if (integer_mode(record)) {
            game::kit::guest_word(rdram, variable) = static_cast<uint32_t>(nearest(value));
        } else {
            game::kit::guest_put_f32(rdram, variable, value);
        }
    }
    if (const uint32_t callback = record.u32(slider::on_change); callback != 0) {
        game::kit::GuestCall::call_with_words(rdram, ctx, callback, {record.address()});
    }
}

TRELIC_FUNC void qzGuiDrawSlider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord record(rdram, Arguments(rdram, ctx).word(0));
    if (record.u32(slider::bound_variable) != 0) {
        refresh_from_variable(rdram, record);
    }
    const bool open = record.s16(slider::state) == editor_state::open;
    const int16_t x0 = record.s16(slider::x0);
    const int16_t x1 = record.s16(slider::x1);
    const int16_t y0 = record.s16(slider::y0);
    const int16_t y1 = record.s16(slider::y1);
    // A free slider (a state other than open or closed) is drawn as a closed one.
    draw_panel(rdram, ctx, x0, x1, y0, y1, 2, open ? panel_open : panel_closed);

    const int32_t track_x0 = x0 + 5;
    const int32_t track_x1 = x1 - 5;
    const int32_t track_y0 = y0 + (y1 - y0) / 5 + 5;
    const int32_t track_y1 = y1 - 5;
    if (open) {
        draw_panel(rdram, ctx, track_x0, track_x1, track_y0, track_y1, 2, track_colour);
    }
    const int32_t knob_x =
        track_x0 + 3 + truncate_to_word(knob_fraction(record) * static_cast<float>(track_x1 - track_x0 - 12));
    draw_panel(rdram, ctx, knob_x, knob_x + 6, track_y0 + 2, track_y1 - 2, 2, open ? knob_open : knob_closed);

    if (integer_mode(record) && record.u32(slider::value_labels) != 0) {
        // The table has an entry for every integer the slider can show.
        const int32_t shown = truncate_to_word(record.f32(slider::shown_value));
        const uint32_t label =
            game::kit::guest_word(rdram, record.u32(slider::value_labels) + 4 * static_cast<uint32_t>(shown));
        module.call(rdram, ctx, qzGuiSliderSetName_offset, {record.address(), label});
    }
    neighbours.call(rdram, ctx, state::font, font_slot::set_colour,
                    {text_colour.r, text_colour.g, text_colour.b, text_colour.a});
    neighbours.call(rdram, ctx, state::font, font_slot::print,
                    {static_cast<uint32_t>(x0 + 7), static_cast<uint32_t>(y0 + 2), record.address() + slider::name});
    if ((record.s16(slider::flags) & slider_flag::value_text) != 0) {
        draw_value_text(rdram, ctx, record);
    }
}

} // namespace gui_toolkit_sliders_cpp
