// The callouts around the controller picture of the layout choice page: a leader from each
// button to the label of what the button does in the current player's layout. The table of
// callouts in the module's data names each routine by its code address, so every callout
// stands at its own offset; the tuning panel shifts the leaders and labels while they run.
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_callouts_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace font_slot = game::engine::font::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace strg_slot = game::engine::strings::slot;
namespace menu_slot = game::front_end::menu::slot;

// Counts the table's entries; slct_drawCallouts calls slct_callout1, slct_callout15 and
// slct_callout16 by itself, outside the table walk.
constexpr uint32_t callout_count = 13;
constexpr uint32_t callout_entry_bytes = 8; // u32 mask, u32 code address
// Byte position of the code address inside an entry, just after the mask word.
constexpr uint32_t callout_routine = 4;
// Row length of the label table, which has one row per text variant. The action number is the
// column for a button's label, and fixed_label takes the last column, so a change here moves every
// row but the first.
constexpr uint32_t labels_per_variant = 11;
constexpr uint32_t own_layout = 3;          // a layout choice of 3: the player's custom map
constexpr int32_t joined_layout = 2;        // the layout whose first two actions share a callout
constexpr uint32_t callout_font = 1;
constexpr uint32_t label_font = 11;
constexpr uint32_t styled = 1;
constexpr uint32_t fixed_label = 10;        // slct_callout15's label
// The print call in slct_callout16 is given no size, so the two labels and the format's own
// characters must fit in this many bytes.
constexpr uint32_t joined_buffer_bytes = 80;
// Where the joined callout's leader starts and its label ends. Text variant 2 starts 24 pixels
// further right, which leaves its text that much more room on the left.
constexpr int32_t joined_x = 116, joined_x_variant_2 = 140;
constexpr int32_t label_left_gap = 3, label_right_gap = 5;

kit::GuestRecord cells(uint8_t* rdram) {
    return module.cells(rdram);
}
// `which` is a byte offset into the tuning record. The value is signed and is added to the
// coordinates written in the callouts, so 0 leaves them as they stand.
int32_t offset(uint8_t* rdram, uint32_t which) {
    return cells(rdram).s32(state::callout_offsets + which);
}
// Call arguments travel as unsigned words; a negative coordinate keeps its bit pattern, so -1 goes
// out as 0xFFFFFFFF.
uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}
int32_t current_player(uint8_t* rdram) {
    return cells(rdram).s16(state::current_player);
}
int32_t layout_choice(uint8_t* rdram, int32_t player) {
    return kit::guest_s32(rdram, globals::layout_choices + 4 * static_cast<uint32_t>(player));
}
// Address of a label's text in the row of the current text variant. Variant 2 with index 1 reads
// word 11 * 2 + 1 = 23, which is 92 bytes into the table. Neither number is checked here.
uint32_t control_label(uint8_t* rdram, uint32_t index) {
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    return cells(rdram).u32(state::control_labels + 4 * (labels_per_variant * variant + index));
}

// The scale takes two doubles, which a plain word list cannot carry, so the arguments are placed
// one by one first.
void font_scale_one(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestCall arguments(rdram, ctx);
    arguments.double_precision(1.0).double_precision(1.0);
    slot_call(arguments, rdram, slot_words::font, font_slot::set_scale);
}
// Sets the colour for the fills that follow, so each fill in the groove routines needs its grey
// call before it.
void grey(uint8_t* rdram, trelic_context* ctx, float level) {
    kit::GuestCall arguments(rdram, ctx);
    arguments.single(level).single(level).single(level).single(1.0f);
    slot_call(arguments, rdram, slot_words::geometry, geom_slot::set_color);
}
void fill(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    slot_call(rdram, ctx, slot_words::geometry, geom_slot::fill_rect, {word(x0), word(y0), word(x1), word(y1)});
}
/// Half the leaders' thickness, rounded toward zero as the console's division does.
int32_t half_thickness(uint8_t* rdram) {
    return cells(rdram).s32(state::callout_thickness) / 2;
}

// Draws text from x with its middle at y: at y 189 with a line height of 12 and no tuning offset
// the text is placed at 183. The height is that of the font in force, so the caller must have set
// label_font before coming here.
void label(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    const bool highlight = cells(rdram).s32(state::callout_highlight) != 0;
    const int32_t height = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
    menu_call(rdram, ctx, menu_slot::draw_text,
              {word(x + offset(rdram, callout_offset::label_x)),
               word(y + offset(rdram, callout_offset::label_y) - height / 2), label_font, highlight ? 251u : 210u,
               highlight ? 204u : 210u, highlight ? 30u : 210u, 255u, text, styled});
    slot_call(rdram, ctx, slot_words::font, font_slot::flush);
}

