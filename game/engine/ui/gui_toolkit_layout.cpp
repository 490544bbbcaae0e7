// Menu layout and editor placement: once the font is known, titles are placed side by
// side by their measured widths and each menu's buttons in one column pulled towards
// the strip's centre; editors get their first panels when they are attached.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace gui_toolkit_layout_cpp {

using namespace game::engine::gui_toolkit;
using game::engine::truncate_to_word;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

// Limits for a curve editor's side in pixels. The largest is also the size that
// qzGuiEntryAttachCurve gives a panel at first.
constexpr int16_t curve_editor_smallest = 40;
constexpr int16_t curve_editor_largest = 160;

// Measures in the font now set, which is why qzGuiLayout sets the font before any menu is laid
// out.
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(neighbours.call(rdram, ctx, state::font, font_slot::get_text_width, {text}).v0);
}

// Calls the rectangle setter at the module offset `routine`. The setters used here share one
// argument order: record, x0, x1, y0, y1. The casts keep negative edges intact once a setter cuts
// them back to 16 bits.
void set_rectangle(uint8_t* rdram, trelic_context* ctx, uint32_t routine, uint32_t record, int32_t x0, int32_t x1,
                   int32_t y0, int32_t y1) {
    module.call(rdram, ctx, routine,
                {record, static_cast<uint32_t>(x0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y0),
                 static_cast<uint32_t>(y1)});
}

// Too little room, even a negative amount, still gives the smallest size, so the panel can then
// reach past the bound.
int16_t clamp_size(int16_t size) {
    if (size < curve_editor_smallest) {
        return curve_editor_smallest;
    }
    if (size > curve_editor_largest) {
        return curve_editor_largest;
    }
    return size;
}

/// A square curve-editor panel beside the button: right of it for a menu left of the
/// screen's centre, else left of it, as large as the room to the bound allows.
void place_curve_editor(uint8_t* rdram, trelic_context* ctx, const GuestRecord& gui, const GuestRecord& menu_record,
                        const GuestRecord& button_record) {
    const int32_t width = screen_width(rdram, ctx);
    const int32_t height = screen_height(rdram, ctx);
    const int16_t x0 = button_record.s16(button::x0);
    const int16_t x1 = button_record.s16(button::x1);
    const uint32_t editor = button_record.u32(button::curve_editor);
    // The side is chosen by the menu's right edge, not the button's, so the menu's rectangle must
    // already be set. On a screen 320 wide, a menu ending at 100 puts the panel on the right; one
    // ending at 160 or beyond puts it on the left.
    if (half(width) - menu_record.s16(menu::x1) > 0) {
        // The 20 is a gap of 10 beside the button and 10 before the bound. With the bound at 310
        // and the button ending at 200, the size is 90 and the panel runs from 210 to 300.
        const int16_t size = clamp_size(static_cast<int16_t>(gui.s16(context::bound_x1) - x1 - 20));
        set_rectangle(rdram, ctx, qzGuiCurveSetRect_offset, editor, x1 + 10, x1 + 10 + size,
                      half(height) - half(size), half(height) + half(size));
    } else {
        // The mirror case: a button starting at 120 with the bound at 10 also gives 90, and the
        // panel runs from 20 to 110.
        const int16_t size = clamp_size(static_cast<int16_t>(x0 - gui.s16(context::bound_x0) - 20));
        set_rectangle(rdram, ctx, qzGuiCurveSetRect_offset, editor, x0 - size - 10, x0 - 10,
                      half(height) - half(size), half(height) + half(size));
    }
}

