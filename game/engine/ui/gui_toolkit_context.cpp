// A context's set-up and parameters: qzGuiInit (which resets every pool, so every
// context's widgets), the strip list, the cursor bounds, the pad parameters, the font,
// the cursor's place and visibility, and the module-wide popup word.
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace gui_toolkit_context_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

/// The pad parameters qzGuiSetParam takes.
namespace parameter {
// Fills in a toolkit context and lets the game change its settings afterwards. qzGuiInit resets
// the module's widget pools first and then writes defaults into the context, which the setters
// later replace field by field. The cursor is held twice, as integers and as floats, and whoever
// moves it has to write both. Setting up and changing the font both raise layout_pending. The
// strip list marks a free slot with a zero address, which is why qzGuiInit has to run before
// qzGuiAddStrip.
constexpr int16_t select_mask = 1;
constexpr int16_t cancel_mask = 2;
constexpr int16_t port = 16;
constexpr int16_t axis_x = 17;
constexpr int16_t axis_y = 18;
} // namespace parameter

constexpr int32_t ports = 4;
// Stored as the port when port 0 has no controller; it lies outside the real ports 0 to 3.
constexpr uint8_t no_port = 0xFF;

} // namespace

TRELIC_FUNC void qzGuiInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord gui(rdram, Arguments(rdram, ctx).word(0));
    // These routines get no arguments, not even the context, because they work on the module's
    // shared pools.
    for (const uint32_t reset : {qzGuiInitButtons_offset, qzGuiMenuPoolInit_offset, qzGuiInitMenuStrips_offset,
                                 qzGuiCurvePoolInit_offset, qzGuiSliderPoolInit_offset, qzGuiInitVectorEditors_offset}) {
        module.call(rdram, ctx, reset);
    }
    // qzGuiAddStrip takes a zero word as a free slot, so whatever the memory held before has to be
    // cleared. Each slot is a 4-byte guest address: slot 2 lies 8 bytes into the list.
    for (int32_t slot = 0; slot < context::strip_slots; ++slot) {
        gui.set_u32(context::menu_strips + 4 * static_cast<uint32_t>(slot), 0);
    }
    gui.set_u16(context::menu_strip_count, 0);

    // The size is read once, here. The bounds and the cursor do not follow a later change of
    // screen size until they are set again.
    const int32_t width = screen_width(rdram, ctx);
    const int32_t height = screen_height(rdram, ctx);
    gui.set_u16(context::bound_x0, 0);
    // Bounds include their last pixel, hence the minus one: a width of 320 gives 0 to 319.
    set_s16(gui, context::bound_x1, width - 1);
    gui.set_u16(context::bound_y0, 0);
    set_s16(gui, context::bound_y1, height - 1);

    set_s16(gui, context::cursor_x, half(width));
    set_s16(gui, context::cursor_y, half(height));
    // Taken from the halved integer and not from width / 2.0f, so both forms of the cursor agree:
    // a width of 321 gives 160 and 160.0, not 160.5.
    gui.set_f32(context::cursor_xf, static_cast<float>(half(width)));
    gui.set_f32(context::cursor_yf, static_cast<float>(half(height)));
    gui.set_s32(context::event, event::none);
    gui.set_f32(context::stick_x, 0.0f);
    gui.set_f32(context::stick_y, 0.0f);

    // Defaults that qzGuiSetParam can replace one at a time: keys 1 and 2 set the masks, 17 and 18
    // the axes.
    gui.set_s32(context::select_mask, 0x8000);
    gui.set_s32(context::cancel_mask, 0x4000);
    gui.set_s32(context::axis_x, 0);
    gui.set_s32(context::axis_y, 1);
    set_s16(gui, context::font_id, -1);
    gui.set_u8(context::cursor_visible, 1);
    gui.set_u8(context::layout_pending, 1);

    // The highest port of the unbroken run of controllers from port 0.
    int32_t port = 0;
    // The range test comes first, so CONT is never asked about port 4. The first empty port ends
    // the search: with controllers in 0, 1 and 3 the loop stops at 2 and port 1 is stored.
    while (port < ports &&
           neighbours.call(rdram, ctx, state::controller, cont_slot::is_present, {static_cast<uint32_t>(port)}).v0 != 0) {
        ++port;
    }
    gui.set_u8(context::port, port == 0 ? no_port : static_cast<uint8_t>(port - 1));
}

