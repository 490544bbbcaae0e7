// The frame draw and the primitives every widget is drawn with: the bevelled panel (five
// filled quadrilaterals through DGEO), centred text through FONT, the blinking arrow
// pointer, and a menu strip. The frame draw sets a pixel projection with y = 0 at the
// bottom, draws the strips, then the queued text over them, then the pointer over all.
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace gui_toolkit_drawing_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// One 4x4 matrix of four-byte floats: 16 * 4 = 64.
constexpr uint32_t matrix_bytes = 64;
// This mask and the next share no bit, so setting one and clearing the other do not undo each
// other.
constexpr uint32_t set_mode_bits = 0x04800FFFu;
constexpr uint32_t cleared_mode_bits = 0x9A640000u;
constexpr Colour strip_colour{44, 148, 255, 255};
constexpr Colour strip_name_colour{255, 255, 255, 255};
constexpr uint8_t pointer_alpha = 127;

/// 20 darker in each of r, g, b that can take it; alpha stays.
Colour darker(Colour colour) {
    // A component of 20 or less stays as it is, so the subtraction cannot wrap round to a bright
    // value: 21 becomes 1, 20 stays 20.
    const auto step = [](uint8_t component) { return component > 20 ? static_cast<uint8_t>(component - 20) : component; };
    return {step(colour.r), step(colour.g), step(colour.b), colour.a};
}

// Reads four successive words from `first` on, in the order r, g, b, a. The casts keep the low 8
// bits, so 256 would become 0.
Colour colour_words(const Arguments& args, int first) {
    return {static_cast<uint8_t>(args.word(first)), static_cast<uint8_t>(args.word(first + 1)),
            static_cast<uint8_t>(args.word(first + 2)), static_cast<uint8_t>(args.word(first + 3))};
}

// Takes the low 16 bits as a signed number, so a coordinate passed as 0xFFFFFFFF comes back as -1.
int16_t s16_word(const Arguments& args, int index) { return static_cast<int16_t>(args.word(index)); }

} // namespace

// Word 0 is the address of the toolkit's context record. Everything from the render state's push
// to its pop must run as a pair, so an early return must not be added between them.
TRELIC_FUNC void qzGuiDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord gui(rdram, Arguments(rdram, ctx).word(0));
    const int32_t width = screen_width(rdram, ctx);
    const int32_t height = screen_height(rdram, ctx);
    // The viewport's ends are inclusive: a screen 320 wide gives 0 to 319.
    neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::push_viewport,
                    {0, static_cast<uint32_t>(width - 1), 0, static_cast<uint32_t>(height - 1)});

    {
        // The matrix is passed by guest address, so it needs room on the guest stack. The frame
        // lives for this block alone; the address must not be used after it.
        game::kit::GuestStackFrame frame(ctx, matrix_bytes);
        const uint32_t matrix = frame.reserve(matrix_bytes, 8);
        // Both ranges reach half a unit beyond 0 and beyond the size, so whole coordinates do not
        // fall on the border itself: a width of 320 gives -0.5 to 320.5.
        const float right = static_cast<float>(screen_width(rdram, ctx)) + 0.5f;
        const float top = static_cast<float>(screen_height(rdram, ctx)) + 0.5f;
        GuestCall ortho(rdram, ctx);
        ortho.word(matrix).single(-0.5f).single(right).single(-0.5f).single(top);
        neighbours.call(ortho, state::float_matrices, fmtx_slot::ortho_2d);
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::set_projection, {matrix});
        // The same buffer is overwritten for the view, so this must come after the projection is
        // set. An identity view leaves widget coordinates as pixel coordinates.
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {matrix});
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::set_view, {matrix});
    }

    neighbours.call(rdram, ctx, state::render_state, stat_slot::push);
    GuestCall range(rdram, ctx);
    range.single(0.0f).single(0.0f);
    neighbours.call(range, state::render_state, stat_slot::set_fog);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {set_mode_bits});
    neighbours.call(rdram, ctx, state::render_state, stat_slot::clear_flags, {cleared_mode_bits});

    // A negative id means no font was chosen here, and the font already set stays in use.
    const int16_t font = gui.s16(context::font_id);
    if (font >= 0) {
        neighbours.call(rdram, ctx, state::font, font_slot::set, {static_cast<uint32_t>(font)});
    }
    // The strips are held as an array of four-byte record addresses. Later strips are drawn over
    // earlier ones where they overlap.
    for (int32_t i = 0; i < gui.s16(context::menu_strip_count); ++i) {
        module.call(rdram, ctx, qzGuiStripDraw_offset, {gui.u32(context::menu_strips + 4 * static_cast<uint32_t>(i))});
    }
    // Text printed by the strips is still queued here. Flushing after the pointer would put that
    // text over it.
    neighbours.call(rdram, ctx, state::font, font_slot::flush);
    // The popup flag is a cell of the module, not of this context, so it hides the pointer of any
    // context. qzGuiUpdate stops moving the pointer under the same flag.
    if (gui.u8(context::cursor_visible) != 0 && module.cells(rdram).s16(state::popup_active) == 0) {
        module.call(rdram, ctx, qzGuiDrawPointer_offset,
                    {static_cast<uint32_t>(gui.s16(context::cursor_x)), static_cast<uint32_t>(gui.s16(context::cursor_y))});
    }
    neighbours.call(rdram, ctx, state::render_state, stat_slot::pop);
}

