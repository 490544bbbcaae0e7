// Glyphs, hexadecimal digits and the text of the fault screen. Pixels go straight
// into both framebuffers, so the screen shows whichever one the video interface scans.
#include "game/main_segment/fault_screen.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::main_segment {

namespace fault_screen_glyphs_cpp {
namespace {

using namespace fault_screen;

constexpr int64_t framebuffer_bytes = int64_t{width} * height * bytes_per_pixel;

/// One pixel in both framebuffers.
/// QUIRK: a pixel past the right edge lands on the next row, as it does on the console.
/// MENDED: a pixel that would fall outside a framebuffer is dropped, not written over its neighbours.
void put_pixel(uint8_t* rdram, int32_t x, int32_t y, uint16_t colour) {
    const int64_t offset = (int64_t{y} * width + x) * bytes_per_pixel;
    if (offset < 0 || offset >= framebuffer_bytes) {
        return;
    }
    for (uint32_t framebuffer : framebuffers) {
        game::kit::guest_put_u16(rdram, framebuffer + static_cast<uint32_t>(offset), colour);
    }
}

void draw_block(uint8_t* rdram, int32_t x, int32_t y, uint16_t colour) {
    for (int32_t dy = 0; dy < block_pixels; ++dy) {
        for (int32_t dx = 0; dx < block_pixels; ++dx) {
            put_pixel(rdram, x + dx, y + dy, colour);
        }
    }
}

void draw_glyph(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint16_t mask) {
    kit::GuestCall(rdram, ctx)
        .signed_word(x)
        .signed_word(y)
        .word(mask)
        .word(foreground)
        .word(background)
        .call(qzFaultDrawGlyph);
}

} // namespace
} // namespace fault_screen_glyphs_cpp

} // namespace game::main_segment

namespace fault_screen_glyphs_cpp {

using namespace game::main_segment;
using namespace game::main_segment::fault_screen_glyphs_cpp;

TRELIC_FUNC void qzFaultDrawGlyph(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t x = args.signed_word(0);
    const int32_t y = args.signed_word(1);
    const auto mask = static_cast<uint16_t>(args.word(2));
    const auto fg = static_cast<uint16_t>(args.word(3));
    const auto bg = static_cast<uint16_t>(args.word(4));

    // Bits 15..1 cover the inner 3 x 5 blocks row by row; bit 0 is never used.
    int next_bit = 15;
    for (int32_t row = 0; row < fault_screen::cell_blocks_high; ++row) {
        for (int32_t column = 0; column < fault_screen::cell_blocks_wide; ++column) {
            const bool ring = row == 0 || column == 0 || row == fault_screen::cell_blocks_high - 1 ||
                              column == fault_screen::cell_blocks_wide - 1;
            uint16_t colour = bg;
            if (!ring) {
                colour = ((mask >> next_bit) & 1u) != 0 ? fg : bg;
                --next_bit;
            }
            draw_block(rdram, x + fault_screen::block_pixels * column, y + fault_screen::block_pixels * row, colour);
        }
    }
}

TRELIC_FUNC void qzFaultDrawHexDigit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t digit = args.word(2);
    const uint16_t mask = game::kit::GuestRecord(rdram, fault_screen::digit_glyphs).u16(2 * digit);
    game::kit::GuestCall(rdram, ctx)
        .word(args.word(0))
        .word(args.word(1))
        .word(mask)
        .word(args.word(3))
        .word(args.word(4))
        .call(qzFaultDrawGlyph);
}

TRELIC_FUNC void qzFaultDrawHex32(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t value = args.word(0);
    const int32_t x = args.signed_word(1);
    const int32_t y = args.signed_word(2);
    for (int32_t i = 0; i < 8; ++i) {
        // The position is a 16-bit value.
        const int16_t digit_x = static_cast<int16_t>(x + fault_screen::glyph_advance * i);
        game::kit::GuestCall(rdram, ctx)
            .signed_word(digit_x)
            .signed_word(y)
            .word((value >> (28 - 4 * i)) & 0xFu)
            .word(fault_screen::foreground)
            .word(fault_screen::background)
            .call(qzFaultDrawHexDigit);
    }
}

TRELIC_FUNC void qzFaultDrawText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t start_x = args.signed_word(0);
    int32_t x = start_x;
    int32_t y = args.signed_word(1);
    const game::kit::GuestRecord masks(rdram, fault_screen::text_glyphs);
    for (uint32_t i = 0; i < fault_screen::text_glyph_count; ++i) {
        const uint16_t mask = masks.u16(2 * i);
        if (mask == 0) {
            x = start_x;
            y += fault_screen::line_advance;
            continue;
        }
        draw_glyph(rdram, ctx, x, y, mask);
        x += fault_screen::glyph_advance;
    }
}

} // namespace fault_screen_glyphs_cpp
