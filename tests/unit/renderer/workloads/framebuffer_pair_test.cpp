// Framebuffer pairs and their projections: reuse of empty pairs, draw-call counting
// and the display-candidate blender test.
#include <gtest/gtest.h>

#include "renderer/workloads/workload.h"

namespace framebuffer_pair_test {
namespace {

using Vexo::DrawCall;
using Vexo::FramebufferPair;
using Vexo::ProjectionType;

// Sets just the two other-mode words. Tests that need a rectangle fill it in themselves, and the
// other fields keep their defaults.
DrawCall drawCall(uint32_t low, uint32_t high) {
    DrawCall call;
    call.otherMode.low = low;
    call.otherMode.high = high;
    return call;
}

// The cycle type is a two-bit field at bits 20 and 21 of the high word, hence the values 0 to 3.
constexpr uint32_t OneCycle = 0u << 20;
constexpr uint32_t TwoCycle = 1u << 20;
constexpr uint32_t CopyCycle = 2u << 20;
constexpr uint32_t FillCycle = 3u << 20;
constexpr uint32_t ForceBlend = 0x4000;
constexpr uint32_t BlendByMemoryAlphaFirst = 0x0C840000;  // 0 x P + blend colour x memory alpha
// Each blender input has its first-cycle field two bits above its second-cycle field, so this is
// the constant above shifted right by two.
constexpr uint32_t BlendByMemoryAlphaSecond = 0x03210000; // the same in the second cycle

// A pair is refused when several conditions meet: exactly one draw call, in a rectangle
// projection, whose blender uses memory alpha in a cycle that counts. The rows show which cycle
// counts. Without force blend it is none in one-cycle mode and the first in two-cycle mode; with
// force blend the single cycle counts in one-cycle mode and the second one in two-cycle mode. Copy
// and fill modes have no blending cycle to look at.
TEST(FramebufferPair, DisplayCandidateByBlender) {
    struct Case {
        const char* name;
        ProjectionType type;
        uint32_t low;
        uint32_t high;
        bool candidate;
    };
    const Case cases[] = {
        {"1-cycle force blend, memory-alpha blend", ProjectionType::Rectangle, ForceBlend | BlendByMemoryAlphaFirst,
         OneCycle, false},
        {"1-cycle without force blend: no active cycle", ProjectionType::Rectangle, BlendByMemoryAlphaFirst, OneCycle,
         true},
        {"2-cycle without force blend, first cycle", ProjectionType::Rectangle, BlendByMemoryAlphaFirst, TwoCycle,
         false},
        {"2-cycle without force blend, second cycle not active", ProjectionType::Rectangle, BlendByMemoryAlphaSecond,
         TwoCycle, true},
        {"2-cycle force blend, second cycle", ProjectionType::Rectangle, ForceBlend | BlendByMemoryAlphaSecond,
         TwoCycle, false},
        {"copy mode", ProjectionType::Rectangle, ForceBlend | BlendByMemoryAlphaFirst, CopyCycle, true},
        {"fill mode", ProjectionType::Rectangle, ForceBlend | BlendByMemoryAlphaFirst, FillCycle, true},
        {"other blender", ProjectionType::Rectangle, ForceBlend | 0x0C800000, OneCycle, true},
        {"masked bits ignored", ProjectionType::Rectangle, ForceBlend | BlendByMemoryAlphaFirst | 0x03330000,
         OneCycle, false},
        {"triangle projection", ProjectionType::Perspective, ForceBlend | BlendByMemoryAlphaFirst, OneCycle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each row keeps the draw-call count at one; with more calls the result
        // would be true whatever the blender says.
        FramebufferPair pair;
        pair.addProjection(0, c.type);
        pair.addDrawCall(drawCall(c.low, c.high));
        EXPECT_EQ(pair.isDisplayCandidate(), c.candidate);
    }

    // Only a pair of exactly one draw call can be an overlay.
    FramebufferPair pair;
    // With no draw call there is nothing that could rule the pair out.
    EXPECT_TRUE(pair.isDisplayCandidate());
    pair.addProjection(0, ProjectionType::Rectangle);
    pair.addDrawCall(drawCall(ForceBlend | BlendByMemoryAlphaFirst, OneCycle));
    // Either of these calls alone would make the result false, as the first row of the table
    // shows. Together they make it true, because the count is no longer one.
    pair.addDrawCall(drawCall(ForceBlend | BlendByMemoryAlphaFirst, OneCycle));
    EXPECT_TRUE(pair.isDisplayCandidate());
}

TEST(FramebufferPair, DrawCallsCountDepthDitherAndFillRectangles) {
    FramebufferPair pair;
    // An empty pair has no last projection to compare with, so the answer must be false even for
    // index 0.
    EXPECT_FALSE(pair.isLastProjection(0, ProjectionType::None));
    pair.addProjection(0, ProjectionType::Rectangle);
    EXPECT_TRUE(pair.isLastProjection(0, ProjectionType::Rectangle));
    DrawCall fill = drawCall(0, FillCycle);
    fill.rect = Vexo::FixedRect(0, 0, 40, 20);
    pair.addDrawCall(fill);
    EXPECT_TRUE(pair.fillRectOnly);
    // 0x30 sets both depth bits, compare and update. 0xC0 sets the two dither bits to 3, which is
    // why ditherModeCounts[3] becomes 1, while the other two calls leave these bits at zero and
    // are counted in ditherModeCounts[0].
    DrawCall textured = drawCall(0x30, 0x000000C0 | OneCycle);
    textured.rect = Vexo::FixedRect(10, 10, 80, 60);
    pair.addDrawCall(textured);
    DrawCall nullRect = drawCall(0, OneCycle);
    // An inverted rectangle still counts as a draw call, so drawCallCount reaches 3 although the
    // projection's rectangle covers just the first two.
    nullRect.rect = Vexo::FixedRect(100, 100, 50, 50); // inverted: not merged
    pair.addDrawCall(nullRect);

    EXPECT_FALSE(pair.fillRectOnly);
    EXPECT_TRUE(pair.depthRead);
    EXPECT_TRUE(pair.depthWrite);
    EXPECT_EQ(pair.ditherModeCounts[3], 1);
    EXPECT_EQ(pair.ditherModeCounts[0], 2);
    EXPECT_EQ(pair.drawCallCount, 3u);
    // The union of 0, 0, 40, 20 and 10, 10, 80, 60: the smaller upper-left and the larger
    // lower-right corner.
    const Vexo::FixedRect& rect = pair.projections[0].rect;
    EXPECT_EQ(rect.ulx, 0);
    EXPECT_EQ(rect.uly, 0);
    EXPECT_EQ(rect.lrx, 80);
    EXPECT_EQ(rect.lry, 60);
    EXPECT_FALSE(pair.isEmpty());

    pair.discardAddresses.push_back(0x100000);
    pair.anyDiscard = true;
    pair.reset();
    EXPECT_TRUE(pair.isEmpty());
    // True is the starting value, because the flag is cleared by a draw call that is not a fill. A
    // reused pair that began with false could not report a run of fills.
    EXPECT_TRUE(pair.fillRectOnly);
    EXPECT_TRUE(pair.discardAddresses.empty());
    EXPECT_GE(pair.discardAddresses.capacity(), 1u); // storage kept for the next frame
    EXPECT_FALSE(pair.anyDiscard);
    EXPECT_EQ(pair.ditherModeCounts[3], 0);
    EXPECT_TRUE(pair.projections.empty());
}

// Slot 0 is filled with a draw call, a light group and a point light, then taken again after a
// reset. Anything left over would be drawn or lit a second time in the next use of the pair.
TEST(FramebufferPair, ReusedProjectionStartsEmpty) {
    FramebufferPair pair;
    pair.addProjection(7, ProjectionType::Perspective);
    EXPECT_TRUE(pair.projections[0].isPerspectiveOrOrthographic());
    pair.addDrawCall(drawCall(0, OneCycle));
    pair.projections[0].lightSummary.groups.push_back({});
    pair.projections[0].addPointLight(Vexo::PointLight{});
    pair.reset();
    pair.addProjection(0, ProjectionType::Triangle);
    const Vexo::Projection& projection = pair.projections[0];
    EXPECT_FALSE(projection.isPerspectiveOrOrthographic());
    EXPECT_TRUE(projection.drawCalls.empty());
    EXPECT_TRUE(projection.lightSummary.groups.empty());
    EXPECT_TRUE(projection.pointLights.empty());
    EXPECT_TRUE(projection.rect.isNull());
}

} // namespace
} // namespace framebuffer_pair_test
