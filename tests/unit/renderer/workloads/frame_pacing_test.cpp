// The pacing sums by table: how many display frames each game frame becomes, their
// weights, the catch-up drop and the drop test.
#include <gtest/gtest.h>

#include <vector>

#include "renderer/workloads/frame_pacing.h"

namespace frame_pacing_test {
namespace {

using Vexo::FramePacing;
using Vexo::FramePlan;
using Vexo::FrameWeights;

TEST(FramePacing, ThirtyToSixtyGivesTwoFramesSplittingTheGameFrame) {
    FramePacing pacing;
    for (int workload = 0; workload < 3; ++workload) {
        const FramePlan plan = pacing.plan(30, 60, false, true);
        ASSERT_TRUE(plan.interpolate);
        ASSERT_EQ(plan.frames, 2u) << workload;
        EXPECT_FLOAT_EQ(plan.deltaTime, 1.0f / 60.0f);
        const FrameWeights first = pacing.nextWeights(30, 60);
        const FrameWeights second = pacing.nextWeights(30, 60);
        EXPECT_FLOAT_EQ(first.previous, 0.0f);
        EXPECT_FLOAT_EQ(first.current, 0.5f);
        EXPECT_FLOAT_EQ(second.previous, 0.5f);
        EXPECT_FLOAT_EQ(second.current, 1.0f);
    }
}

TEST(FramePacing, ThirtyTo144RepeatsFourThenFourFives) {
    FramePacing pacing;
    std::vector<uint32_t> counts;
    for (int workload = 0; workload < 10; ++workload) {
        const FramePlan plan = pacing.plan(30, 144, false, true);
        counts.push_back(plan.frames);
        FrameWeights last;
        for (uint32_t i = 0; i < plan.frames; ++i) {
            const FrameWeights weights = pacing.nextWeights(30, 144);
            EXPECT_LE(weights.previous, weights.current);
            if (i > 0) {
                EXPECT_FLOAT_EQ(weights.previous, last.current); // frames follow each other without gaps
            }
            last = weights;
        }
        if (workload == 4) {
            EXPECT_FLOAT_EQ(last.current, 1.0f); // the cycle ends on a game frame
            EXPECT_EQ(pacing.accumulatedTicks, 720u);
            EXPECT_EQ(pacing.consumedTicks, 720u);
        }
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{4, 5, 5, 5, 5, 4, 5, 5, 5, 5}));
}

TEST(FramePacing, OneFrameWithoutInterpolation) {
    struct Case {
        uint32_t rate, target;
        bool replay, candidate;
        float deltaTime;
    };
    const Case cases[] = {
        {60, 60, false, true, 1.0f / 60.0f},  // target not above the game
        {60, 30, false, true, 1.0f / 60.0f},
        {0, 144, false, true, 1.0f / 30.0f},  // the game gave no rate
        {30, 0, false, true, 1.0f / 30.0f},   // no target rate
        {30, 60, true, true, 1.0f / 30.0f},   // a screen-update replay
        {30, 60, false, false, 1.0f / 30.0f}, // no framebuffer that was on screen
    };
    for (const Case& c : cases) {
        FramePacing pacing;
        pacing.accumulatedTicks = 500;
        pacing.consumedTicks = 480;
        const FramePlan plan = pacing.plan(c.rate, c.target, c.replay, c.candidate);
        EXPECT_FALSE(plan.interpolate);
        EXPECT_EQ(plan.frames, 1u);
        EXPECT_FLOAT_EQ(plan.deltaTime, c.deltaTime);
        // A set target rate restarts the sums; none leaves them alone.
        EXPECT_EQ(pacing.accumulatedTicks, c.target != 0 ? 0u : 500u) << c.rate << "/" << c.target;
    }
}

TEST(FramePacing, ChangingEitherRateRestartsTheSumsBeforeCounting) {
    FramePacing pacing;
    pacing.plan(30, 144, false, true); // 4 frames planned, none consumed yet
    const FramePlan plan = pacing.plan(30, 60, false, true);
    EXPECT_EQ(plan.frames, 2u);
    EXPECT_EQ(pacing.accumulatedTicks, 60u);
    EXPECT_EQ(pacing.consumedTicks, 0u);
    EXPECT_EQ(pacing.lastTargetRate, 60u);
    pacing.plan(20, 60, false, true);
    EXPECT_EQ(pacing.lastRate, 20u);
    EXPECT_EQ(pacing.accumulatedTicks, 60u);
}

TEST(FramePacing, FallingBehindDropsOneFrameOfTheNextBatchOnly) {
    FramePacing pacing;
    pacing.fellBehind = true;
    FramePlan plan = pacing.plan(30, 60, false, true);
    EXPECT_EQ(plan.frames, 1u);
    EXPECT_EQ(pacing.consumedTicks, 30u); // the dropped frame counts as shown
    EXPECT_FALSE(pacing.fellBehind);
    pacing.nextWeights(30, 60);
    plan = pacing.plan(30, 60, false, true);
    EXPECT_EQ(plan.frames, 2u);

    // A single frame cannot be dropped; the debt waits for a batch of two.
    FramePacing single;
    single.fellBehind = true;
    EXPECT_EQ(single.plan(50, 60, false, true).frames, 1u);
    EXPECT_TRUE(single.fellBehind);
}

TEST(FramePacing, DropTest) {
    struct Case {
        uint32_t index;
        int64_t frameTime, elapsed, budget, remaining, cost;
        uint32_t count;
        bool drop;
    };
    const Case cases[] = {
        {0, 33333, 90000, -100, -100, 90000, 0, false}, // the first frame is always drawn
        {1, 0, 90000, 0, 0, 90000, 1, false},           // no game rate, no budget
        {1, 33333, 5000, 8000, 32000, 2000, 1, false},  // on time
        {1, 33333, 9000, 8000, 32000, 2000, 1, true},   // started later than its share
        {2, 33333, 15000, 8000, 32000, 18000, 1, true}, // the average cost would overrun the game frame
        {3, 33333, 100, -1000, -4000, 0, 1, true},      // matching alone overran: every later frame drops
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vexo::shouldDropFrame(c.index, c.frameTime, c.elapsed, c.budget, c.remaining, c.cost, c.count),
                  c.drop)
            << c.index << " " << c.elapsed;
    }
}

TEST(FramePacing, SlowGameRatesCountAsTheMinimum) {
    EXPECT_EQ(Vexo::pacedGameRate(0), 0u);
    EXPECT_EQ(Vexo::pacedGameRate(1), 10u);
    EXPECT_EQ(Vexo::pacedGameRate(9), 10u);
    EXPECT_EQ(Vexo::pacedGameRate(10), 10u);
    EXPECT_EQ(Vexo::pacedGameRate(30), 30u);
}

} // namespace
} // namespace frame_pacing_test
