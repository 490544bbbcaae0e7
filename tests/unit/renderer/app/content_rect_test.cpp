// The content rectangle's switches, its detection from scissors, and the fit of the
// picture into the window.
#include <gtest/gtest.h>

#include "renderer/workloads/content_rect.h"

namespace content_rect_test {
namespace {

using namespace Vexo::content;
using Vexo::ContentRect;

TEST(ContentSwitches, InsetTextPicksTheMode) {
    ContentRect manual;
    EXPECT_EQ(parseInsetMode("10,20,310,230", manual), ModeManual);
    EXPECT_EQ(manual, (ContentRect{10, 20, 310, 230}));
    EXPECT_EQ(parseInsetMode("auto", manual), ModeAuto);
    for (const char* off : {"0", "10,20,330,230", "10,20,5,230", "1,2,3", "AUTO", "-1,0,320,240", "nan,0,320,240",
                            "0,0,320,241", ""}) {
        ContentRect untouched{1, 2, 3, 4};
        EXPECT_EQ(parseInsetMode(off, untouched), ModeOff) << off;
        EXPECT_EQ(untouched, (ContentRect{1, 2, 3, 4})) << off;
    }
    EXPECT_EQ(parseInsetMode(nullptr, manual), ModeOff);
}

TEST(ContentSwitches, MinimumAreaAndFillOverride) {
    EXPECT_EQ(parseMinArea("0.25"), 0.25f);
    EXPECT_EQ(parseMinArea("1"), 1.0f);
    for (const char* fallback : {"0", "1.5", "-0.2", "x", ""}) {
        EXPECT_EQ(parseMinArea(fallback), DefaultMinArea) << fallback;
    }
    EXPECT_EQ(parseMinArea(nullptr), DefaultMinArea);

    EXPECT_EQ(parsePresentFill("Pillarbox"), 0);
    EXPECT_EQ(parsePresentFill("Crop"), 1);
    EXPECT_EQ(parsePresentFill("Stretch"), 2);
    EXPECT_EQ(parsePresentFill("crop"), -1);
    EXPECT_EQ(parsePresentFill(nullptr), -1);
}

TEST(ScissorDetector, SmallestQualifyingScissorOfAWindowWinsWhenTheNextWindowStarts) {
    ScissorDetector detector(0.5f);
    const int64_t start = CollectionWindowNs; // a first window that is already over
    detector.note(0, 0, 320, 240, start);
    detector.note(0, 30, 320, 210, start + 1000);
    detector.note(0, 0, 320, 240, start + 2000); // larger: the candidate stays
    detector.note(110, 70, 210, 170, start + 3000); // 100 x 100 is below half the frame
    detector.note(5, 5, 5, 100, start + 4000);      // empty
    EXPECT_EQ(detector.detected(), (ContentRect{0, 0, 320, 240})) << "takes effect only after the window";

    detector.note(0, 0, 320, 240, start + CollectionWindowNs);
    EXPECT_EQ(detector.detected(), (ContentRect{0, 30, 320, 210}));
    // The full-frame scissor that opened the new window is its first candidate.
    detector.note(0, 20, 320, 220, start + 2 * CollectionWindowNs);
    EXPECT_EQ(detector.detected(), (ContentRect{0, 0, 320, 240}));
}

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
    ContentRect manual;
    ASSERT_EQ(parseInsetMode("0,0,1e-45,240", manual), ModeManual);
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