// Places one title, then its buttons. `run` carries the left edge from title to title within a
// strip, and is moved on for the next menu. The title has to come first, because the buttons are
// centred on the menu's stored edges.
void lay_out_menu(uint8_t* rdram, trelic_context* ctx, const GuestRecord& gui, const GuestRecord& strip_record,
                  const GuestRecord& menu_record, int32_t& run) {
    // The record's own address serves as the text, so the title lies at the very start of the menu
    // record; button labels below are measured the same way.
    const int32_t title_width = text_width(rdram, ctx, menu_record.address());
    set_s16(menu_record, menu::width, title_width);
    // With run = 20 and a title 40 wide, the title spans 18 to 66 and run becomes 69, so the next
    // title starts at 67, one past this one's edge.
    const int32_t title_x0 = run - 2;
    const int32_t title_x1 = title_x0 + title_width + 8;
    set_rectangle(rdram, ctx, qzGuiMenuSetRect_offset, menu_record.address(), title_x0, title_x1,
                  menu_record.s16(menu::y0), menu_record.s16(menu::y1));
    run = title_x1 + 3;

    // The widest label sets the width of all the buttons, so it must be known before the first one
    // is placed. It stays 0 for a menu without buttons.
    int32_t column = 0;
    for (int32_t k = 0; k < menu_record.s16(menu::button_count); ++k) {
        const int32_t label_width =
            text_width(rdram, ctx, menu_record.u32(menu::buttons + 4 * static_cast<uint32_t>(k)));
        if (label_width > column) {
            column = label_width;
        }
    }
    for (int32_t k = 0; k < menu_record.s16(menu::button_count); ++k) {
        const GuestRecord button_record(rdram, menu_record.u32(menu::buttons + 4 * static_cast<uint32_t>(k)));
        // Nothing in this sum depends on k, so the buttons of a menu line up in one column.
        const int32_t strip_centre = half(strip_record.s16(strip::x0) + strip_record.s16(strip::x1));
        const int32_t menu_centre = half(menu_record.s16(menu::x0) + menu_record.s16(menu::x1));
        // The edges are inclusive, hence the 1 added; it also keeps the divisor below from being 0
        // when both edges are equal.
        const int32_t strip_width = strip_record.s16(strip::x1) - strip_record.s16(strip::x0) + 1;
        // The shift grows with the menu's distance from the strip's centre, up to about a quarter
        // of the column at the strip's ends. It is negative left of the centre, which moves the
        // column right.
        const int32_t shift = truncate_to_word(static_cast<float>(menu_centre - strip_centre) /
                                                   static_cast<float>(strip_width) * static_cast<float>(column) / 2.0f);
        // For a strip from 0 to 319, a menu centred at 239 and a column of 80, the shift is 80 /
        // 320 * 80 / 2 = 10. The buttons then run from 239 - 40 - 10 - 2 = 187 to 271, with 2
        // pixels to spare on each side of the widest label.
        const int32_t x0 = menu_centre - half(column) - shift - 2;
        set_rectangle(rdram, ctx, qzGuiSetButtonRect_offset, button_record.address(), x0, x0 + column + 4,
                      button_record.s16(button::y0), button_record.s16(button::y1));
        // Address 0 means that no curve editor is attached. This follows the button's rectangle
        // because the placement reads the button's new edges.
        if (button_record.u32(button::curve_editor) != 0) {
            place_curve_editor(rdram, ctx, gui, menu_record, button_record);
        }
    }
}

} // namespace

// Only x0 and x1 of titles and buttons change; the rows stay.
TRELIC_FUNC void qzGuiLayout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord gui(rdram, Arguments(rdram, ctx).word(0));
    // The widths below depend on this font, so it must be set before the loop. qzGuiUpdate runs
    // the layout when the context marks it as pending.
    neighbours.call(rdram, ctx, state::font, font_slot::set,
                    {static_cast<uint32_t>(static_cast<int32_t>(gui.s16(context::font_id)))});
    for (int32_t i = 0; i < gui.s16(context::menu_strip_count); ++i) {
        const GuestRecord strip_record(rdram, gui.u32(context::menu_strips + 4 * static_cast<uint32_t>(i)));
        // Each strip starts its own run at its left edge; the first title's box begins 2 pixels
        // before it.
        int32_t run = strip_record.s16(strip::x0);
        for (int32_t j = 0; j < strip_record.s16(strip::menu_count); ++j) {
            const GuestRecord menu_record(rdram, strip_record.u32(strip::menus + 4 * static_cast<uint32_t>(j)));
            lay_out_menu(rdram, ctx, gui, strip_record, menu_record, run);
        }
    }
}

