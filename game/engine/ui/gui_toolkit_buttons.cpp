// Buttons, the toolkit's one clickable widget: the update hit-tests the pointer and
// turns the frame's event into the button's state and callback; the draw paints the
// state's colours and opens, closes or draws the editors attached to the button.
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace gui_toolkit_buttons_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

// One row of the table below: the draw passes box to the panel behind the label and text to the
// label itself.
struct StateColours {
    Colour box;
    Colour text;
};

/// The colours of states 1 to 4; other states draw nothing.
constexpr StateColours state_colours[] = {
    {{0, 0, 0, 80}, {255, 255, 255, 200}},
    {{255, 255, 255, 255}, {0, 0, 0, 255}},
    {{0, 0, 0, 255}, {0, 255, 0, 255}},
    {{0, 0, 0, 64}, {255, 0, 0, 255}},
};

/// An attached editor: its field in the button, its state's offset and how it is set
/// and drawn.
struct EditorLink {
    // Offset in the button of a word holding the editor's address; zero means that kind of editor
    // is not attached.
    uint32_t field;
    // Offset of the s16 state inside the editor's own record, kept per link because it differs:
    // 0x1E in a slider, 0x5E in a curve editor.
    uint32_t state;
    // Routine offsets within this module: the setter is called with the editor and its new state,
    // the draw with the editor alone.
    uint32_t set_state_offset;
    uint32_t draw_offset;
};

/// In the draw's order: slider, vector editor, curve editor.
constexpr EditorLink editor_links[] = {
    {button::slider, slider::state, qzGuiSetSliderState_offset, qzGuiDrawSlider_offset},
    {button::vector_editor, vector_editor::state, qzGuiSetVectorEditorState_offset, qzGuiTripleDraw_offset},
    {button::curve_editor, curve_editor::state, qzGuiSetCurveEditorState_offset, qzGuiDrawCurveEditor_offset},
};

// A zero function word means no callback is set. The callback's only argument is the button's
// guest address, so one function can serve several buttons.
void run_callback(uint8_t* rdram, trelic_context* ctx, uint32_t function, uint32_t button_address) {
    if (function != 0) {
        game::kit::GuestCall::call_with_words(rdram, ctx, function, {button_address});
    }
}

} // namespace

TRELIC_FUNC void qzGuiSetButtonLabel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The label field is exactly 12 bytes and the state follows it at 0x0C, so the limit keeps a
    // long label from overwriting the state.
    copy_upper_case_name(rdram, ctx, args.word(0) + button::label, args.word(1), button::label_bytes);
}

TRELIC_FUNC void qzGuiEntrySetState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The value is cut to 16 bits and stored unchecked; storing 0 marks the pool slot as free.
    GuestRecord(rdram, args.word(0)).set_u16(button::state, static_cast<uint16_t>(args.word(1)));
}

TRELIC_FUNC void qzGuiSetButtonRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const int16_t x0 = static_cast<int16_t>(args.word(1));
    const int16_t x1 = static_cast<int16_t>(args.word(2));
    const int16_t y0 = static_cast<int16_t>(args.word(3));
    const int16_t y1 = static_cast<int16_t>(args.word(4));
    set_s16(record, button::x0, x0);
    set_s16(record, button::x1, x1);
    set_s16(record, button::y0, y0);
    set_s16(record, button::y1, y1);
    // The edges are inclusive, so width and height are differences, one less than the pixels
    // covered: x0 = 10 and x1 = 50 store 40, while the hit test accepts 41 columns.
    set_s16(record, button::width, x1 - x0);
    set_s16(record, button::height, y1 - y0);
}

TRELIC_FUNC void qzGuiSetButtonCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const uint32_t function = args.word(2);
    // The button state that fires the callback picks its field: 2 hover, 3 select, 4 cancel. Other
    // values change nothing, and a zero function removes a callback.
    switch (static_cast<int16_t>(args.word(1))) {
    case button_state::hovered:
        record.set_u32(button::on_hover, function);
        break;
    case button_state::selected:
        record.set_u32(button::on_select, function);
        break;
    case button_state::cancelled:
        record.set_u32(button::on_cancel, function);
        break;
    default:
        break;
    }
}

