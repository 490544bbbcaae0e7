// The chase step's refinements: the motion-state gate's frame sequence, the two blend
// weights by speed and direction, the polar targets swung toward the reverse of the
// forward axis, the explosion look-out and the shake's frame sequence.
#include <gtest/gtest.h>

#include <vector>

#include "camera_world.h"
#include "game/world/explosions.h"

namespace camera_motion_blend_test {

using namespace camera_world;

// Fixture with a car facing along +y and a chasing camera. Tests set the car's velocity and motion
// state with drive, then run one blend and read the weights from the camera.
class MotionBlend : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        car_ = new_car({50, 50, 0}, 0.0);
        cam_ = chase_camera(car_, 1);
        // With a blend rate of 0 the weights jump straight to their wanted values, so a single
        // call shows the result. The test of the gradual approach sets its own rate.
        at(cam_).set_f32(rec::blend_rate, 0.0f);
    }
    void drive(std::array<float, 3> velocity, uint16_t state = 0) {
        put_floats(car_ + camm::car_visual::world_velocity, {velocity[0], velocity[1], velocity[2]});
        ram.write_u16(car_ + camm::car_visual::motion_state, state);
    }
    void blend(int32_t view = 1) { routine(camm::camm_blendTowardMotion_offset, {cam_, car_, preset_address(view)}); }

    uint32_t car_ = 0;
    uint32_t cam_ = 0;
};

// The counter rises 1, 2, 3 and jumps to 6 on the fourth frame, then falls 5, 4, 3 and drops to 0.
// The count alone does not tell whether the gate is open: 3 means closed on the way up and open on
// the way down.
TEST_F(MotionBlend, TheGateOpensOnTheFourthFrameInTheAirAndClosesThreeFramesAfter) {
    std::vector<int> counts;
    std::vector<float> weights;
    // States 2 and 3 both count up and 1 counts down, which the third run of four confirms by
    // repeating the first.
    for (const uint16_t state : {2, 2, 2, 2, 1, 1, 1, 1, 3, 3, 3, 3}) {
        drive({0, 7, 0}, state); // a speed of 7: the weight is the gate itself
        blend();
        counts.push_back(at(cam_).u8(rec::air_count));
        weights.push_back(at(cam_).f32(rec::vel_blend));
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 6, 5, 4, 3, 0, 1, 2, 3, 6}));
    EXPECT_EQ(weights, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1}));
}

// The velocity weight is speed / 7, at most 1, and 0 while the gate is closed: 3.5 / 7 = 0.5. The
// forward weight is speed / 50 times the preset's maximum, 25 / 50 x 0.8 = 0.4, and only for
// forward motion. It is scaled by 1 minus the velocity weight, so it vanishes in the fast and open
// case.
TEST_F(MotionBlend, BlendWeightsBySpeedDirectionAndGate) {
    struct Case {
        const char* what;
        std::array<float, 3> velocity;
        int32_t ungated;
        float fwd_blend_max;
        float vel_blend;
        float fwd_blend;
    };
    for (const Case& c : {Case{"gate open at 3.5", {0, -3.5f, 0}, 1, 0.8f, 0.5f, 0.0f},
                          Case{"gate closed", {0, -3.5f, 0}, 0, 0.8f, 0.0f, 0.0f},
                          Case{"forward at 25", {0, 25, 0}, 0, 0.8f, 0.0f, 0.4f},
                          Case{"backward", {0, -25, 0}, 0, 0.8f, 0.0f, 0.0f},
                          Case{"fast and open", {0, 25, 0}, 1, 0.8f, 1.0f, 0.0f},
                          Case{"still", {0, 0, 0}, 1, 0.8f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.what);
        preset_record(0).set_f32(preset::fwd_blend_max, c.fwd_blend_max);
        // Opens the gate without any frames in the air, which keeps these cases independent of the
        // counter.
        set_s32(camm::main_data::blend_ungated, c.ungated);
        drive(c.velocity);
        at(cam_).set_u8(rec::air_count, 0);
        blend(0);
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::vel_blend), c.vel_blend);
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::fwd_blend), c.fwd_blend);
    }
}

