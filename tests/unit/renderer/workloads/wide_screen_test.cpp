// Wide-screen placement: the scene's derived values, screen scale and offset of 3D
// scenes and anchored HUD elements, scissors, clear rectangles, slice compensation of
// rectangles and the guarded divisions, on 4:3 and 16:9 targets at scales 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "qev/hud/hud_classifier.h"
#include "qev/hud/hud_state.h"
#include "qev/hud/port_hud_placement.h"
#include "renderer/common/draw_call.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/vertex_lists.h"
#include "renderer/workloads/wide_screen.h"
#include "renderer/workloads/workload.h"
#include "scoped_env.h"

namespace wide_screen_test {
namespace {

using Vexo::DrawCall;
using Vexo::FixedRect;
using Vexo::PixelRect;
using Vexo::Projection;
using Vexo::ProjectionType;
using Vexo::WideScreenInputs;
using Vexo::WideScreenScene;

// Native width in pixels. Going from Source to Wide widens the picture by (16 / 9) / (4 / 3) = 4 /
// 3, so 320 native pixels cover 426.67 target pixels at scale 1, and content that keeps its shape
// is compressed by the inverse, 0.75. Most expected numbers below come from these two factors.
constexpr uint32_t Width = 320;
constexpr float Source = 4.0f / 3.0f;
constexpr float Wide = 16.0f / 9.0f;
// Alignments run from 0 at the left edge through 512 at the centre to 1024 at the right. This
// value lies outside that scale: an edge that carries it is neither snapped nor shifted by the
// misalignment.
constexpr uint16_t None = Vexo::NoAlignment;
constexpr uint32_t FillCycleBits = 3u << 20;

// FixedRect counts in quarter pixels, hence the factor 4. Code that builds a FixedRect directly,
// like the invalid row of the conversion test, has to give quarter pixels itself.
FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return FixedRect(left * 4, top * 4, right * 4, bottom * 4);
}

// A 320 x 240 game on a target of the given aspect, `scale` times the native height.
WideScreenInputs inputs(float target, float scale, float extension = 1.0f) {
    WideScreenInputs in;
    in.framebufferWidth = Width;
    in.targetHeight = static_cast<uint32_t>(240.0f * scale);
    // The horizontal scale includes the widening, the vertical one does not: for 16:9 at scale 2
    // this is 2 x 4 / 3 = 2.667 against 2. The viewport width is then 320 x 2.667 = 853.33, which
    // is not a whole number, so rounding matters in the 16:9 rows.
    in.resolutionScaleX = scale * target / Source;
    in.resolutionScaleY = scale;
    in.aspectRatioSource = Source;
    in.aspectRatioTarget = target;
    in.extAspectPercentage = extension;
    in.pairScissor = pixels(0, 0, 320, 240);
    return in;
}

// A viewport whose clip rectangle is the whole 320 x 240 frame.
Vexo::TransformPlacementValues fullViewport(uint16_t alignment = None) {
    Vexo::TransformPlacementValues values;
    // The clip rectangle is the translation plus and minus the scale: 160 - 160 = 0 to 160 + 160 =
    // 320 across, and 120 - 120 = 0 to 120 + 120 = 240 down.
    values.viewport.scale = {160.0f, -120.0f, 1.0f};
    values.viewport.translate = {160.0f, 120.0f, 0.0f};
    values.clip = {1, 1, -1, -1};
    values.hudAlignment = alignment;
    return values;
}

Projection projection(ProjectionType type, const FixedRect& rect) {
    Projection result;
    result.type = type;
    result.rect = rect;
    return result;
}

Vexo::ProjectionPlacement place(const WideScreenScene& scene, ProjectionType type, const FixedRect& rect,
                                uint16_t alignment, int32_t hudClass = qev::HudCenter,
                                const Vexo::TransformPlacementValues* values = nullptr) {
    // Without explicit values the viewport covers the whole frame and carries the same alignment
    // as the projection. Values passed in are used as they are, including their own hudAlignment,
    // so the alignment argument then reaches only projectionAlignment.
    const Vexo::TransformPlacementValues clip = values != nullptr ? *values : fullViewport(alignment);
    return Vexo::placeProjection(scene, projection(type, rect), clip,
                                 Vexo::projectionAlignment(type, alignment, hudClass));
}

DrawCall rectangle(const FixedRect& rect, uint16_t left = None, uint16_t right = None) {
    DrawCall call;
    call.rect = rect;
    call.rectLeftOrigin = left;
    call.rectRightOrigin = right;
    // The scissor is the whole frame whatever the rectangle is, so it does not cut the rectangle
    // in tests that look at scale and offset. The two scissor origins keep the defaults of
    // DrawCall; a test that needs an anchored scissor sets them itself.
    call.scissorRect = pixels(0, 0, 320, 240);
    return call;
}

// Where a native x lands in target pixels under a screen scale and offset, measured
// without the half-pixel offset P.
float targetX(const WideScreenScene& scene, Vexo::float2 scale, Vexo::float2 offset, float nativeX) {
    // Native x becomes a device coordinate from -1 to 1, is scaled and shifted, and is then mapped
    // onto the viewport width. For x = 10 anchored left on 16:9: -0.9375 x 0.75 - 0.25 = -0.953,
    // which is 0.0234 of 426.67, or pixel 10.
    const float ndc = (2.0f * nativeX / static_cast<float>(Width) - 1.0f) * scale.x + offset.x - scene.pixelOffset.x;
    return (ndc + 1.0f) / 2.0f * scene.viewportWidth;
}

// The HUD placement hook and the game state are set through free functions and outlive a single
// test. The fixture therefore installs the hook and selects state 0 before each test and undoes
// both afterwards; otherwise a test that ends in state 6 or 14 would change how the next one
// places its draws.
class WideScreen : public testing::Test {
protected:
    void SetUp() override {
        qev::install_hud_placement();
        qev::hud_set_game_state(0);
    }
    void TearDown() override {
        qev::hud_set_game_state(0);
        Vexo::installHudPlacement(nullptr);
    }
};

// The pair's scissor has to be close to the source aspect before the scene is widened. The rows
// place the tolerance between 5 % (accepted) and 12.5 % (refused). A refused scene gets scale 1
// and so defaultK 1, meaning nothing is compressed.
TEST_F(WideScreen, ScissorAspectDecidesWhetherTheSceneIsAdjusted) {
    const struct {
        const char* what;
        FixedRect scissor;
        float source;
        bool adjust;
        float scale;
    } cases[] = {
        {"320x240 on 16:9", pixels(0, 0, 320, 240), Source, true, 4.0f / 3.0f},
        {"320x120: ratio 8/3", pixels(0, 0, 320, 120), Source, false, 1.0f},
        {"ratio 1.5 is 12.5 % away", pixels(0, 0, 360, 240), Source, false, 1.0f},
        {"ratio 1.4 is 5 % away", pixels(0, 0, 336, 240), Source, true, 4.0f / 3.0f},
        {"no height", pixels(0, 0, 320, 0), Source, false, 1.0f},
        {"no source aspect", pixels(0, 0, 320, 240), 0.0f, false, 1.0f},
    };
    for (const auto& c : cases) {
        WideScreenInputs in = inputs(Wide, 1.0f);
        in.pairScissor = c.scissor;
        in.aspectRatioSource = c.source;
        const WideScreenScene scene = Vexo::wideScreenScene(in);
        EXPECT_EQ(scene.adjust, c.adjust) << c.what;
        EXPECT_FLOAT_EQ(scene.scale, c.scale) << c.what;
        EXPECT_FLOAT_EQ(scene.defaultK, 1.0f / c.scale) << c.what;
        // The row without height would divide 320 by 0; the ratio has to stay finite there,
        // because later values are derived from the scene.
        EXPECT_TRUE(std::isfinite(scene.ratio)) << c.what;
    }
}

// One row per target: a full-screen 3D scene, HUD projections anchored left and right
// (E = 1), a full-width background rectangle and a full-frame clear.
TEST_F(WideScreen, PlacementTableFor4By3And16By9AtScales1And2) {
    const struct {
        const char* what;
        float target;
        float scale;
        PixelRect sceneScissor;
        PixelRect leftScissor;
        PixelRect rightScissor;
        float hudScaleX;
        // In device units half the viewport is 1, so the margin of 53.33 pixels on a half width of
        // 213.33 gives 0.25. The right anchor is expected at the same distance with the opposite
        // sign.
        float leftShift; // offset x - P.x
        float leftX;     // target x of native x 10 anchored left
        float rightX;    // target x of native x 310 anchored right
        float backgroundScaleX;
        float backgroundShift; // the half-pixel the rounded width adds or drops, in device units
        PixelRect clear;
    } cases[] = {
        {"4:3 x1", Source, 1.0f, {0, 0, 320, 240}, {0, 0, 320, 240}, {0, 0, 320, 240}, 1.0f, 0.0f, 10.0f, 310.0f,
         1.0f, 0.0f, {0, 0, 320, 240}},
        {"4:3 x2", Source, 2.0f, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}, 1.0f, 0.0f, 20.0f, 620.0f,
         1.0f, 0.0f, {0, 0, 640, 480}},
        // vw = 426.67, margin 53.33 a side: anchored elements keep native size (sy = 1)
        // and move out by the margin; the background is 427 pixels wide.
        {"16:9 x1", Wide, 1.0f, {0, 0, 427, 240}, {0, 0, 320, 240}, {107, 0, 427, 240}, 0.75f, -0.25f, 10.0f,
         426.6667f - 10.0f, 427.0f / 426.6667f, (427.0f - 426.6667f) / 2 / 213.3333f, {0, 0, 427, 240}},
        // vw = 853.33; anchored scissor edges snap to even pixels (sy = 2).
        {"16:9 x2", Wide, 2.0f, {0, 0, 853, 480}, {0, 0, 640, 480}, {212, 0, 852, 480}, 0.75f, -0.25f, 20.0f,
         853.3333f - 20.0f, 853.0f / 853.3333f, (853.0f - 853.3333f) / 2 / 426.6667f, {0, 0, 854, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected right scissor follows from compressing about the anchor at 320: native 0
        // becomes (0 - 320) x 0.75 + 320 = 80. At scale 1 that is 106.67, expected as 107; at
        // scale 2 it is 213.33, taken as 213 and snapped down to the even 212.
        const WideScreenScene scene = Vexo::wideScreenScene(inputs(c.target, c.scale));
        const Vexo::float2 p = scene.pixelOffset;

        // A full-width scene is not compressed: the wider target already shows more of the world,
        // so the screen scale stays 1 and only the half-pixel offset remains.
        const Vexo::ProjectionPlacement world = place(scene, ProjectionType::Perspective, pixels(0, 0, 320, 240), None);
        EXPECT_TRUE(world.fullWidth);
        EXPECT_EQ(world.screenScale, (Vexo::float2{1.0f, 1.0f}));
        EXPECT_EQ(world.screenOffset, p);
        EXPECT_EQ(world.scissor, c.sceneScissor);

        const FixedRect hud = pixels(0, 0, 320, 240);
        const Vexo::ProjectionPlacement left = place(scene, ProjectionType::Orthographic, hud, Vexo::LeftAlignment);
        const Vexo::ProjectionPlacement right = place(scene, ProjectionType::Orthographic, hud, Vexo::RightAlignment);
        EXPECT_FALSE(left.fullWidth);
        EXPECT_NEAR(left.screenScale.x, c.hudScaleX, 1e-6f);
        EXPECT_EQ(left.screenScale.y, 1.0f);
        EXPECT_NEAR(left.screenOffset.x - p.x, c.leftShift, 1e-6f);
        EXPECT_NEAR(right.screenOffset.x - p.x, -c.leftShift, 1e-6f);
        EXPECT_EQ(left.screenOffset.y, p.y);
        EXPECT_EQ(left.scissor, c.leftScissor);
        EXPECT_EQ(right.scissor, c.rightScissor);
        EXPECT_NEAR(targetX(scene, left.screenScale, left.screenOffset, 10.0f), c.leftX, 1e-3f);
        EXPECT_NEAR(targetX(scene, right.screenScale, right.screenOffset, 310.0f), c.rightX, 1e-3f);

        // A rectangle's scale is its rounded pixel width over the exact viewport width, and its
        // offset is the distance between the two centres. Pixels 0 to 427 are centred on 213.5
        // instead of 213.33, a shift of 0.167 / 213.33 in device units.
        const Vexo::ProjectionPlacement flat = place(scene, ProjectionType::Rectangle, hud, None);
        const Vexo::DrawPlacement background =
            Vexo::placeRectangleDraw(scene, flat, rectangle(pixels(0, 0, 320, 240)), false);
        EXPECT_NEAR(background.screenScale.x, c.backgroundScaleX, 1e-6f);
        EXPECT_FLOAT_EQ(background.screenScale.y, 1.0f);
        // A rectangle lies on its pixels: no half-pixel offset.
        EXPECT_NEAR(background.screenOffset.x, c.backgroundShift, 1e-6f);
        EXPECT_NEAR(background.screenOffset.y, 0.0f, 1e-7f);

        DrawCall fill = rectangle(pixels(0, 0, 320, 240));
        // The clear is marked as a fill through otherMode.high, while the slice test marks its
        // draws through shaderDescription.omH.
        fill.otherMode.high = FillCycleBits;
        // At scale 2 the clear reaches 854 where the scene scissor ends at 853: its right edge of
        // 853.33 is rounded up, so the partly covered last column is cleared too.
        EXPECT_EQ(Vexo::clearRectangle(scene, fill), c.clear);
    }
}

TEST_F(WideScreen, AnchorsFollowTheExtensionShare) {
    for (const float extension : {0.0f, 0.5f, 1.0f}) {
        const WideScreenScene scene = Vexo::wideScreenScene(inputs(Wide, 1.0f, extension));
        // The centre anchor leaves every element where it is.
        EXPECT_FLOAT_EQ(Vexo::anchoredOffsetX(scene, 512), scene.pixelOffset.x) << extension;
        // Anchored elements move by E x margin.
        EXPECT_NEAR(Vexo::anchoredOffsetX(scene, 0) - scene.pixelOffset.x, -0.25f * extension, 1e-6f) << extension;
        EXPECT_NEAR(Vexo::anchoredOffsetX(scene, 1024) - scene.pixelOffset.x, 0.25f * extension, 1e-6f) << extension;
    }
    // E = 0: every anchor is the centre, so elements stay centred and only compressed.
    EXPECT_FLOAT_EQ(Vexo::anchorOf(Width, 0.0f, 0), 160.0f);
    EXPECT_FLOAT_EQ(Vexo::anchorOf(Width, 0.0f, 1024), 160.0f);
    // Left at half extension: 0 x 0.5 + 160 x 0.5 = 80, halfway between the edge and the centre.
    EXPECT_FLOAT_EQ(Vexo::anchorOf(Width, 0.5f, 0), 80.0f);
    EXPECT_FLOAT_EQ(Vexo::anchorOf(Width, 1.0f, 1024), 320.0f);
    // Without an alignment the exact centre is used, so an odd width keeps its half pixel: 321 / 2
    // = 160.5. The blended case below uses the whole number 160 for the centre instead, so the two
    // paths are not interchangeable.
    EXPECT_FLOAT_EQ(Vexo::anchorOf(321, 1.0f, None), 160.5f);
    // Integer parts: floor(321 x 100 / 1024) = 31 and floor(321 / 2) = 160.
    EXPECT_FLOAT_EQ(Vexo::anchorOf(321, 0.5f, 100), 31.0f * 0.5f + 160.0f * 0.5f);
}

// Each edge is compressed about its anchor and scaled. The left one is then rounded down and the
// right one up, so a partly covered pixel counts as covered. Only an edge with an alignment is
// moved onto the grid of the vertical scale and shifted by the misalignment; the two sides are
// decided separately, as the negative row shows.
TEST_F(WideScreen, FixedRectsBecomePixelsSnappedOnAnchoredSides) {
    const struct {
        const char* what;
        FixedRect rect;
        float sx;
        float sy;
        float k;
        // Subtracted from anchored horizontal edges only. The unanchored row passes 3 and still
        // expects 27, from 11 x 2.5 = 27.5, and 53, from 52.5; top and bottom never take it, as 5
        // x 2 = 10 shows in the anchored row.
        int32_t misalignment;
        uint16_t left;
        uint16_t right;
        PixelRect expected;
    } cases[] = {
        {"invalid", FixedRect(40, 0, 36, 20), 2.0f, 2.0f, 1.0f, 0, None, None, {0, 0, 0, 0}},
        {"unanchored: floor left, ceil right", pixels(11, 5, 21, 9), 2.5f, 2.0f, 1.0f, 3, None, None,
         {27, 10, 53, 18}},
        // 27 - (27 mod 2 + 1) = 25; 53 - (53 mod 2 + 1) = 51.
        {"anchored left: snapped, misaligned", pixels(11, 5, 21, 9), 2.5f, 2.0f, 1.0f, 1, 0, 0, {25, 10, 51, 18}},
        // -9 mod 2 is -1 (sign of the dividend): -9 - (-1) = -8.
        {"negative edge", pixels(-3, 0, 4, 2), 3.0f, 2.0f, 1.0f, 0, 0, None, {-8, 0, 12, 4}},
        // Compressed about the integer centre 160: (100 - 160) x 0.75 + 160 = 115.
        {"compressed about the centre", pixels(100, 0, 220, 10), 1.0f, 1.0f, 0.75f, 0, None, None,
         {115, 0, 205, 10}},
        // A vertical scale of 0.4 rounds to 0: no grid to snap to, only the misalignment.
        {"rounded scale 0", pixels(10, 10, 20, 20), 1.0f, 0.4f, 1.0f, 2, 0, 0, {8, 4, 18, 8}},
    };
    for (const auto& c : cases) {
        // The extension share is 1 for the whole table, so an alignment of 0 anchors exactly at
        // the left edge, and the rows with k = 1 do not depend on the anchor at all.
        EXPECT_EQ(Vexo::convertFixedRectToPixels(c.rect, {c.sx, c.sy}, Width, c.k, 1.0f, c.misalignment, c.left,
                                                 c.right),
                  c.expected)
            << c.what;
    }
    // E = 0.5, alignment 100: anchor 31 x 0.5 + 160 x 0.5 = 95.5, rounded to 96 before
    // compressing about it: (10 - 96) x 0.5 + 96 = 53 (52.75 about 95.5 would floor to 52).
    EXPECT_EQ(Vexo::convertFixedRectToPixels(pixels(10, 0, 200, 10), {1.0f, 1.0f}, Width, 0.5f, 0.5f, 0, 100, 100),
              (PixelRect{53, 0, 148, 10}));
}

// A projection gets the full width only if it has no alignment and its scissor, cut by the
// viewport's clip rectangle, still spans the pair. Failing either test, it is compressed by k =
// 0.75, since stretching would distort a HUD element.
TEST_F(WideScreen, FullWidthOnlyForUnanchoredWideScenesThatSpanThePair) {
    const WideScreenScene scene = Vexo::wideScreenScene(inputs(Wide, 1.0f));
    Vexo::TransformPlacementValues corner = fullViewport();
    // Clip rectangle (240, 180)-(320, 240): misses a projection in the top left.
    corner.viewport.scale = {40.0f, 30.0f, 1.0f};
    corner.viewport.translate = {280.0f, 210.0f, 0.0f};
    const struct {
        const char* what;
        ProjectionType type;
        FixedRect rect;
        uint16_t alignment;
        const Vexo::TransformPlacementValues* values;
        bool fullWidth;
    } cases[] = {
        {"whole frame", ProjectionType::Perspective, pixels(0, 0, 320, 240), None, nullptr, true},
        {"orthographic whole frame", ProjectionType::Orthographic, pixels(0, 0, 320, 240), None, nullptr, true},
        {"clipped away", ProjectionType::Perspective, pixels(0, 0, 100, 100), None, &corner, false},
        {"narrow", ProjectionType::Perspective, pixels(100, 0, 200, 40), None, nullptr, false},
        {"anchored", ProjectionType::Perspective, pixels(0, 0, 320, 240), Vexo::LeftAlignment, nullptr, false},
    };
    for (const auto& c : cases) {
        // The class is passed as 0 so that only the alignment column can anchor a row.
        const Vexo::ProjectionPlacement placement = place(scene, c.type, c.rect, c.alignment, 0, c.values);
        EXPECT_EQ(placement.fullWidth, c.fullWidth) << c.what;
        EXPECT_FLOAT_EQ(placement.k, c.fullWidth ? 1.0f : 0.75f) << c.what;
        EXPECT_FLOAT_EQ(placement.screenScale.x, c.fullWidth ? 1.0f : 0.75f) << c.what;
    }
    // The clip rectangle is the viewport's: (280 - 40, 210 - 30) to (280 + 40, 210 + 30).
    EXPECT_EQ(Vexo::viewportClipRect(corner), pixels(240, 180, 320, 240));
    // A wide, short scissor whose clipped part is taller than wide is not a scene.
    Vexo::TransformPlacementValues tall = fullViewport();
    // Only the scale changes, so the clip rectangle is 160 - 10 = 150 to 160 + 10 = 170 across and
    // the full 240 down: 20 pixels wide, although the scissor itself covers the frame.
    tall.viewport.scale = {10.0f, 120.0f, 1.0f};
    EXPECT_FALSE(place(scene, ProjectionType::Perspective, pixels(0, 0, 320, 240), None, 0, &tall).fullWidth);
}

TEST_F(WideScreen, DrawScissorsAreClippedToTheProjection) {
    const WideScreenScene scene = Vexo::wideScreenScene(inputs(Wide, 1.0f));
    const Vexo::ProjectionPlacement left =
        place(scene, ProjectionType::Orthographic, pixels(0, 0, 320, 240), Vexo::LeftAlignment);
    DrawCall call = rectangle(pixels(0, 0, 320, 240));
    // The draw's own unanchored scissor, compressed about the centre: 53 to 374.
    const Vexo::VertexLists none;
    Vexo::DrawPlacement draw = Vexo::placeProjectionDraw(scene, left, call, none, 0);
    // The draw's scissor edges are 40 x 4 / 3 = 53.33, rounded down to 53, and 280 x 4 / 3 =
    // 373.33, rounded up to 374. The projection anchored left ends at 320, and the smaller right
    // edge wins.
    EXPECT_EQ(draw.scissor, (PixelRect{53, 0, 320, 240}));
    EXPECT_EQ(draw.screenOffset, left.screenOffset);

    // A triangle draw is placed like the native frame, its scissor compressed by 1 / scale.
    const Vexo::ProjectionPlacement triangles = place(scene, ProjectionType::Triangle, pixels(0, 0, 320, 240), None);
    draw = Vexo::placeTriangleDraw(scene, triangles, call);
    EXPECT_EQ(draw.screenScale, (Vexo::float2{1.0f, 1.0f}));
    EXPECT_EQ(draw.screenOffset, scene.pixelOffset);
    EXPECT_EQ(draw.scissor, (PixelRect{53, 0, 374, 240}));
}

// In game state 6 a "sides" orthographic projection sends each draw to the side its
// vertices are on and spans the scissor over the whole extended width.
TEST_F(WideScreen, SidesProjectionPlacesEachDrawByItsScreenPosition) {
    // The state has to be set before projectionAlignment is called, because that call reads it:
    // the same arguments in state 0 give no side placement at the end of this test.
    qev::hud_set_game_state(6);
    const WideScreenScene scene = Vexo::wideScreenScene(inputs(Wide, 1.0f));
    const Vexo::ProjectionAlignment sides =
        Vexo::projectionAlignment(ProjectionType::Orthographic, None, qev::HudSides);
    EXPECT_TRUE(sides.classSideDraws);
    EXPECT_FALSE(sides.useDrawCallScissorAlignment);
    EXPECT_EQ(sides.alignment, 0u);
    const Vexo::ProjectionPlacement placement =
        Vexo::placeProjection(scene, projection(ProjectionType::Orthographic, pixels(0, 0, 320, 240)),
                              fullViewport(), sides);
    EXPECT_EQ(placement.scissor, (PixelRect{0, 0, 427, 240}));

    Vexo::VertexLists lists;
    // The first triangle lies between x = 20 and 40, the second between 280 and 300, well to
    // either side of the centre at 160. The third triple of face indices names vertex 9, past the
    // six positions, to exercise the bounds check on vertices.
    lists.screenPositions = {{20, 10, 0, 0}, {40, 10, 0, 0}, {30, 30, 0, 0},
                             {280, 10, 0, 0}, {300, 10, 0, 0}, {290, 30, 0, 0}};
    lists.faceIndices = {0, 1, 2, 3, 4, 5, 9, 9, 9};
    DrawCall call = rectangle(pixels(0, 0, 320, 240));
    call.scissorLeftOrigin = 512; // ignored: the projection spans the extended width
    call.scissorRightOrigin = 512;
    const float leftOffset = Vexo::anchoredOffsetX(scene, 0);
    const float rightOffset = Vexo::anchoredOffsetX(scene, 1024);
    const struct {
        const char* what;
        // An offset into faceIndices, not a triangle number: 3 is the second triangle, and 9 is
        // the end of the list, so a triangle there has no indices to read.
        uint32_t start;
        uint32_t triangles;
        float offset;
    } cases[] = {
        {"left", 0, 1, leftOffset},
        {"right", 3, 1, rightOffset},
        {"no triangles", 3, 0, leftOffset},
        {"vertex out of range", 6, 1, leftOffset},
        {"faces past the list", 9, 1, leftOffset},
    };
    for (const auto& c : cases) {
        call.triangleCount = c.triangles;
        // A draw whose position cannot be determined falls back to the left side. The row without
        // triangles starts at the right-hand triangle and still expects the left offset, so the
        // count is checked before the indices are used.
        const Vexo::DrawPlacement draw = Vexo::placeProjectionDraw(scene, placement, call, lists, c.start);
        EXPECT_FLOAT_EQ(draw.screenOffset.x, c.offset) << c.what;
        EXPECT_EQ(draw.scissor, (PixelRect{0, 0, 427, 240})) << c.what;
    }

    // Outside state 6 the class anchors nothing; a table alignment always wins.
    qev::hud_set_game_state(0);
    EXPECT_FALSE(Vexo::projectionAlignment(ProjectionType::Orthographic, None, qev::HudSides).classSideDraws);
    const Vexo::ProjectionAlignment table =
        Vexo::projectionAlignment(ProjectionType::Orthographic, 1024, qev::HudSides);
    EXPECT_EQ(table.alignment, 1024u);
    // The class is cleared when the alignment table decides, which keeps class-based side
    // placement from also acting on the projection.
    EXPECT_EQ(table.hudClass, 0);
    EXPECT_TRUE(table.useDrawCallScissorAlignment);
}

// Which rectangles are drawn stretched over the whole target (screen scale 427 / 426.67
// for a full-width one on 16:9) and which stay compressed by 3/4.
TEST_F(WideScreen, SliceCompensationDecidesWhichRectanglesStretch) {
    const WideScreenScene scene = Vexo::wideScreenScene(inputs(Wide, 1.0f));
    const Vexo::ProjectionPlacement flat = place(scene, ProjectionType::Rectangle, pixels(0, 0, 320, 240), None);
    const float vw = scene.viewportWidth;
    // Stretched edges are scaled by 4 / 3 without compression, then rounded to the nearest pixel:
    // 100 becomes 133 and 200 becomes 267, 134 pixels in all. Compressed, they are 115 x 4 / 3 =
    // 153 and 190 x 4 / 3 = 253, 100 pixels. Unlike a scissor, whose right edge goes up to 374, a
    // full-width compressed rectangle ends at 373.
    const float fullStretched = 427.0f / vw;
    const float fullCompressed = 320.0f / vw; // 53 to 373
    const float narrowStretched = 134.0f / vw; // 133 to 267
    const float narrowCompressed = 100.0f / vw; // 153 to 253
    const struct {
        const char* what;
        int32_t state;
        FixedRect rect;
        bool fill;
        // Becomes rectFlag: 1 forces stretching, 2 forbids it, and 0 leaves the choice to the
        // width, the slice rule and the tile copy.
        uint8_t mode;
        bool fromCopy;
        float scaleX;
    } cases[] = {
        {"full width", 0, pixels(0, 0, 320, 50), false, 0, false, fullStretched},
        {"thin slice in state 14", 14, pixels(0, 0, 320, 50), false, 0, false, fullCompressed},
        {"a quarter of the scissor in state 14", 14, pixels(0, 0, 320, 60), false, 0, false, fullStretched},
        {"fill slice in state 14", 14, pixels(0, 0, 320, 50), true, 0, false, fullStretched},
        {"never stretch", 0, pixels(0, 0, 320, 240), false, 2, false, fullCompressed},
        {"always stretch", 0, pixels(100, 0, 200, 40), false, 1, false, narrowStretched},
        {"narrow", 0, pixels(100, 0, 200, 40), false, 0, false, narrowCompressed},
        {"narrow tile copy", 0, pixels(100, 0, 200, 40), false, 0, true, narrowStretched},
        {"tile copy slice in state 14", 14, pixels(100, 0, 200, 40), false, 0, true, narrowCompressed},
    };
    for (const auto& c : cases) {
        // Set for each row, as the slice rule applies in state 14 but not in state 0. There a
        // textured rectangle 50 high in a scissor of 240 counts as a slice and stays compressed;
        // one of 60, exactly a quarter, does not, and a fill is exempt.
        qev::hud_set_game_state(c.state);
        DrawCall call = rectangle(c.rect);
        call.rectFlag = c.mode;
        call.shaderDescription.omH = c.fill ? FillCycleBits : 0;
        const Vexo::DrawPlacement draw = Vexo::placeRectangleDraw(scene, flat, call, c.fromCopy);
        EXPECT_NEAR(draw.screenScale.x, c.scaleX, 1e-6f) << c.what;
    }
}

TEST_F(WideScreen, AnchoredRectanglesSnapAndCarryTheMisalignment) {
    WideScreenInputs in = inputs(Wide, 2.0f);
    // The misalignment is an input of the scene, so it has to be set before wideScreenScene runs;
    // the rectangle, its scissor and the clear all take it from there.
    in.misalignment = 1.0f;
    const WideScreenScene scene = Vexo::wideScreenScene(in);
    const Vexo::ProjectionPlacement flat = place(scene, ProjectionType::Rectangle, pixels(0, 0, 320, 240), None);
    DrawCall call = rectangle(pixels(11, 10, 51, 30), Vexo::LeftAlignment, Vexo::LeftAlignment);
    call.scissorRect = pixels(11, 10, 51, 30);
    call.scissorLeftOrigin = Vexo::LeftAlignment;
    call.scissorRightOrigin = Vexo::LeftAlignment;
    // x = round(11 x 0.75 x 8/3) = 22 -> 22 - 0 - 1 = 21; round(51 x 0.75 x 8/3) = 102 -> 101.
    const Vexo::DrawPlacement draw = Vexo::placeRectangleDraw(scene, flat, call, false);
    // The snapped edges 21 and 101 are 80 pixels apart, and 20 native lines at scale 2 are 40 of
    // the 480 target lines. Both edges move together, so snapping leaves the width of this
    // rectangle unchanged.
    EXPECT_NEAR(draw.screenScale.x, 80.0f / scene.viewportWidth, 1e-6f);
    EXPECT_NEAR(draw.screenScale.y, 40.0f / 480.0f, 1e-6f);
    // The rectangle's centre is 21 + 40 = 61. Its distance from the middle of the viewport,
    // divided by half the viewport width, is the offset in device units; no half-pixel offset is
    // added.
    EXPECT_NEAR(draw.screenOffset.x, (21.0f + 40.0f - scene.viewportWidth / 2) / (scene.viewportWidth / 2), 1e-6f);
    // Scissor: floor(22.0) = 22 -> 22 - (0 + 1) = 21; ceil(102.0) = 102 -> 101.
    EXPECT_EQ(draw.scissor, (PixelRect{21, 20, 101, 60}));

    // A clear away from the pair's edges is compressed and misaligned; one that spans
    // the pair is neither.
    DrawCall fill = rectangle(pixels(11, 10, 51, 30), Vexo::LeftAlignment, Vexo::LeftAlignment);
    EXPECT_EQ(Vexo::clearRectangle(scene, fill), (PixelRect{21, 20, 101, 60}));
    // From 0 to 320 the clear touches both edges of the pair. It then ignores its left alignment
    // and covers the whole extended width, rounded up to 854, while its height still follows the
    // rectangle: 10 x 2 = 20 to 30 x 2 = 60.
    fill.rect = pixels(0, 10, 320, 30);
    EXPECT_EQ(Vexo::clearRectangle(scene, fill), (PixelRect{0, 20, 854, 60}));
}

// Each row makes one divisor zero: the viewport size, the resolution scales, or the snapping grid,
// since a vertical scale of 0.4 rounds to 0 and an integer modulo by 0 is undefined.
TEST_F(WideScreen, EmptyTargetsAndZeroScalesGiveFiniteValues) {
    const struct {
        const char* what;
        uint32_t width;
        uint32_t height;
        float sx;
        float sy;
    } cases[] = {
        {"no width", 0, 240, 1.0f, 1.0f},
        {"no height", 320, 0, 1.0f, 1.0f},
        {"zero scales", 320, 240, 0.0f, 0.0f},
        {"vertical scale rounding to 0", 320, 240, 0.4f, 0.4f},
    };
    for (const auto& c : cases) {
        WideScreenInputs in = inputs(Wide, 1.0f);
        in.framebufferWidth = c.width;
        in.targetHeight = c.height;
        in.resolutionScaleX = c.sx;
        in.resolutionScaleY = c.sy;
        const WideScreenScene scene = Vexo::wideScreenScene(in);
        const Vexo::ProjectionPlacement anchored =
            place(scene, ProjectionType::Orthographic, pixels(0, 0, 320, 240), Vexo::LeftAlignment);
        const Vexo::ProjectionPlacement flat =
            place(scene, ProjectionType::Rectangle, pixels(0, 0, 320, 240), None);
        // Origins of 0 anchor both sides, so the snapping path runs as well; an unanchored
        // rectangle would skip the grid and never meet the rounded scale of 0.
        const Vexo::DrawPlacement draw =
            Vexo::placeRectangleDraw(scene, flat, rectangle(pixels(10, 10, 50, 30), 0, 0), false);
        for (const float value : {scene.pixelOffset.x, scene.pixelOffset.y, scene.baseScale.x, scene.defaultK,
                                  anchored.screenOffset.x, anchored.screenScale.x, draw.screenScale.x,
                                  draw.screenScale.y, draw.screenOffset.x, draw.screenOffset.y}) {
            EXPECT_TRUE(std::isfinite(value)) << c.what;
        }
        // Zero scales put every edge at 0 rather than at a converted NaN.
        if (c.sx == 0.0f) {
            // Converting a NaN to an integer is undefined in C++, so the scissor has to be guarded
            // before the conversion; checking the floats above would not reveal a bad integer
            // edge.
            EXPECT_EQ(anchored.scissor, (PixelRect{0, 0, 0, 0})) << c.what;
        }
    }
}

TEST_F(WideScreen, TransformValuesFallBackToTheDefaultEntry) {
    Vexo::Workload workload;
    workload.reset();
    // Reading this entry back at index 1 relies on reset leaving one default entry in the viewport
    // and clip lists. The origins are assigned as a whole, so their default is written out as the
    // first element.
    workload.viewports.push_back({{160.0f, -120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}});
    workload.clipRatios.push_back({2, 2, -2, -2});
    workload.viewportOrigins = {None, 1024};
    const Vexo::TransformPlacementValues second = Vexo::transformPlacementValues(workload, 1);
    EXPECT_EQ(second.viewport.scale.x, 160.0f);
    EXPECT_EQ(second.clip[0], 2);
    EXPECT_EQ(second.hudAlignment, 1024);
    // Index 7 is past the end of all three lists. The result is then a unit viewport, the clip
    // ratios 1, 1, -1, -1 and no alignment, instead of a read out of bounds.
    const Vexo::TransformPlacementValues missing = Vexo::transformPlacementValues(workload, 7);
    EXPECT_EQ(missing.viewport.scale, (Vexo::float3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(missing.clip, (std::array<int16_t, 4>{1, 1, -1, -1}));
    EXPECT_EQ(missing.hudAlignment, None);
}

// A projection is known to the HUD layer by its first draw call and that call's tiles;
// only those tiles' hashes count, and a range past the list is cut.
TEST_F(WideScreen, ClassificationAndTileCopiesReadOnlyTheDrawCallsTiles) {
    Vexo::Workload workload;
    workload.reset();
    workload.drawTiles.resize(3);
    Projection ortho = projection(ProjectionType::Orthographic, pixels(0, 0, 320, 240));
    DrawCall call;
    call.textureOn = 1;
    call.tileIndex = 1;
    // The range asks for tiles 1 to 4 of a list of three, so it is cut to tiles 1 and 2. Tile 0
    // lies before the range and serves as the control in both halves of the test.
    call.tileCount = 4; // two of them exist
    ortho.drawCalls.push_back(call);

    // Classification leaves its key with the HUD layer, where the next classification replaces it.
    // The lambda returns it as a string of its own, so the first key can still be compared after
    // later runs.
    const auto key = [&] {
        Vexo::classifyProjection(ortho, workload, false);
        return std::string(qev::hud_last_projection_key());
    };
    const std::string first = key();
    workload.drawTiles[0].textureHash = 0x1234;
    EXPECT_EQ(key(), first) << "a tile of another draw call";
    workload.drawTiles[2].textureHash = 0x5678;
    EXPECT_NE(key(), first) << "a tile of the first draw call";
    EXPECT_EQ(key().substr(0, 6), "ortho#");

    EXPECT_FALSE(Vexo::drawSamplesTileCopy(workload, call));
    workload.drawTiles[0].tileCopy.found = true;
    // Tile 0 is a copy now, but the draw does not sample it, so the answer stays false until tile
    // 2, inside the range, is marked.
    EXPECT_FALSE(Vexo::drawSamplesTileCopy(workload, call));
    workload.drawTiles[2].tileCopy.found = true;
    EXPECT_TRUE(Vexo::drawSamplesTileCopy(workload, call));
}

// The traces read their switches once per process: each runs in a child that sets
// them first and exits 0 when standard error held exactly the expected lines.
[[noreturn]] void exitWith(bool passed) { std::exit(passed ? 0 : 1); }

TEST_F(WideScreen, SliceTracePrintsEachDistinctSliceOnce) {
    // In this style gtest starts the test program again for the child and runs this test from the
    // top, so the switch is read afresh there, whatever earlier tests in the parent process have
    // already caused to be read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::ScopedEnv slice("QEV_DBG_SLICE", "");
    const auto run = [] {
        qev::hud_set_game_state(14);
        const WideScreenScene scene = Vexo::wideScreenScene(inputs(Wide, 1.0f));
        const Vexo::ProjectionPlacement flat =
            place(scene, ProjectionType::Rectangle, pixels(0, 0, 320, 240), None);
        testing::internal::CaptureStderr();
        // The repeated 50 checks that a slice already reported stays silent. 60 is a quarter of
        // the scissor height of 240, not a slice, and prints nothing, which leaves two lines for
        // four draws.
        for (const int32_t height : {50, 50, 40, 60}) {
            Vexo::placeRectangleDraw(scene, flat, rectangle(pixels(0, 0, 320, height)), false);
        }
        return testing::internal::GetCapturedStderr();
    };
    // The child's standard error is captured and compared inside the child, so the verdict travels
    // in the exit code and the parent's empty pattern accepts whatever is printed.
    EXPECT_EXIT(exitWith(run() ==
                         "[slice] compensating full-width rect: height=50 scissorH=240 kind=tex state=14\n"
                         "[slice] compensating full-width rect: height=40 scissorH=240 kind=tex state=14\n"),
                testing::ExitedWithCode(0), "");
}

TEST_F(WideScreen, AspectTracePrintsWhenTheDerivedValuesChange) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lines are expected although the value is 0, so the variable being set is what turns this
    // trace on, not what it holds.
    test::ScopedEnv aspect("QEV_DBG_ASPECT", "0");
    const auto run = [] {
        testing::internal::CaptureStderr();
        Vexo::wideScreenScene(inputs(Wide, 1.0f));
        Vexo::wideScreenScene(inputs(Wide, 2.0f)); // same ratio and aspects: no line
        WideScreenInputs narrow = inputs(Wide, 1.0f, 0.5f);
        // A scissor of 320 x 120 has the ratio 2.667, twice the source aspect, so the scene is no
        // longer adjusted and its scale drops to 1. The changed ratio and extension share bring a
        // second line, where doubling the resolution did not.
        narrow.pairScissor = pixels(0, 0, 320, 120);
        Vexo::wideScreenScene(narrow);
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EXIT(exitWith(run() == "[aspect] scissor=320x240 ratio=1.3333 source=1.3333 target=1.7778 adjust=1 "
                                  "scale=1.3333 extPct=1.00\n"
                                  "[aspect] scissor=320x120 ratio=2.6667 source=1.3333 target=1.7778 adjust=0 "
                                  "scale=1.0000 extPct=0.50\n"),
                testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace wide_screen_test
