// The RDP's scissor, fill and texture rectangles and raw triangles as they reach the
// workload: the quad and its texture coordinates, the draw call's rectangle, the
// framebuffer pair's projections and areas, the port's overscan and width drops,
// its traces, and the HUD anchors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "../support/rdp_fixture.h"
#include "qev/hud/hud_classifier.h"
#include "qev/hud/hud_state.h"
#include "qev/hud/port_hud_placement.h"
#include "renderer/common/configuration.h"
#include "renderer/workloads/workload.h"
#include "scoped_env.h"

namespace rdp_rectangles_test {
namespace {

using Vexo::DrawAttribute;
using Vexo::FixedRect;
using Vexo::float2;
using Vexo::float4;

constexpr uint32_t ColorAddress = 0x100000;
constexpr uint32_t DepthAddress = 0x180000;
constexpr uint32_t OneCycle = 0;
constexpr uint32_t CopyCycle = 2u << 20;
constexpr uint32_t FillCycle = 3u << 20;
constexpr uint32_t Black = 0x00010001;
constexpr int16_t One = 1 << 10; // 1.0 in 5.10

bool marked(const Vexo::State& state, DrawAttribute attribute) {
    return (state.dirtyAttributes & (1u << static_cast<uint32_t>(attribute))) != 0;
}

class RDPRectangles : public test::RDPFixture {
protected:
    RDPRectangles() {
        enhancements.fixRectLR = false; // edges stay where they are given, unless a test says
        state.core.enhancementConfig = &enhancements;
        rdp().setColorImage(0, 2, 320, ColorAddress);
        rdp().setDepthImage(DepthAddress);
        rdp().setScissor(0, 0, 0, 1280, 960);
        qev::install_hud_placement();
        qev::hud_set_racing(0);
        qev::hud_set_game_state(0);
    }
    ~RDPRectangles() override {
        qev::hud_set_racing(0);
        qev::hud_set_game_state(0);
        Vexo::installHudPlacement(nullptr);
    }

    void cycle(uint32_t high, uint32_t low = 0) { rdp().setOtherMode(high, low); }
    Vexo::FramebufferPair& pair() { return workload().fbPairs[workload().currentFramebufferPairIndex()]; }
    size_t quads() { return workload().rawTrianglePositions.size() / 6; }
    float2 texcoord(size_t index) { return workload().rawTriangleTexcoords[index]; }