// Stores the four edges cut to signed 16 bits, and keeps the menu's width in step with them.
TRELIC_FUNC void qzGuiMenuSetRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord menu_record(rdram, args.word(0));
    const int16_t x0 = static_cast<int16_t>(args.word(1));
    const int16_t x1 = static_cast<int16_t>(args.word(2));
    set_s16(menu_record, menu::x0, x0);
    set_s16(menu_record, menu::x1, x1);
    set_s16(menu_record, menu::y0, static_cast<int16_t>(args.word(3)));
    set_s16(menu_record, menu::y1, static_cast<int16_t>(args.word(4)));
    // The width is the plain difference of the edges, without the inclusive 1: 18 and 66 give 48.
    set_s16(menu_record, menu::width, x1 - x0);
}

// The slider panel sits centred near the screen's lower edge.
TRELIC_FUNC void qzGuiEntryAttachSlider(uint8_t* rdram, trelic_context* ctx) {
    // Word 0 is the button and word 1 the slider. The slider's address goes straight to the
    // rectangle setter, so it must be a real record, not 0.
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t slider_address = args.word(1);
    GuestRecord(rdram, args.word(0)).set_u32(button::slider, slider_address);
    // On a screen 320 wide the panel runs from 70 to 250.
    const int32_t x0 = half(screen_width(rdram, ctx)) - 90;
    const int32_t x1 = half(screen_width(rdram, ctx)) + 90;
    set_rectangle(rdram, ctx, qzGuiSetSliderRect_offset, slider_address, x0, x1, 22, 48);
}

// Links the editor to the button and gives it the slider's horizontal span and lower edge, but a
// taller panel, up to 82 instead of 48. This replaces the centred rectangle from
// qzGuiInitVectorEditors.
TRELIC_FUNC void qzGuiAttachVectorEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t editor = args.word(1);
    GuestRecord(rdram, args.word(0)).set_u32(button::vector_editor, editor);
    const int32_t x0 = half(screen_width(rdram, ctx)) - 90;
    const int32_t x1 = half(screen_width(rdram, ctx)) + 90;
    set_rectangle(rdram, ctx, qzGuiTripleSetRect_offset, editor, x0, x1, 22, 82);
}

// Beside the button on the screen's other half, or centred for a button across the middle.
TRELIC_FUNC void qzGuiEntryAttachCurve(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord button_record(rdram, args.word(0));
    const uint32_t editor = args.word(1);
    // The panel chosen here lasts until the next qzGuiLayout, which places the editor again by the
    // menu's edge and the room to the bound.
    button_record.set_u32(button::curve_editor, editor);
    const int32_t centre = half(screen_width(rdram, ctx));
    const int32_t middle = half(screen_height(rdram, ctx));
    const int16_t x0 = button_record.s16(button::x0);
    const int16_t x1 = button_record.s16(button::x1);
    // With the centre at 160, a button from 40 to 100 gets a panel from 110 to 270. A right edge
    // exactly on the centre does not count as left of it.
    if (centre - x1 > 0) {
        set_rectangle(rdram, ctx, qzGuiCurveSetRect_offset, editor, x1 + 10, x1 + 170, middle - 80, middle + 80);
    } else if (centre - x0 < 0) {
        // A button from 200 to 280 gets a panel from 30 to 190, again 160 wide with a gap of 10.
        set_rectangle(rdram, ctx, qzGuiCurveSetRect_offset, editor, x0 - 170, x0 - 10, middle - 80, middle + 80);
    } else {
        // Reached when the button touches or spans the centre: one from 120 to 200 gets a panel
        // from 80 to 240, which lies over the button's columns.
        set_rectangle(rdram, ctx, qzGuiCurveSetRect_offset, editor, centre - 80, centre + 80, middle - 80, middle + 80);
    }
}

} // namespace gui_toolkit_layout_cpp