TEST_F(MotionBlend, APresetWithoutBlendClearsBothWeightsAndLeavesTheTargets) {
    ASSERT_EQ(preset_record(2).f32(preset::fwd_blend_max), 0.0f) << "the image's preset 2 has no blend";
    drive({0, 25, 0}, 2);
    // The gate is open, the state counts up and both weights are above 0, so the zeros below can
    // only come from the preset's missing blend.
    at(cam_).set_u8(rec::air_count, 6);
    at(cam_).set_f32(rec::vel_blend, 0.7f);
    at(cam_).set_f32(rec::fwd_blend, 0.3f);
    // Sixteen bytes, four floats starting at the yaw.
    const std::vector<uint8_t> targets = ram.read_bytes(cam_ + rec::target_yaw, 16);
    blend(2);
    EXPECT_EQ(at(cam_).u8(rec::air_count), 0);
    EXPECT_EQ(at(cam_).f32(rec::vel_blend), 0.0f);
    EXPECT_EQ(at(cam_).f32(rec::fwd_blend), 0.0f);
    EXPECT_EQ(ram.read_bytes(cam_ + rec::target_yaw, 16), targets);
}

TEST_F(MotionBlend, WeightsApproachAtTheBlendRateAndSwingThePolarTargets) {
    set_s32(camm::main_data::blend_ungated, 1);
    set_frame_time(0.1f);
    at(cam_).set_f32(rec::blend_rate, 2.0f);
    // The weights follow from speed 0.7: 0.7 / 7 = 0.1 and 0.7 / 50 = 0.014.
    drive({0, 0.7f, 0}); // w = 0.1, f = 0.014
    at(cam_).set_f32(rec::target_dist, 6.0f);
    at(cam_).set_f32(rec::target_yaw, 1.0f);
    at(cam_).set_f32(rec::target_pitch, 0.3f);
    at(cam_).set_f32(rec::target_roll, 0.5f);
    blend();
    // A linear step of rate x frameTime = 0.2 reaches 0.1 at once; the forward weight follows.
    const float vel = at(cam_).f32(rec::vel_blend);
    EXPECT_FLOAT_EQ(vel, 0.1f);
    const float fwd = at(cam_).f32(rec::fwd_blend);
    // The factor 0.9 is 1 minus the velocity weight of 0.1 that has just been reached.
    EXPECT_FLOAT_EQ(fwd, preset_record(1).f32(preset::fwd_blend_max) * 0.014f * 0.9f);
    // The reference: misc's polar conversions around the two blends.
    std::array<float, 3> v = from_polar(6.0f, 1.0f - constant(camm::state::blend_yaw_before), 0.3f);
    // Both pull to the rear of the car, but the velocity is used at its real length of 0.7 and not
    // as a unit vector.
    const std::array<float, 3> back_fwd = {0, -1, 0}, back_vel = {0, -0.7f, 0};
    // The forward blend comes first and the velocity blend works on its result; swapping the two
    // would give another direction.
    for (int k = 0; k < 3; ++k) {
        v[k] = v[k] * (1 - fwd) + back_fwd[k] * fwd;
    }
    for (int k = 0; k < 3; ++k) {
        v[k] = v[k] * (1 - vel) + back_vel[k] * vel;
    }
    const std::array<float, 3> polar = to_polar(v);
    EXPECT_NEAR(at(cam_).f32(rec::target_yaw), constant(camm::state::blend_yaw_after) + polar[1], 1e-5);
    EXPECT_NEAR(at(cam_).f32(rec::target_pitch), polar[2], 1e-5);
    // Roll fades by the velocity weight alone: 0.5 x (1 - 0.1) = 0.45.
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_roll), 0.5f * 0.9f);
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_dist), 6.0f) << "the distance stays";
    // A slower rate steps: from 0.1 toward 1.0 by 0.2.
    drive({0, 7, 0});
    blend();
    // The wanted weight is now 7 / 7 = 1, but one call may move it by only 2.0 x 0.1 = 0.2, hence
    // 0.1 + 0.2.
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::vel_blend), 0.3f);
}

