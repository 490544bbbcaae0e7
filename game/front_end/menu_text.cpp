// Menu texts: a page's lists item by item, text with its shadows, a title line, a pulsing
// text and a row of arrows. Positions are in the 320 x 240 menu space, y growing upward,
// so each following line of a list stands at a smaller y.
#include <algorithm>
#include <cstdint>

#include "game/front_end/menu_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace menu_text_cpp {

using namespace game::front_end::menu;
namespace kit = game::kit;

/// The font without shadows.
constexpr int32_t plain_font = 3;
/// Font 0's soft shadow is drawn with font 2, further off.
constexpr int32_t soft_font = 0;
constexpr int32_t soft_shadow_font = 2;
// Shadow distance for the shadowed fonts other than font 0. It is added to x and taken from y, and
// since y grows upward the shadow falls to the right and below.
constexpr int32_t soft_offset = 2;
constexpr int32_t soft_font_offset = 4;
constexpr uint32_t soft_shadow_alpha = 175;
/// Style 0 draws an inactive text in a fixed bluish grey.
constexpr uint32_t inactive_style = 0;
// menu_drawText compares the style with inactive_style alone, so any other value draws like this
// one.
constexpr uint32_t active_style = 1;
constexpr uint32_t inactive_colour[] = {120, 120, 190, 225};
constexpr uint32_t item_colour[] = {210, 210, 210, 255};
constexpr uint32_t highlight_colour[] = {251, 204, 30, 255};
/// Where a title's line centres and hangs from.
constexpr int32_t title_centre = 159;
constexpr int32_t title_top = 218;
constexpr int16_t pulse_step = 15;
// An exclusive bound: a step that reaches 255 is not stored. A level moving on multiples of 15
// therefore runs between 15 and 240.
constexpr int16_t pulse_top = 255;
/// The arrow row's buffer: 15 characters and the terminator.
constexpr uint32_t arrow_buffer_bytes = 16;
constexpr int32_t arrow_most = 15;

void select_font(uint8_t* rdram, trelic_context* ctx, int32_t font) {
    neighbour(rdram, ctx, neighbours::font, font_slot::set, {static_cast<uint32_t>(font)});
}

// Each component is cut to its low byte, so 256 arrives as 0 rather than as full strength.
void set_colour(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    neighbour(rdram, ctx, neighbours::font, font_slot::set_colour, {r & 0xFF, g & 0xFF, b & 0xFF, a & 0xFF});
}

void draw_string(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    neighbour(rdram, ctx, neighbours::font, font_slot::print,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
}

// The call passes the text but no font, so the font to measure in must be selected first.
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(neighbour(rdram, ctx, neighbours::font, font_slot::get_text_width, {text}).v0);
}

int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(neighbour(rdram, ctx, neighbours::font, font_slot::get_line_height).v0);
}

/// How many lists a page shows and the position entry of the first, by the players.
struct PageLists {
    int32_t count;
    int32_t first_position;
};

// Layout 1 puts everyone on one list at position entry 0. Otherwise two players get entries 1 and
// 2, three get 3 to 5 and four get 3 to 6. Layout 2 gives three or four players a single list at
// entry 1, but has no special meaning for two.
PageLists lists_shown(int32_t players_now, int16_t layout) {
    constexpr int16_t shared = 1;
    constexpr int16_t second_position = 2;
    if (players_now == 2) {
        return layout == shared ? PageLists{1, 0} : PageLists{2, 1};
    }
    if (players_now == 3 || players_now == 4) {
        if (layout == shared) {
            return {1, 0};
        }
        return layout == second_position ? PageLists{1, 1} : PageLists{players_now, 3};
    }
    // One player (and any count the game never sets) shows the single list.
    return {1, 0};
}

