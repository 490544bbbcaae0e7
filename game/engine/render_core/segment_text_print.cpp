// Printing with the segment font: strings, numbers and the small formatted print.
// Each glyph is a model matrix (scale on the diagonal, the glyph's position as its
// translation) followed by calls of the font's display lists.
#include "game/engine/render_core/segment_text.h"

#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace segment_text_print_cpp {

using namespace game::engine;
using namespace game::engine::segment_text;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// Turns strings and numbers into display-list calls, one placed glyph at a time. Each print
// routine builds a GlyphPlacer, takes its position and spacing from the module's cells, and
// alternates between placing the model matrix and drawing a character or digit. The base-specific
// prints share one number routine, and the formatted print uses it too, passing positions back and
// forth through the cursor cells. The plain string print leaves the cursor where it was, while the
// number and formatted prints move it.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t base_decimal = 10;
constexpr uint32_t base_binary = 2;
constexpr uint32_t base_hex = 16;

void call_list(uint8_t* rdram, trelic_context* ctx, uint32_t list) {
    neighbours.call(rdram, ctx, graphics_module, gmgr_slot::call_list, {list});
}

/// The set-up of every print: the screen's orthographic projection, then a model
/// matrix in the print's own stack frame carrying the glyph scale.
class GlyphPlacer {
public:
    // The frame holds both matrices and lasts as long as the placer, so the matrix addresses must
    // not be used after it is gone.
    GlyphPlacer(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx), frame_(ctx, 2 * matrix_bytes) {
        const auto width =
            static_cast<float>(neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_screen_width).v0 & 0xFFFF);
        const auto height =
            static_cast<float>(neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_screen_height).v0 & 0xFFFF);
        const uint32_t projection = frame_.reserve(matrix_bytes);
        model_ = frame_.reserve(matrix_bytes);
        // The projection spans 0 to width and 0 to height, so one unit is one pixel and y grows
        // upwards from the bottom edge.
        neighbours.call(GuestCall(rdram, ctx).word(projection).single(0.0f).single(width).single(0.0f).single(height),
                        matrix_module, fmtx_slot::ortho_2d);
        neighbours.call(rdram, ctx, matrix_module, fmtx_slot::set_projection, {projection});
        // The identity must come before the scale is written, since it sets the whole matrix; the
        // elements not touched later keep its values.
        neighbours.call(rdram, ctx, matrix_module, fmtx_slot::identity, {model_});
        const GuestRecord model(rdram, model_);
        // Elements 0 and 5 are the x and y places on the diagonal of a 4 by 4 matrix. The scale is
        // read once, so it is fixed for the whole print.
        model.set_f32(4 * 0, module.cells(rdram).f32(scale_x));
        model.set_f32(4 * 5, module.cells(rdram).f32(scale_y));
    }

    /// Appends the model matrix with the glyph at (x, y).
    void place(float x, float y) {
        const GuestRecord model(rdram_, model_);
        // Elements 12 and 13 are the x and y translation. They are overwritten for each glyph in
        // the same matrix, so positions are absolute.
        model.set_f32(4 * 12, x);
        model.set_f32(4 * 13, y);
        // Loading replaces the previous glyph's matrix; multiplying would add up the positions and
        // scales.
        neighbours.call(GuestCall(rdram_, ctx_).word(model_).word(model_view_load), matrix_module, fmtx_slot::load);
    }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    game::kit::GuestStackFrame frame_;
    uint32_t model_ = 0;
};

void draw_char(uint8_t* rdram, trelic_context* ctx, uint32_t code) {
    module.call(rdram, ctx, qzUledDrawChar_offset, {code & 0xFF});
}

void print_number(uint8_t* rdram, trelic_context* ctx, uint32_t value, uint32_t base) {
    module.call(rdram, ctx, qzUledPrintNumber_offset, {value, base});
}

