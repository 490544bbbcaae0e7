// Orientation and ground contact on the drivers' world (the ladder: a flat road at z = 0):
// a stopped car loses its spin and keeps its axes, a slow outside-steered car with no
// target is not turned, the flat turn about the up axis and the quaternion turn; the
// probes' clearances, the rear touch-down that lifts and pitches, both probes below,
// a probe too deep (destroyed with 2, never lifted) and a car upside down (3), neither
// overwriting a destruction under way; the track position and the road-edge step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "drivers_world.h"

namespace engine_test {
namespace drivers_ground_test {
namespace {

namespace u = pass_routine;

class DriversGround : public DriversWorld {
protected:
    void SetUp() override {
        DriversWorld::SetUp();
        for (uint32_t k = 0; k < 8; ++k) {
            put_floats(grid_ + k * aimd::grid_entry::size, {0.0f});
        }
        load_drivers(0, 1);
        init_drivers();
        d_ = driver(0);
        stand_in_calls().clear();
    }

    /// Pitches the car nose-up by `angle` about its right axis (x), at height `z`.
    void pitch_up(float angle, float z) {
        put_floats(d_ + aimd::driver::forward, {0.0f, std::cos(angle), std::sin(angle), 0.0f});
        put_floats(d_ + aimd::driver::up, {0.0f, -std::sin(angle), std::cos(angle), 0.0f});
        ram.write_f32(d_ + aimd::driver::position + 8, z);
    }
    void follow() { own_call(aimd::aimd_followGround_offset, {d_}); }
    float z() { return field(d_, aimd::driver::position + 8); }
    float rear() { return field(d_, aimd::driver::rear_clearance); }
    float front() { return field(d_, aimd::driver::front_clearance); }