// The inner rectangle, then the four edges, each 20 darker than the one before: the
// y1 edge, the x0 edge, the y0 edge, the x1 edge. A border of 0 leaves only the centre.
TRELIC_FUNC void qzGuiDrawPanel(uint8_t* rdram, trelic_context* ctx) {
    // The words are x0, x1, y0, y1, border, r, g, b, a: both x edges come before the y edges. The
    // border must be at most half the shorter side, or the inner edges cross.
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const int16_t x0 = s16_word(args, 0);
    const int16_t x1 = s16_word(args, 1);
    const int16_t y0 = s16_word(args, 2);
    const int16_t y1 = s16_word(args, 3);
    const int16_t border = s16_word(args, 4);
    Colour colour = colour_words(args, 5);
    // Each edge moves inwards by the border: 10 to 100 with a border of 3 gives 13 to 97.
    const int16_t ix0 = static_cast<int16_t>(x0 + border);
    const int16_t ix1 = static_cast<int16_t>(x1 - border);
    const int16_t iy0 = static_cast<int16_t>(y0 + border);
    const int16_t iy1 = static_cast<int16_t>(y1 - border);

    // The corners run counter-clockwise with y upwards, here and in the four edges below; a
    // changed edge should keep that order.
    fill_polygon(rdram, ctx, {Point{ix0, iy0}, Point{ix1, iy0}, Point{ix1, iy1}, Point{ix0, iy1}}, colour);
    colour = darker(colour);
    // Each edge joins two outer corners to the two inner ones beside them, so neighbouring edges
    // meet along the corner's diagonal without overlap.
    fill_polygon(rdram, ctx, {Point{x1, y1}, Point{x0, y1}, Point{ix0, iy1}, Point{ix1, iy1}}, colour);
    colour = darker(colour);
    fill_polygon(rdram, ctx, {Point{x0, y0}, Point{ix0, iy0}, Point{ix0, iy1}, Point{x0, y1}}, colour);
    colour = darker(colour);
    fill_polygon(rdram, ctx, {Point{x0, y0}, Point{x1, y0}, Point{ix1, iy0}, Point{ix0, iy0}}, colour);
    colour = darker(colour);
    // The darkening has added up by now: a strip's 44, 148, 255 goes through 24, 128, 235, then 4,
    // 108, 215, then 4, 88, 195, and ends here as 4, 68, 175.
    fill_polygon(rdram, ctx, {Point{x1, y0}, Point{x1, y1}, Point{ix1, iy1}, Point{ix1, iy0}}, colour);
}

