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

// The first and the one-past-last pixel of each row and column are left out (classify).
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
                        if (ex == Expect::LeftOut || ey == Expect::LeftOut) {
                            continue;
                        }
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
int32_t expectedFraction(const FractionCase& c, double y, double step = 1.0) {
    const double here = planeT(y, c.topT, c.farW), below = planeT(y + step, c.topT, c.farW);
    if (nearTruncation(here) || nearTruncation(below)) {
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
