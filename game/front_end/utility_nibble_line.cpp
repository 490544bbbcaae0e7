// A line into a 4-bit image (rows of width / 2 bytes, the even pixel in the high
// nibble): endpoints outside the image are moved onto its edge, not clipped, so the
// slope may change; then the classic integer line from the first endpoint.
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace utility_nibble_line_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

int16_t clamped(int16_t value, int16_t highest) {
    return value < 0 ? int16_t{0} : value > highest ? highest : value;
}

TRELIC_FUNC void misc_drawNibbleLine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto low_half = [&args](int index) { return static_cast<int16_t>(args.word(index)); };
    const uint32_t image = args.word(0);
    const auto colour = static_cast<uint8_t>(args.word(1));
    int16_t x0 = low_half(2);
    int16_t y0 = low_half(3);
    int16_t x1 = low_half(4);
    int16_t y1 = low_half(5);
    const int16_t width = low_half(6);
    const int16_t height = low_half(7);
    // MENDED: an image narrower than two pixels or without rows has no byte to draw in; the
    // game's clamps then put pixels at -1 or in bytes the image does not have.
    if (width < 2 || height < 1) {
        kit::return_signed(ctx, 0);
        return;
    }
    const int32_t row_bytes = width >> 1;
    // MENDED: the last column of an odd width lies past its row's bytes (in the next row, or past
    // the image on its last); the game drew there, here the line stops at the last whole byte's column.
    const auto x_max = static_cast<int16_t>(2 * row_bytes - 1);
    const auto y_max = static_cast<int16_t>(height - 1);
    if ((x0 < 0 && x1 < 0) || (x0 > x_max && x1 > x_max) || (y0 < 0 && y1 < 0) || (y0 > y_max && y1 > y_max)) {
        kit::return_signed(ctx, 0);
        return;
    }
    x0 = clamped(x0, x_max);
    x1 = clamped(x1, x_max);
    y0 = clamped(y0, y_max);
    y1 = clamped(y1, y_max);
    int32_t dx = x1 - x0;
    int32_t dy = y1 - y0;
    const int32_t sx = dx < 0 ? -1 : 1;
    const int32_t sy = dy < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    const uint8_t high = colour & 0xF0u;
    const uint8_t low = colour & 0x0Fu;
    const auto plot = [&](int32_t x, int32_t y) {
        // MENDED: the game narrowed the byte offset to 16 signed bits, which put the rows of an image
        // past 32768 bytes before its start; the whole offset keeps every pixel inside the image.
        const uint32_t at = image + static_cast<uint32_t>(y * row_bytes + (x >> 1));
        const uint8_t byte = kit::guest_u8(rdram, at);
        kit::guest_put_u8(rdram, at, (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0Fu) | high)
                                                  : static_cast<uint8_t>((byte & 0xF0u) | low));
    };
    int32_t x = x0;
    int32_t y = y0;
    plot(x, y);
    // MENDED: the error term was a 16-bit value, which wraps for a line over 16383 pixels long
    // and then steps the minor axis past the line's end; it is a whole word here.
    if (dx >= dy) {
        int32_t err = 2 * dy - dx;
        for (int32_t i = 0; i < dx; ++i) {
            if (err <= 0) {
                err += 2 * dy;
            } else {
                y += sy;
                err += 2 * (dy - dx);
            }
            x += sx;
            plot(x, y);
        }
    } else {
        int32_t err = 2 * dx - dy;
        for (int32_t i = 0; i < dy; ++i) {
            if (err <= 0) {
                err += 2 * dx;
            } else {
                x += sx;
                err += 2 * (dx - dy);
            }
            y += sy;
            plot(x, y);
        }
    }
    kit::return_signed(ctx, 1);
}

} // namespace utility_nibble_line_cpp