    uint32_t d_ = 0;
};

TEST_F(DriversGround, AStoppedCarLosesItsSpinAndKeepsItsAxes) {
    const std::vector<float> before = floats_at(d_, 16);
    put_floats(d_ + aimd::driver::angular_velocity, {0.5f, -0.25f, 1.0f});
    ram.write_f32(d_ + aimd::driver::forward_speed, 20.0f);
    ram.write_u8(d_ + aimd::driver::stopped, 1);
    own_call(aimd::aimd_integrateOrientation_offset, {d_});
    EXPECT_EQ(vec_at(d_ + aimd::driver::angular_velocity), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(floats_at(d_, 16), before);
}

TEST_F(DriversGround, ASlowOutsideSteeredCarWithNoTargetIsNotTurned) {
    const std::vector<float> before = floats_at(d_, 16);
    put_floats(d_ + aimd::driver::angular_velocity, {0.5f, -0.25f, 1.0f});
    put_floats(d_ + aimd::driver::local_velocity, {0.1f, 0.5f, 0.0f});
    ram.write_f32(d_ + aimd::driver::target_speed, 0.0f);
    ram.write_u16(d_ + aimd::driver::outside_control, 1);
    own_call(aimd::aimd_integrateOrientation_offset, {d_});
    EXPECT_EQ(floats_at(d_, 16), before);
    EXPECT_EQ(vec_at(d_ + aimd::driver::angular_velocity), (std::vector<float>{0.5f, -0.25f, 1.0f}));
    // With a target it turns flat.
    ram.write_f32(d_ + aimd::driver::target_speed, 3.0f);
    set_frame_time(0.5f);
    put_floats(d_ + aimd::driver::world_velocity, {0.0f, 2.0f, 0.0f});
    own_call(aimd::aimd_integrateOrientation_offset, {d_});
    EXPECT_EQ(vec_at(d_ + aimd::driver::angular_velocity), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    const std::vector<float> forward = vec_at(d_ + aimd::driver::forward);
    EXPECT_NEAR(std::atan2(-forward[0], forward[1]), 0.5f, 1.0e-5f);
    // The local velocity of the unchanged world velocity in the turned axes.
    const std::vector<float> local = vec_at(d_ + aimd::driver::local_velocity);
    EXPECT_NEAR(local[0], 2.0f * std::sin(0.5f), 1.0e-5f);
    EXPECT_NEAR(local[1], 2.0f * std::cos(0.5f), 1.0e-5f);
}

TEST_F(DriversGround, AQuickCarTurnsByItsAngularVelocity) {
    ram.write_f32(d_ + aimd::driver::forward_speed, 20.0f);
    set_frame_time(0.5f);
    put_floats(d_ + aimd::driver::angular_velocity, {0.0f, 0.0f, 0.4f});
    put_floats(d_ + aimd::driver::world_velocity, {0.0f, 20.0f, 0.0f});
    own_call(aimd::aimd_integrateOrientation_offset, {d_});
    const std::vector<float> forward = vec_at(d_ + aimd::driver::forward);
    EXPECT_NEAR(std::atan2(-forward[0], forward[1]), 0.2f, 1.0e-5f);
    EXPECT_NEAR(forward[2], 0.0f, 1.0e-6f);
    EXPECT_NEAR(vec_at(d_ + aimd::driver::local_velocity)[1], 20.0f * std::cos(0.2f), 1.0e-4f);
    // Inside the still band nothing turns.
    const std::vector<float> before = floats_at(d_, 16);
    put_floats(d_ + aimd::driver::angular_velocity, {0.0f, 0.0f, 1.0e-6f});
    own_call(aimd::aimd_integrateOrientation_offset, {d_});
    EXPECT_EQ(floats_at(d_, 16), before);
}

TEST_F(DriversGround, ARearTouchDownLiftsByThePenetrationAndPitchesTheNoseDown) {
    const float angle = 0.4f;
    pitch_up(angle, -0.5f);
    const float front_z = -0.5f + 1.4f * std::sin(angle);
    const float rear_z = -0.5f - 1.4f * std::sin(angle);
    put_floats(d_ + aimd::driver::world_velocity, {0.0f, 10.0f, -2.0f});
    ram.write_f32(d_ + aimd::driver::pitch_rate, 0.25f);
    follow();
    EXPECT_NEAR(z(), -0.5f - rear_z, 1.0e-5f);
    EXPECT_NEAR(field(d_, aimd::driver::pitch_rate), 0.25f + image_float(aimd::state::touch_down_pitch_gain) * rear_z,
                1.0e-5f);
    EXPECT_NEAR(front(), front_z - rear_z, 1.0e-5f);
    EXPECT_EQ(rear(), 0.0f);
    EXPECT_EQ(field(d_, aimd::driver::roll_rate), 0.0f);
    // The part of the velocity into the road scaled by the image's gain.
    const double gain = std::bit_cast<double>(ram.read_u64(cell_address(aimd::state::into_road_gain)));
    EXPECT_NEAR(field(d_, aimd::driver::world_velocity + 8), -2.0f + static_cast<float>(gain * -2.0), 1.0e-5f);
    EXPECT_EQ(field_s16(d_, aimd::driver::destroyed_state), 0);
}

TEST_F(DriversGround, BothProbesBelowSettleTheCarOnTheRoad) {
    pitch_up(0.1f, -1.0f);
    ram.write_f32(d_ + aimd::driver::pitch_rate, 0.7f);
    follow();
    EXPECT_EQ(z(), 0.0f);
    EXPECT_EQ(rear(), 0.0f);
    EXPECT_EQ(front(), 0.0f);
    EXPECT_EQ(field(d_, aimd::driver::pitch_rate), 0.0f);
    // Rebuilt around the road's up vector.
    EXPECT_NEAR(vec_at(d_ + aimd::driver::up)[2], 1.0f, 1.0e-6f);
    EXPECT_NEAR(vec_at(d_ + aimd::driver::forward)[1], 1.0f, 1.0e-6f);
}

TEST_F(DriversGround, TooDeepOrUpsideDownStartsADestructionOnlyOnce) {
    struct Case {
        float angle, height;
        bool upside_down;
        int16_t before, after;
        float clearance;
    };
    const Case cases[] = {
        {0.0f, -3.5f, false, 0, 2, 0.0f},  // both probes 3.5 under the road
        {0.3f, -2.8f, false, 0, 2, 0.0f},  // the rear deeper than 3
        {0.0f, -3.5f, false, 1, 1, 0.0f},  // a destruction under way stays
        {0.0f, 1.5f, true, 0, 3, 0.0f},    // upside down close to the road
        {0.0f, -1.0f, true, 0, 3, 0.0f},   // ... also with the probes below
        {0.0f, 2.5f, true, 0, 0, 2.5f},    // upside down but high: nothing
        {0.0f, 0.5f, false, 0, 0, 0.5f},   // both above: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        pitch_up(c.angle, c.height);
        if (c.upside_down) {
            put_floats(d_ + aimd::driver::right, {-1.0f, 0.0f, 0.0f});
            put_floats(d_ + aimd::driver::up, {0.0f, 0.0f, -1.0f});
        }
        ram.write_u16(d_ + aimd::driver::destroyed_state, static_cast<uint16_t>(c.before));
        follow();
        EXPECT_EQ(field_s16(d_, aimd::driver::destroyed_state), c.after);
        EXPECT_EQ(z(), c.height) << "never lifted";
        if (c.clearance == 0.0f) {
            EXPECT_EQ(rear(), 0.0f);
            EXPECT_EQ(front(), 0.0f);
        } else {
            EXPECT_NEAR(rear(), c.clearance, 1.0e-6f);
        }
        put_floats(d_ + aimd::driver::right, {1.0f, 0.0f, 0.0f});
    }
}

TEST_F(DriversGround, AfterTheMoveTheTrackPositionFollowsAndTheEdgeStepRuns) {
    put_floats(d_ + aimd::driver::position, {1.0f, 87.5f, 0.0f});
    put_floats(d_ + aimd::driver::world_velocity, {0.0f, 4.0f, 0.0f});
    own_call(aimd::aimd_afterMove_offset, {d_});
    EXPECT_NEAR(field(d_, aimd::driver::track_distance), 87.5f, 1.0e-3f);
    EXPECT_NEAR(field(d_, aimd::driver::track_lateral), 0.25f, 1.0e-5f);
    EXPECT_EQ(vec_at(d_ + aimd::driver::local_velocity), (std::vector<float>{0.0f, 4.0f, 0.0f}));
    EXPECT_TRUE(stand_in_offsets(d_).empty());
    // Within 2 of the edge (width 8: lateral above 0.5).
    put_floats(d_ + aimd::driver::position, {2.5f, 88.0f, 0.0f});
    own_call(aimd::aimd_afterMove_offset, {d_});
    EXPECT_EQ(stand_in_offsets(d_), (std::vector<uint32_t>{u::hit_track_edge}));
}

} // namespace
} // namespace drivers_ground_test
} // namespace engine_test