// The three pieces every callout is drawn with, through their routines.
void horizontal(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y) {
    module.call(rdram, ctx, slct_drawGrooveH_offset, {word(x0), word(x1), word(y)});
}
void vertical(uint8_t* rdram, trelic_context* ctx, int32_t y0, int32_t y1, int32_t x) {
    // As in horizontal, the two ends come first and the fixed coordinate last. The callouts pass
    // the smaller end first, which the groove routines hand on as the rectangle's first corner.
    module.call(rdram, ctx, slct_drawGrooveV_offset, {word(y0), word(y1), word(x)});
}
void left_label(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    module.call(rdram, ctx, slct_drawLabelLeft_offset, {word(x), word(y), text});
}
void right_label(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    module.call(rdram, ctx, slct_drawLabelRight_offset, {word(x), word(y), text});
}
// A callout reads its text before it draws anything, because the drawing calls pass their own
// arguments through the same ctx.
uint32_t text_argument(uint8_t* rdram, trelic_context* ctx) {
    return kit::Arguments(rdram, ctx).word(0);
}

// Draws the callouts that do not depend on a button lookup, then walks the table. For each entry
// the mask is turned into a label by slct_calloutText, and the entry's routine is run with that
// label as its one argument.
TRELIC_FUNC void slct_drawCallouts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    font_scale_one(rdram, ctx);
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {callout_font});
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {255, 255, 255, 255});
    module.call(rdram, ctx, slct_callout1_offset, {module.address_of(state::callout_fixed_text)});
    module.call(rdram, ctx, slct_callout15_offset);
    // Only this layout gets the joined callout, which shows the labels of actions 0 and 1 as one
    // text opposite slct_callout15.
    if (layout_choice(rdram, current_player(rdram)) == joined_layout) {
        module.call(rdram, ctx, slct_callout16_offset);
    }
    for (uint32_t k = 0; k < callout_count; ++k) {
        const uint32_t entry = module.address_of(state::callout_table + callout_entry_bytes * k);
        const uint32_t text = module.call(rdram, ctx, slct_calloutText_offset, {kit::guest_word(rdram, entry)}).v0;
        // A button without an action in the layout gets neither leader nor label.
        if (text != 0) {
            run_code(rdram, ctx, kit::guest_word(rdram, entry + callout_routine), {text});
        }
    }
    // The scale is put back to one, but not the font: the label routines have switched it to
    // label_font by now.
    font_scale_one(rdram, ctx);
}