TRELIC_FUNC void menu_drawPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p(rdram, args.word(0));
    const uint32_t highlight = args.word(1);
    if (p.s32(page::visible) == 0) {
        return;
    }
    const int32_t font = p.s32(page::font);
    // Selected before the loop because the first text may be measured for its alignment before
    // menu_drawText has selected any font.
    select_font(rdram, ctx, font);
    const PageLists shown = lists_shown(kit::guest_s32(rdram, players), p.s16(page::layout));
    // Offset, within an item, of the text word for the current language: language 2 reads the word
    // 8 bytes after item::texts.
    const uint32_t texts = item::texts + 4 * static_cast<uint32_t>(kit::guest_s32(rdram, language));
    for (int32_t k = 0; k < shown.count; ++k) {
        const kit::GuestRecord l(rdram, player_list(p.u32(page::lists), k));
        const kit::GuestRecord position(
            rdram, p.u32(page::positions) + page::position_bytes * static_cast<uint32_t>(shown.first_position + k));
        const int32_t x = position.s16(0);
        int32_t y = position.s16(2);
        const int32_t count = l.s16(list::count);
        const int16_t alignment = l.s16(list::alignment);
        const int32_t cursor = l.s16(list::cursor);
        for (int32_t i = 0; i < count; ++i) {
            const kit::GuestRecord it(rdram, l.u32(list::items) + item::bytes * static_cast<uint32_t>(i));
            const int16_t item_kind = it.s16(item::kind);
            // A hidden item leaves y alone, so the list closes up over it. It still uses up an
            // index, so the cursor counts hidden items too.
            if (item_kind == kind::hidden) {
                continue;
            }
            const uint32_t text = it.u32(texts);
            int32_t text_x = x;
            // The alignment decides what x means: the text's left edge, its centre or its right
            // edge. Centred on x = 160, a text 51 wide starts at 160 - 25 = 135.
            if (alignment == list::centred) {
                text_x = x - text_width(rdram, ctx, text) / 2;
            } else if (alignment == list::right_aligned) {
                text_x = x - text_width(rdram, ctx, text);
            }
            // A cursor equal to list::inactive greys the whole list, not one item. The plain font
            // is never greyed, so its inactive items look like the ordinary ones.
            const bool greyed = (item_kind == kind::inactive || cursor == list::inactive) && font != plain_font;
            // The colour picked for a greyed item has no effect, because menu_drawText uses its
            // own grey in style 0. With highlight 0 the item under the cursor keeps the ordinary
            // colour.
            const uint32_t* colour = greyed                            ? item_colour
                                     : (i == cursor && highlight != 0) ? highlight_colour
                                                                       : item_colour;
            module.call(rdram, ctx, menu_drawText_offset,
                        {static_cast<uint32_t>(text_x), static_cast<uint32_t>(y), static_cast<uint32_t>(font),
                         colour[0], colour[1], colour[2], colour[3], text, greyed ? inactive_style : active_style});
            // menu_drawText returns with the page's font selected again on all its paths, so this
            // height and the next item's width are measured in the right font. With a height of 14
            // and a spacing of 2, y goes from 200 to 184.
            y -= line_height(rdram, ctx) + p.s32(page::line_spacing);
        }
    }
}

TRELIC_FUNC void menu_drawText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t x = args.signed_word(0);
    const int32_t y = args.signed_word(1);
    const int32_t font = args.signed_word(2);
    const uint32_t r = args.word(3), g = args.word(4), b = args.word(5), a = args.word(6);
    const uint32_t text = args.word(7);
    const uint32_t style = args.word(8);
    const int32_t offset = font == soft_font ? soft_font_offset : soft_offset;
    // For font 0 this selects the shadow's font; for the others the shadow and the text share one
    // font.
    select_font(rdram, ctx, font == soft_font ? soft_shadow_font : font);
    kit::GuestCall scale(rdram, ctx);
    neighbour(scale.double_precision(1.0).double_precision(1.0), neighbours::font, font_slot::set_scale);
    // The inactive style ignores the caller's colour and has just the hard black shadow one unit
    // away, even for font 0.
    if (style == inactive_style) {
        select_font(rdram, ctx, font);
        set_colour(rdram, ctx, 0, 0, 0, 255);
        draw_string(rdram, ctx, x + 1, y - 1, text);
        set_colour(rdram, ctx, inactive_colour[0], inactive_colour[1], inactive_colour[2], inactive_colour[3]);
        draw_string(rdram, ctx, x, y, text);
        return;
    }
    // Drawn from back to front, since later strings cover earlier ones. Font 0 at (100, 100) gives
    // font 2 at (104, 96), black font 0 at (101, 99), then the coloured text at (100, 100). Font 1
    // would have its first shadow at (102, 98). The plain font goes straight to the coloured text.
    if (font != plain_font) {
        set_colour(rdram, ctx, 0, 0, 0, soft_shadow_alpha);
        draw_string(rdram, ctx, x + offset, y - offset, text);
        // Font 0 has font 2 selected at this point, so its own font must come back before the hard
        // shadow and the text.
        select_font(rdram, ctx, font);
        set_colour(rdram, ctx, 0, 0, 0, 255);
        draw_string(rdram, ctx, x + 1, y - 1, text);
    }
    set_colour(rdram, ctx, r, g, b, a);
    draw_string(rdram, ctx, x, y, text);
}

