// The fit of the picture's content into the window.
#include <gtest/gtest.h>

#include "renderer/app/content_rect.h"

namespace content_rect_test {
namespace {

using namespace Vexo::content;
using Vexo::ContentRect;

TEST(FitToWindow, FillModesAt1080p) {
    const ContentRect whole{0, 0, 1, 1};
    struct Case {
        int32_t fillMode;
        pravik::RenderViewport viewport;
        pravik::RenderRect scissor;
    };
    const Case cases[] = {
        {0, {240, 0, 1440, 1080, 0, 1}, {240, 0, 1680, 1080}},
        {1, {0, -180, 1920, 1440, 0, 1}, {0, 0, 1920, 1080}},
        {2, {0, 0, 1920, 1080, 0, 1}, {0, 0, 1920, 1080}},
        {7, {240, 0, 1440, 1080, 0, 1}, {240, 0, 1680, 1080}}, // unknown modes fit like Pillarbox
    };
    for (const Case& c : cases) {
        // The same picture at scale 2 fits the same way.
        for (const float scale : {1.0f, 2.0f}) {
            const PresentRectangles r = fitToWindow(1920, 1080, 320, 240, scale, scale, 1, c.fillMode, whole);
            EXPECT_FLOAT_EQ(r.viewport.x, c.viewport.x) << c.fillMode;
            EXPECT_FLOAT_EQ(r.viewport.y, c.viewport.y) << c.fillMode;
            EXPECT_FLOAT_EQ(r.viewport.width, c.viewport.width) << c.fillMode;
            EXPECT_FLOAT_EQ(r.viewport.height, c.viewport.height) << c.fillMode;
            EXPECT_EQ(r.viewport.minDepth, 0.0f);
            EXPECT_EQ(r.viewport.maxDepth, 1.0f);
            EXPECT_EQ(r.scissor.left, c.scissor.left) << c.fillMode;
            EXPECT_EQ(r.scissor.top, c.scissor.top) << c.fillMode;
            EXPECT_EQ(r.scissor.right, c.scissor.right) << c.fillMode;
            EXPECT_EQ(r.scissor.bottom, c.scissor.bottom) << c.fillMode;
        }
    }
}

TEST(FitToWindow, ContentRectangleIsCentredAndFitted) {
    // A letterboxed picture: rows 30 to 210 are content. Pillarbox fits 320 x 180 into
    // 1920 x 1080 at scale 6, so the picture overflows above and below.
    const ContentRect letterbox{0, 30.0f / 240.0f, 1, 210.0f / 240.0f};
    const PresentRectangles r = fitToWindow(1920, 1080, 320, 240, 1, 1, 1, 0, letterbox);
    EXPECT_FLOAT_EQ(r.viewport.x, 0);
    EXPECT_FLOAT_EQ(r.viewport.y, -180);
    EXPECT_FLOAT_EQ(r.viewport.width, 1920);
    EXPECT_FLOAT_EQ(r.viewport.height, 1440);
    EXPECT_EQ(r.scissor.top, 0);
    EXPECT_EQ(r.scissor.bottom, 1080);

    // A downsampled texture covers the same window area.
    const PresentRectangles half = fitToWindow(1920, 1080, 320, 240, 2, 2, 2, 0, ContentRect{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(half.viewport.x, 240);
    EXPECT_FLOAT_EQ(half.viewport.width, 1440);
}

TEST(FitToWindow, AContentRectangleBelowFloatPrecisionKeepsTheScissorInsideTheWindow) {
    // A manual rectangle like "0,0,1e-45,240" is refused by the port; the fit stays safe without it.
    const ContentRect manual{0, 0, 1e-45f, 240};
    const ContentRect normalized{manual.left / FrameWidth, 0, manual.right / FrameWidth, 1};
    for (int32_t fill = 0; fill < 3; ++fill) {
        const PresentRectangles r = fitToWindow(1920, 1080, 320, 240, 1, 1, 1, fill, normalized);
        EXPECT_GE(r.scissor.left, 0);
        EXPECT_LE(r.scissor.right, 1920);
        EXPECT_GE(r.scissor.top, 0);
        EXPECT_LE(r.scissor.bottom, 1080);
    }
}

} // namespace
} // namespace content_rect_test