// The editors are updated first, each only acting while open; then the pointer decides
// the state: select wins over cancel when both bits are set.
TRELIC_FUNC void qzGuiUpdateButton(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const uint8_t port = static_cast<uint8_t>(args.word(1));
    const int16_t x = static_cast<int16_t>(args.word(2));
    const int16_t y = static_cast<int16_t>(args.word(3));
    const uint32_t pressed = args.word(4);
    const uint32_t stick_x = args.word(5);

    // The editors run ahead of the hit test because that test can return early; an open editor
    // thus still gets the stick when the pointer is off the button.
    if (const uint32_t attached = record.u32(button::slider); attached != 0) {
        module.call(rdram, ctx, qzGuiSliderUpdate_offset, {attached, port, stick_x});
    }
    if (const uint32_t attached = record.u32(button::curve_editor); attached != 0) {
        module.call(rdram, ctx, qzGuiUpdateCurveEditor_offset, {attached, port, stick_x});
    }
    if (const uint32_t attached = record.u32(button::vector_editor); attached != 0) {
        module.call(rdram, ctx, qzGuiUpdateVectorEditor_offset, {attached, port, stick_x});
    }

    // Both edges count as inside: with x0 = 10 and x1 = 50, x = 50 hits and x = 51 misses. A miss
    // goes idle, ignores the presses, runs no callback and returns 0.
    if (x < record.s16(button::x0) || record.s16(button::x1) < x || y < record.s16(button::y0) ||
        record.s16(button::y1) < y) {
        record.set_u16(button::state, button_state::idle);
        game::kit::return_signed(ctx, 0);
        return;
    }
    if ((pressed & 1u) != 0) {
        // The state is stored before the callback runs, so the callback sees the new state and any
        // state it sets itself is kept.
        record.set_u16(button::state, button_state::selected);
        run_callback(rdram, ctx, record.u32(button::on_select), record.address());
    } else if ((pressed & 2u) != 0) {
        record.set_u16(button::state, button_state::cancelled);
        run_callback(rdram, ctx, record.u32(button::on_cancel), record.address());
    } else {
        // With neither bit set, the hover callback runs on every update while the pointer is
        // inside, not just on entry.
        record.set_u16(button::state, button_state::hovered);
        run_callback(rdram, ctx, record.u32(button::on_hover), record.address());
    }
    game::kit::return_signed(ctx, 1);
}

// A selected button toggles every attached editor once (opening one stops the pointer);
// a hovered one draws them.
TRELIC_FUNC void qzGuiDrawButton(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord record(rdram, Arguments(rdram, ctx).word(0));
    const int16_t state_now = record.s16(button::state);
    // This check keeps the table index in range and also leaves a free button's editors alone.
    if (state_now < button_state::idle || state_now > button_state::cancelled) {
        return;
    }
    // States start at 1 and rows at 0, so selected (3) takes row 2, the green text on black.
    const StateColours& colours = state_colours[state_now - 1];
    const int16_t x0 = record.s16(button::x0);
    const int16_t x1 = record.s16(button::x1);
    const int16_t y0 = record.s16(button::y0);
    const int16_t y1 = record.s16(button::y1);
    draw_panel(rdram, ctx, x0, x1, y0, y1, 2, colours.box);
    draw_text_centred(rdram, ctx, x0, x1, y0, y1, record.address() + button::label, colours.text);

    for (const EditorLink& link : editor_links) {
        const uint32_t editor = record.u32(link.field);
        if (editor == 0) {
            continue;
        }
        // Read afresh for each link, so a state changed during the previous link's calls decides
        // what happens to the next editor.
        const int16_t button_now = record.s16(button::state);
        // The toggle happens on each draw that finds the button selected, so an update must run
        // between draws to replace that state; a second draw without one would undo the toggle.
        if (button_now == button_state::selected) {
            const bool was_closed = GuestRecord(rdram, editor).s16(link.state) == editor_state::closed;
            module.call(rdram, ctx, link.set_state_offset,
                        {editor, static_cast<uint32_t>(was_closed ? editor_state::open : editor_state::closed)});
            module.call(rdram, ctx, qzGuiFreezePointer_offset, {was_closed ? 1u : 0u});
        } else if (button_now == button_state::hovered) {
            // The editor is drawn whether open or closed, but only while the button is hovered.
            // Stopping the pointer on opening keeps it over the button, so later updates give
            // hovered again and the editor stays on screen.
            module.call(rdram, ctx, link.draw_offset, {editor});
        }
    }
}

} // namespace gui_toolkit_buttons_cpp