TEST_F(MotionBlend, TheShakeAlternatesForItsFramesAndEnds) {
    const float odd = constant(camm::state::shake_odd), even = constant(camm::state::shake_even);
    // An odd count with many alternations, and the shortest shake, which must end right after its
    // single frame.
    for (const int32_t frames : {7, 1}) {
        SCOPED_TRACE(frames);
        at(cam_).set_u8(rec::shake_kind, 2);
        at(cam_).set_s32(rec::shake_frames, frames);
        at(cam_).set_f32(rec::shake_amount, 0.5f);
        std::vector<float> added;
        // One call more than there are frames: the extra one adds nothing and must find every
        // shake field cleared.
        for (int32_t k = 0; k <= frames; ++k) {
            // The shake is added to the roll, so starting from 0 each time leaves just this
            // frame's share.
            at(cam_).set_f32(rec::target_roll, 0.0f);
            routine(camm::camm_updateShake_offset, {cam_});
            added.push_back(at(cam_).f32(rec::target_roll));
        }
        std::vector<float> expected;
        // The sign of the swing depends on the parity of the frames still left, so 7 starts with
        // the odd value and ends with it at 1.
        for (int32_t n = frames; n > 0; --n) {
            expected.push_back(0.5f * (n % 2 == 0 ? even : odd));
        }
        expected.push_back(0.0f);
        EXPECT_EQ(added, expected);
        EXPECT_EQ(at(cam_).u8(rec::shake_kind), 0);
        EXPECT_EQ(at(cam_).s32(rec::shake_frames), 0);
        EXPECT_EQ(at(cam_).f32(rec::shake_value), 0.0f);
        EXPECT_EQ(at(cam_).f32(rec::shake_amount), 0.0f);
    }
}

TEST_F(MotionBlend, AnExplosionAtTheWantedPlacePushesOutAndShakes) {
    const game::kit::GuestRecord p = preset_record(1);
    // The stored speed is -20 but lengthens the distance as 20, while the acceleration of 3 enters
    // with its own sign.
    put_floats(car_ + camm::car_visual::forward_speed, {-20.0f});
    put_floats(car_ + camm::car_visual::forward_accel, {3.0f});
    std::array<float, 3> probed{};
    for (const bool reached : {false, true}) {
        SCOPED_TRACE(reached);
        // Records the place the camera asks about, read through word 0, and answers with a
        // distance of 7.5 through word 1. The result in r2 decides whether an explosion counts as
        // reached.
        spy_behaviours()[{four_cc("expl"), game::world::explosions::slot::nearest_distance}] = [reached, &probed](uint8_t* rdram,
                                                                                                 trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t k = 0; k < 3; ++k) {
                probed[k] = game::kit::guest_f32(rdram, args.word(0) + 4 * k);
            }
            game::kit::guest_put_f32(rdram, args.word(1), 7.5f);
            ctx->r2 = reached ? 1 : 0;
        };
        // Each call lengthens the distance, so the second round must start from 5 again.
        at(cam_).set_f32(rec::target_dist, 5.0f);
        at(cam_).set_u8(rec::shake_kind, 0);
        routine(camm::camm_checkExplosions_offset, {cam_, car_, preset_address(1)});
        // The distance grows in both rounds; the explosion only decides about the shake.
        const float dist = 5.0f + p.f32(preset::dist_per_speed) * 20.0f + p.f32(preset::dist_per_accel) * 3.0f;
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_dist), dist);
        const std::array<float, 3> v =
            from_polar(dist, at(cam_).f32(rec::target_yaw) - constant(camm::state::explosion_yaw), at(cam_).f32(rec::target_pitch));
        for (uint32_t k = 0; k < 3; ++k) {
            // The place asked about is the polar offset at the lengthened distance added to the
            // target position, so the query has to come after the distance update.
            EXPECT_FLOAT_EQ(probed[k], v[k] + float_at(cam_ + rec::target_pos + 4 * k));
        }
        EXPECT_EQ(at(cam_).u8(rec::shake_kind), reached ? 3 : 0);
        if (reached) {
            EXPECT_FLOAT_EQ(at(cam_).f32(rec::shake_amount), 0.5f);
            EXPECT_EQ(at(cam_).s32(rec::shake_frames), 12);
        }
    }
}

} // namespace camera_motion_blend_test