/// The display lists of the set segments first..end-1 of a mask.
void call_segments(uint8_t* rdram, trelic_context* ctx, uint32_t mask, uint32_t first, uint32_t end) {
    // Bit n of the mask stands for entry n of the list table, so a mask of 6 draws segments 1 and
    // 2. The vertices of the matching group must be loaded before this is called.
    for (uint32_t segment = first; segment < end; ++segment) {
        if ((mask >> segment & 1) != 0) {
            call_list(rdram, ctx, module.record(rdram, segment_list_table).u32(4 * segment));
        }
    }
}

} // namespace

// Draws one digit at the position placed last. One vertex group is enough, because digits use no
// segment beyond the first seven.
TRELIC_FUNC void qzUledDrawDigit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // MENDED: sixteen digit masks: a value past them wraps instead of reading beyond.
    const uint32_t digit = game::kit::Arguments(rdram, ctx).word(0) & 0xF;
    const uint32_t mask = module.record(rdram, digit_masks).u8(digit);
    call_list(rdram, ctx, module.address_of(group_1_list));
    call_segments(rdram, ctx, mask, 0, group_1_segments);
}

TRELIC_FUNC void qzUledDrawChar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t code = game::kit::Arguments(rdram, ctx).word(0) & 0xFF;
    // 'a' (97) becomes 'A' (65). Codes above 'z' are shifted as well, so '{' (123) becomes 91 and
    // is turned away by the range test below.
    if (code > 96) {
        code -= 32; // lower case prints as upper case
    }
    // A space (32) falls below the range and draws nothing, but the caller still moves on, which
    // leaves the blank cell.
    if (code < first_character || code > last_character) {
        return;
    }
    // Entries are two bytes each: 'A' is 65 - 42 = 23, read at byte 46.
    const uint32_t mask = module.record(rdram, character_masks).u16(2 * (code - first_character));
    // Each group's vertices are loaded just before its segments, so a load and the calls that
    // depend on it must stay together.
    call_list(rdram, ctx, module.address_of(group_1_list));
    call_segments(rdram, ctx, mask, 0, group_1_segments);
    call_list(rdram, ctx, module.address_of(group_2_list));
    call_segments(rdram, ctx, mask, group_1_segments, group_2_end);
    call_list(rdram, ctx, module.address_of(group_3_list));
    call_segments(rdram, ctx, mask, group_2_end, segment_count);
}

// Draws a zero-terminated string from the cursor without moving it, so a second call starts at the
// same place. A line feed has no special meaning here: it draws nothing and takes up one cell.
TRELIC_FUNC void qzUledPrint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
    GlyphPlacer placer(rdram, ctx);
    const int32_t x = module.cells(rdram).s16(cursor_x);
    const auto y = static_cast<float>(module.cells(rdram).s16(cursor_y));
    const int32_t step = module.cells(rdram).s16(advance);
    for (uint32_t i = 0;; ++i) {
        const uint8_t code = game::kit::guest_u8(rdram, text + i);
        if (code == 0) {
            break;
        }
        // The position is worked out from the index, so characters that draw nothing still count
        // as a cell.
        placer.place(static_cast<float>(x + static_cast<int32_t>(i) * step), y);
        draw_char(rdram, ctx, code);
    }
}

// Counts the digits first, then draws from the last one leftwards, since division yields the
// lowest digit first. The first glyph lands one step right of the cursor, and the cursor ends on
// the last digit.
TRELIC_FUNC void qzUledPrintNumber(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // The value is signed in every base, so -1 in base 16 prints as a minus and a 1.
    const int32_t value = args.signed_word(0);
    const uint32_t base = args.word(1) & 0xFFFF;
    GlyphPlacer placer(rdram, ctx);
    if (base < 2) {
        return; // MENDED: no digits in such a base (the console would trap on the division)
    }
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the lowest value, -2147483648, which has no
    // positive signed counterpart.
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Starting at 1 makes zero print as one digit. For 255 in base 10 the rests are 25, 2 and 0,
    // giving 3 digits.
    int32_t digits = 1;
    for (uint32_t rest = magnitude / base; rest != 0; rest /= base) {
        ++digits;
    }
    const GuestRecord cells = module.cells(rdram);
    const int32_t step = cells.s16(advance);
    const int32_t start = cells.s16(cursor_x);
    const auto y = static_cast<float>(cells.s16(cursor_y));
    const int32_t cells_used = digits + (negative ? 1 : 0);
    // With the cursor at 0 and a step of 12, -42 uses 3 cells: '2' goes to 36, '4' to 24 and the
    // minus to 12.
    int32_t x = start + cells_used * step;
    for (int32_t k = 0; k < digits; ++k) {
        placer.place(static_cast<float>(x), y);
        module.call(rdram, ctx, qzUledDrawDigit_offset, {magnitude % base});
        magnitude /= base;
        x -= step;
    }
    // After the loop x has come back to the cell left of the first digit, where the minus belongs.
    if (negative) {
        placer.place(static_cast<float>(x), y);
        call_list(rdram, ctx, module.address_of(minus_list));
    }
    cells.set_u16(cursor_x, static_cast<uint16_t>(start + cells_used * step));
}