// Reached only through code addresses in the module's data.
TRELIC_FUNC void slct_emptyHandler2A(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler2B(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandlerA(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandlerB(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// Returns the address of the label of the first action whose map word shares a bit with the mask,
// or 0. When two actions have the same button, the lower action number gives the label.
TRELIC_FUNC void slct_calloutText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t mask = kit::Arguments(rdram, ctx).word(0);
    const int32_t player = current_player(rdram);
    // Unsigned, so a negative choice becomes a very large number and fails the preset_count test
    // below instead of indexing before the presets.
    const auto choice = static_cast<uint32_t>(layout_choice(rdram, player));
    // Stays 0 when the choice leads to no map, and the search is then skipped.
    uint32_t map = 0;
    if (choice == own_layout) {
        // MENDED: a player past the second read its map from the saved layout choices and
        // sound levels after the two custom maps; such a player has no map of its own.
        if (player >= 0 && player < static_cast<int32_t>(layout_players)) {
            map = globals::custom_button_maps + static_cast<uint32_t>(player) * preset_bytes;
        }
    } else if (choice < preset_count) {
        map = module.address_of(state::presets + choice * preset_bytes);
    }
    // MENDED: a choice above 3 (from a damaged Controller Pak note) read a "preset" past the
    // three, in the callout table and beyond; such a choice has no map, so no button has a label.
    if (map != 0) {
        for (uint32_t action = 0; action < layout_action_count; ++action) {
            // One common bit is enough, unlike slct_buttonIndexOfMask, which wants the whole word
            // equal. A map word of 0 never matches.
            if ((kit::guest_word(rdram, map + 4 * action) & mask) != 0) {
                kit::return_unsigned(ctx, control_label(rdram, action));
                return;
            }
        }
    }
    kit::return_unsigned(ctx, 0);
}

// Draws a horizontal leader as three overlapping fills. With y 189, a thickness of 4 and no
// offsets, the light copy spans 188 to 192, the dark one 186 to 190 and the leader 187 to 191, so
// a dark line stays above and a light one below.
TRELIC_FUNC void slct_drawGrooveH(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t half = half_thickness(rdram);
    const int32_t xa = args.signed_word(0) + offset(rdram, callout_offset::leader_x);
    // The far end has its own offset, so the tuning can lengthen the leader. Where this end is the
    // corner, it meets the vertical piece only while horizontal_end equals leader_x.
    const int32_t xb = args.signed_word(1) + offset(rdram, callout_offset::horizontal_end);
    const int32_t y = args.signed_word(2) + offset(rdram, callout_offset::leader_y);
    const int32_t ya = y - half, yb = y + half;
    // The light and dark copies first: the leader drawn over them leaves one-pixel margins.
    grey(rdram, ctx, 0.75f);
    fill(rdram, ctx, xa, ya + 1, xb, yb + 1);
    grey(rdram, ctx, 0.25f);
    fill(rdram, ctx, xa, ya - 1, xb, yb - 1);
    grey(rdram, ctx, 0.5f);
    fill(rdram, ctx, xa, ya, xb, yb);
}

// The upright counterpart of slct_drawGrooveH, with the dark margin on the left and the light one
// on the right. The lower end has its own offset, vertical_end.
TRELIC_FUNC void slct_drawGrooveV(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t half = half_thickness(rdram);
    const int32_t x = args.signed_word(2) + offset(rdram, callout_offset::leader_x);
    const int32_t xa = x - half, xb = x + half;
    const int32_t ya = args.signed_word(0) + offset(rdram, callout_offset::leader_y);
    const int32_t yb = args.signed_word(1) + offset(rdram, callout_offset::vertical_end);
    grey(rdram, ctx, 0.75f);
    // The light copy starts one pixel lower and the dark one ends one pixel higher, so neither
    // sticks out past the leader's ends.
    fill(rdram, ctx, xa + 1, ya + 1, xb + 1, yb);
    grey(rdram, ctx, 0.25f);
    fill(rdram, ctx, xa - 1, ya, xb - 1, yb - 1);
    grey(rdram, ctx, 0.5f);
    fill(rdram, ctx, xa, ya, xb, yb);
}

// Sets the text so that it ends just before x: with x 116 and a width of 40 it starts at 73 and
// ends at 113, three pixels short of the leader.
TRELIC_FUNC void slct_drawLabelLeft(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t text = args.word(2);
    // Must come before the width is asked for, since the width is measured in the current font.
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {label_font});
    const auto width = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
    label(rdram, ctx, args.signed_word(0) - width - label_left_gap, args.signed_word(1), text);
}

// Here the text starts at a fixed gap after x, at 210 for x 205, so no width is needed.
TRELIC_FUNC void slct_drawLabelRight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Needed although nothing is measured here: label reads the line height of the current font.
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {label_font});
    label(rdram, ctx, args.signed_word(0) + label_right_gap, args.signed_word(1), args.word(2));
}

TRELIC_FUNC void slct_callout1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    // The leader bends at (163, 189), so these two numbers appear in both pieces and must change
    // together; 116 and 189 also place the label. The other bent callouts are built the same way,
    // with 116 as the label end on the left side and 205 on the right.
    horizontal(rdram, ctx, 116, 163, 189);
    vertical(rdram, ctx, 134, 189, 163);
    left_label(rdram, ctx, 116, 189, text);
}

TRELIC_FUNC void slct_callout2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    horizontal(rdram, ctx, 116, 142, 177);
    vertical(rdram, ctx, 152, 177, 142);
    left_label(rdram, ctx, 116, 177, text);
}

TRELIC_FUNC void slct_callout3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    horizontal(rdram, ctx, 116, 136, 144);
    vertical(rdram, ctx, 139, 144, 136);
    left_label(rdram, ctx, 116, 144, text);
}

TRELIC_FUNC void slct_callout4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    // A straight leader, with no bend and so no vertical piece.
    horizontal(rdram, ctx, 116, 128, 129);
    left_label(rdram, ctx, 116, 129, text);
}

