// What the RDP does to single pixels, drawn by the renderer on lavapipe, written back
// into RDRAM and checked pixel by pixel against the console's rasteriser as its
// documentation describes it: the colour dither rounds a channel up to its next 5-bit
// step where the channel's low three bits exceed the dither matrix's value; the alpha
// dither adds its matrix's value at each pixel (the colour dither's matrix, Bayer where
// the colour dither is off); the depth word keeps the top two bits of the pixel's delta z
// code; a decal passes within the larger of its own and the stored delta z, rounded
// down to powers of two, the stored one widened where its word's precision is coarse.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/rdp_reference_frame.h"

namespace rdp_reference_pixel_device_test {
namespace {

using namespace rdp_reference_frame;

constexpr std::array<uint32_t, 16> MagicSquare = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
constexpr std::array<uint32_t, 16> Bayer = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};
uint32_t matrixValue(const std::array<uint32_t, 16>& matrix, uint32_t x, uint32_t y) {
    return matrix[(y % 4) * 4 + x % 4];
}

// Rectangles are drawn with four samples, placed half a pixel along: the pixels on their
// edges are half covered, so only those a pixel inside each edge are checked.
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

class RDPPixels : public RDPReferenceFrame {
protected:
    uint16_t depthWord(uint32_t x, uint32_t y) const { return word16(DepthAddress + (y * Width + x) * 2); }

    // A frame (with `depth`, over a cleared depth image) whose primitives show the
    // primitive colour and alpha.
    void startPrimitiveFrame(bool depth = false) {
        if (depth) {
            clearDepth();
        }
        startFrame();
        rdp().setCombine(combine(PassPrim, PassPrim));
    }

    void primitiveRect(const Box& box, uint32_t color) {
        rdp().setPrimColor(0, 0, color);
        rdp().fillRect(int32_t(box.x0 * 4), int32_t(box.y0 * 4), int32_t(box.x1 * 4), int32_t(box.y1 * 4));
    }

