// RDP commands drawn by the renderer on lavapipe, written back into RDRAM as RGBA 5551
// and checked pixel by pixel against the console's rasteriser as its documentation
// describes it: texture rectangles step their texture coordinates from the upper-left
// corner one step per pixel; copy mode writes one texel per pixel, unchanged; a fill
// writes the fill register's high half on even pixels and its low half on odd ones;
// the colour combiner computes ((A - B) x C + D x 256 + 128) >> 8 in 9-bit signed
// values and only its last cycle is clamped to 0..255; texture level of detail picks
// the tiles and the LOD fraction from the largest difference of the truncated texture
// coordinates of the pixel and the next pixel and row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "renderer/interpreter/gbi.h"
#include "support/rdp_lod_rule.h"
#include "support/rdp_reference_frame.h"

namespace rdp_reference_device_test {
namespace {

using namespace rdp_reference_frame;

constexpr uint32_t TLUTTypeBitAlone = 0x4000; // other mode high: the TLUT field's lower bit

class RDPReference : public RDPReferenceFrame {
protected:
    // Over cleared depth, a red rectangle at depth FirstZ from (8, 8) to (24, 24), then a
    // blue one in `zMode` at `z` from (16, 12) to (32, 20): half over the first, half over
    // cleared depth.
    static constexpr uint16_t FirstZ = 0x4000;
    void drawSecondRectangleOverFirst(uint32_t zMode, uint16_t z, uint16_t deltaZ, bool update) {
        clearDepth();
        startFrame();
        rdp().setCombine(combine(PassPrim, PassPrim));
        rdp().setOtherMode(OneCycle | NoDither, ZSourcePrim | ZCompare | ZUpdate | ZModeOpaque);
        rdp().setPrimDepth(FirstZ, 0);
        rdp().setPrimColor(0, 0, 0xF80000FF);
        rdp().fillRect(8 * 4, 8 * 4, 24 * 4, 24 * 4);
        rdp().setOtherMode(OneCycle | NoDither, ZSourcePrim | ZCompare | (update ? ZUpdate : 0) | zMode);
        rdp().setPrimDepth(z, deltaZ);
        rdp().setPrimColor(0, 0, 0x0000F8FF);
        rdp().fillRect(16 * 4, 12 * 4, 32 * 4, 20 * 4);
        fullSync();
    }
};

// A 1:1 rectangle 12 x 8 pixels from (ulx, uly) in quarter pixels with texture
// coordinates (0, 0). The RDP draws the pixels whose upper-left corner lies inside
// [ulx, lrx) x [uly, lry); s is S at x = ulx and steps DsDx per pixel; t is T on the
// scanline that holds uly and steps DtDy per scanline. The texel is their floor.
struct RectangleStart {
    int32_t x, y; // pixels
};

TEST_F(RDPReference, OneToOneTextureRectanglesShowEachPixelsOwnTexelAtEverySubPosition) {
    constexpr int32_t w = 12, h = 8;
    for (const RectangleStart start : {RectangleStart{40, 30}, RectangleStart{41, 31}, RectangleStart{7, 4}}) {
        for (int32_t fy = 0; fy < 4; fy++) {
            for (int32_t fx = 0; fx < 4; fx++) {
                startFrame();
                const uint32_t high = OneCycle | NoDither | BiLerpBits;
                loadTexture(high);
                rdp().setCombine(combine(PassTexel0, PassTexel0));
                const int32_t ulx = start.x * 4 + fx, uly = start.y * 4 + fy;
                const int32_t lrx = ulx + w * 4, lry = uly + h * 4;
                rdp().texRect(ulx, uly, lrx, lry, 0, 0, 0, 1 << 10, 1 << 10, false);
                fullSync();
                for (int32_t y = 0; y < int32_t(Height); y++) {
                    for (int32_t x = 0; x < int32_t(Width); x++) {
                        const Expect ex = classify(x, ceilQuarters(ulx), ceilQuarters(lrx));
                        const Expect ey = classify(y, ceilQuarters(uly), ceilQuarters(lry));
                        // s = (x - ulx / 4) x 1, t = (y - floor(uly / 4)) x 1, both not negative here.
                        const uint32_t s = uint32_t((x * 4 - ulx) / 4);
                        const uint32_t t = uint32_t(y - (uly >> 2));
                        const bool inside = ex == Expect::Texel && ey == Expect::Texel;
                        EXPECT_EQ(pixel(uint32_t(x), uint32_t(y)), inside ? texel(s, t) : Background)
                            << "start (" << start.x << "," << start.y << ") + (" << fx << "/4," << fy << "/4), pixel "
                            << x << "," << y;
                    }
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

// Copy mode: four texels a clock, one per pixel, the lower-right corner inclusive, the
// 16-bit texel written as it is (its alpha bit included). The combiner plays no part.
TEST_F(RDPReference, ACopyModeSpriteWritesEachTexelToItsOwnPixel) {
    startFrame();
    const uint32_t high = CopyCycle | NoDither | BiLerpBits;
    loadTexture(high);
    rdp().setCombine(0);
    constexpr int32_t x0 = 21, y0 = 9, x1 = x0 + 15, y1 = y0 + 7;
    rdp().texRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4, 0, 0, 0, 4 << 10, 1 << 10, false);
    fullSync();
    for (int32_t y = y0 - 2; y <= y1 + 2; y++) {
        for (int32_t x = x0 - 2; x <= x1 + 2; x++) {
            const Expect ex = classify(x, x0, x1 + 1), ey = classify(y, y0, y1 + 1);
            const bool inside = ex == Expect::Texel && ey == Expect::Texel;
            EXPECT_EQ(pixel(uint32_t(x), uint32_t(y)), inside ? texel(uint32_t(x - x0), uint32_t(y - y0)) : Background)
                << x << "," << y;
        }
    }
}

// A fill of a 16-bit framebuffer writes the register's high half on even pixels.
TEST_F(RDPReference, AFillWhoseHalvesDifferPutsTheHighHalfOnEvenPixels) {
    startFrame();
    constexpr uint16_t even = rgba5551(31, 0, 0), odd = rgba5551(0, 0, 31);
    rdp().setOtherMode(FillCycle | NoDither, 0);
    rdp().setFillColor((uint32_t(even) << 16) | odd);
    rdp().fillRect(3 * 4, 2 * 4, 12 * 4, 5 * 4);
    fullSync();
    for (uint32_t y = 2; y <= 5; y++) {
        for (uint32_t x = 3; x <= 12; x++) {
            EXPECT_EQ(pixel(x, y), x % 2 == 0 ? even : odd) << x << "," << y;
        }
    }
}

// The coverage a clamp blend writes is the memory's plus the pixel's, clamped to full:
// a fully covered pixel writes full coverage, whose top bit is the RGBA16 pixel's bit 0,
// whatever its colour's alpha.
TEST_F(RDPReference, AClampCoverageBlendWritesFullCoverageForAFullyCoveredPixel) {
    startFrame();
    rdp().setOtherMode(OneCycle | NoDither, 0); // clamp coverage, no blending
    rdp().setCombine(combine(PassPrim, PassPrim));
    rdp().setPrimColor(0, 0, 0xF8000040); // red, alpha a quarter
    rdp().fillRect(4 * 4, 4 * 4, 10 * 4, 8 * 4);
    fullSync();
    for (uint32_t y = 5; y < 7; y++) {
        for (uint32_t x = 5; x < 9; x++) {
            EXPECT_EQ(pixel(x, y), rgba5551(31, 0, 0, 1)) << x << "," << y;
        }
    }
}

// The RDP's combiner in its own arithmetic (combineStep): inputs of 8 bits (the combined
// value of the first cycle 9 bits, signed), kept as a 9-bit signed value between the
// cycles and clamped to 0..255 only at the end.
int32_t finalClamp(int32_t value) {
    return std::clamp(value, 0, 255);
}

TEST_F(RDPReference, TheValueTheColourCombinersFirstCycleHandsToTheSecondInTwoCycleModeIsTheSignedUnclampedResult) {
    // First cycle (prim - env) x prim alpha, second (env - 0) x prim alpha + combined:
    // where env is above prim the first cycle is negative and the second brings it back
    // to about 0; clamped in between it would come back as env.
    constexpr uint32_t prim = 0xFF2000FF, env = 0x0040FFFF;
    startFrame();
    rdp().setOtherMode(TwoCycle | NoDither, 0);
    rdp().setCombine(combine({Prim, Env, PrimAlphaC, ZeroD, AlphaZero, AlphaZero, AlphaZero, AlphaOne},
                             {Env, ZeroB, PrimAlphaC, Combined, AlphaZero, AlphaZero, AlphaZero, AlphaOne}));
    rdp().setPrimColor(0, 0, prim);
    rdp().setEnvColor(env);
    rdp().fillRect(4 * 4, 4 * 4, 10 * 4, 8 * 4);
    fullSync();

    const auto channel = [](uint32_t color, uint32_t i) { return int32_t((color >> (24 - 8 * i)) & 0xFF); };
    const int32_t primAlpha = channel(prim, 3);
    uint32_t expected[3];
    for (uint32_t i = 0; i < 3; i++) {
        const int32_t first = combineStep(channel(prim, i), channel(env, i), primAlpha, 0);
        expected[i] = uint32_t(finalClamp(combineStep(channel(env, i), 0, primAlpha, first))) >> 3;
    }
    ASSERT_EQ(expected[2], 0u) << "the reference's blue comes back to 0";
    for (uint32_t y = 5; y < 7; y++) {
        for (uint32_t x = 5; x < 9; x++) {
            EXPECT_EQ(pixel(x, y), rgba5551(expected[0], expected[1], expected[2], 1)) << x << "," << y;
        }
    }
}

// The scissor's field mode (its bit 1; bit 0 keeps the odd lines, else the even ones)
// draws every other line only; without it every line is drawn.
struct ScissorFieldCase {
    const char* name;
    uint8_t mode;
};

TEST_F(RDPReference, AScissorInFieldModeDrawsOnlyTheLinesOfItsField) {
    constexpr uint16_t red = rgba5551(31, 0, 0);
    for (const ScissorFieldCase c : {ScissorFieldCase{"odd lines", 3}, ScissorFieldCase{"even lines", 2},
                                     ScissorFieldCase{"no field", 1}}) {
        startFrame();
        rdp().setScissor(c.mode, 0, 0, Width * 4, Height * 4);
        rdp().setOtherMode(OneCycle | NoDither, 0);
        rdp().setCombine(combine(PassPrim, PassPrim));
        rdp().setPrimColor(0, 0, 0xF80000FF);
        rdp().fillRect(8 * 4, 8 * 4, 40 * 4, 30 * 4);
        fullSync();
        const bool field = (c.mode & 2) != 0;
        uint32_t exact = 0, total = 0;
        for (uint32_t y = 9; y < 29; y++) {
            const bool drawn = !field || (y & 1) == (c.mode & 1u);
            for (uint32_t x = 9; x < 39; x++) {
                exact += pixel(x, y) == (drawn ? red : Background) ? 1 : 0;
                total++;
            }
        }
        EXPECT_EQ(exact, total) << c.name << ": " << exact << " of " << total << " pixels exact";
    }
}

// The TLUT field's top bit turns the palette on; its lower bit alone only names the
// palette's type, and the texture decodes as it is.
TEST_F(RDPReference, ATextureWithOnlyThePaletteTypeBitSetDecodesWithoutAPalette) {
    startFrame();
    const uint32_t high = OneCycle | NoDither | BiLerpBits | TLUTTypeBitAlone;
    loadTexture(high);
    rdp().setCombine(combine(PassTexel0, PassTexel0));
    rdp().texRect(8 * 4, 8 * 4, 16 * 4, 12 * 4, 0, 0, 0, 1 << 10, 1 << 10, false);
    fullSync();
    for (uint32_t y = 9; y < 12; y++) {
        for (uint32_t x = 9; x < 16; x++) {
            EXPECT_EQ(pixel(x, y), texel(x - 8, y - 8)) << x << "," << y;
        }
    }
}

// Alpha dither adds a value of 0..7 to the combined alpha on its way to the blender,
// whose alpha inputs are the top five bits of the 8-bit alpha: P x A + M x (1 - A) with
// A = a >> 3 and 1 - A = 31 - (a >> 3) steps of 1/32 (the second taken one step up, so
// the two weights make 32 of 32). Black at alpha a over white memory is then
// 255 x (32 - (a >> 3)) / 32 in each channel, which 16 bits keep as 31 - (a >> 3). The
// ordered patterns hold each value of 0..7 twice in every 4 x 4 block (their mean is
// 3.5); the inverse pattern likewise; with no alpha dither a stays as it is.
struct AlphaDitherCase {
    const char* name;
    uint32_t mode;
    bool dithered;
};

TEST_F(RDPReference, AlphaDitherSpreadsAnAlphaBetweenTheBlendersFiveBitStepsWithThePatternsMean) {
    constexpr uint32_t alpha = 132; // between 128 and 136, two of the blender's alpha steps
    constexpr int32_t x0 = 8, y0 = 8, blocks = 3;
    const auto blended = [](uint32_t a) { return 31u - (std::min(a, 255u) >> 3); };
    for (const AlphaDitherCase c : {AlphaDitherCase{"pattern", AlphaDitherPattern, true},
                                    AlphaDitherCase{"not pattern", AlphaDitherNotPattern, true},
                                    AlphaDitherCase{"noise", AlphaDitherNoise, true},
                                    AlphaDitherCase{"none", AlphaDitherNone, false}}) {
        startFrame();
        fill(0xFFFFFFFF);
        rdp().setOtherMode(OneCycle | ColorDitherNone | c.mode, BlendPixelOverMemory);
        rdp().setCombine(combine(PassPrim, PassPrim));
        rdp().setPrimColor(0, 0, alpha); // black
        rdp().fillRect((x0 - 1) * 4, (y0 - 1) * 4, (x0 + 4 * blocks + 1) * 4, (y0 + 4 * blocks + 1) * 4);
        fullSync();

        // Each 4 x 4 block: how many pixels took the lower step (dither of 4 or more).
        for (int32_t by = 0; by < blocks; by++) {
            for (int32_t bx = 0; bx < blocks; bx++) {
                uint32_t lower = 0;
                for (int32_t y = 0; y < 4; y++) {
                    for (int32_t x = 0; x < 4; x++) {
                        const uint16_t value = pixel(uint32_t(x0 + 4 * bx + x), uint32_t(y0 + 4 * by + y));
                        const uint32_t channel = value >> 11;
                        EXPECT_TRUE(channel == blended(alpha) || channel == blended(alpha + 7)) << c.name << ": " << value;
                        EXPECT_EQ(value, rgba5551(channel, channel, channel, 1)) << c.name;
                        lower += channel == blended(alpha + 7) ? 1 : 0;
                    }
                }
                if (c.mode == AlphaDitherNoise) {
                    continue; // noise has no fixed count per block; its spread is checked below
                }
                EXPECT_EQ(lower, c.dithered ? 8u : 0u) << c.name << " block " << bx << "," << by;
            }
        }
        if (c.mode == AlphaDitherNoise) {
            uint32_t lower = 0;
            for (int32_t y = 0; y < 4 * blocks; y++) {
                for (int32_t x = 0; x < 4 * blocks; x++) {
                    lower += (pixel(uint32_t(x0 + x), uint32_t(y0 + y)) >> 11) == blended(alpha + 7) ? 1 : 0;
                }
            }
            // Half the pixels on average: far from none and from all of them.
            EXPECT_GT(lower, 16u * blocks * blocks / 8) << c.name;
            EXPECT_LT(lower, 16u * blocks * blocks * 7 / 8) << c.name;
        }
    }
}

// A shade triangle as the RDP takes it: its colour is the shade block's base at the top
// of the major edge stepped by the x gradient along the span and the edge gradient down
// the edge. Flat shading is the geometry's choice, given to the RDP as zero gradients;
// smooth shading as the gradients between the vertices' colours. Here the major edge is
// the vertical x = 8 from y = 8 to 40 and the third corner is (40, 8), so pixel (x, y)
// takes base + dx x (x - 8) + de x (y - 8).
struct ShadeGradients {
    const char* name;
    int32_t drdx, dgde;
};

TEST_F(RDPReference, AShadeTriangleIsFlatWithZeroGradientsAndSmoothWithThem) {
    constexpr int32_t top = 8, bottom = 40, left = 8, right = 40;
    constexpr int32_t baseR = 32, baseG = 48, baseB = 64, baseA = 255;
    for (const ShadeGradients g : {ShadeGradients{"flat", 0, 0}, ShadeGradients{"smooth", 4, 3}}) {
        startFrame();
        rdp().setOtherMode(OneCycle | NoDither, 0);
        constexpr CombineCycle passShade = {ZeroA, ZeroB, ZeroC, Shade, AlphaZero, AlphaZero, AlphaZero, AlphaShade};
        rdp().setCombine(combine(passShade, passShade));

        // Edge block then shade block: 8 + 16 words, the first the command's.
        alignas(8) uint32_t words[24] = {};
        constexpr uint32_t ShadeTriangle = 0xCC;
        words[0] = (ShadeTriangle << 24) | (1u << 23) | uint32_t(bottom * 4); // right major, yl
        words[1] = (uint32_t(top * 4) << 16) | uint32_t(top * 4);             // ym, yh
        words[2] = uint32_t(right << 16);                                       // xl
        words[3] = uint32_t(-65536);                                            // dxldy
        words[4] = uint32_t(left << 16);                                        // xh
        words[5] = 0;                                                           // dxhdy
        words[6] = uint32_t(left << 16);                                        // xm
        words[7] = 0;                                                           // dxmdy
        const auto fixed = [](int32_t value) { return value * 65536; };
        putPair(words + 8, 0, fixed(baseR), fixed(baseG));
        putPair(words + 8, 1, fixed(baseB), fixed(baseA));
        putPair(words + 8, 2, fixed(g.drdx), 0); // d/dx: red
        putPair(words + 8, 3, 0, 0);
        putPair(words + 8, 8, 0, fixed(g.dgde)); // d/de: green
        putPair(words + 8, 9, 0, 0);
        putPair(words + 8, 10, 0, fixed(g.dgde)); // d/dy
        putPair(words + 8, 11, 0, 0);
        state->rawTriangle(reinterpret_cast<const Vexo::DisplayList*>(words));
        fullSync();

        // Interior pixels only: one pixel clear of each edge.
        for (int32_t y = top + 1; y < bottom - 1; y++) {
            for (int32_t x = left + 1; x + y < right + top - 2; x++) {
                const auto channel = [](int32_t value) { return uint32_t(std::clamp(value, 0, 255)) >> 3; };
                const uint16_t expected = rgba5551(channel(baseR + g.drdx * (x - left)),
                                                   channel(baseG + g.dgde * (y - top)), channel(baseB), 1);
                EXPECT_EQ(pixel(uint32_t(x), uint32_t(y)), expected) << g.name << " " << x << "," << y;
            }
        }
        if (HasFailure()) {
            return;
        }
    }
}

// The depth modes with the primitive's depth: opaque, interpenetrating and transparent
// surfaces pass where they are nearer than the stored depth (interpenetration only
// changes the coverage where two surfaces cross inside a pixel). A second rectangle half
// over a first one (depth 0x4000) and half over cleared depth.
struct DepthModeCase {
    const char* name;
    uint32_t zMode;
    uint16_t z;
};

TEST_F(RDPReference, EachDepthModeDrawsWhereTheRDPsDepthCompareLetsItsPrimitiveDepthThrough) {
    constexpr uint16_t baseZ = FirstZ, farZ = 0x7FFF;
    constexpr uint16_t red = rgba5551(31, 0, 0), blue = rgba5551(0, 0, 31);
    const auto passes = [](uint16_t z, uint16_t stored) { return z < stored; };
    for (const DepthModeCase c : {DepthModeCase{"opaque nearer", ZModeOpaque, 0x2000},
                                  DepthModeCase{"opaque farther", ZModeOpaque, 0x6000},
                                  DepthModeCase{"interpenetrating nearer", ZModeInterpenetrating, 0x2000},
                                  DepthModeCase{"interpenetrating farther", ZModeInterpenetrating, 0x6000},
                                  DepthModeCase{"transparent nearer", ZModeTransparent, 0x2000},
                                  DepthModeCase{"transparent farther", ZModeTransparent, 0x6000}}) {
        drawSecondRectangleOverFirst(c.zMode, c.z, 0, true);

        for (uint32_t y = 13; y < 20; y++) {
            for (uint32_t x = 17; x < 24; x++) {
                EXPECT_EQ(pixel(x, y), passes(c.z, baseZ) ? blue : red) << c.name << " over the first, " << x
                                                                                  << "," << y;
            }
            for (uint32_t x = 25; x < 32; x++) {
                EXPECT_EQ(pixel(x, y), passes(c.z, farZ) ? blue : Background)
                    << c.name << " over cleared depth, " << x << "," << y;
            }
        }
    }
}

// The RDP's depth compare over a fully covered pixel, as its documentation describes it:
// the stored 16-bit word holds an 18-bit depth in a floating form (three exponent bits,
// eleven mantissa bits, two bits of delta z); a stored depth at its largest value (the
// cleared buffer) lets every surface but a decal through; otherwise opaque,
// interpenetrating and transparent surfaces pass only in front of it (interpenetration
// changes only the coverage of partly covered pixels), and a decal passes only where it
// lies on the stored depth within the larger delta z, never over the largest value.
constexpr uint32_t MaxDepth = 0x3FFFF;

uint32_t depthFromWord(uint16_t word) {
    const uint32_t exponent = uint32_t(word) >> 13, mantissa = (uint32_t(word) >> 2) & 0x7FF;
    static constexpr uint32_t shift[8] = {6, 5, 4, 3, 2, 1, 0, 0};
    static constexpr uint32_t base[8] = {0, 0x20000, 0x30000, 0x38000, 0x3C000, 0x3E000, 0x3F000, 0x3F800};
    return base[exponent] + (mantissa << shift[exponent]);
}

bool rdpDepthPasses(uint32_t zMode, uint16_t primZ, uint16_t primDeltaZ, uint32_t stored) {
    const uint32_t z = uint32_t(primZ & 0x7FFF) << 3;
    const bool max = stored == MaxDepth;
    if (zMode == ZModeDecal) {
        // Delta z counts in whole powers of two, at least one.
        uint32_t deltaZ = 1;
        while (deltaZ * 2 <= primDeltaZ) {
            deltaZ *= 2;
        }
        return !max && uint32_t(std::abs(int32_t(z) - int32_t(stored))) <= deltaZ << 3;
    }
    return max || z < stored;
}

struct PreparedDepthCase {
    const char* name;
    uint32_t zMode;
    uint16_t z, deltaZ;
    bool update;
};

// A first rectangle at depth 0x4000 prepares part of the depth buffer; a second one, half
// over it and half over cleared depth, is drawn in each mode.
TEST_F(RDPReference, EachDepthModePassesOverAPreparedDepthBufferAsTheRDPCompares) {
    constexpr uint16_t baseZ = FirstZ;
    constexpr uint16_t red = rgba5551(31, 0, 0), blue = rgba5551(0, 0, 31);
    const uint32_t prepared = depthFromWord(0x2000); // exponent 1, mantissa 0
    ASSERT_EQ(prepared, uint32_t(baseZ) << 3) << "0x4000 is stored exactly";
    ASSERT_EQ(depthFromWord(ClearedDepthWord), MaxDepth);
    for (const PreparedDepthCase c : {
             PreparedDepthCase{"decal on the surface", ZModeDecal, baseZ, 0, false},
             PreparedDepthCase{"decal on the surface, updating depth", ZModeDecal, baseZ, 0, true},
             PreparedDepthCase{"decal within its delta z", ZModeDecal, baseZ + 1, 0x100, false},
             PreparedDepthCase{"decal beyond its delta z", ZModeDecal, baseZ + 0x400, 0x10, true},
             PreparedDepthCase{"decal in front", ZModeDecal, 0x2000, 0x10, false},
             PreparedDepthCase{"decal in interpenetrating mode", ZModeInterpenetrating, baseZ, 0, true},
             PreparedDepthCase{"interpenetrating in front", ZModeInterpenetrating, 0x2000, 0, true},
             PreparedDepthCase{"transparent on the surface", ZModeTransparent, baseZ, 0, false},
             PreparedDepthCase{"transparent at the farthest depth", ZModeTransparent, 0x7FFF, 0, false},
             PreparedDepthCase{"opaque at the farthest depth", ZModeOpaque, 0x7FFF, 0, true}}) {
        drawSecondRectangleOverFirst(c.zMode, c.z, c.deltaZ, c.update);

        const bool overPrepared = rdpDepthPasses(c.zMode, c.z, c.deltaZ, prepared);
        const bool overCleared = rdpDepthPasses(c.zMode, c.z, c.deltaZ, MaxDepth);
        // One verdict per region and row, so every row shows.
        const auto wrongPixels = [&](uint32_t x0, uint32_t x1, uint16_t expected) {
            uint32_t wrong = 0;
            for (uint32_t y = 13; y < 20; y++) {
                for (uint32_t x = x0; x < x1; x++) {
                    wrong += pixel(x, y) != expected ? 1 : 0;
                }
            }
            return wrong;
        };
        EXPECT_EQ(wrongPixels(17, 24, overPrepared ? blue : red), 0u) << c.name << " over the first rectangle";
        EXPECT_EQ(wrongPixels(25, 32, overCleared ? blue : Background), 0u) << c.name << " over cleared depth";
    }
}

// The blender's memory input is the framebuffer's colour only when the image-read bit
// lets the RDP read it; without it memory reads as zero. Memory x A + white pixel x
// (1 - A) over white memory: with the read every pixel stays white (31 of 31); without
// it the pixel's share alone, 255 x (32 - (a >> 3)) / 32, which 16 bits keep as
// 31 - (a >> 3).
TEST_F(RDPReference, TheBlenderReadsTheMemoryColourOnlyWithTheImageReadBit) {
    constexpr uint32_t alpha = 132;
    // One cycle blend: P = memory, A = pixel alpha, M = pixel, B = 1 - A; forced blending.
    constexpr uint32_t memoryOverPixel = (1u << 30) | (1u << 14);
    constexpr uint32_t ImageRead = 1u << 6;
    for (const bool read : {true, false}) {
        startFrame();
        fill(0xFFFFFFFF);
        rdp().setOtherMode(OneCycle | ColorDitherNone | AlphaDitherNone, memoryOverPixel | (read ? ImageRead : 0));
        rdp().setCombine(combine(PassPrim, PassPrim));
        rdp().setPrimColor(0, 0, 0xFFFFFF00 | alpha);
        rdp().fillRect(4 * 4, 4 * 4, 12 * 4, 10 * 4);
        fullSync();
        const uint32_t channel = read ? 31 : 31 - (alpha >> 3);
        for (uint32_t y = 5; y < 10; y++) {
            for (uint32_t x = 5; x < 12; x++) {
                EXPECT_EQ(pixel(x, y), rgba5551(channel, channel, channel, 1)) << (read ? "read " : "not read ") << x
                                                                               << "," << y;
            }
        }
    }
}

// ---- YUV conversion ------------------------------------------------------------------

// A YUV texture holds two texels in each 32-bit word, U Y0 V Y1: both share the word's U
// and V. With a cycle's bi-lerp bit clear the texture filter converts in place of
// filtering: with u = U - 128 and v = V - 128, red = Y + K0 v / 128, green = Y + (K1 u +
// K2 v) / 128, blue = Y + K3 u / 128 (alpha Y), each product taken in the filter's
// arithmetic as ((2K + 1) x value + 128) >> 8; the combiner then finishes with
// (TEXEL0 - K4) x K5 + TEXEL0, which takes off the black level and stretches the range.
constexpr uint8_t FmtYUV = 1;
struct YUVPair {
    uint8_t u, y0, v, y1;
};
constexpr YUVPair YUVRow[4] = {{128, 16, 128, 235}, {90, 81, 240, 145}, {54, 41, 34, 170}, {200, 120, 110, 60}};

struct ConvertCase {
    const char* name;
    int32_t k[6];
};

TEST_F(RDPReference, AYUVTextureIsConvertedByTheFilterAndTheCombinersConvertConstants) {
    constexpr uint32_t YUVWidth = 8, YUVRows = 2;
    constexpr uint32_t K4 = 7, K5 = 15;
    constexpr CombineCycle yuvToRGB = {Texel0, K4, K5, Texel0, AlphaZero, AlphaZero, AlphaZero, AlphaOne};
    // The second row holds the pairs in the reverse order.
    const auto pairAt = [](uint32_t s, uint32_t t) { return YUVRow[t == 0 ? s / 2 : 3 - s / 2]; };
    for (const ConvertCase c : {ConvertCase{"the usual constants", {175, -43, -89, 222, 114, 42}},
                                ConvertCase{"other constants", {100, -30, -60, 160, 24, 64}},
                                // A wider stretch, under which the filter's rounding shows in five channels.
                                ConvertCase{"other constants, a wider stretch", {100, -30, -60, 160, 10, 160}}}) {
        startFrame();
        for (uint32_t t = 0; t < YUVRows; t++) {
            for (uint32_t s = 0; s < YUVWidth; s += 2) {
                const YUVPair p = pairAt(s, t);
                const uint32_t at = TextureAddress + (t * YUVWidth + s) * 2;
                setWord16(at, uint16_t((p.u << 8) | p.y0));
                setWord16(at + 2, uint16_t((p.v << 8) | p.y1));
            }
        }
        // Point sampled, the three filter bits clear (convert in both cycles).
        rdp().setOtherMode(OneCycle | NoDither, 0);
        rdp().setTextureImage(FmtYUV, Siz16, YUVWidth, TextureAddress);
        rdp().setTile(7, FmtYUV, Siz16, YUVWidth * 2 / 8, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp().loadTile(7, 0, 0, (YUVWidth - 1) << 2, (YUVRows - 1) << 2);
        // Masks of 8 and 2 texels repeat the texture over the rectangle.
        rdp().setTile(0, FmtYUV, Siz16, YUVWidth * 2 / 8, 0, 0, 0, 0, 1, 3, 0, 0);
        rdp().setTileSize(0, 0, 0, (YUVWidth - 1) << 2, (YUVRows - 1) << 2);
        const auto& k = c.k;
        rdp().setConvert(k[0] & 0x1FF, k[1] & 0x1FF, k[2] & 0x1FF, k[3] & 0x1FF, k[4] & 0x1FF, k[5] & 0x1FF);
        rdp().setCombine(combine(yuvToRGB, yuvToRGB));
        constexpr int32_t x0 = 8, y0 = 8, x1 = 28, y1 = 14;
        rdp().texRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4, 0, 0, 0, 1 << 10, 1 << 10, false);
        fullSync();

        const auto toRGB = [&](uint32_t s, uint32_t t) {
            const YUVPair p = pairAt(s, t);
            const int32_t u = p.u - 128, v = p.v - 128, y = (s & 1) == 0 ? p.y0 : p.y1;
            const auto product = [](int32_t constant, int32_t value) { return (2 * constant + 1) * value; };
            const auto scaled = [](int32_t sum) { return (sum + 128) >> 8; };
            const int32_t filtered[3] = {y + scaled(product(k[0], v)), y + scaled(product(k[1], u) + product(k[2], v)),
                                         y + scaled(product(k[3], u))};
            uint32_t channels[3];
            for (uint32_t i = 0; i < 3; i++) {
                channels[i] = uint32_t(finalClamp(combineStep(filtered[i], k[4], k[5], filtered[i]))) >> 3;
            }
            return rgba5551(channels[0], channels[1], channels[2], 1);
        };
        for (int32_t y = y0 + 1; y < y1; y++) {
            for (int32_t x = x0 + 1; x < x1; x++) {
                const uint32_t s = uint32_t(x - x0) % YUVWidth, t = uint32_t(y - y0) % YUVRows;
                EXPECT_EQ(pixel(uint32_t(x), uint32_t(y)), toRGB(s, t)) << c.name << ", texel " << s << "," << t;
            }
        }
        if (HasFailure()) {
            return;
        }
    }
}

// ---- Texture level of detail -------------------------------------------------------

// Each level (tile) is a 4 x 4 texture of one colour, so a pixel shows which levels it
// blends and by how much.
constexpr uint32_t LevelSize = 4;
constexpr uint32_t LevelColors[5][3] = {{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {31, 31, 0}, {0, 31, 31}};
constexpr uint32_t Sharpen = 1u << 17, Detail = 2u << 17;
// (TEXEL1 - TEXEL0) x LOD_FRACTION + TEXEL0, then the combined value as it is.
constexpr CombineCycle Trilinear = {Texel1, Texel0, LODFractionC, Texel0, AlphaZero, AlphaZero, AlphaZero, AlphaOne};
// The 5-bit channel as the RDP widens it to 8 bits.
int32_t widen(uint32_t c) {
    return int32_t((c << 3) | (c >> 2));
}

class TextureLevels : public RDPReference {
protected:
    // `tiles` levels of LevelSize texels, one above the other in RDRAM, loaded at once and
    // described as tiles 0.. with the shift of their level (the detail tile's is 0).
    void loadLevels(uint32_t tiles, bool detail) {
        for (uint32_t k = 0; k < tiles; k++) {
            for (uint32_t i = 0; i < LevelSize * LevelSize; i++) {
                const auto& c = LevelColors[k];
                setWord16(TextureAddress + (k * LevelSize * LevelSize + i) * 2, rgba5551(c[0], c[1], c[2]));
            }
        }
        constexpr uint8_t Clamp = 2;
        rdp().setTextureImage(FmtRGBA, Siz16, LevelSize, TextureAddress);
        rdp().setTile(7, FmtRGBA, Siz16, LevelSize * 2 / 8, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp().loadTile(7, 0, 0, (LevelSize - 1) << 2, (tiles * LevelSize - 1) << 2);
        for (uint32_t k = 0; k < tiles; k++) {
            const auto shift = uint8_t(detail ? (k == 0 ? 0 : k - 1) : k);
            rdp().setTile(uint8_t(k), FmtRGBA, Siz16, LevelSize * 2 / 8, uint16_t(k * LevelSize), 0, Clamp, Clamp, 0,
                          0, shift, shift);
            rdp().setTileSize(uint8_t(k), 0, 0, (LevelSize - 1) << 2, (LevelSize - 1) << 2);
        }
    }

    // Draws the receding plane (see planeT) in two cycles with the trilinear combiner and checks every inner
    // pixel against the rule, to one 5-bit step (the fraction is 1/32 texel coarse).
    void drawAndCheck(uint32_t detailMode, uint32_t tiles, uint32_t maxLevel, uint32_t minLevel, double topT,
                      double farW) {
        startFrame();
        rdp().setOtherMode(TwoCycle | NoDither | BiLerpBits | Perspective | TextureLOD | detailMode, 0);
        loadLevels(tiles, detailMode == Detail);
        rdp().setCombine(combine(Trilinear, PassCombined));
        rdp().setPrimColor(0, uint8_t(minLevel), 0xFFFFFFFF);
        drawRecedingPlane(topT, farW, maxLevel);
        fullSync();
        for (int32_t y = Top + 1; y < Bottom - 1; y++) {
            const double step = std::abs(planeT(y, topT, farW) - planeT(y + 1, topT, farW));
            const int32_t lod = Vexo::test::neighbourLOD(planeT(y, topT, farW), planeT(y + 1, topT, farW));
            const Vexo::test::LODChoice choice =
                Vexo::test::lodRule(lod, maxLevel, Vexo::test::LODDetail(detailMode >> 17), minLevel);
            uint32_t expected[3];
            for (uint32_t i = 0; i < 3; i++) {
                const int32_t t0 = widen(LevelColors[choice.tile0][i]), t1 = widen(LevelColors[choice.tile1][i]);
                // Sharpen's extrapolation can reach either end of the 9-bit range.
                expected[i] = uint32_t(nineBitClamp(combineStep(t1, t0, choice.fraction, t0))) >> 3;
            }
            for (int32_t x = Left + 1; x < Right - 1; x++) {
                const uint16_t p = pixel(uint32_t(x), uint32_t(y));
                const uint32_t got[3] = {uint32_t(p >> 11) & 31, uint32_t(p >> 6) & 31, uint32_t(p >> 1) & 31};
                for (uint32_t i = 0; i < 3; i++) {
                    EXPECT_LE(std::abs(int32_t(got[i]) - int32_t(expected[i])), 1)
                        << "row " << y << " (step " << step << ": tiles " << choice.tile0 << "/" << choice.tile1
                        << ", fraction " << choice.fraction << "), pixel " << x << ", channel " << i;
                }
            }
            if (HasFailure()) {
                return;
            }
        }
    }
};

// Rows from a step of 13 texels (past the last level) down to 0.4 (magnified): each row
// shows its own level pair and blend fraction.
TEST_F(TextureLevels, AMipmappedTextureOnARecedingPlaneBlendsEachRowsLevelsByItsFraction) {
    drawAndCheck(0, 4, 3, 0, 100.0, 6.0);
}

// Detail: the first tile holds the detail texture; magnified rows blend it over the first
// level by the fraction (never below the primitive's minimum level), the others mipmap
// from the second tile.
TEST_F(TextureLevels, ADetailTextureIsBlendedOverTheFirstLevelWhereTheTextureIsMagnified) {
    drawAndCheck(Detail, 3, 1, 8, 20.0, 6.0);
}

// Sharpen: magnified rows extrapolate away from the next level by 1 - LOD.
TEST_F(TextureLevels, SharpenExtrapolatesAwayFromTheNextLevelWhereTheTextureIsMagnified) {
    drawAndCheck(Sharpen, 2, 1, 8, 20.0, 6.0);
}

} // namespace
} // namespace rdp_reference_device_test
