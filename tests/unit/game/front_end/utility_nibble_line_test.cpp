// The 4-bit line rasteriser against an independent reference (the pixel nearest the
// true line on each step of the major axis, ties toward the start), byte for byte over
// the whole image and guard bytes around it: lines crossing every edge and corner are
// moved onto the edge, never drawn outside; wholly outside lines draw nothing; odd
// widths, degenerate images, images past 32768 bytes and lines past 16383 pixels stay
// inside the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "utility_world.h"

namespace front_end_test {
namespace utility_nibble_line_test {
namespace {

constexpr uint32_t guard = 64;
constexpr uint8_t guard_byte = 0xA5;
constexpr uint8_t background = 0x96;

/// The reference: the clamped endpoints, then on each step i of the major axis the minor
/// coordinate ceil((2 i minor - major) / (2 major)), as exact integers.
std::vector<uint8_t> reference(std::vector<uint8_t> bytes, int width, int height, uint8_t colour, int x0, int y0,
                               int x1, int y1) {
    const int row = width / 2;
    const int x_max = 2 * row - 1, y_max = height - 1;
    if (row < 1 || height < 1 || (x0 < 0 && x1 < 0) || (x0 > x_max && x1 > x_max) || (y0 < 0 && y1 < 0) ||
        (y0 > y_max && y1 > y_max)) {
        return bytes;
    }
    x0 = std::clamp(x0, 0, x_max);
    x1 = std::clamp(x1, 0, x_max);
    y0 = std::clamp(y0, 0, y_max);
    y1 = std::clamp(y1, 0, y_max);
    const auto plot = [&](long long x, long long y) {
        uint8_t& b = bytes.at(guard + static_cast<size_t>(y * row + x / 2));
        b = x % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (colour & 0xF0)) : static_cast<uint8_t>((b & 0xF0) | (colour & 0x0F));
    };
    const long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    const auto ceil_div = [](long long n, long long d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); };
    const long long major = std::max(dx, dy), minor = std::min(dx, dy);
    for (long long i = 0; i <= major; ++i) {
        const long long k = major == 0 ? 0 : ceil_div(2 * i * minor - major, 2 * major);
        if (dx >= dy) {
            plot(x0 + sx * i, y0 + sy * k);
        } else {
            plot(x0 + sx * k, y0 + sy * i);
        }
    }
    return bytes;
}

class NibbleLines : public UtilityWorld {
protected:
    /// An image of `bytes` with guard bytes on both sides; its contents as the test set them.
    void make_image(uint32_t bytes) {
        size_ = bytes;
        buffer_ = alloc(bytes + 2 * guard);
        ASSERT_NE(buffer_, 0u);
        contents_.assign(bytes + 2 * guard, guard_byte);
        std::fill(contents_.begin() + guard, contents_.end() - guard, background);
        for (uint32_t i = 0; i < contents_.size(); ++i) {
            ram.write_u8(buffer_ + i, contents_[i]);
        }
    }
    uint32_t draw(int width, int height, uint32_t colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        return misc_call(misc_slot::draw_nibble_line,
                         {buffer_ + guard, colour, x0, y0, x1, y1, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
            .v0;
    }
    std::vector<uint8_t> memory() {
        std::vector<uint8_t> bytes(contents_.size());
        for (uint32_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = ram.read_u8(buffer_ + i);
        }
        return bytes;
    }
    /// Draws and checks every byte of the image and its guards against the reference.
    void expect_reference(int width, int height, uint8_t colour, int x0, int y0, int x1, int y1, uint32_t drawn) {
        SCOPED_TRACE(testing::Message() << width << "x" << height << " (" << x0 << ", " << y0 << ")-(" << x1 << ", "
                                        << y1 << ")");
        EXPECT_EQ(draw(width, height, colour, static_cast<uint32_t>(x0), static_cast<uint32_t>(y0),
                       static_cast<uint32_t>(x1), static_cast<uint32_t>(y1)),
                  drawn);
        contents_ = reference(contents_, width, height, colour, x0, y0, x1, y1);
        const std::vector<uint8_t> got = memory();
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], contents_[i]) << "byte " << static_cast<long>(i) - static_cast<long>(guard);
        }
    }

    uint32_t buffer_ = 0;
    uint32_t size_ = 0;
    std::vector<uint8_t> contents_;
};