    // A box of two raw triangles whose depth is the plane z + dzdx x (x - x0) + dzdy x (y - y0)
    // in z units, coloured with the primitive colour.
    void depthPlane(const Box& box, double z, double dzdx, double dzdy, uint32_t color) {
        using Vexo::float2;
        using Vexo::float4;
        const auto corner = [&](uint32_t x, uint32_t y) {
            const double units = z + dzdx * (double(x) - box.x0) + dzdy * (double(y) - box.y0);
            return float4{float(x), float(y), float(units / 32768.0), 1.0f};
        };
        const float4 positions[6] = {corner(box.x0, box.y0), corner(box.x1, box.y0), corner(box.x0, box.y1),
                                     corner(box.x1, box.y0), corner(box.x1, box.y1), corner(box.x0, box.y1)};
        const float2 texcoords[6] = {};
        const float4 colors[6] = {};
        rdp().setPrimColor(0, 0, color);
        rdp().drawRawTriangles(2, positions, texcoords, colors, 0, 0);
    }
};

// ---- Colour dither -------------------------------------------------------------------

// The 5-bit channel the RDP writes: one step up where the low three bits exceed the
// dither value, none past the top.
uint32_t ditheredChannel(uint32_t value, uint32_t dither) {
    return std::min((value >> 3) + ((value & 7) > dither ? 1u : 0u), 31u);
}

struct ColorDitherCase {
    const char* name;
    uint32_t mode;
    const std::array<uint32_t, 16>& matrix;
};

// Eight opaque rectangles whose channels hold each value of the low three bits (red
// counts up, green down, blue at the top of the range) over every place of the matrix.
TEST_F(RDPPixels, AnOpaqueSurfaceRoundsEachChannelUpWhereItsLowBitsExceedTheDitherMatrix) {
    for (const ColorDitherCase& c : {ColorDitherCase{"magic square", ColorDitherMagicSquare, MagicSquare},
                                     ColorDitherCase{"Bayer", ColorDitherBayer, Bayer}}) {
        startPrimitiveFrame();
        rdp().setOtherMode(OneCycle | c.mode | AlphaDitherNone, 0);
        std::array<Box, 8> boxes;
        std::array<std::array<uint32_t, 3>, 8> channels;
        for (uint32_t k = 0; k < 8; k++) {
            boxes[k] = Box{2 + 15 * (k % 4), 3 + 20 * (k / 4), 12 + 15 * (k % 4), 13 + 20 * (k / 4)};
            channels[k] = {80 + k, 167 - k, k < 4 ? 255 - k : 248 + k};
            primitiveRect(boxes[k], (channels[k][0] << 24) | (channels[k][1] << 16) | (channels[k][2] << 8) | 0xFF);
        }
        fullSync();
        uint32_t wrong = 0;
        for (uint32_t k = 0; k < 8; k++) {
            boxes[k].forInnerPixels([&](uint32_t x, uint32_t y) {
                const uint32_t d = matrixValue(c.matrix, x, y);
                const uint16_t expected = rgba5551(ditheredChannel(channels[k][0], d),
                                                   ditheredChannel(channels[k][1], d),
                                                   ditheredChannel(channels[k][2], d));
                if (pixel(x, y) != expected && wrong++ < 8) {
                    ADD_FAILURE() << c.name << ", pixel " << x << "," << y << ": " << std::hex << pixel(x, y)
                                  << " where the RDP writes " << expected;
                }
            });
        }
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}

// ---- Alpha dither --------------------------------------------------------------------

// Black at alpha a blended over white: the blender's five alpha bits give 31 - ((a +
// dither) >> 3). With a = 136 - t a pixel takes the lower step exactly where its dither
// value is t or more, so the alphas for t = 1 to 7 show each pixel's value. (The two
// matrices agree on which values are below 4, so one alpha cannot tell them apart.)
// The frame's fills outnumber the blended draw, so the framebuffer is read back with
// their colour dither (none) and the alpha dither alone shows: the float blender here
// does not step as the RDP's five bits do, so the RDP's colour dither of the blended
// colour would come out differently.
struct AlphaDitherCase {
    const char* name;
    uint32_t colorDither, alphaDither;
    const std::array<uint32_t, 16>& matrix;
};

TEST_F(RDPPixels, AlphaDitherAddsTheColourDithersMatrixPixelByPixelAndBayerWithoutColourDither) {
    const Box box{8, 8, 22, 22};
    for (const AlphaDitherCase& c :
         {AlphaDitherCase{"magic square", ColorDitherMagicSquare, AlphaDitherPattern, MagicSquare},
          AlphaDitherCase{"magic square inverted", ColorDitherMagicSquare, AlphaDitherNotPattern, MagicSquare},
          AlphaDitherCase{"Bayer", ColorDitherBayer, AlphaDitherPattern, Bayer},
          AlphaDitherCase{"Bayer inverted", ColorDitherBayer, AlphaDitherNotPattern, Bayer},
          AlphaDitherCase{"colour dither off", ColorDitherNone, AlphaDitherPattern, Bayer},
          AlphaDitherCase{"colour dither off, inverted", ColorDitherNone, AlphaDitherNotPattern, Bayer}}) {
        uint32_t wrong = 0;
        for (uint32_t threshold = 1; threshold < 8; threshold++) {
            const uint32_t alpha = 136 - threshold;
            startPrimitiveFrame();
            fillImage(ColorAddress, 0xFFFFFFFF);
            rdp().setOtherMode(OneCycle | c.colorDither | c.alphaDither, BlendPixelOverMemory);
            primitiveRect(box, alpha); // black
            fullSync();
            box.forInnerPixels([&](uint32_t x, uint32_t y) {
                const uint32_t value = matrixValue(c.matrix, x, y);
                const uint32_t dither = c.alphaDither == AlphaDitherPattern ? value : 7 - value;
                const uint32_t channel = 31 - ((alpha + dither) >> 3);
                const uint16_t expected = rgba5551(channel, channel, channel);
                if (pixel(x, y) != expected && wrong++ < 8) {
                    ADD_FAILURE() << c.name << ", alpha " << alpha << ", pixel " << x << "," << y << ": " << std::hex
                                  << pixel(x, y) << " where the RDP writes " << expected;
                }
            });
        }
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}

// ---- Depth -----------------------------------------------------------------------------

constexpr uint32_t Red = 0xF80000FF, Blue = 0x0000F8FF;

// The RDP's 4-bit delta z code: the power of two at or below the delta z (z units).
uint32_t deltaZCode(uint32_t deltaZ) {
    return deltaZ == 0 ? 0 : uint32_t(std::bit_width(deltaZ)) - 1;
}

struct SlopeCase {
    int32_t dzdx, dzdy;
};

// A surface's delta z is |dz/dx| + |dz/dy| a pixel; the depth word's two low bits keep
// the top two of its 4-bit code (the RDRAM's hidden bits keep the other two).
TEST_F(RDPPixels, TheDepthWordKeepsTheTopTwoBitsOfTheSurfacesDeltaZCode) {
    const Box box{8, 8, 13, 13};
    for (const SlopeCase s : {SlopeCase{3, 0}, SlopeCase{24, 0}, SlopeCase{0, -40}, SlopeCase{200, 184},
                              SlopeCase{-300, 100}, SlopeCase{3000, 2000}}) {
        startPrimitiveFrame(true);
        rdp().setOtherMode(OneCycle | NoDither, ZCompare | ZUpdate | ZModeOpaque);
        const double z = 2000.0 - 5.0 * std::min(s.dzdx, 0) - 5.0 * std::min(s.dzdy, 0);
        depthPlane(box, z, s.dzdx, s.dzdy, Red);
        fullSync();
        const uint32_t bits = deltaZCode(uint32_t(std::abs(s.dzdx) + std::abs(s.dzdy))) >> 2;
        box.forInnerPixels([&](uint32_t x, uint32_t y) {
            EXPECT_EQ(depthWord(x, y) & 3u, bits) << "slope " << s.dzdx << "," << s.dzdy << ", pixel " << x << ","
                                                  << y << ": word " << std::hex << depthWord(x, y);
        });
        if (HasFailure()) {
            return;
        }
    }
}

// The RDP's decal test, on 18-bit depths: the stored depth is what its word holds (the
// word keeps 11 bits below the exponent's, so a depth below 0x38000 loses its low bits),
// the stored delta z is doubled, and raised to 16, 8 or 4 z units, where that word's
// exponent is 0, 1 or 2 (the word's precision there is 8, 4 or 2 units); the band is the
// larger power of two of the two delta z, eight depth steps a z unit, either side.
constexpr uint32_t MaxDepth = 0x3FFFF;
constexpr uint32_t WordShift[8] = {6, 5, 4, 3, 2, 1, 0, 0};
constexpr uint32_t WordBase[8] = {0, 0x20000, 0x30000, 0x38000, 0x3C000, 0x3E000, 0x3F000, 0x3F800};
uint16_t depthWordOf(uint32_t depth) {
    uint32_t exponent = 0;
    while (exponent < 7 && (depth & (0x20000u >> exponent)) != 0) {
        exponent++;
    }
    return uint16_t((exponent << 13) | (((depth >> WordShift[exponent]) & 0x7FF) << 2));
}
uint32_t depthOfWord(uint16_t word) {
    const uint32_t exponent = uint32_t(word) >> 13;
    return WordBase[exponent] + (((uint32_t(word) >> 2) & 0x7FF) << WordShift[exponent]);
}
bool rdpDecalPasses(uint32_t depth, uint32_t storedDepth, uint32_t deltaZ, uint32_t storedDeltaZ) {
    const uint16_t word = depthWordOf(storedDepth);
    const uint32_t stored = depthOfWord(word), exponent = uint32_t(word) >> 13;
    uint32_t memoryDeltaZ = std::bit_floor(std::max(storedDeltaZ, 1u));
    bool coplanar = false;
    if (exponent < 3) {
        coplanar = memoryDeltaZ == 0x8000;
        memoryDeltaZ = std::max(memoryDeltaZ << 1, 16u >> exponent);
    }
    const uint32_t band = std::bit_floor(deltaZ | memoryDeltaZ) << 3;
    return stored != MaxDepth && (coplanar || (depth + band >= stored && depth <= stored + band));
}

// The depth word of an interpolated surface: the RDP's 18-bit depth at the pixel's sample
// point is the interpolated z (15-bit z units, eight steps each) truncated, and the word
// keeps it as its exponent's precision allows. Two planes whose depths fall a quarter or
// three quarters of a step past a whole step, on pixels side by side: one at the top of
// the range (exponents 6 and 7, every step its own word), one at exponent 3 (eight steps
// a word) steep enough to cross a word's boundary every few pixels.
struct DepthWordCase {
    const char* name;
    double z, dzdx, dzdy; // z units
};

TEST_F(RDPPixels, AnInterpolatedSurfacesDepthWordHoldsItsDepthTruncated) {
    const Box box{4, 4, 36, 28};
    for (const DepthWordCase c : {DepthWordCase{"near the farthest depth", 32600.0 + 0.25 / 8, 2.5 / 8, 1.5 / 8},
                                  DepthWordCase{"exponent 3", 29000.0 + 0.25 / 8, 66.5 / 8, 33.5 / 8}}) {
        startPrimitiveFrame(true);
        rdp().setOtherMode(OneCycle | NoDither, ZCompare | ZUpdate | ZModeOpaque);
        depthPlane(box, c.z, c.dzdx, c.dzdy, Red);
        fullSync();
        const uint32_t bits = deltaZCode(uint32_t(std::abs(c.dzdx) + std::abs(c.dzdy))) >> 2;
        uint32_t wrong = 0, checked = 0;
        box.forInnerPixels([&](uint32_t x, uint32_t y) {
            const double units = c.z + c.dzdx * (double(x) - box.x0) + c.dzdy * (double(y) - box.y0);
            const uint16_t expected = uint16_t(depthWordOf(uint32_t(std::floor(units * 8.0))) | bits);
            checked++;
            if (depthWord(x, y) != expected && wrong++ < 4) {
                ADD_FAILURE() << c.name << ", pixel " << x << "," << y << ": word " << std::hex << depthWord(x, y)
                              << " where the RDP writes " << expected;
            }
        });
        std::printf("depth words, %s: %u of %u exact\n", c.name, checked - wrong, checked);
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}

struct DecalCase {
    const char* name;
    bool primitiveZ;
    int32_t offset; // the decal's depth from the stored depth at the box's left (z units)
    int32_t slope;  // the decal's dz/dx where its depth is interpolated
};

// A slope of 296 units a pixel (delta z code 8, 256 units) stored; decals over it.
TEST_F(RDPPixels, ADecalPassesWithinTheLargerOfItsOwnAndTheStoredDeltaZ) {
    constexpr int32_t storedZ = 8000, storedSlope = 296;
    const Box box{8, 8, 24, 16};
    for (const DecalCase c : {
             // A flat primitive depth with delta z 0: the stored delta z sets the band,
             // here over the pixels 148 units from it.
             DecalCase{"primitive depth between two pixels", true, 5 * storedSlope + 148, 0},
             DecalCase{"primitive depth on a pixel", true, 5 * storedSlope, 0},
             // Parallel to the stored surface: its own delta z, 296, counts as 256.
             DecalCase{"interpolated, 200 units in front", false, -200, storedSlope},
             DecalCase{"interpolated, 200 units behind", false, 200, storedSlope},
             DecalCase{"interpolated, 280 units behind", false, 280, storedSlope}}) {
        startPrimitiveFrame(true);
        rdp().setOtherMode(OneCycle | NoDither, ZCompare | ZUpdate | ZModeOpaque);
        depthPlane(box, storedZ, storedSlope, 0, Red);
        rdp().setOtherMode(OneCycle | NoDither, (c.primitiveZ ? ZSourcePrim : 0) | ZCompare | ZModeDecal);
        if (c.primitiveZ) {
            rdp().setPrimDepth(uint16_t(storedZ + c.offset), 0);
            primitiveRect(box, Blue);
        } else {
            depthPlane(box, storedZ + c.offset, c.slope, 0, Blue);
        }
        fullSync();
        uint32_t wrong = 0, checked = 0;
        box.forInnerPixels([&](uint32_t x, uint32_t y) {
            checked++;
            const int32_t column = int32_t(x - box.x0);
            const int32_t stored = storedZ + storedSlope * column;
            const int32_t z = storedZ + c.offset + (c.primitiveZ ? 0 : c.slope * column);
            const uint32_t ownDeltaZ = c.primitiveZ ? 0 : uint32_t(std::abs(c.slope));
            const bool drawn = rdpDecalPasses(uint32_t(z) << 3, uint32_t(stored) << 3, ownDeltaZ, uint32_t(storedSlope));
            if (pixel(x, y) != (drawn ? rgba5551(0, 0, 31) : rgba5551(31, 0, 0)) && wrong++ < 4) {
                ADD_FAILURE() << c.name << ", pixel " << x << "," << y << " (" << z - stored << " units off): "
                              << (drawn ? "not drawn where the RDP draws" : "drawn where the RDP does not");
            }
        });
        std::printf("sloped decal, %s: %u of %u pixels exact\n", c.name, checked - wrong, checked);
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}

// Flat stored surfaces (delta z 0) at six depths over the word's exponents 0 to 3 (rows,
// two of them not held exactly by their words) under decals with primitive depth at ten
// offsets each (columns), at the decal's delta z 0 and 64: the band is 16, 8, 4 and 1 z
// units by the exponent for delta z 0, 64 units for 64, from the depth the word holds.
struct FlatDecalCase {
    uint16_t deltaZ;
    int32_t offsets[10]; // z units
};

TEST_F(RDPPixels, ADecalOverAFlatSurfacePassesWithinTheBandItsStoredWordsPrecisionGives) {
    constexpr uint16_t storedZ[6] = {0x1003, 0x2000, 0x4000, 0x5001, 0x6000, 0x7400};
    constexpr uint32_t BoxWidth = 6, BoxHeight = 8;
    for (const FlatDecalCase& c : {FlatDecalCase{0, {-17, -16, -9, -8, -2, 2, 8, 9, 14, 17}},
                                   FlatDecalCase{64, {-70, -65, -64, -61, -57, 57, 61, 64, 65, 70}}}) {
        startPrimitiveFrame(true);
        const auto box = [](uint32_t column, uint32_t row) {
            return Box{column * BoxWidth, row * BoxHeight, (column + 1) * BoxWidth, (row + 1) * BoxHeight};
        };
        for (uint32_t row = 0; row < 6; row++) {
            rdp().setOtherMode(OneCycle | NoDither, ZSourcePrim | ZCompare | ZUpdate | ZModeOpaque);
            rdp().setPrimDepth(storedZ[row], 0);
            for (uint32_t column = 0; column < 10; column++) {
                primitiveRect(box(column, row), Red);
            }
        }
        rdp().setOtherMode(OneCycle | NoDither, ZSourcePrim | ZCompare | ZModeDecal);
        for (uint32_t row = 0; row < 6; row++) {
            for (uint32_t column = 0; column < 10; column++) {
                rdp().setPrimDepth(uint16_t(storedZ[row] + c.offsets[column]), c.deltaZ);
                primitiveRect(box(column, row), Blue);
            }
        }
        fullSync();
        uint32_t wrongPixels = 0, checked = 0;
        for (uint32_t row = 0; row < 6; row++) {
            for (uint32_t column = 0; column < 10; column++) {
                const uint32_t z = uint32_t(storedZ[row] + c.offsets[column]) << 3;
                const bool drawn = rdpDecalPasses(z, uint32_t(storedZ[row]) << 3, c.deltaZ, 0);
                uint32_t wrong = 0;
                box(column, row).forInnerPixels([&](uint32_t x, uint32_t y) {
                    wrong += pixel(x, y) != (drawn ? rgba5551(0, 0, 31) : rgba5551(31, 0, 0)) ? 1 : 0;
                    checked++;
                });
                wrongPixels += wrong;
                EXPECT_EQ(wrong, 0u) << "delta z " << c.deltaZ << ", stored z 0x" << std::hex << storedZ[row] << std::dec
                                     << ", " << c.offsets[column] << " units off: the decal "
                                     << (drawn ? "passes" : "fails") << " on the RDP";
            }
        }
        std::printf("flat decal, delta z %u: %u of %u pixels exact\n", c.deltaZ, checked - wrongPixels, checked);
    }
}

} // namespace
} // namespace rdp_reference_pixel_device_test
