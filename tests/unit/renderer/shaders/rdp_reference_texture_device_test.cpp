// Texture coordinates and level of detail drawn by the renderer on lavapipe, written back
// into RDRAM and checked pixel by pixel against the console's rasteriser as its
// documentation describes it: a raw triangle's texture block holds s and t in 10.5
// texels, stepped along the span and the major edge; a texture rectangle's S belongs to
// its left edge, so a rectangle starting inside a pixel has S advanced to the first
// pixel it covers; and the LOD is the difference of the truncated coordinates of
// neighbouring pixels, whose fraction a combiner can read. The LOD's frame is also drawn
// again by the workload queue at twice the native size, where the neighbours stay
// native pixels, or are target pixels with the "Scale LOD" option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "renderer/interpreter/gbi.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_parameters.h"
#include "support/rdp_lod_rule.h"
#include "support/rdp_reference_frame.h"

namespace rdp_reference_texture_device_test {
namespace {

using namespace rdp_reference_frame;

// The texel the RDP reads at a coordinate: its floor, clamped to the 16 x 16 texture.
uint16_t texelAt(double s, double t) {
    const auto axis = [](double c) { return uint32_t(std::clamp(std::floor(c), 0.0, double(TextureSize - 1))); };
    return texel(axis(s), axis(t));
}

class TextureReference : public RDPReferenceFrame {
protected:
    // A 32-bit pixel as the console reads it (RAM holds its words in host order).
    uint32_t pixel32(uint32_t x, uint32_t y) const {
        uint32_t value;
        std::memcpy(&value, ram.data() + ColorAddress + (y * Width + x) * 4, sizeof(value));
        return value;
    }
};

// ---- Raw triangles -------------------------------------------------------------------

// A raw triangle with a texture block and no perspective: s and t are 10.5 texels at the
// top of the major edge, stepped by their x gradient along the span and their edge
// gradient down the edge. The major edge is the vertical x = 8 from y = 6 to 34 and the
// third corner is (36, 6), so pixel (x, y) reads the texel at
// (s0 + dsdx (x - 8) + dsde (y - 6), t0 + dtdx (x - 8) + dtde (y - 6)).
TEST_F(TextureReference, ATexturedRawTriangleWithoutPerspectiveReadsTheTexelsOfItsTextureBlock) {
    constexpr int32_t top = 6, bottom = 34, left = 8, right = 36;
    constexpr double s0 = 1.5, dsdx = 0.25, dsde = 0.25, t0 = 0.25, dtdx = 0.125, dtde = 0.5;
    startFrame();
    loadTexture(OneCycle | NoDither | BiLerpBits);
    rdp().setCombine(combine(PassTexel0, PassTexel0));

    // Edge block then texture block: 8 + 16 words, the first the command's.
    alignas(8) uint32_t words[24] = {};
    constexpr uint32_t TextureTriangle = 0xCA;
    words[0] = (TextureTriangle << 24) | (1u << 23) | uint32_t(bottom * 4); // right major, tile 0, yl
    words[1] = (uint32_t(top * 4) << 16) | uint32_t(top * 4);                // ym, yh
    words[2] = uint32_t(right << 16);                                        // xl
    words[3] = uint32_t(-65536);                                             // dxldy
    words[4] = uint32_t(left << 16);                                         // xh
    words[6] = uint32_t(left << 16);                                         // xm
    // s and t in 10.5 texels as 16.16 values; w stays 0 (no perspective).
    const auto texels = [](double value) { return int32_t(value * 32.0 * 65536.0); };
    putPair(words + 8, 0, texels(s0), texels(t0));
    putPair(words + 8, 2, texels(dsdx), texels(dtdx));
    putPair(words + 8, 8, texels(dsde), texels(dtde));
    putPair(words + 8, 10, texels(dsde), texels(dtde)); // d/dy: the major edge is vertical
    state->rawTriangle(reinterpret_cast<const Vexo::DisplayList*>(words));
    fullSync();

    // Interior pixels only: one pixel clear of each edge.
    for (int32_t y = top + 1; y < bottom - 1; y++) {
        for (int32_t x = left + 1; x + y < right + top - 2; x++) {
            const double s = s0 + dsdx * (x - left) + dsde * (y - top);
            const double t = t0 + dtdx * (x - left) + dtde * (y - top);
            EXPECT_EQ(pixel(uint32_t(x), uint32_t(y)), texelAt(s, t)) << x << "," << y << ": s " << s << ", t " << t;
        }
        if (HasFailure()) {
            return;
        }
    }
}

// ---- Texture rectangles --------------------------------------------------------------

// A texture rectangle 12 x 8 pixels from (ulx, uly) in quarter pixels. The RDP draws the
// pixels whose upper-left corner lies inside [ulx, lrx) x [uly, lry). The coordinate that
// runs along x (s, or t when flipped) is the command's value at x = ulx and steps its
// per-pixel step from there, so a rectangle starting inside a pixel reaches its first
// pixel advanced by the distance; the one that runs along y is the command's value on
// the scanline that holds uly and steps per scanline.
struct RectangleCase {
    const char* name;
    int16_t s, t, dsdx, dtdy; // 10.5 and 5.10
    bool flip;
    int32_t rowStarts; // sub-pixel y starts tried, from 0
};

// Every pixel is checked, the first and the one-past-last of each row and column too (classify).
TEST_F(TextureReference, ATextureRectangleStartingInsideAPixelAdvancesItsXCoordinateToTheFirstPixel) {
    constexpr int32_t w = 12, h = 8, x0 = 21, y0 = 17;
    for (const RectangleCase c : {RectangleCase{"half a texel in", 16, 0, 1 << 10, 1 << 10, false, 4},
                                  RectangleCase{"half a texel in, two texels a pixel", 16, 8, 2 << 10, 1 << 10, false, 4},
                                  RectangleCase{"flipped, half a texel in", 8, 16, 1 << 10, 1 << 10, true, 4}}) {
        for (int32_t fy = 0; fy < c.rowStarts; fy++) {
            for (int32_t fx = 0; fx < 4; fx++) {
                startFrame();
                loadTexture(OneCycle | NoDither | BiLerpBits);
                rdp().setCombine(combine(PassTexel0, PassTexel0));
                const int32_t ulx = x0 * 4 + fx, uly = y0 * 4 + fy;
                const int32_t lrx = ulx + w * 4, lry = uly + h * 4;
                rdp().texRect(ulx, uly, lrx, lry, 0, c.s, c.t, c.dsdx, c.dtdy, c.flip);
                fullSync();
                for (int32_t y = y0 - 1; y <= y0 + h + 1; y++) {
                    for (int32_t x = x0 - 1; x <= x0 + w + 1; x++) {
                        const Expect ex = classify(x, ceilQuarters(ulx), ceilQuarters(lrx));
                        const Expect ey = classify(y, ceilQuarters(uly), ceilQuarters(lry));
                        const double alongX = (x * 4 - ulx) / 4.0, alongY = y - (uly >> 2);
                        const double s = c.s / 32.0 + (c.flip ? alongY : alongX) * c.dsdx / 1024.0;
                        const double t = c.t / 32.0 + (c.flip ? alongX : alongY) * c.dtdy / 1024.0;
                        const bool inside = ex == Expect::Texel && ey == Expect::Texel;
                        EXPECT_EQ(pixel(uint32_t(x), uint32_t(y)), inside ? texelAt(s, t) : Background)
                            << c.name << ": start + (" << fx << "/4, " << fy << "/4), pixel " << x << "," << y
                            << ": s " << s << ", t " << t;
                    }
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

// ---- Clamp and mirror ------------------------------------------------------------------

// A tile's texel address per axis as the RDP forms it: relative to the tile's upper-left
// corner, clamped to [0, lr - ul] (whole texels of each bound) where the clamp bit is set
// or there is no mask, then mirrored (flipped where the mask's period bit is set) and
// wrapped to the mask's period.
struct AddressCase {
    const char* name;
    uint8_t clampMirror; // bit 0 mirror, bit 1 clamp
    uint8_t mask;
    uint16_t ul, lr; // texels
};

int32_t rdpAddress(const AddressCase& c, int32_t coordinate) {
    int32_t i = coordinate - c.ul;
    if ((c.clampMirror & 2) != 0 || c.mask == 0) {
        i = std::clamp(i, 0, int32_t(c.lr - c.ul));
    }
    if (c.mask != 0) {
        const int32_t period = 1 << c.mask;
        if ((c.clampMirror & 1) != 0 && (i & period) != 0) {
            i = ~i;
        }
        i &= period - 1;
    }
    return i;
}

// A point-sampled 1:1 texture rectangle whose coordinates run from four texels before the
// texture to four past it, in both axes, over a tile clamped, mirrored and masked as each
// case asks. The tile's texel i is the loaded texture's texel i (the tile starts where
// the load put it in TMEM).
TEST_F(TextureReference, AClampedOrMirroredTileReadsTheTexelsOfTheRDPsAddressRule) {
    constexpr int32_t x0 = 20, y0 = 12, size = 24, start = -4;
    for (const AddressCase c : {AddressCase{"clamped to the tile bounds 2..13", 2, 0, 2, 13},
                                AddressCase{"mirrored with mask 2, clamped", 3, 2, 0, 15},
                                AddressCase{"mirrored with mask 3, clamped to 1..12", 3, 3, 1, 12},
                                AddressCase{"wrapped with mask 2, clamped to 2..13", 2, 2, 2, 13}}) {
        startFrame();
        loadTexture(OneCycle | NoDither | BiLerpBits);
        rdp().setTile(0, FmtRGBA, Siz16, TextureSize * 2 / 8, 0, 0, c.clampMirror, c.clampMirror, c.mask, c.mask, 0, 0);
        rdp().setTileSize(0, uint16_t(c.ul << 2), uint16_t(c.ul << 2), uint16_t(c.lr << 2), uint16_t(c.lr << 2));
        rdp().setCombine(combine(PassTexel0, PassTexel0));
        rdp().texRect(x0 * 4, y0 * 4, (x0 + size) * 4, (y0 + size) * 4, 0, int16_t(start * 32), int16_t(start * 32),
                      1 << 10, 1 << 10, false);
        fullSync();
        uint32_t exact = 0, total = 0;
        for (int32_t y = y0 + 1; y + 1 < y0 + size; y++) {
            for (int32_t x = x0 + 1; x + 1 < x0 + size; x++) {
                const int32_t s = rdpAddress(c, start + x - x0), t = rdpAddress(c, start + y - y0);
                const uint16_t expected = texel(uint32_t(s), uint32_t(t));
                const uint16_t drawn = pixel(uint32_t(x), uint32_t(y));
                if (drawn != expected && total - exact < 4) {
                    ADD_FAILURE() << c.name << ", pixel " << x << "," << y << ": " << std::hex << drawn
                                  << " where the RDP reads texel " << std::dec << s << "," << t;
                }
                exact += drawn == expected ? 1 : 0;
                total++;
            }
        }
        EXPECT_EQ(exact, total) << c.name << ": " << exact << " of " << total << " pixels exact";
    }
}

// ---- The three-point filter ----------------------------------------------------------

// The RDP's filter in integers: the 5-bit fractions of s and t pick the triangle of the
// nearer corner, t00 + (fs (t10 - t00) + ft (t01 - t00) + 16) >> 5 below the diagonal,
// t11 + ((32 - fs) (t01 - t11) + (32 - ft) (t10 - t11) + 16) >> 5 on and above it.
int32_t threePoint(int32_t t00, int32_t t10, int32_t t01, int32_t t11, int32_t fs, int32_t ft) {
    if (fs + ft < 32) {
        return t00 + ((fs * (t10 - t00) + ft * (t01 - t00) + 16) >> 5);
    }
    return t11 + (((32 - fs) * (t01 - t11) + (32 - ft) * (t10 - t11) + 16) >> 5);
}

struct FilterCase {
    const char* name;
    bool yuv;
};

constexpr uint8_t FmtYUV = 1;
constexpr uint32_t BilinearFilter = 2u << 12;
struct YUVTexels {
    uint8_t u, y0, v, y1;
};
// An 8 x 2 YUV texture: four pairs a row, the second row's in the other order.
constexpr YUVTexels YUVPairs[4] = {{128, 16, 128, 235}, {90, 81, 240, 145}, {54, 41, 34, 170}, {200, 119, 110, 60}};

// A bilinear texture rectangle whose coordinates step 13/32 texel a pixel in s and 7/32
// a row in t (every fraction on the RDP's 1/32 grid), into a 32-bit image, so that each
// filtered 8-bit channel shows. A YUV texture is filtered, not converted (the bi-lerp bits
// set), as its (U, V, Y) components.
TEST_F(TextureReference, ABilinearTextureIsFilteredInTheRDPsFiveFractionBitsAndItsRounding) {
    constexpr int32_t x0 = 6, y0 = 6, x1 = 58, y1 = 42, dsdx = 13, dtdy = 7, s0 = 5, t0 = 3; // 1/32 texels
    for (const FilterCase c : {FilterCase{"RGBA16 texels", false}, FilterCase{"YUV texels", true}}) {
        startFrame(Siz32);
        const uint32_t width = c.yuv ? 8 : TextureSize, rows = c.yuv ? 2 : TextureSize;
        // Channel i (r, g, b) of the texel at s, t, wrapped to the texture by the tile's masks.
        const auto channel = [&](int32_t s, int32_t t, uint32_t i) -> int32_t {
            const uint32_t ws = uint32_t(s) & (width - 1), wt = uint32_t(t) & (rows - 1);
            if (!c.yuv) {
                return int32_t(((texel(ws, wt) >> (11 - 5 * i)) & 31) << 3 | ((texel(ws, wt) >> (11 - 5 * i)) & 31) >> 2);
            }
            const YUVTexels p = YUVPairs[wt == 0 ? ws / 2 : 3 - ws / 2];
            return i == 0 ? p.u : (i == 1 ? p.v : ((ws & 1) == 0 ? p.y0 : p.y1));
        };
        if (c.yuv) {
            for (uint32_t t = 0; t < rows; t++) {
                for (uint32_t s = 0; s < width; s += 2) {
                    const YUVTexels p = YUVPairs[t == 0 ? s / 2 : 3 - s / 2];
                    const uint32_t at = TextureAddress + (t * width + s) * 2;
                    setWord16(at, uint16_t((p.u << 8) | p.y0));
                    setWord16(at + 2, uint16_t((p.v << 8) | p.y1));
                }
            }
            rdp().setOtherMode(OneCycle | NoDither | BiLerpBits | BilinearFilter, 0);
            rdp().setTextureImage(FmtYUV, Siz16, width, TextureAddress);
            rdp().setTile(7, FmtYUV, Siz16, uint16_t(width * 2 / 8), 0, 0, 0, 0, 0, 0, 0, 0);
            rdp().loadTile(7, 0, 0, uint16_t((width - 1) << 2), uint16_t((rows - 1) << 2));
            rdp().setTile(0, FmtYUV, Siz16, uint16_t(width * 2 / 8), 0, 0, 0, 0, 1, 3, 0, 0);
        } else {
            loadTexture(OneCycle | NoDither | BiLerpBits | BilinearFilter);
            rdp().setOtherMode(OneCycle | NoDither | BiLerpBits | BilinearFilter, 0);
            rdp().setTile(0, FmtRGBA, Siz16, TextureSize * 2 / 8, 0, 0, 0, 0, 4, 4, 0, 0);
        }
        rdp().setTileSize(0, 0, 0, uint16_t((width - 1) << 2), uint16_t((rows - 1) << 2));
        rdp().setCombine(combine(PassTexel0, PassTexel0));
        rdp().texRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4, 0, s0, t0, dsdx << 5, dtdy << 5, false);
        fullSync();
        uint32_t exact = 0, total = 0;
        // Every pixel, the first and last row and column too: the RDP takes each pixel's
        // coordinate at its upper-left corner and covers it whole.
        for (int32_t y = y0; y < y1; y++) {
            for (int32_t x = x0; x < x1; x++) {
                const int32_t s = s0 + dsdx * (x - x0), t = t0 + dtdy * (y - y0);
                const int32_t is = s >> 5, it = t >> 5, fs = s & 31, ft = t & 31;
                uint32_t expected = 0;
                for (uint32_t i = 0; i < 3; i++) {
                    const int32_t value = threePoint(channel(is, it, i), channel(is + 1, it, i), channel(is, it + 1, i),
                                                     channel(is + 1, it + 1, i), fs, ft);
                    expected = (expected << 8) | uint32_t(std::clamp(value, 0, 255));
                }
                const uint32_t drawn = pixel32(uint32_t(x), uint32_t(y)) >> 8;
                if (drawn != expected && total - exact < 4) {
                    ADD_FAILURE() << c.name << ", pixel " << x << "," << y << ": " << std::hex << drawn
                                  << " where the RDP filters " << expected;
                }
                exact += drawn == expected ? 1 : 0;
                total++;
            }
        }
        EXPECT_EQ(exact, total) << c.name << ": " << exact << " of " << total << " pixels exact ("
                                << 100.0 * exact / total << "%)";
    }
}

// The RDP's address of one axis in full, as its texture unit forms it from the 10.5
// coordinate: the tile's shift first; the clamp tests the shifted coordinate against the
// tile's lower-right bound in its 10.2 form (quarters) and, past it, reads the texel
// lr - ul of the bounds' whole parts with no fraction; below the upper-left corner it
// reads texel 0 with no fraction; otherwise the coordinate less the upper-left corner
// (10.2, fraction included) gives the texel and its fraction. The filter's second texel
// is the next one, before the mirror and the mask, which act on each texel alone.
struct AxisTexels {
    int32_t first, second, fraction;
};
struct AxisReads {
    AxisTexels rdp, held; // the RDP's texels; those the renderer holds (see below)
};
struct FullAddressCase {
    const char* name;
    uint8_t clampMirror; // bit 0 mirror, bit 1 clamp
    uint8_t mask, shift;
    uint16_t ul, lr; // quarters
    bool bilinear;
    int32_t start, step; // 1/32 texels: the first pixel's coordinate, the step a pixel
};

int32_t maskedTexel(const FullAddressCase& c, int32_t i) {
    if (c.mask != 0) {
        const int32_t period = 1 << c.mask;
        if ((c.clampMirror & 1) != 0 && (i & period) != 0) {
            i = ~i;
        }
        i &= period - 1;
    }
    return i;
}

AxisReads rdpAxis(const FullAddressCase& c, int32_t coordinate) {
    const int32_t shifted = c.shift == 0 ? coordinate
                                         : (c.shift < 11 ? coordinate >> c.shift : coordinate * (1 << (16 - c.shift)));
    const int32_t relative = shifted - (int32_t(c.ul) << 3);
    int32_t texelIndex = relative >> 5, fraction = relative & 31;
    if ((c.clampMirror & 2) != 0 || c.mask == 0) {
        if (relative < 0) {
            texelIndex = 0;
            fraction = 0;
        } else if ((shifted >> 3) >= int32_t(c.lr)) {
            texelIndex = (c.lr >> 2) - (c.ul >> 2);
            fraction = 0;
        }
    }
    // The renderer's bound: the tile's texture holds (lr - ul) / 4 + 1 texels where the
    // axis clamps (the quarters' difference, not that of the whole parts), at most the
    // mask's period; a texel past them reads the last one.
    int32_t held = 1 << 16;
    if ((c.clampMirror & 2) != 0 || c.mask == 0) {
        held = std::max((int32_t(c.lr) - int32_t(c.ul) + 4) / 4, 1);
    }
    if (c.mask != 0) {
        held = std::min(held, 1 << c.mask);
    }
    const auto read = [&](int32_t i) { return std::min(maskedTexel(c, i), held - 1); };
    return {{maskedTexel(c, texelIndex), maskedTexel(c, texelIndex + 1), fraction},
            {read(texelIndex), read(texelIndex + 1), fraction}};
}

// A texture rectangle over the test texture, into a 32-bit image so that a filtered
// channel shows whole, with coordinates from a few texels before the tile to a few past
// it, on tiles clamped at fractional bounds, mirrored with small masks and shifted.
TEST_F(TextureReference, AClampedMirroredOrShiftedTileReadsTheTexelsAndFractionsOfTheRDPsAddress) {
    constexpr int32_t x0 = 12, y0 = 4, size = 40;
    const auto widened = [](uint16_t value, uint32_t i) {
        const uint32_t c = (value >> (11 - 5 * i)) & 31;
        return int32_t((c << 3) | (c >> 2));
    };
    for (const FullAddressCase c : {
             FullAddressCase{"clamped to 2.75..13.25, 1:1", 2, 0, 0, 11, 53, false, -4 * 32, 32},
             FullAddressCase{"clamped to 2.25..13.5, 1:1 from a quarter", 2, 0, 0, 9, 54, false, -4 * 32 + 8, 32},
             FullAddressCase{"clamped to 2.5..13.75, bilinear", 2, 0, 0, 10, 55, true, -4 * 32 + 5, 19},
             FullAddressCase{"clamped to 2..13, bilinear", 2, 0, 0, 8, 52, true, -4 * 32 + 5, 19},
             FullAddressCase{"mirrored with mask 2, clamped, bilinear", 3, 2, 0, 0, 60, true, -4 * 32 + 3, 19},
             FullAddressCase{"mirrored with mask 2, clamped to 2..13, bilinear", 3, 2, 0, 8, 52, true, -4 * 32 + 3, 19},
             FullAddressCase{"mirrored with mask 2, clamped, shifted right 1", 3, 2, 1, 0, 30, true, -4 * 32 + 3, 27},
             FullAddressCase{"clamped to 2..13, shifted left 1", 2, 0, 15, 8, 52, true, -2 * 32 + 3, 11}}) {
        startFrame(Siz32);
        const uint32_t filter = c.bilinear ? BilinearFilter : 0;
        loadTexture(OneCycle | NoDither | BiLerpBits | filter);
        rdp().setOtherMode(OneCycle | NoDither | BiLerpBits | filter, 0);
        rdp().setTile(0, FmtRGBA, Siz16, TextureSize * 2 / 8, 0, 0, c.clampMirror, c.clampMirror, c.mask, c.mask,
                      c.shift, c.shift);
        rdp().setTileSize(0, c.ul, c.ul, c.lr, c.lr);
        rdp().setCombine(combine(PassTexel0, PassTexel0));
        rdp().texRect(x0 * 4, y0 * 4, (x0 + size) * 4, (y0 + size) * 4, 0, int16_t(c.start), int16_t(c.start),
                      c.step << 5, c.step << 5, false);
        fullSync();
        uint32_t exact = 0, total = 0, rdpExact = 0;
        for (int32_t y = y0; y < y0 + size; y++) {
            for (int32_t x = x0; x < x0 + size; x++) {
                const AxisReads sReads = rdpAxis(c, c.start + c.step * (x - x0));
                const AxisReads tReads = rdpAxis(c, c.start + c.step * (y - y0));
                const auto filtered = [&](const AxisTexels& s, const AxisTexels& t) {
                    uint32_t value = 0;
                    for (uint32_t i = 0; i < 3; i++) {
                        const auto at = [&](int32_t ss, int32_t tt) {
                            return widened(texel(uint32_t(ss), uint32_t(tt)), i);
                        };
                        const int32_t v = c.bilinear ? threePoint(at(s.first, t.first), at(s.second, t.first),
                                                                  at(s.first, t.second), at(s.second, t.second),
                                                                  s.fraction, t.fraction)
                                                     : at(s.first, t.first);
                        value = (value << 8) | uint32_t(std::clamp(v, 0, 255));
                    }
                    return value;
                };
                const AxisTexels& s = sReads.held;
                const AxisTexels& t = tReads.held;
                const uint32_t expected = filtered(s, t);
                const uint32_t drawn = pixel32(uint32_t(x), uint32_t(y)) >> 8;
                if (drawn != expected && total - exact < 4) {
                    ADD_FAILURE() << c.name << ", pixel " << x << "," << y << ": " << std::hex << drawn
                                  << " where the RDP reads " << expected << std::dec << " (texels " << s.first << "/"
                                  << s.second << " +" << s.fraction << ", " << t.first << "/" << t.second << " +"
                                  << t.fraction << ")";
                }
                exact += drawn == expected ? 1 : 0;
                rdpExact += drawn == filtered(sReads.rdp, tReads.rdp) ? 1 : 0;
                total++;
            }
        }
        std::printf("address, %s: %u of %u pixels exact to the bound (%u to the RDP)\n", c.name,
                    exact, total, rdpExact);
        EXPECT_EQ(exact, total) << c.name;
    }
}

// YUV filtered and then converted, as a game draws a YUV picture bilinear: two cycles,
// the first filtering (its bi-lerp bit set), the second converting the first's filtered
// texel (CONVERT_ONE, its bi-lerp bit clear); the combiner's first cycle finishes the
// conversion with (TEXEL1 - K4) x K5 + TEXEL1. The filter works on U, V and Y as they
// are; the conversion takes u = U - 128, v = V - 128 of the filtered texel.
TEST_F(TextureReference, AYUVTextureFilteredThenConvertedInTheSecondCycleGivesTheConvertedFilteredTexel) {
    constexpr int32_t x0 = 6, y0 = 6, x1 = 58, y1 = 42, dsdx = 13, dtdy = 7, s0 = 5, t0 = 3; // 1/32 texels
    constexpr int32_t k[6] = {175, -43, -89, 222, 114, 42};
    constexpr uint32_t width = 8, rows = 2;
    constexpr uint32_t ConvertOneBit = 1u << 9, BiLerpFirstCycle = 1u << 11;
    constexpr uint32_t K4 = 7, K5 = 15;
    startFrame(Siz32);
    for (uint32_t t = 0; t < rows; t++) {
        for (uint32_t s = 0; s < width; s += 2) {
            const YUVTexels p = YUVPairs[t == 0 ? s / 2 : 3 - s / 2];
            const uint32_t at = TextureAddress + (t * width + s) * 2;
            setWord16(at, uint16_t((p.u << 8) | p.y0));
            setWord16(at + 2, uint16_t((p.v << 8) | p.y1));
        }
    }
    const uint32_t high = TwoCycle | NoDither | BiLerpFirstCycle | ConvertOneBit | BilinearFilter;
    rdp().setOtherMode(high, 0);
    rdp().setTextureImage(FmtYUV, Siz16, width, TextureAddress);
    rdp().setTile(7, FmtYUV, Siz16, uint16_t(width * 2 / 8), 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(7, 0, 0, uint16_t((width - 1) << 2), uint16_t((rows - 1) << 2));
    rdp().setTile(0, FmtYUV, Siz16, uint16_t(width * 2 / 8), 0, 0, 0, 0, 1, 3, 0, 0);
    rdp().setTileSize(0, 0, 0, uint16_t((width - 1) << 2), uint16_t((rows - 1) << 2));
    rdp().setConvert(k[0] & 0x1FF, k[1] & 0x1FF, k[2] & 0x1FF, k[3] & 0x1FF, k[4] & 0x1FF, k[5] & 0x1FF);
    constexpr CombineCycle finish = {Texel1, K4, K5, Texel1, AlphaZero, AlphaZero, AlphaZero, AlphaOne};
    rdp().setCombine(combine(finish, PassCombined));
    rdp().texRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4, 0, s0, t0, dsdx << 5, dtdy << 5, false);
    fullSync();
    const auto component = [&](int32_t s, int32_t t, uint32_t i) -> int32_t {
        const uint32_t ws = uint32_t(s) & (width - 1), wt = uint32_t(t) & (rows - 1);
        const YUVTexels p = YUVPairs[wt == 0 ? ws / 2 : 3 - ws / 2];
        return i == 0 ? p.u : (i == 1 ? p.v : ((ws & 1) == 0 ? p.y0 : p.y1));
    };
    const auto product = [](int32_t constant, int32_t value) { return (2 * constant + 1) * value; };
    uint32_t exact = 0, total = 0;
    for (int32_t y = y0; y < y1; y++) {
        for (int32_t x = x0; x < x1; x++) {
            const int32_t s = s0 + dsdx * (x - x0), t = t0 + dtdy * (y - y0);
            const int32_t is = s >> 5, it = t >> 5, fs = s & 31, ft = t & 31;
            int32_t yuv[3];
            for (uint32_t i = 0; i < 3; i++) {
                yuv[i] = threePoint(component(is, it, i), component(is + 1, it, i), component(is, it + 1, i),
                                    component(is + 1, it + 1, i), fs, ft);
            }
            const int32_t u = yuv[0] - 128, v = yuv[1] - 128, luma = yuv[2];
            const int32_t rgb[3] = {luma + ((product(k[0], v) + 128) >> 8),
                                    luma + ((product(k[1], u) + product(k[2], v) + 128) >> 8),
                                    luma + ((product(k[3], u) + 128) >> 8)};
            uint32_t expected = 0;
            for (uint32_t i = 0; i < 3; i++) {
                // Nine bits, as the combiner reads them: 0x180-0x1FF negative, 0x100-0x17F past 255.
                const int32_t bits = rgb[i] & 0x1FF, converted = bits >= 0x180 ? bits - 0x200 : bits;
                expected = (expected << 8) | uint32_t(nineBitClamp(combineStep(converted, k[4], k[5], converted)));
            }
            const uint32_t drawn = pixel32(uint32_t(x), uint32_t(y)) >> 8;
            if (drawn != expected && total - exact < 4) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << drawn << " where the RDP gives "
                              << expected;
            }
            exact += drawn == expected ? 1 : 0;
            total++;
        }
    }
    std::printf("YUV filtered then converted: %u of %u pixels exact\n", exact, total);
    EXPECT_EQ(exact, total);
}

// ---- Level of detail -----------------------------------------------------------------

// The receding plane (planeT), drawn as two raw triangles with perspective: the LOD
// shrinks from row to row and every pixel of a row has its row's.

// A coordinate within interpolation's error of a 1/32-texel boundary: which side of it
// the GPU lands on is not the test's matter.
bool nearTruncation(double texels) {
    const double units = texels * 32.0;
    return std::abs(units - std::round(units)) < 0.02;
}

struct FractionCase {
    const char* name;
    Vexo::test::LODDetail detail;
    uint32_t levels; // the draw's levels past the first (the last level's number)
    double topT, farW;
    CombineCycle fractionOut;
    uint32_t env;
};

// The LOD fraction the RDP gives the row at `y` (native rows, fractional between them)
// with its neighbour row `step` native rows below, as the first cycle writes it out, or
// -1 where a coordinate lies within interpolation's error of a truncation edge.
int32_t expectedFraction(const FractionCase& c, double y, double step = 1.0, bool evenNearAnEdge = false) {
    const double here = planeT(y, c.topT, c.farW), below = planeT(y + step, c.topT, c.farW);
    if (!evenNearAnEdge && (nearTruncation(here) || nearTruncation(below))) {
        return -1;
    }
    const int32_t lod = Vexo::test::neighbourLOD(here, below);
    const int32_t fraction = Vexo::test::lodRule(lod, c.levels, c.detail, 0).fraction;
    const auto input = [&](uint32_t slot) { return slot == OneA ? 256 : (slot == Env ? 128 : 0); };
    const CombineCycle& f = c.fractionOut;
    return nineBitClamp(combineStep(input(f.a), input(f.b), fraction, input(f.d)));
}

constexpr CombineCycle FractionAsItIs = {OneA, ZeroB, LODFractionC, ZeroD, AlphaZero, AlphaZero, AlphaZero, AlphaOne};
constexpr CombineCycle FractionHalvedAboutMiddle = {OneA,      Env,       LODFractionC, Env,
                                                    AlphaZero, AlphaZero, AlphaZero,    AlphaOne};
// Rows from beyond the last level (distant) down to magnified ones. The first cycle
// writes the fraction out: as it is (one x fraction), or as 128 + fraction / 2 where
// sharpen makes it negative.
constexpr FractionCase FractionCases[] = {
    {"mipmapped, three levels", Vexo::test::LODDetail::None, 2, 97.3, 5.7, FractionAsItIs, 0},
    {"sharpened, two levels", Vexo::test::LODDetail::Sharpen, 1, 39.7, 5.7, FractionHalvedAboutMiddle, 0x80808080u},
};

class LODReference : public TextureReference {
protected:
    void TearDown() override {
        // The queue's frame-drawing objects and the shared targets go before the device
        // and before the worker and pipelines they were recorded with.
        state.reset();
        queue.reset();
        shared.reset();
        tileUploader.reset();
        upscaledWorker.reset();
        TextureReference::TearDown();
    }

    // The receding plane of `c` with its levels, each a 4 x 4 texture: only the fraction
    // is read.
    void drawFractionPlane(const FractionCase& c) {
        constexpr uint32_t LevelSize = 4;
        startFrame(Siz32);
        const uint32_t mode = TwoCycle | NoDither | BiLerpBits | Perspective | TextureLOD | (uint32_t(c.detail) << 17);
        rdp().setOtherMode(mode, 0);
        for (uint32_t i = 0; i < LevelSize * LevelSize; i++) {
            setWord16(TextureAddress + i * 2, rgba5551(31, 31, 31));
        }
        rdp().setTextureImage(FmtRGBA, Siz16, LevelSize, TextureAddress);
        rdp().setTile(7, FmtRGBA, Siz16, LevelSize * 2 / 8, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp().loadTile(7, 0, 0, (LevelSize - 1) << 2, (LevelSize - 1) << 2);
        for (uint32_t k = 0; k <= c.levels; k++) {
            rdp().setTile(uint8_t(k), FmtRGBA, Siz16, LevelSize * 2 / 8, 0, 0, 2, 2, 0, 0, uint8_t(k), uint8_t(k));
            rdp().setTileSize(uint8_t(k), 0, 0, (LevelSize - 1) << 2, (LevelSize - 1) << 2);
        }
        rdp().setCombine(combine(c.fractionOut, PassCombined));
        rdp().setEnvColor(c.env);
        rdp().setPrimColor(0, 0, 0xFFFFFFFF);
        drawRecedingPlane(c.topT, c.farW, c.levels);
        fullSync();
    }

    // The frame just handed over drawn again by the workload queue, as its thread draws
    // frames for the screen, at `scale` times the native size; returns the red channel of
    // the resolved colour target, row by row.
    std::vector<uint8_t> redrawnRed(float scale, uint32_t& width, uint32_t& height) {
        if (shared == nullptr) {
            pravik::RenderDevice* device = gpu->device;
            upscaledWorker = std::make_unique<Vexo::RenderWorker>(device, "Workload Graphics",
                                                                  pravik::RenderCommandListType::DIRECT);
            tileUploader = std::make_unique<Vexo::BufferUploader>(device);
            shared = std::make_unique<Vexo::SharedResources>();
            pravik::RenderMultisampling multisampling;
            multisampling.sampleCount = 4;
            shared->renderTargetManager.setMultisampling(multisampling);
            queue->links.tileUploader = tileUploader.get();
            queue->links.worker = upscaledWorker.get();
            queue->links.sharedResources = shared.get();
            queue->links.textureCache = textureCache.get();
        }
        queue->frameMatchings[0].workloadIndices = {uint32_t(state->lastWorkloadIndex)};
        parameters.aspectRatioSource = parameters.aspectRatioTarget = float(Width) / float(Height);
        parameters.resolutionScale = {scale, scale};
        Vexo::DrawFrameArguments arguments;
        arguments.currentMatching = &queue->frameMatchings[0];
        arguments.previousMatching = &queue->frameMatchings[1];
        arguments.parameters = &parameters;
        queue->drawFrame(arguments);
        const Vexo::RenderTargetKey key(ColorAddress, Width, Siz32, Vexo::RenderTarget::UsageColor);
        Vexo::RenderTarget* target = shared->renderTargetManager.get(key);
        width = target->width;
        height = target->height;
        pravik::RenderCommandList& list = *upscaledWorker->commandList;
        list.begin();
        target->resolveTarget(upscaledWorker.get(), library.get());
        list.end();
        upscaledWorker->execute();
        upscaledWorker->wait();
        const std::vector<uint8_t> texels = gpu->readBack(*target->getResolvedTexture(), width, height, 4);
        std::vector<uint8_t> red(size_t(width) * height);
        for (size_t i = 0; i < red.size(); i++) {
            red[i] = texels[i * 4];
        }
        return red;
    }

    // Every case's plane drawn again at twice the native size; each target row checked
    // against the RDP's fraction at its native position with the neighbour row
    // `neighbourStep` native rows below. The renderer samples target row r at native row
    // r / 2 (its vertices lie half a target pixel down and right). Returns the rows checked.
    uint32_t checkTargetRowsAtTwiceTheNativeSize(double neighbourStep) {
        constexpr uint32_t Scale = 2;
        uint32_t checkedRows = 0;
        for (const FractionCase& c : FractionCases) {
            drawFractionPlane(c);
            uint32_t width = 0, height = 0;
            const std::vector<uint8_t> red = redrawnRed(float(Scale), width, height);
            EXPECT_EQ(width, Width * Scale);
            EXPECT_EQ(height, Height * Scale);
            if (width != Width * Scale || height != Height * Scale) {
                return checkedRows;
            }
            for (uint32_t row = (Top + 1) * Scale; row < (Bottom - 1) * Scale; row++) {
                const int32_t expected = expectedFraction(c, double(row) / Scale, neighbourStep);
                if (expected < 0) {
                    continue;
                }
                checkedRows++;
                uint32_t wrong = 0;
                for (uint32_t x = (Left + 1) * Scale; x < (Right - 1) * Scale; x++) {
                    wrong += red[size_t(row) * width + x] != uint32_t(expected) ? 1 : 0;
                }
                EXPECT_EQ(wrong, 0u) << c.name << ": target row " << row << " shows "
                                     << uint32_t(red[size_t(row) * width + (Left + 2) * Scale]) << " for " << expected;
            }
        }
        return checkedRows;
    }

    std::unique_ptr<Vexo::RenderWorker> upscaledWorker;
    std::unique_ptr<Vexo::BufferUploader> tileUploader;
    std::unique_ptr<Vexo::SharedResources> shared;
    Vexo::WorkloadParameters parameters;
};

// The LOD fraction itself on every row, written back into RDRAM.
TEST_F(LODReference, TheLODFractionOfEachRowIsTheRDPsFromItsTruncatedCoordinatesUpToTheLastLevel) {
    uint32_t checkedRows = 0;
    for (const FractionCase& c : FractionCases) {
        drawFractionPlane(c);
        for (int32_t y = Top + 1; y < Bottom - 1; y++) {
            const int32_t expected = expectedFraction(c, y);
            if (expected < 0) {
                continue;
            }
            checkedRows++;
            uint32_t wrong = 0;
            for (int32_t x = Left + 1; x < Right - 1; x++) {
                wrong += (pixel32(uint32_t(x), uint32_t(y)) >> 24) != uint32_t(expected) ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0u) << c.name << ": row " << y << " shows " << (pixel32(Left + 2, uint32_t(y)) >> 24)
                                 << " for " << expected;
        }
    }
    // Rows near a truncation edge are left out; most rows must remain.
    EXPECT_GT(checkedRows, 60u);
}

// Where a coordinate lies within interpolation's error of a 1/32-texel edge, the float
// coordinates here may land on its other side (the RDP's own perspective divide is not
// reproduced), and the LOD moves by one unit: sharpen's fraction then wraps by 256 on a
// magnified row's edge. The bound: only such rows differ (here two of the sharpened
// plane's 38, 5% of its pixels; a game's frames have far fewer such rows).
TEST_F(LODReference, NearATruncationEdgeTheFractionDiffersOnlyOnAFewPixels) {
    for (const FractionCase& c : FractionCases) {
        drawFractionPlane(c);
        uint32_t wrong = 0, total = 0;
        for (int32_t y = Top + 1; y < Bottom - 1; y++) {
            const int32_t expected = expectedFraction(c, y, 1.0, true);
            const bool nearAnEdge = expectedFraction(c, y) < 0;
            for (int32_t x = Left + 1; x < Right - 1; x++) {
                const bool same = (pixel32(uint32_t(x), uint32_t(y)) >> 24) == uint32_t(expected);
                EXPECT_TRUE(same || nearAnEdge) << c.name << ": row " << y << ", pixel " << x;
                wrong += same ? 0 : 1;
                total++;
            }
        }
        std::printf("%s: %u of %u pixels exact (%.2f%%)\n", c.name, total - wrong, total, 100.0 * (total - wrong) / total);
    }
}

// At twice the native size the LOD still spans one native pixel, as on the console: the
// even rows have the fraction of the RDP's rows and the odd ones that of a row half-way
// to the next.
TEST_F(LODReference, AtTwiceTheNativeSizeEachTargetRowHasTheFractionOfItsNativePosition) {
    EXPECT_GT(checkTargetRowsAtTwiceTheNativeSize(1.0), 120u);
}

// With "Scale LOD" the texture detail follows the output resolution: the neighbours are
// target pixels, half a native row apart, so each target row has the RDP's fraction for
// coordinates stepped per target pixel.
TEST_F(LODReference, WithScaleLODAtTwiceTheNativeSizeEachTargetRowHasTheFractionOfTargetPixelSteps) {
    enhancement.scaleLOD = true;
    EXPECT_GT(checkTargetRowsAtTwiceTheNativeSize(0.5), 120u);
}

} // namespace
} // namespace rdp_reference_texture_device_test