    Vexo::EnhancementConfiguration enhancements;
};

TEST_F(RDPRectangles, AFillRectangleIsOneDrawCallOfAQuad) {
    cycle(FillCycle);
    rdp().setFillColor(0xFFFFFFFF);
    rdp().fillRect(0, 0, 319 * 4, 239 * 4);

    // Fill cycles make the lower-right edge inclusive: 319.75, 239.75.
    EXPECT_EQ(state.drawCall.rect, FixedRect(0, 0, 1279, 959));
    EXPECT_EQ(state.drawCall.triangleCount, 2u);
    EXPECT_EQ(state.drawCall.minWorldIndex, 0);
    EXPECT_EQ(state.drawCall.maxWorldIndex, 0);
    EXPECT_EQ(workload().rawTrianglePositions,
              (std::vector<float4>{{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1},
                                   {-1, -1, 0, 1}}));
    EXPECT_EQ(workload().rawTriangleColors, std::vector<float4>(6));
    EXPECT_EQ(workload().rawTriangleTexcoords, std::vector<float2>(6));
    ASSERT_EQ(workload().fbPairCount, 1u);
    EXPECT_EQ(pair().colorImage.address, ColorAddress);
    ASSERT_EQ(pair().projections.size(), 1u);
    EXPECT_EQ(pair().projections[0].type, Vexo::ProjectionType::Rectangle);
    EXPECT_EQ(pair().scissorRect, FixedRect(0, 0, 1280, 960));
    EXPECT_EQ(pair().drawColorRect, FixedRect(0, 0, 1279, 959));
    EXPECT_TRUE(pair().drawDepthRect.isEmpty()); // no depth update

    // The next rectangle closes the first into the same projection.
    cycle(FillCycle, 0x20);
    rdp().fillRect(400, 400, 500, 500);
    ASSERT_EQ(pair().projections.size(), 1u);
    EXPECT_EQ(pair().projections[0].drawCalls.size(), 1u);
    EXPECT_EQ(pair().drawDepthRect, FixedRect(400, 400, 503, 503));
    EXPECT_EQ(quads(), 2u);

    // Inverted rectangles draw nothing.
    rdp().fillRect(500, 400, 400, 500);
    rdp().fillRect(400, 500, 500, 400);
    EXPECT_EQ(quads(), 2u);
    EXPECT_EQ(state.drawCall.rect, FixedRect(400, 400, 503, 503));
}

TEST_F(RDPRectangles, BlackFillStripsAtTheScissorEdgesAreDropped) {
    // Scissor 320 x 240 pixels: a strip reaches at most a tenth (128, 96 quarter pixels)
    // in from the edge it touches.
    struct Case {
        const char* what;
        uint32_t high;
        uint32_t fill;
        FixedRect rect; // as given; fill cycles make the lower-right edge | 3
        bool drawn;
    };
    const Case cases[] = {
        {"left 8 %, full height", FillCycle, Black, FixedRect(0, 0, 100, 956), false},
        {"left 12 %, full height", FillCycle, Black, FixedRect(0, 0, 152, 956), true},
        {"left strip ending on the threshold", FillCycle, Black, FixedRect(0, 0, 124, 956), false}, // 127
        {"left strip one pixel past it", FillCycle, Black, FixedRect(0, 0, 128, 956), true},      // 131
        {"left strip not touching the edge", FillCycle, Black, FixedRect(4, 0, 100, 956), true},
        {"right strip from the threshold", FillCycle, Black, FixedRect(1152, 0, 1280, 956), false},
        {"right strip from a pixel before it", FillCycle, Black, FixedRect(1148, 0, 1280, 956), true},
        {"right strip short of the edge", FillCycle, Black, FixedRect(1152, 0, 1276, 956), true},
        {"top strip to the threshold", FillCycle, Black, FixedRect(0, 0, 1276, 92), false}, // 95
        {"top strip a pixel past it", FillCycle, Black, FixedRect(0, 0, 1276, 96), true},    // 99
        {"bottom strip from the threshold", FillCycle, Black, FixedRect(0, 864, 1276, 960), false},
        {"bottom strip from a pixel before it", FillCycle, Black, FixedRect(0, 860, 1276, 960), true},
        {"only the low half of the fill word counts", FillCycle, 0xFFFF0001, FixedRect(0, 0, 100, 956), false},
        {"another colour", FillCycle, 0x00010003, FixedRect(0, 0, 100, 956), true},
        {"one-cycle mode", OneCycle, Black, FixedRect(0, 0, 100, 956), true},
    };
    for (const Case& c : cases) {
        cycle(c.high);
        rdp().setFillColor(c.fill);
        const size_t before = quads();
        rdp().fillRect(c.rect.ulx, c.rect.uly, c.rect.lrx, c.rect.lry);
        EXPECT_EQ(quads() - before, c.drawn ? 1u : 0u) << c.what;
    }

    // Without a scissor nothing is a strip.
    rdp().scissorStack[rdp().scissorDepth - 1] = FixedRect();
    cycle(FillCycle);
    rdp().setFillColor(Black);
    const size_t before = quads();
    rdp().fillRect(0, 0, 100, 956);
    EXPECT_EQ(quads() - before, 1u);
}

TEST_F(RDPRectangles, SplitScreenDividersOfFillCyclesWidenToTheFrame) {
    rdp().setFillColor(Black);
    cycle(FillCycle);
    rdp().fillRect(88, 64, 1190, 68); // a horizontal divider from pixel 22 to 297
    EXPECT_EQ(state.drawCall.rect, FixedRect(0, 64, 1279, 71));
    rdp().fillRect(640, 64, 644, 895); // a vertical one from line 16 to 223
    EXPECT_EQ(state.drawCall.rect, FixedRect(640, 0, 647, 959));
    // Only fill cycles.
    cycle(CopyCycle);
    rdp().fillRect(88, 64, 1190, 68);
    EXPECT_EQ(state.drawCall.rect, FixedRect(88, 64, 1191, 71));
}

TEST_F(RDPRectangles, TextureRectanglesCarryTheirTexelSteps) {
    cycle(OneCycle);
    // (10, 10) to (50, 30) pixels from texel (0, 0), one texel per pixel.
    rdp().texRect(40, 40, 200, 120, 3, 0, 0, One, One, false);
    EXPECT_EQ(state.drawCall.textureOn, 1);
    EXPECT_EQ(state.drawCall.textureTile, 3);
    EXPECT_EQ(state.drawCall.textureLevels, 1);
    EXPECT_EQ(state.drawCall.rectDsdx, One);
    EXPECT_EQ(workload().rawTriangleTexcoords,
              (std::vector<float2>{{0, 0}, {40, 0}, {0, 20}, {40, 20}, {40, 0}, {0, 20}}));

    // Flipped, t runs along x and s along y.
    workload().rawTriangleTexcoords.clear();
    rdp().texRect(40, 40, 200, 120, 3, 0, 0, One, One, true);
    EXPECT_EQ(workload().rawTriangleTexcoords,
              (std::vector<float2>{{0, 0}, {0, 40}, {20, 0}, {20, 40}, {0, 40}, {20, 0}}));

    // Starting inside a pixel moves t by dtdy / 32 texels; s and t start at 10.5 values.
    workload().rawTriangleTexcoords.clear();
    rdp().texRect(40, 42, 200, 122, 3, 64, -32, One, One, false);
    EXPECT_EQ(texcoord(0), (float2{2.0f, 0.0f}));
    EXPECT_EQ(texcoord(3), (float2{42.0f, 20.0f}));

    // Half a texel per pixel, backwards in t.
    workload().rawTriangleTexcoords.clear();
    rdp().texRect(40, 40, 200, 120, 3, 0, 640, One / 2, -One, false);
    EXPECT_EQ(texcoord(3), (float2{20.0f, 0.0f}));
}

TEST_F(RDPRectangles, CopyModeStepsFourTexelsPerPixel) {
    cycle(CopyCycle);
    rdp().texRect(41, 42, 196, 116, 0, 0, 0, 0x1000, One, false);
    EXPECT_EQ(state.drawCall.rectDsdx, 0x0400); // 4.0 becomes 1.0
    EXPECT_EQ(state.drawCall.rect, FixedRect(40, 40, 199, 119));
    EXPECT_EQ(texcoord(3), (float2{40.0f, 20.0f}));
    // A negative step keeps its sign.
    rdp().texRect(40, 40, 196, 116, 0, 0, 0, static_cast<int16_t>(-0x1000), One, false);
    EXPECT_EQ(state.drawCall.rectDsdx, 0xFC00);

    // A change of tile marks the texture state, so the draw call takes new tile
    // records (copy cycles sample one); the same tile again does not.
    const size_t tiles = workload().drawTiles.size();
    rdp().texRect(40, 40, 196, 116, 0, 0, 0, 0x1000, One, false);
    EXPECT_EQ(workload().drawTiles.size(), tiles);
    rdp().texRect(40, 40, 196, 116, 4, 0, 0, 0x1000, One, false);
    EXPECT_EQ(workload().drawTiles.size(), tiles + 1);
}

TEST_F(RDPRectangles, TileBoundsCoverWhatTheScissorLetsThrough) {
    cycle(CopyCycle); // copy cycles sample one tile
    const auto tile = [this]() -> Vexo::DrawTile& { return workload().drawTiles[state.drawCall.tileIndex]; };
    rdp().texRect(40, 40, 196, 116, 0, 0, 0, 0x1000, One, false);
    ASSERT_EQ(state.drawCall.tileCount, 1u);
    EXPECT_EQ(tile().minTexcoord[0], 0);
    EXPECT_EQ(tile().minTexcoord[1], 0);
    EXPECT_EQ(tile().maxTexcoord[0], 40);
    EXPECT_EQ(tile().maxTexcoord[1], 20);

    // Cut at pixel 30 by the scissor: only 20 texels across are sampled. (Another
    // tile, so that the draw call has fresh tile records.)
    rdp().setScissor(0, 0, 0, 120, 960);
    rdp().texRect(40, 40, 196, 116, 1, 0, 0, 0x1000, One, false);
    EXPECT_EQ(tile().minTexcoord[0], 0);
    EXPECT_EQ(tile().maxTexcoord[0], 20);
    EXPECT_EQ(tile().maxTexcoord[1], 20);

    // Flipped, the cut runs along t.
    rdp().texRect(40, 40, 196, 116, 3, 0, 0, 0x1000, One, true);
    EXPECT_EQ(tile().maxTexcoord[0], 20);
    EXPECT_EQ(tile().maxTexcoord[1], 20);

    // Outside the scissor: the bounds stay as they were.
    rdp().setScissor(0, 400, 400, 800, 800);
    rdp().texRect(40, 40, 196, 116, 2, 0, 0, 0x1000, One, false);
    EXPECT_EQ(tile().minTexcoord[0], 0x7FFFFFFF);
    EXPECT_EQ(tile().maxTexcoord[0], static_cast<int32_t>(0x80000000));

    // Fractions round outward; values past int32 and NaN are bounded.
    rdp().extendTileBounds(-1.5f, 2.25f);
    EXPECT_EQ(tile().minTexcoord[0], -1);
    EXPECT_EQ(tile().maxTexcoord[1], 3);
    rdp().extendTileBounds(1e20f, -1e20f);
    EXPECT_EQ(tile().maxTexcoord[0], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(tile().minTexcoord[1], std::numeric_limits<int32_t>::min());
    rdp().extendTileBounds(std::nanf(""), 0.0f);
    EXPECT_EQ(tile().minTexcoord[0], -1);
}

TEST_F(RDPRectangles, TileBoundsTruncateLowAndRoundUpHighAtEveryMagnitude) {
    // Against rounding in double precision and clamping to int32: signed zeros,
    // fractions either side of zero, the last floats with a fraction, the floats
    // around 2^31 on both sides, and the infinities.
    cycle(CopyCycle);
    rdp().texRect(40, 40, 196, 116, 0, 0, 0, 0x1000, One, false);
    ASSERT_EQ(state.drawCall.tileCount, 1u);
    Vexo::DrawTile& tile = workload().drawTiles[state.drawCall.tileIndex];
    const auto bounded = [](double value) {
        return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0f,           -0.0f,          0.25f,          -0.25f,          0.9999999f,
                           -0.9999999f,    1.0f,           -1.0f,          8388607.5f,      -8388607.5f,
                           16777216.0f,    2147483520.0f,  -2147483520.0f, 2147483648.0f,   -2147483648.0f,
                           2147483904.0f,  -2147483904.0f, 1e-45f,         -1e-45f,         infinity,
                           -infinity,      std::numeric_limits<float>::max()};
    for (const float value : cases) {
        SCOPED_TRACE(value);
        tile.minTexcoord[0] = tile.minTexcoord[1] = std::numeric_limits<int32_t>::max();
        tile.maxTexcoord[0] = tile.maxTexcoord[1] = std::numeric_limits<int32_t>::min();
        rdp().extendTileBounds(value, value, value, value);
        EXPECT_EQ(tile.minTexcoord[0], bounded(std::trunc(double{value})));
        EXPECT_EQ(tile.minTexcoord[1], bounded(std::trunc(double{value})));
        EXPECT_EQ(tile.maxTexcoord[0], bounded(std::ceil(double{value})));
        EXPECT_EQ(tile.maxTexcoord[1], bounded(std::ceil(double{value})));
    }
}

TEST_F(RDPRectangles, ScissorsAreAlignedAndClampedRectanglesOnlyAligned) {
    Vexo::AlignRecord align;
    align.originRight = 1024; // the right edge of the 320-pixel image: + 1280
    align.ulxOffset = -8;
    align.minX = 0;
    align.maxY = 800;
    rdp().setScissorAligned(2, 4, 8, 0, 900, align);
    EXPECT_EQ(rdp().currentScissor(), FixedRect(0, 8, 1280, 800)); // -4 is not above minX; 900 above maxY
    EXPECT_EQ(rdp().currentScissorMode(), 2);
    EXPECT_EQ(rdp().currentScissorOriginLeft(), 2048);
    EXPECT_EQ(rdp().currentScissorOriginRight(), 1024);
    // Origin 2047 still places the edge.
    align = Vexo::AlignRecord();
    align.originLeft = 2047;
    rdp().setScissorAligned(0, 0, 0, 1280, 960, align);
    EXPECT_EQ(rdp().currentScissor().ulx, static_cast<int32_t>(320u * 2047 / 256));
    // Huge offsets stay inside int32.
    align = Vexo::AlignRecord();
    align.lrxOffset = std::numeric_limits<int32_t>::max();
    rdp().setScissorAligned(0, 0, 0, 1280, 960, align);
    EXPECT_EQ(rdp().currentScissor().lrx, std::numeric_limits<int32_t>::max());

    rdp().setScissor(0, 0, 0, 1280, 960);
    align = Vexo::AlignRecord();
    align.originLeft = 512; // the centre
    align.originRight = 512;
    align.lryOffset = 4;
    align.maxX = 10; // rectangles ignore the bounds
    cycle(OneCycle);
    rdp().fillRectAligned(0, 0, 40, 40, align);
    EXPECT_EQ(state.drawCall.rect, FixedRect(640, 0, 680, 44));
    EXPECT_EQ(state.drawCall.rectLeftOrigin, 512);
    EXPECT_EQ(state.drawCall.rectRightOrigin, 512);
    rdp().setExtendedRectMode(2);
    rdp().texRectAligned(0, 0, 40, 40, 0, 0, 0, One, One, false, align);
    EXPECT_EQ(state.drawCall.rect, FixedRect(640, 0, 680, 44));
    EXPECT_EQ(state.drawCall.rectFlag, 2);

    // Offsets that would overflow saturate; the rectangle then is empty and dropped.
    align = Vexo::AlignRecord();
    align.ulxOffset = std::numeric_limits<int32_t>::max();
    const size_t before = quads();
    rdp().fillRectAligned(4, 0, 40, 40, align);
    EXPECT_EQ(quads(), before);
}

TEST_F(RDPRectangles, LowerRightEdgesWithinAPixelMeetTheScissor) {
    enhancements.fixRectLR = true;
    cycle(OneCycle);
    rdp().setScissor(0, 0, 0, 1000, 700);
    rdp().fillRect(0, 0, 996, 696);
    EXPECT_EQ(state.drawCall.rect, FixedRect(0, 0, 1000, 700));
    rdp().fillRect(0, 0, 995, 695); // 5 away: kept
    EXPECT_EQ(state.drawCall.rect, FixedRect(0, 0, 995, 695));
    enhancements.fixRectLR = false;
    rdp().fillRect(0, 0, 996, 696);
    EXPECT_EQ(state.drawCall.rect, FixedRect(0, 0, 996, 696));
}

TEST_F(RDPRectangles, HudClassesAnchorRectanglesAndScissors) {
    qev::hud_set_racing(1);
    cycle(OneCycle);
    rdp().setTextureImage(0, 2, 32, 0x200000);
    state.dirtyAttributes = 0;
    rdp().texRect(32, 32, 240, 120, 0, 0, 0, One, One, false); // top left
    EXPECT_EQ(state.drawCall.rectLeftOrigin, 0);
    EXPECT_EQ(state.drawCall.rectRightOrigin, 0);
    EXPECT_EQ(state.drawCall.scissorLeftOrigin, 0);
    EXPECT_EQ(state.drawCall.scissorRightOrigin, 1024);
    EXPECT_TRUE(marked(state, DrawAttribute::Scissor));

    rdp().texRect(1080, 32, 1248, 120, 0, 0, 0, One, One, false); // top right
    EXPECT_EQ(state.drawCall.rectLeftOrigin, 1024);
    EXPECT_EQ(state.drawCall.rectRightOrigin, 1024);

    rdp().texRect(560, 32, 720, 120, 0, 0, 0, One, One, false); // top middle
    EXPECT_EQ(state.drawCall.rectLeftOrigin, 2048);
    // The previous anchor was taken back from the RDP at the close.
    EXPECT_EQ(state.drawCall.scissorLeftOrigin, 2048);

    // A "stretch" tag in game state 14 marks the pair and the rectangle.
    qev::hud_set_game_state(14);
    rdp().setTextureImage(0, 2, 32, 0x001C0440);
    rdp().texRect(32, 32, 240, 120, 0, 0, 0, One, One, false);
    EXPECT_EQ(state.drawCall.rectFlag, 1);
    EXPECT_EQ(state.drawCall.scissorRightOrigin, 1024);
    EXPECT_TRUE(pair().hudStretch);
}

TEST_F(RDPRectangles, RawTrianglesHaveAProjectionOfTheirOwn) {
    cycle(OneCycle, 0x20);
    const float4 positions[6] = {{10, 8, 0, 1}, {18, 24, 0, 1}, {40.5f, 16, 0, 1},
                                 {-5, 2, 0, 1}, {0, 0, 0, 1},   {1, 1, 0, 1}};
    const float2 texcoords[6] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
    const float4 colors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    rdp().fillRect(0, 0, 40, 40);
    rdp().drawRawTriangles(2, positions, texcoords, colors, 5, 1);

    EXPECT_EQ(state.drawCall.textureTile, 5);
    EXPECT_EQ(state.drawCall.textureLevels, 2);
    EXPECT_EQ(state.drawCall.triangleCount, 2u);
    ASSERT_EQ(pair().projections.size(), 2u);
    EXPECT_EQ(pair().projections[1].type, Vexo::ProjectionType::Triangle);
    EXPECT_EQ(pair().projections[0].drawCalls.size(), 1u); // the rectangle was closed
    // 6 rectangle vertices, then the triangles'.
    ASSERT_EQ(workload().rawTrianglePositions.size(), 12u);
    EXPECT_EQ(workload().rawTrianglePositions[8], positions[2]);
    EXPECT_EQ(workload().rawTriangleTexcoords[11], texcoords[5]);
    EXPECT_EQ(workload().rawTriangleColors[6], colors[0]);
    // Bounds (-5, 0)-(41, 24) pixels cut by the scissor.
    EXPECT_EQ(pair().drawColorRect, FixedRect(0, 0, 164, 96));
    EXPECT_EQ(pair().drawDepthRect, FixedRect(0, 0, 164, 96));

    // More triangles join the same projection and draw call.
    rdp().drawRawTriangles(1, positions, texcoords, colors, 5, 1);
    EXPECT_EQ(pair().projections.size(), 2u);
    EXPECT_EQ(state.drawCall.triangleCount, 3u);
}

TEST_F(RDPRectangles, PrimitivesBeforeAnyImageRecordNoGeometry) {
    Vexo::State fresh{ram.rdram(), &miInterrupt, +[] {}};
    fresh.core.workloadQueue = &queue;
    queue.currentWorkload().clearRecording();
    fresh.rdp->fillRect(0, 0, 40, 40);
    const float4 position[3] = {};
    const float2 texcoord[3] = {};
    fresh.rdp->drawRawTriangles(1, position, texcoord, position, 0, 0);
    EXPECT_EQ(queue.currentWorkload().fbPairCount, 0u);
    EXPECT_TRUE(queue.currentWorkload().rawTrianglePositions.empty());
    EXPECT_EQ(fresh.drawCall.rect, FixedRect(0, 0, 40, 40));
}

// The rectangle switches are read once per process: each case runs in a child.
[[noreturn]] void exitWith(bool ok) {
    std::exit(ok ? 0 : 1);
}

TEST_F(RDPRectangles, SwitchesKeepOverscanAndSkipWideRectangles) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto drawn = [this](uint32_t high, bool textured, int32_t widthPixels) {
        cycle(high);
        rdp().setFillColor(Black);
        const size_t before = quads();
        if (textured) {
            rdp().texRect(0, 40, widthPixels * 4, 80, 0, 0, 0, One, One, false);
        } else {
            rdp().fillRect(0, 40, widthPixels * 4 - 4, 76);
        }
        return quads() - before == 1;
    };
    {
        test::ScopedEnv keep("QEV_KEEP_OVERSCAN", "");
        EXPECT_EXIT(exitWith(drawn(FillCycle, false, 25) && drawn(FillCycle, false, 38)), testing::ExitedWithCode(0),
                    "");
    }
    {
        test::ScopedEnv wide("QEV_SKIP_WIDE", "300");
        EXPECT_EXIT(exitWith(!drawn(OneCycle, true, 320) && !drawn(OneCycle, false, 320) &&
                             drawn(FillCycle, false, 320) && drawn(OneCycle, true, 299)),
                    testing::ExitedWithCode(0), "");
    }
    {
        test::ScopedEnv wide("QEV_SKIP_WIDE", "0");
        EXPECT_EXIT(exitWith(drawn(OneCycle, true, 320)), testing::ExitedWithCode(0), "");
    }
}

std::string scissorTrace(Vexo::RDP& rdp) {
    testing::internal::CaptureStderr();
    rdp.setScissor(0, 0, 0, 1000, 700);
    rdp.setScissor(0, 0, 0, 1000, 700);
    rdp.setScissor(0, 8, 4, 640, 480);
    return testing::internal::GetCapturedStderr();
}

std::string rectTrace(Vexo::RDP& rdp) {
    testing::internal::CaptureStdout();
    rdp.setOtherMode(FillCycle, 0);
    rdp.setFillColor(0xFFFFFFFF);
    rdp.fillRect(0, 0, 1276, 956);
    rdp.fillRect(0, 0, 1276, 956);
    return testing::internal::GetCapturedStdout();
}

TEST_F(RDPRectangles, TracesNameEachScissorChangeAndEachRectangleOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        test::ScopedEnv trace("QEV_DBG_SCISSOR", "");
        EXPECT_EXIT(exitWith(scissorTrace(rdp()) ==
                             "[scissor] raw=(0,0)-(1000,700)  px=(0.0,0.0)-(250.0,175.0)  w=250.0 h=175.0\n"
                             "[scissor] raw=(8,4)-(640,480)  px=(2.0,1.0)-(160.0,120.0)  w=158.0 h=119.0\n"),
                    testing::ExitedWithCode(0), "");
    }
    {
        test::ScopedEnv trace("QEV_DBG_RECT", "");
        EXPECT_EXIT(exitWith(rectTrace(rdp()) == "[rect] px=(0.0,0.0)-(319.8,239.8) fill tex=0 fill=0xFFFFFFFF "
                                                 "sc=(0.0,0.0)-(320.0,240.0) fbw=320\n"),
                    testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace rdp_rectangles_test
