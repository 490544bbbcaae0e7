// What the RDP writes and blends, drawn by the renderer on lavapipe, written back into
// RDRAM and checked pixel by pixel against the console as its documentation describes
// it: a fill writes its colour as it is, never dithered; the blender reads a 16-bit
// memory colour as c << 3 and multiplies in five bits of alpha, A as a >> 3 and B as
// (b >> 3) + 1, shifting the sum right by five.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <string>

#include "support/rdp_reference_frame.h"

namespace rdp_reference_blender_device_test {
namespace {

using namespace rdp_reference_frame;

// Rectangles are drawn with four samples half a pixel along: only pixels one inside each
// edge are checked.
struct Box {
    uint32_t x0, y0, x1, y1; // pixels, the lower-right corner excluded
    template <typename Check> void forInnerPixels(Check check) const {
        for (uint32_t y = y0 + 1; y + 1 < y1; y++) {
            for (uint32_t x = x0 + 1; x + 1 < x1; x++) {
                check(x, y);
            }
        }
    }
};

// How many of the checked pixels the renderer got exactly right, with the share in the message.
struct ExactCount {
    uint32_t exact = 0, total = 0;
    void add(bool same) {
        exact += same ? 1 : 0;
        total++;
    }
    std::string share() const {
        return std::to_string(exact) + " of " + std::to_string(total) + " pixels exact (" +
               std::to_string(total == 0 ? 0.0 : 100.0 * exact / total) + "%)";
    }
};

class RDPBlender : public RDPReferenceFrame {
protected:
    void primitiveRect(const Box& box, uint32_t color) {
        rdp().setPrimColor(0, 0, color);
        rdp().fillRect(int32_t(box.x0 * 4), int32_t(box.y0 * 4), int32_t(box.x1 * 4), int32_t(box.y1 * 4));
    }
};

// ---- Fills ---------------------------------------------------------------------------

// Three dithered draws outnumber the frame's fill, so the framebuffer goes back to RDRAM
// with their dither; the filled pixels around them keep the fill colour, whose 5-bit
// channels the RDP writes as they are.
struct DitheredSceneCase {
    const char* name;
    uint32_t colorDither;
    uint16_t fillColor;
};

TEST_F(RDPBlender, AFilledBackgroundKeepsItsColourUnderADitheredScene) {
    for (const DitheredSceneCase c : {DitheredSceneCase{"magic square", ColorDitherMagicSquare, Background},
                                      DitheredSceneCase{"Bayer", ColorDitherBayer, rgba5551(29, 14, 23)}}) {
        fillImage(ColorAddress, bothHalves(c.fillColor));
        rdp().setCombine(combine(PassPrim, PassPrim));
        rdp().setOtherMode(OneCycle | c.colorDither | AlphaDitherNone, 0);
        const Box boxes[3] = {{4, 4, 12, 12}, {20, 4, 28, 12}, {36, 4, 44, 12}};
        for (const Box& box : boxes) {
            primitiveRect(box, 0x808080FF);
        }
        fullSync();
        ExactCount count;
        for (uint32_t y = 20; y < Height; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                count.add(pixel(x, y) == c.fillColor);
            }
        }
        EXPECT_EQ(count.exact, count.total) << c.name << ": " << count.share();
    }
}

// ---- The blender's arithmetic ----------------------------------------------------------

// One cycle's blender inputs by their other-mode codes: P and M 0 pixel, 1 memory, 2
// blend colour, 3 fog colour; A 0 pixel alpha, 1 fog alpha, 2 shade alpha, 3 zero; B 0
// 1 - A, 1 memory alpha, 2 one, 3 zero.
struct BlendInputs {
    uint32_t p, a, m, b;
};
constexpr uint32_t ForceBlend = 1u << 14, ImageRead = 1u << 6;
constexpr uint32_t blendCycle(const BlendInputs& first, const BlendInputs& second) {
    return (first.p << 30) | (second.p << 28) | (first.a << 26) | (second.a << 24) | (first.m << 22) |
           (second.m << 20) | (first.b << 18) | (second.b << 16);
}

struct Colors {
    uint32_t pixel, blend, fog; // 0xRRGGBBAA
    uint16_t memory;           // the 16-bit framebuffer word under the draw
};

uint32_t channelOf(uint32_t color, uint32_t i) {
    return (color >> (24 - 8 * i)) & 0xFF;
}

// The memory colour as the blender reads a 16-bit framebuffer word.
uint32_t memoryChannel(uint16_t word, uint32_t i) {
    return ((uint32_t(word) >> (11 - 5 * i)) & 31) << 3;
}

// One blender cycle of channel i (3 alpha is not blended), the pixel colour `pixel`.
uint32_t blendStep(const BlendInputs& in, const Colors& c, uint32_t pixel, uint32_t pixelAlpha, uint32_t i) {
    const auto color = [&](uint32_t code) {
        switch (code) {
        case 0: return pixel;
        case 1: return memoryChannel(c.memory, i);
        case 2: return channelOf(c.blend, i);
        default: return channelOf(c.fog, i);
        }
    };
    const uint32_t a = in.a == 0 ? pixelAlpha : (in.a == 1 ? channelOf(c.fog, 3) : 0);
    const uint32_t b = in.b == 0 ? (~a & 0xFF) : (in.b == 2 ? 0xFF : 0);
    return std::min((color(in.p) * (a >> 3) + color(in.m) * ((b >> 3) + 1)) >> 5, 255u);
}

struct BlendCase {
    const char* name;
    bool twoCycles;
    BlendInputs first, second; // one cycle runs `first`
    // Memory under a pixel share that is not a whole 8-bit colour times its weight: the
    // pipeline's blend takes that share as an 8-bit colour, one step either way at most.
    bool withinAStep = false;
};

uint32_t channelDistance(uint16_t a, uint16_t b) {
    uint32_t largest = 0;
    for (uint32_t shift : {11u, 6u, 1u}) {
        largest = std::max(largest, uint32_t(std::abs(int32_t((a >> shift) & 31) - int32_t((b >> shift) & 31))));
    }
    return largest;
}

// Each case over a grid of colours and alphas, one rectangle each, undithered: the RGBA16
// pixel then holds the blended 8-bit channel's top five bits.
TEST_F(RDPBlender, TheBlenderMultipliesInFiveBitsOfAlphaAndReadsMemoryAsItsFiveBitsShiftedUp) {
    const Box grid[8] = {{2, 2, 14, 12},   {16, 2, 28, 12},  {30, 2, 42, 12},  {44, 2, 56, 12},
                         {2, 24, 14, 34},  {16, 24, 28, 34}, {30, 24, 42, 34}, {44, 24, 56, 34}};
    const std::array<Colors, 8> colors = {{{0xF0A03080, 0x20E0C0FF, 0x30C86041, 0x4211},
                                           {0x7F7F7F2F, 0xFFFFFFFF, 0xA0A0A0C3, 0x8C63},
                                           {0x1188FF9C, 0x5050506A, 0xE8E8E817, 0xF7BD},
                                           {0xFE0142D7, 0x0D9AE433, 0x7744AA8B, 0x2109},
                                           {0x33333305, 0xC0C0C0F1, 0x10203064, 0xFFFF},
                                           {0xABCDEF77, 0x00000000, 0xFFFFFF7B, 0x07C1},
                                           {0x808080FB, 0x6CD93FB2, 0x5A5A5A99, 0xA529},
                                           {0xC8641E4B, 0x99999955, 0x4080C0EF, 0x5AD7}}};
    for (const BlendCase c : {
             BlendCase{"pixel over memory", false, {0, 0, 1, 0}, {}},
             BlendCase{"fog over the pixel", false, {3, 1, 0, 0}, {}},
             BlendCase{"blend colour over the pixel", false, {2, 0, 0, 0}, {}},
             BlendCase{"the pixel over the blend colour by the fog alpha", false, {0, 1, 2, 0}, {}},
             BlendCase{"fog, then the result over memory", true, {3, 1, 0, 0}, {0, 0, 1, 0}, true},
         }) {
        startFrame();
        // Each box over its own memory colour.
        rdp().setOtherMode(FillCycle | NoDither, 0);
        for (uint32_t k = 0; k < 8; k++) {
            rdp().setFillColor(bothHalves(colors[k].memory));
            rdp().fillRect(int32_t(grid[k].x0 * 4), int32_t(grid[k].y0 * 4), int32_t(grid[k].x1 - 1) * 4,
                           int32_t(grid[k].y1 - 1) * 4);
        }
        rdp().setCombine(combine(PassPrim, PassPrim));
        const uint32_t blender = c.twoCycles ? blendCycle(c.first, c.second) : blendCycle(c.first, c.first);
        rdp().setOtherMode((c.twoCycles ? TwoCycle : OneCycle) | NoDither, blender | ForceBlend | ImageRead);
        for (uint32_t k = 0; k < 8; k++) {
            rdp().setBlendColor(colors[k].blend);
            rdp().setFogColor(colors[k].fog);
            primitiveRect(grid[k], colors[k].pixel);
        }
        fullSync();
        ExactCount count;
        for (uint32_t k = 0; k < 8; k++) {
            const Colors& colorsK = colors[k];
            uint32_t expected[3];
            for (uint32_t i = 0; i < 3; i++) {
                const uint32_t alpha = channelOf(colorsK.pixel, 3);
                uint32_t value = blendStep(c.first, colorsK, channelOf(colorsK.pixel, i), alpha, i);
                if (c.twoCycles) {
                    value = blendStep(c.second, colorsK, value, alpha, i);
                }
                expected[i] = value >> 3;
            }
            const uint16_t word = rgba5551(expected[0], expected[1], expected[2]);
            grid[k].forInnerPixels([&](uint32_t x, uint32_t y) {
                const bool same = pixel(x, y) == word;
                if (c.withinAStep) {
                    EXPECT_LE(channelDistance(pixel(x, y), word), 1u) << c.name << ", box " << k << ", pixel " << x
                                                                      << "," << y;
                } else if (!same && count.total - count.exact < 4) {
                    ADD_FAILURE() << c.name << ", box " << k << ", pixel " << x << "," << y << ": " << std::hex
                                  << pixel(x, y) << " where the RDP writes " << word;
                }
                count.add(same);
            });
        }
        if (c.withinAStep) {
            std::printf("%s: %s\n", c.name, count.share().c_str());
        } else {
            EXPECT_EQ(count.exact, count.total) << c.name << ": " << count.share();
        }
    }
}

// ---- 32-bit colour images ------------------------------------------------------------

// The RDP writes a 32-bit pixel's coverage in its alpha byte, 0xE0 at full coverage. The
// write-back here takes the byte from the target's alpha, which a fully covered pixel
// holds as one: its colour bytes are the RDP's, its alpha byte 0xFF (the bound pinned).
TEST_F(RDPBlender, AFullyCoveredPixelOfA32BitImageWritesItsColourAndAnAlphaByteOfFF) {
    startFrame(Siz32);
    rdp().setOtherMode(OneCycle | NoDither, 0);
    rdp().setCombine(combine(PassPrim, PassPrim));
    const Box box{8, 8, 20, 16};
    primitiveRect(box, 0x3A7FC440);
    fullSync();
    ExactCount colour, alphaFF;
    box.forInnerPixels([&](uint32_t x, uint32_t y) {
        uint32_t word;
        std::memcpy(&word, ram.data() + ColorAddress + (y * Width + x) * 4, sizeof(word));
        colour.add((word >> 8) == 0x3A7FC4u);
        alphaFF.add((word & 0xFF) == 0xFFu);
    });
    EXPECT_EQ(colour.exact, colour.total) << colour.share();
    EXPECT_EQ(alphaFF.exact, alphaFF.total) << alphaFF.share();
}

} // namespace
} // namespace rdp_reference_blender_device_test