// Draws in opaque black without a shadow. A title 101 wide in a font 20 high is printed at (159 -
// 50, 218 - 20) = (109, 198).
TRELIC_FUNC void menu_drawTitle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = kit::Arguments(rdram, ctx).word(0);
    select_font(rdram, ctx, soft_font);
    set_colour(rdram, ctx, 0, 0, 0, 255);
    const int32_t w = text_width(rdram, ctx, text);
    const int32_t h = line_height(rdram, ctx);
    draw_string(rdram, ctx, title_centre - w / 2, title_top - h, text);
}

// Selects no font, so the caller's choice applies. The level and direction are module state shared
// by all callers: two pulsing texts in one frame advance the same pulse twice.
TRELIC_FUNC void menu_drawPulsingText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The low 16 bits are taken as a signed number, so 0xFFF6 means -10.
    const int32_t x = static_cast<int16_t>(args.word(0));
    const int32_t y = static_cast<int16_t>(args.word(1));
    const uint32_t r = args.word(2), g = args.word(3), b = args.word(4);
    const uint32_t text = args.word(5);
    const kit::GuestRecord s = module.cells(rdram);
    const int16_t level = s.s16(state::pulse_level);
    // At either end the level holds for one call while the direction turns.
    if (s.s16(state::pulse_rising) == 0) {
        // Falling from 15, the next level would be 0, so the direction turns and 15 is drawn once
        // more; the following call draws 30.
        const int16_t next = static_cast<int16_t>(level - pulse_step);
        if (next < 1) {
            s.set_u16(state::pulse_rising, 1);
        } else {
            s.set_u16(state::pulse_level, static_cast<uint16_t>(next));
        }
    } else {
        const int16_t next = static_cast<int16_t>(level + pulse_step);
        if (next >= pulse_top) {
            s.set_u16(state::pulse_rising, 0);
        } else {
            s.set_u16(state::pulse_level, static_cast<uint16_t>(next));
        }
    }
    // Read from the cell again because `level` still holds the value from before this call's step.
    set_colour(rdram, ctx, r, g, b, static_cast<uint32_t>(s.s16(state::pulse_level)));
    draw_string(rdram, ctx, x, y, text);
}

TRELIC_FUNC void menu_drawArrowRow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t x = static_cast<int16_t>(args.word(0));
    const int32_t y = static_cast<int16_t>(args.word(1));
    const int32_t value = args.signed_word(2);
    // The division is done in 64 bits, so the lowest 32-bit value divided by -1 does not overflow.
    // A value of 45 with a divisor of 10 gives 4 arrows.
    const int32_t divisor = args.signed_word(3);
    // MENDED: a divisor of 0 trapped on the console; it draws an empty row.
    // MENDED: a quotient above 15 wrote past the 16-byte buffer; the row stops at 15 arrows.
    const int64_t n = divisor == 0 ? 0 : std::min<int64_t>(int64_t{value} / divisor, arrow_most);
    kit::GuestStackFrame frame(ctx, arrow_buffer_bytes);
    // The string is built in guest memory because the font module takes a guest address. The frame
    // has to outlive the print call below.
    const uint32_t row = frame.reserve(arrow_buffer_bytes);
    uint32_t i = 0;
    // The index is widened to a signed type for the comparison, so a negative quotient ends the
    // loop at once and leaves an empty string.
    for (; static_cast<int64_t>(i) < n; ++i) {
        kit::guest_put_u8(rdram, row + i, '>');
    }
    // With the row capped at 15, the terminator lands at byte 15 at the latest, the last one of
    // the buffer.
    kit::guest_put_u8(rdram, row + i, 0);
    draw_string(rdram, ctx, x, y, row);
}

} // namespace menu_text_cpp
