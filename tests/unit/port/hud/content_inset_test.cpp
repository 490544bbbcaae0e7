// The content rectangle's switches and its detection from the game's scissors.
#include <gtest/gtest.h>

#include "qev/hud/content_inset.h"

namespace content_inset_test {
namespace {

using namespace qev::content;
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

TEST(ContentSwitches, AnInsetWhoseSizeVanishesInTheFrameIsRefused) {
    // Positive in pixels, zero once divided by the frame's size: the window fit would divide by it.
    for (const char* vanishing : {"0,0,1e-45,240", "0,0,320,1e-45"}) {
        ContentRect untouched{1, 2, 3, 4};
        EXPECT_EQ(parseInsetMode(vanishing, untouched), ModeOff) << vanishing;
        EXPECT_EQ(untouched, (ContentRect{1, 2, 3, 4})) << vanishing;
    }
    ContentRect manual;
    EXPECT_EQ(parseInsetMode("0,0,0.001,0.001", manual), ModeManual) << "small but not vanishing";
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

} // namespace
} // namespace content_inset_test