TEST_F(NibbleLines, TheEvenPixelIsTheHighNibble) {
    make_image(8);
    for (uint32_t i = 0; i < 8; ++i) {
        ram.write_u8(buffer_ + guard + i, 0);
    }
    contents_.assign(contents_.size(), guard_byte);
    std::fill(contents_.begin() + guard, contents_.end() - guard, 0);
    EXPECT_EQ(draw(8, 2, 0x3C, 0, 0, 3, 0), 1u);
    EXPECT_EQ(ram.read_u8(buffer_ + guard), 0x3C);
    EXPECT_EQ(ram.read_u8(buffer_ + guard + 1), 0x3C);
    EXPECT_EQ(ram.read_u8(buffer_ + guard + 2), 0x00);
    // From off the left edge the line starts at x 0; wholly off the image it draws nothing.
    expect_reference(8, 2, 0x51, -5, 0, 3, 0, 1);
    expect_reference(8, 2, 0x51, -5, -1, -1, 1, 0);
    // Each argument is the signed low half of its word.
    EXPECT_EQ(draw(8, 2, 0xE7, 0x00010005u, 0xFFFF0001u, 0x12340005u, 0x00000001u), 1u);
    EXPECT_EQ(ram.read_u8(buffer_ + guard + 4 + 2), 0x07) << "pixel (5, 1): the low nibble of byte 2 of row 1";
}

TEST_F(NibbleLines, LinesCrossingEveryEdgeAreMovedOntoItAndStayInside) {
    constexpr int w = 24, h = 10;
    make_image(w / 2 * h);
    struct Line {
        int x0, y0, x1, y1;
        uint32_t drawn;
    };
    const Line lines[] = {
        {-6, 4, 10, 5, 1},      {10, 4, 40, 2, 1},     {5, -7, 8, 6, 1},       {5, 3, 9, 25, 1},
        {-3, -3, 30, 12, 1},    {30, -4, -8, 15, 1},   {-32768, 0, 32767, 9, 1}, {0, -32768, 23, 32767, 1},
        {23, 0, 0, 9, 1},       {0, 9, 23, 0, 1},      {12, 5, 12, 5, 1},      {7, 0, 7, 9, 1},
        {0, 4, 23, 4, 1},       {-1, -1, -5, 20, 0},   {24, 0, 30, 9, 0},      {3, 10, 20, 12, 0},
        {-9, -9, -1, -100, 0},  {2, -1, 22, -8, 0},    {-1, 5, 24, 5, 1},      {20, 3, 2, 8, 1},
    };
    uint8_t colour = 0x12;
    for (const Line& l : lines) {
        expect_reference(w, h, colour, l.x0, l.y0, l.x1, l.y1, l.drawn);
        colour = static_cast<uint8_t>(colour + 0x35);
    }
}

TEST_F(NibbleLines, EveryDirectionAndSlopeMatchesTheReference) {
    constexpr int w = 40, h = 30;
    make_image(w / 2 * h);
    uint8_t colour = 0x1F;
    for (int k = 0; k < 48; ++k) {
        const int x0 = (k * 7) % w, y0 = (k * 11) % h;
        const int x1 = (k * 13 + 5) % (w + 10) - 5, y1 = (k * 17 + 3) % (h + 8) - 4;
        expect_reference(w, h, colour, x0, y0, x1, y1, (x0 < 0 && x1 < 0) ? 0u : 1u);
        colour = static_cast<uint8_t>(colour * 5 + 3);
    }
}

TEST_F(NibbleLines, OddAndDegenerateImagesAreNeverWrittenOutside) {
    // An odd width: the last column lies past its row's bytes, so the line stops a column short.
    make_image(3 * 4);
    expect_reference(7, 4, 0xBD, 0, 3, 6, 3, 1);
    expect_reference(7, 4, 0x4E, 6, 0, 6, 3, 0);
    expect_reference(7, 4, 0x6A, -4, 0, 40, 3, 1);
    // Without a whole byte a row, or without rows, nothing is drawn.
    make_image(8);
    for (const auto& [width, height] : {std::pair{1, 4}, std::pair{0, 4}, std::pair{-8, 4}, std::pair{8, 0},
                                        std::pair{8, -2}}) {
        expect_reference(width, height, 0x77, -3, -3, 5, 5, 0);
        expect_reference(width, height, 0x77, 0, 0, 0, 0, 0);
    }
}

TEST_F(NibbleLines, ImagesPast32768BytesAndLinesPast16383PixelsStayInside) {
    // 400 x 200 at two pixels a byte: 40000 bytes, rows past byte 32767.
    make_image(200 * 200);
    expect_reference(400, 200, 0xC3, 0, 0, 399, 199, 1);
    expect_reference(400, 200, 0x3C, 399, 150, 0, 199, 1);
    expect_reference(400, 200, 0x5A, -100, 199, 1000, 199, 1);
    // A line of 32765 steps along a two-row image: its error term needs more than 16 bits.
    make_image(16383 * 2);
    expect_reference(32766, 2, 0x99, 0, 0, 32765, 1, 1);
    expect_reference(32766, 2, 0x66, 32765, 0, 0, 1, 1);
}

} // namespace
} // namespace utility_nibble_line_test
} // namespace front_end_test
