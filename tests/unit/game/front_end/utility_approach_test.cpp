// The frame-time approaches and the clamp: steps scaled by frameTime from the main
// data, snapping within the image's snap distances (strictly) and on overshoot (a step
// equal to the distance is taken), directions keeping their length, a matrix's
// position only, and the limited approach's two laws.
#include <gtest/gtest.h>

#include <cmath>

#include "utility_world.h"

namespace front_end_test {
namespace utility_approach_test {
namespace {

using Floats = std::vector<float>;

class Approaches : public UtilityWorld {
protected:
    float by_rate(float target, float current, float rate) {
        return misc_float(misc_slot::approach_by_rate, {target, current, rate});
    }
    float by_speed(float target, float current, float speed) {
        return misc_float(misc_slot::approach_by_speed, {target, current, speed});
    }
    float limited(float target, float current, float rate, float limit) {
        return misc_float(misc_slot::approach_limited, {target, current, rate, limit});
    }
};

TEST_F(Approaches, ByRateStepsWithTheFrameTimeAndSnapsAtTheImagesDistance) {
    const float snap = data_float(misc_state::rate_snap);
    ASSERT_EQ(snap, 0.0625f);
    set_frame_time(0.1f);
    struct Case {
        float target, current, rate, expected;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 2.0f, 0.0f + (2.0f * 10.0f) * 0.1f},      // 2
        {10.0f, 0.0f, 20.0f, 10.0f},                             // the step of 20 passes the target
        {10.0f, 0.0f, 10.0f, 0.0f + (10.0f * 10.0f) * 0.1f},    // a step equal to the difference is taken
        {1.0f, 1.0f - 0.05f, 1.0f, 1.0f},                        // within the snap distance
        {1.0f, 1.0f - snap, 1.0f, (1.0f - snap) + (1.0f * snap) * 0.1f}, // exactly at it: not snapped
        {-3.0f, 5.0f, 0.5f, 5.0f + (0.5f * -8.0f) * 0.1f},
        {10.0f, 0.0f, -2.0f, 0.0f + (-2.0f * 10.0f) * 0.1f},    // a negative rate moves away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(by_rate(c.target, c.current, c.rate), c.expected) << c.target << " " << c.current << " " << c.rate;
    }
    // frameTime is read at every call.
    set_frame_time(0.25f);
    EXPECT_EQ(by_rate(10.0f, 0.0f, 2.0f), (2.0f * 10.0f) * 0.25f);
}

TEST_F(Approaches, BySpeedMovesAFixedDistancePerSecond) {
    ASSERT_EQ(data_float(misc_state::speed_snap), 0.03125f);
    set_frame_time(0.05f);
    EXPECT_EQ(by_speed(0.0f, 1.0f, 4.0f), 1.0f + 0.05f * -4.0f);
    EXPECT_EQ(by_speed(0.0f, -1.0f, 4.0f), -1.0f + 4.0f * 0.05f);
    EXPECT_EQ(by_speed(0.0f, 0.1f, 4.0f), 0.0f) << "a step past the target";
    EXPECT_EQ(by_speed(0.0f, 0.03f, 0.0f), 0.0f) << "within the snap distance";
    EXPECT_EQ(by_speed(0.0f, 0.03125f, 0.0f), 0.03125f) << "at the snap distance a zero step stays";
    EXPECT_EQ(by_speed(0.0f, 1.0f, -4.0f), 1.0f + 0.05f * 4.0f) << "a negative speed moves away";
}

TEST_F(Approaches, LimitedStepsScaleByTheLimitFarAndByTheDistanceNear) {
    ASSERT_EQ(data_float(misc_state::limited_snap), 0.125f);
    set_frame_time(0.1f);
    // Difference 2: the limit 0 gives m = 2, the limit 0.5 gives m = 0.5, a limit past the distance m = 2.
    EXPECT_EQ(limited(2.0f, 0.0f, 1.0f, 0.0f), ((1.0f * 2.0f) * 0.1f) * 2.0f);
    EXPECT_EQ(limited(2.0f, 0.0f, 1.0f, 0.5f), ((1.0f * 2.0f) * 0.1f) * 0.5f);
    EXPECT_EQ(limited(2.0f, 0.0f, 1.0f, 3.0f), ((1.0f * 2.0f) * 0.1f) * 2.0f);
    EXPECT_EQ(limited(-2.0f, 0.0f, 1.0f, -1.0f), ((1.0f * -2.0f) * 0.1f) * 2.0f);
    EXPECT_EQ(limited(2.0f, 1.9f, 1.0f, 0.0f), 2.0f) << "within the image's snap distance";
    EXPECT_EQ(limited(2.0f, 0.0f, 10.0f, 0.0f), 2.0f) << "past the target";
}

TEST_F(Approaches, DirectionsTurnTowardTheTargetAndKeepTheirLength) {
    set_frame_time(0.5f);
    const uint32_t target = vec({0.0f, 1.0f, 0.0f});
    const uint32_t current = vec({1.0f, 0.0f, 0.0f});
    misc_call(misc_slot::approach_direction, {target, current, bits(0.5f)});
    // Each component moves a quarter of its way, then the length goes back to 1.
    const Floats turned = floats_at(current, 3);
    const float x = 1.0f + (0.5f * -1.0f) * 0.5f;
    const float y = 0.0f + (0.5f * 1.0f) * 0.5f;
    const float k = 1.0f / std::sqrt(x * x + y * y);
    EXPECT_NEAR(turned[0], x * k, 1.0e-6f);
    EXPECT_NEAR(turned[1], y * k, 1.0e-6f);
    EXPECT_EQ(turned[2], 0.0f);
    EXPECT_NEAR(std::sqrt(turned[0] * turned[0] + turned[1] * turned[1]), 1.0f, 1.0e-6f);

    const uint32_t zero = vec({0.0f, 0.0f, 0.0f});
    misc_call(misc_slot::approach_direction, {target, zero, bits(0.5f)});
    EXPECT_EQ(floats_at(zero, 3), (Floats{0.0f, 0.0f, 0.0f}));

    // The limited form passes its rate and limit to each component: far from its target (2 away)
    // with limit 0.25 a component steps rate x 2 x 0.5 x 0.25.
    const uint32_t far_target = vec({0.0f, 0.0f, 4.0f});
    const uint32_t long_current = vec({0.0f, 0.0f, 2.0f});
    const uint32_t stays = vec({3.0f, 0.0f, 0.0f});
    misc_call(misc_slot::approach_direction_limited, {far_target, long_current, bits(1.0f), bits(0.25f)});
    EXPECT_EQ(floats_at(long_current, 3), (Floats{0.0f, 0.0f, 2.0f})) << "one component: the length puts it back";
    misc_call(misc_slot::approach_direction_limited, {far_target, stays, bits(1.0f), bits(0.25f)});
    const Floats moved = floats_at(stays, 3);
    const float mx = 3.0f + ((1.0f * -3.0f) * 0.5f) * 0.25f;
    const float mz = 0.0f + ((1.0f * 4.0f) * 0.5f) * 0.25f;
    const float mk = 3.0f / std::sqrt(mx * mx + mz * mz);
    EXPECT_NEAR(moved[0], mx * mk, 1.0e-5f);
    EXPECT_NEAR(moved[2], mz * mk, 1.0e-5f);
}

TEST_F(Approaches, AMatrixApproachesOnlyItsPosition) {
    set_frame_time(0.5f);
    const uint32_t target = alloc(64);
    const uint32_t current = alloc(64);
    std::vector<float> t(16), c(16);
    for (uint32_t i = 0; i < 16; ++i) {
        t[i] = 10.0f + static_cast<float>(i);
        c[i] = static_cast<float>(i) * 0.5f;
        ram.write_u32(target + 4 * i, bits(t[i]));
        ram.write_u32(current + 4 * i, bits(c[i]));
    }
    misc_call(misc_slot::approach_matrix_position, {target, current, bits(0.5f)});
    const Floats after = floats_at(current, 16);
    for (uint32_t i = 0; i < 16; ++i) {
        const float expected = i >= 12 && i <= 14 ? c[i] + (0.5f * (t[i] - c[i])) * 0.5f : c[i];
        EXPECT_EQ(after[i], expected) << i;
    }
}

TEST_F(Approaches, TheClampTestsItsUpperBoundFirst) {
    struct Case {
        float x, upper, lower, expected;
    };
    // With the lower bound 5 above the upper 3: above 3 gives 3, below it 5.
    const Case cases[] = {{4.0f, 3.0f, 5.0f, 3.0f}, {10.0f, 3.0f, 5.0f, 3.0f}, {2.0f, 3.0f, 5.0f, 5.0f}, {2.0f, 3.0f, 1.0f, 2.0f},
                          {-2.0f, 3.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 1.0f, 3.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(misc_float(misc_slot::clamp, {c.x, c.upper, c.lower}), c.expected) << c.x;
    }
}

} // namespace
} // namespace utility_approach_test
} // namespace front_end_test
