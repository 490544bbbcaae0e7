// The wheel force routines, gravity and the low-speed turn: a wheel's force through its
// transfer rows into the accelerations, the ground-wheel entry at the image's threshold (and
// never past the list's four entries), gravity by state in body axes, and the turn on the spot.
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_world.h"

namespace car_motion_wheel_forces_test {
namespace {

using namespace vehicle_test;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;

// Calls the routines one by one on a fresh car, with inputs written straight into the car and
// wheel memory.
class WheelForces : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
    }
    void call(uint32_t offset, std::initializer_list<uint32_t> words) { routine(offset, words); }
    uint32_t r_ = 0;
};

// The accelerations start at 1 rather than 0, so the test can tell adding from overwriting.
TEST_F(WheelForces, AWheelsForceReachesTheAccelerationsThroughItsRowsAndTheInverseMasses) {
    const uint32_t w = wheel_at(r_, 1);
    put_floats(r_ + car::inverse_mass, {0.5f});
    put_floats(r_ + car::inverse_inertia, {0.25f, 0.5f, 2.0f});
    put_floats(r_ + car::linear_accel, {1, 1, 1});
    put_floats(r_ + car::angular_accel, {1, 1, 1});
    put_floats(w + wheel::force_to_body, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The torque rows of the arm (1, 2, 0.5): the arm crossed with the force.
    put_floats(w + wheel::force_to_torque, {0, 0.5f, -2, -0.5f, 0, 1, 2, -1, 0});
    put_floats(w + wheel::force, {0, 0, 0});
    call(motn::motn_addWheelForce_offset, {r_, w});
    EXPECT_EQ(floats_at(r_ + car::linear_accel, 3), std::vector<float>({1, 1, 1}));
    EXPECT_EQ(floats_at(r_ + car::angular_accel, 3), std::vector<float>({1, 1, 1}));

    // Each stored row is scaled by its own force component and the rows are summed: for the
    // torque's x that is 2 * 0 + 3 * -0.5 + 5 * 2 = 8.5.
    put_floats(w + wheel::force, {2, 3, 5});
    call(motn::motn_addWheelForce_offset, {r_, w});
    // Half of each force component is added: 1 + 0.5 * 2 = 2, then 2.5 and 3.5. The torque (8.5,
    // -4, -1) is scaled per axis by 0.25, 0.5 and 2, which gives the 2.125, -2 and -2 below.
    EXPECT_EQ(floats_at(r_ + car::linear_accel, 3), std::vector<float>({2, 2.5f, 3.5f}));
    // (1, 2, 0.5) x (2, 3, 5) = (8.5, -4, -1).
    EXPECT_EQ(floats_at(r_ + car::angular_accel, 3), std::vector<float>({1 + 2.125f, 1 - 2.0f, 1 - 2.0f}));
}

TEST_F(WheelForces, AWheelEntersTheGroundListOnlyPastTheThresholdAndNeverPastFourEntries) {
    // The image: travel 0.21875, rest offset 0.3125 and a threshold of -0.09375.
    const uint32_t contact = new_floats({0, 0.25f, 0.5f, 0.75f});
    // The first word is the wheel's index as an integer, written over the float; the three floats
    // after it are the normal.
    ram.write_u32(contact, 2);
    const uint32_t w = wheel_at(r_, 2);
    // A marker force: a refused wheel keeps it, an entered one has it set to zero.
    put_floats(w + wheel::force, {7, 8, 9});

    // The sum is -0.625 + 0.21875 + 0.3125 = -0.09375, which these binary fractions give without
    // rounding. Being equal to the threshold is not enough.
    put_floats(w + wheel::extension, {-0.625f}); // exactly at the threshold
    call(motn::motn_enterGroundWheel_offset, {r_, w, contact});
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 0);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_flag), 0);
    EXPECT_EQ(floats_at(w + wheel::force, 3), std::vector<float>({7, 8, 9}));

    // Now the sum is 0.03125, above the threshold, so the wheel enters.
    put_floats(w + wheel::extension, {-0.5f});
    call(motn::motn_enterGroundWheel_offset, {r_, w, contact});
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 1);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_flag), 1);
    EXPECT_EQ(ram.read_u32(r_ + car::ground_wheels + wheel_entry::wheel), 2u);
    EXPECT_EQ(floats_at(r_ + car::ground_wheels + wheel_entry::normal, 3), std::vector<float>({0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(floats_at(w + wheel::force, 3), std::vector<float>({0, 0, 0}));

    // With the entry above this makes five attempts for four places. The same wheel counts again
    // each time, as duplicates are not filtered.
    for (int i = 0; i < 4; ++i) {
        call(motn::motn_enterGroundWheel_offset, {r_, w, contact});
    }
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 4);
    EXPECT_EQ(ram.read_u16(r_ + car::hold_state), 0);
}

// Gravity is added along the world's up axis seen in body axes; only the forward part is ever
// halved, and only in state 1 with a tilt other than zero.
TEST_F(WheelForces, GravityByStateInBodyAxesHalvedForwardOnTheGroundWhileTilted) {
    // The world's up axis seen in body axes: (0, 0.6, 0.8).
    put_floats(r_ + car::inverse_transform, {1, 0, 0, 0, 0, 0.8f, -0.6f, 0, 0, 0.6f, 0.8f, 0, 0, 0, 0, 1});
    const float on_ground = image_float(motn_state::gravity);
    const float airborne = image_float(motn_state::gravity_airborne);
    struct Case {
        const char* name;
        uint16_t state;
        float tilt;
        float g;
        float forward_share;
    };
    // The NaN case counts as level. A plain test for not equal to zero would be true for NaN and
    // halve the share, so the comparison has to be an ordered one.
    const Case cases[] = {{"airborne", 2, 0.5f, airborne, 0.6f},
                          {"at rest", 0, 0.5f, on_ground, 0.6f},
                          {"on the ground, tilted", 1, -0.5f, on_ground, 0.3f},
                          {"on the ground, level", 1, 0.0f, on_ground, 0.6f},
                          {"on the ground, a NaN tilt", 1, std::nanf(""), on_ground, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ram.write_u16(r_ + car::state, c.state);
        put_floats(r_ + car::second_angle, {c.tilt});
        put_floats(r_ + car::linear_accel, {1, 2, 3});
        call(motn::motn_addGravity_offset, {r_});
        const std::vector<float> a = floats_at(r_ + car::linear_accel, 3);
        EXPECT_FLOAT_EQ(a[0], 1.0f);
        // Tilted on the ground the forward part is half of 0.6, so 0.3 times gravity is added to
        // the 2; the upward 0.8 below stays whole.
        EXPECT_FLOAT_EQ(a[1], 2.0f + c.forward_share * c.g);
        EXPECT_FLOAT_EQ(a[2], 3.0f + 0.8f * c.g);
    }
}

// The turn needs throttle, a steer of at least 0.5 in size, a speed of at most 5, and gear 0 or 2.
// It then pulls the yaw rate towards a target and brings the forward speed to 2, or -2 in reverse.
TEST_F(WheelForces, TheLowSpeedTurnDrivesTheYawRateAndPushesTheCarInReverseAndFirst) {
    const float dt = 1.0f / 30.0f;
    struct Case {
        const char* name;
        uint32_t throttle;
        float steer;
        float speed;
        int16_t gear;
        float step;
        float yaw;     // after the call, from 0.5
        float forward; // after the call, from 1.0
    };
    // The yaw closes 5 * step of the gap, a sixth at 1/30. From 0.5 towards -1.5 that is 0.5 - 2 /
    // 6, about 0.167.
    const auto yaw_to = [&](float target, float step) { return step * ((target - 0.5f) * 5.0f) + 0.5f; };
    // At rest the factor would be 1 * -15 and is held at -3. At speed 5 it is (1 - 1.5625) * -15 =
    // 8.4375, which passes unlimited, so the limit works on the negative side alone.
    const Case cases[] = {
        {"no throttle", 0, 1.0f, 0.0f, 2, dt, 0.5f, 1.0f},
        {"steering below 0.5", 1, -0.49f, 0.0f, 2, dt, 0.5f, 1.0f},
        {"steering at 0.5, at rest: the target is limited to -3", 1, 0.5f, 0.0f, 2, dt, yaw_to(0.5f * -3.0f, dt), 2.0f},
        {"reverse turns the other way", 1, -1.0f, 0.0f, 0, dt, yaw_to(-1.0f * 3.0f, dt), -2.0f},
        {"speed 5 still turns", 1, 1.0f, 5.0f, 2, dt, yaw_to((5.0f * -0.3125f + 1.0f) * -15.0f, dt), 2.0f},
        {"a faster car does not", 1, 1.0f, 5.01f, 2, dt, 0.5f, 1.0f},
        {"neutral does not", 1, 1.0f, 0.0f, 1, dt, 0.5f, 1.0f},
        {"second gear does not", 1, 1.0f, 0.0f, 3, dt, 0.5f, 1.0f},
        {"no frame time: only the push", 1, 1.0f, 0.0f, 2, 0.0f, 0.5f, 2.0f},
    };
    // The speed 5 case is worked out with this number, so a different image value has to stop the
    // test before the table runs.
    ASSERT_EQ(image_float(motn_state::turn_speed_factor), -0.3125f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_frame_step(c.step);
        put_floats(r_ + car::speed, {c.speed});
        ram.write_u16(r_ + car::gear, static_cast<uint16_t>(c.gear));
        // Must match the 0.5 that yaw_to starts from.
        put_floats(r_ + car::angular_velocity + 8, {0.5f});
        put_floats(r_ + car::body_velocity + 4, {1.0f});
        call(motn::motn_lowSpeedTurn_offset, {r_, c.throttle, bits(c.steer)});
        EXPECT_FLOAT_EQ(float_at(r_ + car::angular_velocity + 8), c.yaw);
        EXPECT_FLOAT_EQ(float_at(r_ + car::body_velocity + 4), c.forward);
    }
    // Reverse leaves a car already backing faster than 2 as it is.
    ram.write_u16(r_ + car::gear, 0);
    // The push only brings a slower car up to 2 backwards; -3 is already beyond that.
    put_floats(r_ + car::body_velocity + 4, {-3.0f});
    call(motn::motn_lowSpeedTurn_offset, {r_, 1, bits(1.0f)});
    EXPECT_EQ(float_at(r_ + car::body_velocity + 4), -3.0f);
}

} // namespace
} // namespace car_motion_wheel_forces_test