TRELIC_FUNC void slct_callout5(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    horizontal(rdram, ctx, 116, 136, 114);
    vertical(rdram, ctx, 114, 118, 136);
    left_label(rdram, ctx, 116, 114, text);
}

TRELIC_FUNC void slct_callout6(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    horizontal(rdram, ctx, 116, 145, 99);
    vertical(rdram, ctx, 99, 125, 145);
    left_label(rdram, ctx, 116, 99, text);
}

TRELIC_FUNC void slct_callout7(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    // The piece drawn last lies on top at the corner, here the horizontal one; swapping the two
    // calls changes how the bend looks.
    vertical(rdram, ctx, 87, 92, 151);
    horizontal(rdram, ctx, 116, 151, 87);
    left_label(rdram, ctx, 116, 87, text);
}

TRELIC_FUNC void slct_callout8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    // On the right side the corner is the first x and the label end the second, the reverse of the
    // left side.
    horizontal(rdram, ctx, 185, 205, 173);
    vertical(rdram, ctx, 137, 173, 185);
    right_label(rdram, ctx, 205, 173, text);
}

TRELIC_FUNC void slct_callout9(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    horizontal(rdram, ctx, 190, 205, 159);
    vertical(rdram, ctx, 150, 159, 190);
    right_label(rdram, ctx, 205, 159, text);
}

TRELIC_FUNC void slct_callout10(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    vertical(rdram, ctx, 140, 145, 192);
    horizontal(rdram, ctx, 192, 205, 145);
    right_label(rdram, ctx, 205, 145, text);
}

TRELIC_FUNC void slct_callout11(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    horizontal(rdram, ctx, 202, 205, 130);
    right_label(rdram, ctx, 205, 130, text);
}

TRELIC_FUNC void slct_callout12(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    vertical(rdram, ctx, 117, 121, 192);
    horizontal(rdram, ctx, 192, 205, 117);
    right_label(rdram, ctx, 205, 117, text);
}

TRELIC_FUNC void slct_callout13(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    vertical(rdram, ctx, 103, 113, 185);
    horizontal(rdram, ctx, 185, 205, 103);
    right_label(rdram, ctx, 205, 103, text);
}

TRELIC_FUNC void slct_callout14(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = text_argument(rdram, ctx);
    vertical(rdram, ctx, 89, 119, 179);
    horizontal(rdram, ctx, 179, 205, 89);
    right_label(rdram, ctx, 205, 89, text);
}

// Takes no text argument: its label comes from the fixed column of the current variant's row,
// whatever the player's layout.
TRELIC_FUNC void slct_callout15(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    horizontal(rdram, ctx, 163, 205, 74);
    vertical(rdram, ctx, 74, 100, 163);
    right_label(rdram, ctx, 205, 74, control_label(rdram, fixed_label));
}

// Joins the labels of actions 0 and 1 with the module's format and draws them left of the upright
// it shares with slct_callout15, at x 163 from 74 to 100.
TRELIC_FUNC void slct_callout16(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, joined_buffer_bytes);
    // The buffer is on the guest stack and lasts as long as the frame, so the label has to be
    // drawn before this routine returns.
    const uint32_t buffer = frame.reserve(joined_buffer_bytes);
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
              {buffer, module.address_of(state::callout_format), control_label(rdram, 0), control_label(rdram, 1)});
    // In variant 2 the leader runs from 140 to 163 instead of from 116, and the label follows
    // because it takes the same x.
    const int32_t x = kit::guest_s32(rdram, globals::text_variant) == 2 ? joined_x_variant_2 : joined_x;
    horizontal(rdram, ctx, x, 163, 74);
    vertical(rdram, ctx, 74, 100, 163);
    left_label(rdram, ctx, x, 74, buffer);
}

// These pin the export numbers that the calls above rely on; renumbering a slot stops the build
// here instead of calling another export at run time.
static_assert(font_slot::set == 1 && font_slot::set_scale == 2 && font_slot::set_colour == 3 &&
              font_slot::get_text_width == 6 && font_slot::get_line_height == 7 && font_slot::flush == 10);
static_assert(geom_slot::set_color == 3 && geom_slot::fill_rect == 4 && strg_slot::print == 4 &&
              menu_slot::draw_text == 16);

} // namespace selection_callouts_cpp