// Strips stack from the top bound down, one 12-pixel row per slot.
TRELIC_FUNC void qzGuiAddStrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord gui(rdram, args.word(0));
    const uint32_t strip_address = args.word(1);
    for (int32_t slot = 0; slot < context::strip_slots; ++slot) {
        const uint32_t field = context::menu_strips + 4 * static_cast<uint32_t>(slot);
        // The first free slot wins. The list is not searched for the strip itself, so adding the
        // same strip twice takes two slots.
        if (gui.u32(field) != 0) {
            continue;
        }
        gui.set_u32(field, strip_address);
        set_s16(gui, context::menu_strip_count, gui.s16(context::menu_strip_count) + 1);
        // The larger y is the top. With bound_y1 at 239, slot 0 covers 227 to 239 and slot 1
        // covers 215 to 227. The bounds are read at this moment, so they should be set before the
        // strips are added.
        const int32_t top = gui.s16(context::bound_y1) - 12 * slot;
        module.call(rdram, ctx, qzGuiSetMenuStripRect_offset,
                    {strip_address, static_cast<uint32_t>(gui.s16(context::bound_x0)),
                     static_cast<uint32_t>(gui.s16(context::bound_x1)), static_cast<uint32_t>(top - 12),
                     static_cast<uint32_t>(top)});
        game::kit::return_signed(ctx, slot);
        return;
    }
    // A full list stores nothing and leaves the count alone. The answer is then one past the last
    // slot index, which is how a caller tells it from success.
    game::kit::return_signed(ctx, context::strip_slots);
}

// Takes both x edges before both y edges and keeps the low 16 bits of each. Only the four fields
// change: the cursor is not pulled inside the new bounds, and strips already placed keep their
// rectangles.
TRELIC_FUNC void qzGuiSetBounds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord gui(rdram, args.word(0));
    gui.set_u16(context::bound_x0, static_cast<uint16_t>(args.word(1)));
    gui.set_u16(context::bound_x1, static_cast<uint16_t>(args.word(2)));
    gui.set_u16(context::bound_y0, static_cast<uint16_t>(args.word(3)));
    gui.set_u16(context::bound_y1, static_cast<uint16_t>(args.word(4)));
}

// Keys 3 to 15 and any outside 1 to 18 change nothing.
TRELIC_FUNC void qzGuiSetParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord gui(rdram, args.word(0));
    const uint32_t value = args.word(2);
    // Only the low half of the key counts. The masks and axes are stored as whole words, the port
    // as a single byte.
    switch (static_cast<int16_t>(args.word(1))) {
    case parameter::select_mask:
        gui.set_u32(context::select_mask, value);
        break;
    case parameter::cancel_mask:
        gui.set_u32(context::cancel_mask, value);
        break;
    case parameter::port:
        gui.set_u8(context::port, static_cast<uint8_t>(value));
        break;
    case parameter::axis_x:
        gui.set_u32(context::axis_x, value);
        break;
    case parameter::axis_y:
        gui.set_u32(context::axis_y, value);
        break;
    default:
        break;
    }
}

// The font set is acquired for its fonts, its handle not kept; the next update lays the
// tree out again with the new font's widths.
TRELIC_FUNC void qzGuiSetFont(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord gui(rdram, args.word(0));
    // Narrowing to 16 bits first lets a word of 0x0000FFFF compare equal to -1 in the test below.
    const int16_t font_set = static_cast<int16_t>(args.word(1));
    const int16_t font = static_cast<int16_t>(args.word(2));
    set_s16(gui, context::font_set_id, font_set);
    set_s16(gui, context::font_id, font);
    // A font set of -1 means there is nothing to acquire; the font is still recorded and made
    // current. Otherwise the set is acquired before FONT is told to use one of its fonts.
    if (font_set != -1) {
        game::kit::engine_asset_acquire(rdram, ctx, font_set_type, static_cast<uint32_t>(font_set));
    }
    neighbours.call(rdram, ctx, state::font, font_slot::set, {static_cast<uint32_t>(font)});
    gui.set_u8(context::layout_pending, 1);
}

// Only the visibility byte changes, so a hidden cursor keeps its place. qzGuiInit starts it at 1.
TRELIC_FUNC void qzGuiShowPointer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u8(context::cursor_visible, static_cast<uint8_t>(args.word(1)));
}

// Writes the integer and the float form from the same 16-bit values, which drops any fraction the
// float form held. The place is stored as given, without a check against the context's bounds.
TRELIC_FUNC void qzGuiSetCursor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord gui(rdram, args.word(0));
    const int16_t x = static_cast<int16_t>(args.word(1));
    const int16_t y = static_cast<int16_t>(args.word(2));
    set_s16(gui, context::cursor_x, x);
    set_s16(gui, context::cursor_y, y);
    gui.set_f32(context::cursor_xf, static_cast<float>(x));
    gui.set_f32(context::cursor_yf, static_cast<float>(y));
}

// Argument 0 is the value itself and not a context. It goes into a cell of the module, so one call
// holds for all contexts at once.
TRELIC_FUNC void qzGuiFreezePointer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_s16(module.cells(rdram), state::popup_active, static_cast<int16_t>(Arguments(rdram, ctx).word(0)));
}

} // namespace gui_toolkit_context_cpp
