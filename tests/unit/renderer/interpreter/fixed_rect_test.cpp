// Rectangles in 10.2 fixed point: the empty value as the identity of merging, empty
// versus null, pixel edges with arithmetic shifts, and outward scaling.
#include <gtest/gtest.h>

#include "renderer/common/fixed_rect.h"

namespace fixed_rect_test {
namespace {

using Vexo::FixedRect;

// Merging takes the smaller left and top and the larger right and bottom: (4, 8, 40, 80) with (-4,
// 12, 20, 100) gives (-4, 8, 40, 100). An accumulator can therefore start from the default value
// without a special first step.
TEST(FixedRect, TheEmptyRectangleIsEmptyNullAndTheIdentityOfMerging) {
    FixedRect region;
    EXPECT_TRUE(region.isEmpty());
    EXPECT_TRUE(region.isNull());
    EXPECT_FALSE(region.contains(0, 0));
    region.merge(FixedRect(4, 8, 40, 80));
    EXPECT_EQ(region, FixedRect(4, 8, 40, 80));
    region.merge(FixedRect(-4, 12, 20, 100));
    EXPECT_EQ(region, FixedRect(-4, 8, 40, 100));
    EXPECT_EQ(region.reset(), FixedRect());
}

TEST(FixedRect, AZeroAreaRectangleIsEmptyButNotNull) {
    const FixedRect point(0, 0, 0, 0);
    EXPECT_TRUE(point.isEmpty());
    EXPECT_FALSE(point.isNull());
    EXPECT_TRUE(point.contains(0, 0));
    EXPECT_FALSE(point.contains(1, 0));
}

TEST(FixedRect, IntersectionsAreNotCheckedForOverlap) {
    const FixedRect a(0, 0, 40, 40);
    EXPECT_EQ(a.intersection(FixedRect(20, 10, 60, 30)), FixedRect(20, 10, 40, 30));
    const FixedRect apart = a.intersection(FixedRect(80, 80, 120, 120));
    // The larger of the near edges (80) and the smaller of the far edges (40) leave an inverted
    // rectangle. It is null yet differs from the default value, so disjoint results are found with
    // isNull(), not by comparison.
    EXPECT_EQ(apart, FixedRect(80, 80, 40, 40));
    EXPECT_TRUE(apart.isNull());
    EXPECT_NE(apart, FixedRect());
    EXPECT_EQ(a.intersection(FixedRect()), FixedRect());
}

TEST(FixedRect, ContainmentIncludesTheEdges) {
    const FixedRect a(0, 0, 40, 40);
    EXPECT_TRUE(a.contains(FixedRect(0, 0, 40, 40)));
    EXPECT_FALSE(a.contains(FixedRect(0, 0, 41, 40)));
    EXPECT_TRUE(a.contains(40, 40));
    EXPECT_FALSE(a.contains(-1, 0));
}

// Each row gives a fixed value and its edge rounded down and up. -5 is -1.25 pixels: down is -2
// and up is -1, where a truncating division would give -1 for both.
TEST(FixedRect, PixelEdgesShiftArithmetically) {
    const struct {
        int32_t fixed;
        int32_t down;
        int32_t up;
    } cases[] = {{1, 0, 1}, {-1, -1, 0}, {4, 1, 1}, {7, 1, 2}, {-5, -2, -1}};
    for (const auto& test : cases) {
        const FixedRect rect(test.fixed, test.fixed, test.fixed, test.fixed);
        EXPECT_EQ(rect.left(false), test.down) << test.fixed;
        EXPECT_EQ(rect.left(true), test.up) << test.fixed;
        EXPECT_EQ(rect.top(true), test.up) << test.fixed;
        EXPECT_EQ(rect.right(false), test.down) << test.fixed;
        EXPECT_EQ(rect.bottom(true), test.up) << test.fixed;
    }
    const FixedRect rect(1, 2, 41, 83);
    // Left 1 rounds down to 0 and right 41 (10.25) up to 11, so the width is 11; rounding inwards
    // gives 10 - 1 = 9.
    EXPECT_EQ(rect.width(false, true), 11);
    EXPECT_EQ(rect.width(true, false), 9);
    EXPECT_EQ(rect.height(false, true), 21);
    // The empty value's edges round without overflowing.
    EXPECT_EQ(FixedRect().left(true), 0x1FFFFFFF + 1);
}

TEST(FixedRect, ScalingRoundsOutwardInWholePixels) {
    // Edges become whole pixels before they are scaled: right 5 (1.25) rounds up to 2 pixels,
    // times 2 is 4 pixels, or 16. Scaling first would give 2.5, then 3 pixels, or 12.
    EXPECT_EQ(FixedRect(1, 1, 5, 5).scaled(2.0f, 2.0f), FixedRect(0, 0, 16, 16));
    EXPECT_EQ(FixedRect(8, 4, 16, 12).scaled(1.5f, 0.5f), FixedRect(12, 0, 24, 8));
}

} // namespace
} // namespace fixed_rect_test
