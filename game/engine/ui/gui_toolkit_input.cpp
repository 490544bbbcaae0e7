// The frame update: the pad becomes this frame's event, the shaped stick values and the
// pointer's motion, and the pointer's place goes down the tree of strips, menus and
// buttons, each keeping which child is under the pointer.
#include <bit>
#include <cmath>

#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace gui_toolkit_input_cpp {

using namespace game::engine::gui_toolkit;
using game::engine::truncate_to_word;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

constexpr float pointer_speed = 240.0f; // pixels a second at full deflection
constexpr float nudge = 0.25f;

/// The stick's response: squared, its sign kept.
float shaped(float value) { return value * std::fabs(value); }

float axis(uint8_t* rdram, trelic_context* ctx, uint8_t port, uint32_t axis_index) {
    return neighbours.call(rdram, ctx, state::controller, cont_slot::get_stick, {port, axis_index}).f0;
}

/// Keeps `value` within [low + 1, high - 1], the lower end tested first.
float clamp_inside(float value, int16_t low, int16_t high) {
    if (value < static_cast<float>(low + 1)) {
        return static_cast<float>(low + 1);
    }
    if (value > static_cast<float>(high - 1)) {
        return static_cast<float>(high - 1);
    }
    return value;
}

} // namespace

TRELIC_FUNC void qzGuiUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord gui(rdram, Arguments(rdram, ctx).word(0));
    if (gui.u8(context::layout_pending) != 0) {
        module.call(rdram, ctx, qzGuiLayout_offset, {gui.address()});
        gui.set_u8(context::layout_pending, 0);
    }

    const uint8_t port = gui.u8(context::port);
    gui.set_s32(context::event, event::none);
    if (button_pressed(rdram, ctx, port, gui.u32(context::select_mask))) {
        gui.set_s32(context::event, event::select);
    }
    if (button_pressed(rdram, ctx, port, gui.u32(context::cancel_mask))) {
        gui.set_s32(context::event, event::cancel);
    }

    gui.set_f32(context::stick_x, shaped(axis(rdram, ctx, port, gui.u32(context::axis_x))));
    gui.set_f32(context::stick_y, shaped(axis(rdram, ctx, port, gui.u32(context::axis_y))));
    if (button_pressed(rdram, ctx, port, pad::left)) {
        gui.set_f32(context::stick_x, gui.f32(context::stick_x) - nudge);
    }
    if (button_pressed(rdram, ctx, port, pad::right)) {
        gui.set_f32(context::stick_x, gui.f32(context::stick_x) + nudge);
    }

    if (module.cells(rdram).s16(state::popup_active) == 0) {
        const float dt = frame_time(rdram, ctx);
        float x = gui.f32(context::cursor_xf) + gui.f32(context::stick_x) * pointer_speed * dt;
        float y = gui.f32(context::cursor_yf) + gui.f32(context::stick_y) * pointer_speed * dt;
        x = clamp_inside(x, gui.s16(context::bound_x0), gui.s16(context::bound_x1));
        y = clamp_inside(y, gui.s16(context::bound_y0), gui.s16(context::bound_y1));
        gui.set_f32(context::cursor_xf, x);
        gui.set_f32(context::cursor_yf, y);
        set_s16(gui, context::cursor_x, truncate_to_word(x));
        set_s16(gui, context::cursor_y, truncate_to_word(y));
    }

    // The count is read again on every pass: a callback may add a strip.
    for (int32_t i = 0; i < gui.s16(context::menu_strip_count); ++i) {
        module.call(rdram, ctx, qzGuiStripUpdate_offset,
                    {gui.u32(context::menu_strips + 4 * static_cast<uint32_t>(i)), port,
                     static_cast<uint32_t>(gui.s16(context::cursor_x)), static_cast<uint32_t>(gui.s16(context::cursor_y)),
                     gui.u32(context::event), gui.u32(context::stick_x), gui.u32(context::stick_y)});
    }
    game::kit::return_signed(ctx, 1);
}

// An open strip passes the pointer to its menus first; it stays open while one of them
// has the pointer, even off the strip's own row (the drop-down lies outside it).
TRELIC_FUNC void qzGuiStripUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord strip_record(rdram, Arguments(rdram, ctx).word(0));
    const PointerInput input = pointer_input(rdram, ctx);
    const int32_t hovered =
        strip_record.s16(strip::state) == 2
            ? last_child_answering(rdram, ctx, strip_record, strip::menus, strip_record.s16(strip::menu_count),
                                   qzGuiUpdateMenu_offset, input)
            : -1;
    set_s16(strip_record, strip::hovered, hovered);
    if (hovered >= 0) {
        game::kit::return_signed(ctx, 1);
        return;
    }
    const bool on_strip = pointer_inside(strip_record, strip::x0, input);
    strip_record.set_u16(strip::state, on_strip ? 2 : 1);
    game::kit::return_signed(ctx, on_strip ? 1 : 0);
}

} // namespace gui_toolkit_input_cpp
