// Motion fusion: the gyro bias measured while the pad rests, and the gravity
// direction carried by the gyro and corrected by the accelerometer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trelicinput/motion_fusion.h"

namespace input_motion_fusion_test {

using trelicinput::MotionFusion;
using trelicinput::MotionVector;

constexpr float dt = 0.01f; // 100 Hz
const MotionVector at_rest_accel{0.0f, 1.0f, 0.0f};

void feed(MotionFusion& fusion, const MotionVector& gyro, const MotionVector& accel, int samples) {
    for (int i = 0; i < samples; ++i) {
        fusion.process(gyro, accel, dt);
    }
}

TEST(MotionFusion, ARestingPadGivesItsBiasAfterSettlingAndKeepsItWhileMoving) {
    MotionFusion fusion;
    const MotionVector bias{2.0f, -1.5f, 0.25f};
    // Noise well inside the stillness span, alternating around the bias.
    for (int i = 0; i < 40; ++i) {
        const float noise = (i % 2 == 0) ? 0.2f : -0.2f;
        fusion.process({bias[0] + noise, bias[1] - noise, bias[2] + noise}, at_rest_accel, dt);
    }
    EXPECT_FALSE(fusion.is_calibrated()) << "0.4 s of rest is not yet trusted";
    for (int i = 0; i < 60; ++i) {
        const float noise = (i % 2 == 0) ? 0.2f : -0.2f;
        fusion.process({bias[0] + noise, bias[1] - noise, bias[2] + noise}, at_rest_accel, dt);
    }
    ASSERT_TRUE(fusion.is_calibrated());
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(fusion.gyro_bias()[axis], bias[axis], 0.01f) << axis;
    }

    // A turn: the bias comes off the reading and is not re-measured from the motion.
    feed(fusion, {bias[0] + 90.0f, bias[1], bias[2]}, at_rest_accel, 1);
    feed(fusion, {bias[0] + 45.0f, bias[1], bias[2]}, at_rest_accel, 1);
    EXPECT_NEAR(fusion.calibrated_gyro()[0], 45.0f, 0.01f);
    EXPECT_NEAR(fusion.calibrated_gyro()[1], 0.0f, 0.01f);
    EXPECT_NEAR(fusion.gyro_bias()[0], bias[0], 0.01f);
}

TEST(MotionFusion, ShakingOrTurningNeverCalibrates) {
    struct Case {
        const char* what;
        float rate;       // steady gyro rate about y
        float gyro_step;  // added to y every other sample
        float accel_step; // added to y every other sample
    };
    const Case cases[] = {{"gyro swinging by 2 deg/s", 3.0f, 2.0f, 0.0f},
                          {"accelerometer shaking by 0.1 g", 3.0f, 0.0f, 0.1f},
                          {"a steady 90 deg/s turn about the gravity axis", 90.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        MotionFusion fusion;
        for (int i = 0; i < 300; ++i) {
            const float on = (i % 2 == 0) ? 1.0f : 0.0f;
            fusion.process({0.0f, c.rate + c.gyro_step * on, 0.0f}, {0.0f, 1.0f + c.accel_step * on, 0.0f}, dt);
        }
        EXPECT_FALSE(fusion.is_calibrated()) << c.what;
        EXPECT_EQ(fusion.gyro_bias(), (MotionVector{})) << c.what;
    }
}

TEST(MotionFusion, GravityStartsFromTheAccelerometerAndFollowsTheGyro) {
    MotionFusion fusion;
    EXPECT_EQ(fusion.gravity(), (MotionVector{0.0f, -1.0f, 0.0f}));
    fusion.process({}, {0.0f, 0.0f, 2.0f}, dt); // first sample: taken whole, any length
    EXPECT_NEAR(fusion.gravity()[2], -1.0f, 1e-6f);

    // Roll a pad lying flat by 90 degrees about z in one second while the
    // accelerometer reads 2 g (a swing, so not trusted): gravity turns from -y to -x.
    MotionFusion rolled;
    rolled.process({}, at_rest_accel, dt);
    feed(rolled, {0.0f, 0.0f, 90.0f}, {0.0f, 2.0f, 0.0f}, 100);
    EXPECT_NEAR(rolled.gravity()[0], -1.0f, 0.01f);
    EXPECT_NEAR(rolled.gravity()[1], 0.0f, 0.02f);
    EXPECT_NEAR(rolled.gravity()[2], 0.0f, 1e-6f);
}

TEST(MotionFusion, AOneGReadingPullsGravityBackWithoutJumping) {
    MotionFusion fusion;
    fusion.process({}, at_rest_accel, dt);
    // The pad now reads 1 g along +x with no rotation reported (gyro drift).
    fusion.process({}, {1.0f, 0.0f, 0.0f}, dt);
    EXPECT_GT(fusion.gravity()[1], -1.0f);
    EXPECT_LT(fusion.gravity()[0], 0.0f);
    EXPECT_GT(fusion.gravity()[0], -0.1f) << "one sample moves it only a little";
    feed(fusion, {}, {1.0f, 0.0f, 0.0f}, 400); // 4 s, eight time constants
    EXPECT_NEAR(fusion.gravity()[0], -1.0f, 1e-3f);
}

TEST(MotionFusion, NonFiniteSamplesAreIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MotionFusion fusion;
    feed(fusion, {1.0f, 1.0f, 1.0f}, at_rest_accel, 100);
    const MotionVector bias = fusion.gyro_bias();
    fusion.process({nan, 0.0f, 0.0f}, at_rest_accel, dt);
    fusion.process({0.0f, 0.0f, 0.0f}, {0.0f, std::numeric_limits<float>::infinity(), 0.0f}, dt);
    fusion.process({0.0f, 0.0f, 0.0f}, at_rest_accel, nan);
    EXPECT_EQ(fusion.gyro_bias(), bias);
    for (float component : fusion.gravity()) {
        EXPECT_TRUE(std::isfinite(component));
    }
}

} // namespace input_motion_fusion_test