// Truncating halves: a text one pixel wider than its rectangle starts at x0 - 1.
TRELIC_FUNC void qzGuiDrawTextCentred(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const int16_t x0 = s16_word(args, 0);
    const int16_t x1 = s16_word(args, 1);
    const int16_t y0 = s16_word(args, 2);
    const int16_t y1 = s16_word(args, 3);
    const uint32_t text = args.word(4);
    const Colour colour = colour_words(args, 5);
    // Width and line height are those of the font now set, so the caller must have chosen the font
    // that the text will be printed in.
    const int32_t text_width =
        static_cast<int32_t>(neighbours.call(rdram, ctx, state::font, font_slot::get_text_width, {text}).v0);
    const int32_t line_height =
        static_cast<int32_t>(neighbours.call(rdram, ctx, state::font, font_slot::get_line_height).v0);
    // With y0 = 10, y1 = 30 and a line height of 12, the spare 8 is halved and the text goes to 10
    // + 4 - 1 = 13.
    const int32_t y = y0 + half(y1 - y0 - line_height) - 1;
    // The print call carries no colour, so the colour has to be set before it.
    neighbours.call(rdram, ctx, state::font, font_slot::set_colour, {colour.r, colour.g, colour.b, colour.a});
    // Text is not cut to the rectangle: 20 pixels too wide, it starts at x0 - 11 and spills over
    // both sides.
    const int32_t x = x0 + half(x1 - x0 - text_width) - 1;
    neighbours.call(rdram, ctx, state::font, font_slot::print,
                    {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
}

// White and black on alternate draws, half transparent, as two triangles whose shared
// corner is the tip.
TRELIC_FUNC void qzGuiDrawPointer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const int16_t x = s16_word(args, 0);
    const int16_t y = s16_word(args, 1);
    const GuestRecord cells = module.cells(rdram);
    // The cell flips once for each pointer drawn, so the blink follows the draw rate, not time,
    // and stands still while the pointer is hidden. Any non-zero value counts as set and turns to
    // 0.
    const int32_t blink = cells.s32(state::pointer_blink) == 0 ? 1 : 0;
    cells.set_s32(state::pointer_blink, blink);
    const uint8_t shade = blink != 0 ? 255 : 0;
    const Colour colour{shade, shade, shade, pointer_alpha};
    // Offsets from the tip; negative dy goes down the screen, as y grows upwards.
    const auto at = [&](int32_t dx, int32_t dy) { return Point{x + dx, y + dy}; };
    // The triangles lie on either side of the edge from the tip to (6, -6) and do not overlap, so
    // no part is blended twice. A tip at (100, 100) puts the other corners at (106, 87), (106, 94)
    // and (113, 94).
    fill_polygon(rdram, ctx, {at(0, 0), at(6, -13), at(6, -6)}, colour);
    fill_polygon(rdram, ctx, {at(0, 0), at(6, -6), at(13, -6)}, colour);
}

// An open strip shows its menus on its panel; any other shows its name.
TRELIC_FUNC void qzGuiStripDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord strip_record(rdram, Arguments(rdram, ctx).word(0));
    const int16_t x0 = strip_record.s16(strip::x0);
    const int16_t x1 = strip_record.s16(strip::x1);
    const int16_t y0 = strip_record.s16(strip::y0);
    const int16_t y1 = strip_record.s16(strip::y1);
    // The panel goes first, since the menus or the name are drawn on top of it.
    draw_panel(rdram, ctx, x0, x1, y0, y1, 3, strip_colour);
    // State 2 is what qzGuiStripUpdate stores while the pointer is on the strip; it stores 1
    // otherwise.
    if (strip_record.s16(strip::state) == 2) {
        for (int32_t j = 0; j < strip_record.s16(strip::menu_count); ++j) {
            module.call(rdram, ctx, qzGuiDrawMenu_offset, {strip_record.u32(strip::menus + 4 * static_cast<uint32_t>(j))});
        }
    } else {
        // The name is stored inside the strip record, so its address is computed rather than read
        // from a field.
        draw_text_centred(rdram, ctx, x0, x1, y0, y1, strip_record.address() + strip::name, strip_name_colour);
    }
}

} // namespace gui_toolkit_drawing_cpp