TRELIC_FUNC void qzUledPrintDec(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    print_number(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0), base_decimal);
}

TRELIC_FUNC void qzUledPrintBin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    print_number(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0), base_binary);
}

TRELIC_FUNC void qzUledPrintHex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    print_number(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0), base_hex);
}

// Walks the format with x and y in locals and moves x by one step after each item. The branches
// adjust x beforehand so that this shared step fits them all.
TRELIC_FUNC void qzUledPrintf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic);
    const uint32_t format = args.word();
    GlyphPlacer placer(rdram, ctx);
    const GuestRecord cells = module.cells(rdram);
    const auto step = static_cast<float>(cells.s16(advance));
    auto x = static_cast<float>(cells.s16(cursor_x));
    auto y = static_cast<float>(cells.s16(cursor_y));
    for (uint32_t at = format;; ++at) {
        const uint8_t c = game::kit::guest_u8(rdram, at);
        if (c == 0) {
            break;
        }
        placer.place(x, y);
        if (c == '%') {
            const uint8_t directive = game::kit::guest_u8(rdram, ++at);
            // A percent sign at the very end stops the print, and x stays where it was.
            if (directive == 0) {
                break;
            }
            // One argument is taken for whatever letter follows the percent sign. A letter that is
            // not known draws nothing and leaves one blank cell.
            const uint32_t argument = args.word();
            const uint32_t base = directive == 'd' ? base_decimal
                                  : directive == 'x' ? base_hex
                                  : directive == 'b' ? base_binary
                                                     : 0;
            if (base != 0) {
                // The number routine starts one step right of the cursor, so the cursor is set one
                // step back. With x = 24 and a step of 12, 42 is drawn at 24 and 36 and the cursor
                // returns as 36; the shared step then gives 48.
                cells.set_u16(cursor_x, static_cast<uint16_t>(truncate_to_word(x - step)));
                cells.set_u16(cursor_y, static_cast<uint16_t>(truncate_to_word(y)));
                print_number(rdram, ctx, argument, base);
                x = static_cast<float>(cells.s16(cursor_x));
                y = static_cast<float>(cells.s16(cursor_y));
            } else if (directive == 's') {
                for (uint32_t i = argument;; ++i) {
                    const uint8_t code = game::kit::guest_u8(rdram, i);
                    if (code == 0) {
                        break;
                    }
                    placer.place(x, y);
                    x += step;
                    draw_char(rdram, ctx, code);
                }
                // Takes back one step, because the shared step below adds it again; an empty
                // string therefore uses no cell.
                x -= step;
            }
        } else if (c == '\n') {
            // y grows upwards, so the next line lies lower: 224 with a line height of 16 gives
            // 208.
            y -= static_cast<float>(cells.s16(line_height));
            x = -step; // the next character lands on the left screen edge
        } else {
            draw_char(rdram, ctx, c);
        }
        x += step;
    }
    // Storing the end position lets the next formatted print continue right after this one.
    cells.set_u16(cursor_x, static_cast<uint16_t>(truncate_to_word(x)));
    cells.set_u16(cursor_y, static_cast<uint16_t>(truncate_to_word(y)));
}

} // namespace segment_text_print_cpp
