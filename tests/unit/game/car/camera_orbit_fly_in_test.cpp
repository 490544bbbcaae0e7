// The orbit camera round the car on preset 13, and the race-start fly-in along a scripted
// straight track over a scripted clock: its place at the start, halfway into the chase
// view at 1.75 s, the full chase view at 2.0 s and its end on the frame after.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera_world.h"
#include "game/engine/terrain/terrain.h"
#include "game/tracks/track_data.h"

namespace camera_orbit_fly_in_test {

using namespace camera_world;
namespace tdta_slot = game::tracks::track_data::slot;

// Runs the orbit routine alone, one call per frame, on a camera set up for view 1 behind a car at
// (40, 70, 0). Expected values are computed from preset 13 as it stands in guest memory, so the
// tests pin the rule and not the preset's numbers. A test writes the camera record, calls orbit()
// and reads the same record back.
class Orbit : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        car_ = new_car({40, 70, 0}, 0.6);
        cam_ = chase_camera(car_, 1);
        // The expected steps below multiply the preset's speed by this same 0.1, so the two must
        // change together.
        set_frame_time(0.1f);
    }
    void orbit() { routine(camm::camm_updateOrbit_offset, {cam_}); }

    uint32_t car_ = 0;
    uint32_t cam_ = 0;
};

TEST_F(Orbit, TurnsByThePresetSpeedInItsDirection) {
    const game::kit::GuestRecord p = preset_record(13);
    for (const int32_t direction : {1, -1}) {
        at(cam_).set_s32(rec::orbit_direction, direction);
        // Put back for each direction, because the first pass leaves its own result in the record.
        at(cam_).set_f32(rec::orbit_yaw, 0.5f);
        set_paused(1);
        // With last_paused already 1 this is not the first paused frame. Otherwise the routine
        // would start from view_yaw and the 0.5 would be lost.
        at(cam_).set_s32(rec::last_paused, 1);
        orbit();
        // The preset's yaw_offset acts as a speed: for a value s the angle goes to 0.5 + 0.1 * s
        // in direction 1 and to 0.5 - 0.1 * s in direction -1.
        const float yaw = 0.5f + 0.1f * p.f32(preset::yaw_offset) * static_cast<float>(direction);
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::orbit_yaw), yaw) << direction;
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_yaw), yaw);
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_pitch), p.f32(preset::pitch_offset));
        EXPECT_EQ(at(cam_).f32(rec::target_roll), 0.0f);
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_dist), p.f32(preset::dist));
        EXPECT_EQ(calls_to(cara_tag, game::car::car::slot::set).back().word(2), p.u32(preset::show_car));
    }
    // The wrap keeps the angle inside the module's window.
    at(cam_).set_s32(rec::orbit_direction, 1);
    // Starting right on the bound, one forward step passes it and one down step has to come off.
    // This relies on a positive speed in preset 13.
    at(cam_).set_f32(rec::orbit_yaw, constant(camm::state::orbit_upper));
    orbit();
    const float wrapped = constant(camm::state::orbit_upper) + 0.1f * p.f32(preset::yaw_offset) -
                          constant(camm::state::orbit_down_step);
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::orbit_yaw), wrapped);
}

TEST_F(Orbit, TheFirstPausedFrameStartsWhereTheCameraLooksWithTheUnscaledNearPlane) {
    at(cam_).set_f32(rec::view_yaw, 1.25f);
    at(cam_).set_f32(rec::near_scale, 0.5f);
    // Paused now but not on the frame before: this edge makes the routine take its starting angle
    // from view_yaw.
    at(cam_).set_s32(rec::last_paused, 0);
    set_paused(1);
    // Drops the calls made during set-up, so the single set_frustum call counted below belongs to
    // orbit().
    spy_calls().clear();
    orbit();
    // Read after the call, so the check follows whichever direction the record holds by then.
    const float direction = static_cast<float>(at(cam_).s32(rec::orbit_direction));
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::orbit_yaw), 1.25f + 0.1f * preset_record(13).f32(preset::yaw_offset) * direction);
    EXPECT_EQ(at(cam_).f32(rec::near_scale), 1.0f);
    ASSERT_EQ(calls_to(chan_tag, chan_slot::set_frustum).size(), 1u);
    EXPECT_EQ(calls_to(chan_tag, chan_slot::set_frustum)[0].single_word(5), at(cam_).f32(rec::near_plane));
}

TEST_F(Orbit, ProbesOffKeepThePresetDistanceOnKeepTheMinimum) {
    const game::kit::GuestRecord p = preset_record(13);
    p.set_f32(preset::dist, 2.0f);
    // With a minimum of 2.0 or less the two passes could not be told apart by distance.
    ASSERT_GT(p.f32(preset::min_dist), 2.0f);
    for (const int32_t off : {1, 0}) {
        set_s32(camm::main_data::probes_off, off);
        orbit();
        // The minimum distance brings its own pitch with it, so distance and pitch have to switch
        // together.
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_dist), off ? 2.0f : p.f32(preset::min_dist)) << off;
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_pitch), off ? p.f32(preset::pitch_offset) : p.f32(preset::min_dist_pitch));
    }
}

/// A straight track along +y through x 10 at height 5, heading 0.3 and climbing 0.05.
class FlyIn : public CameraWorld {
protected:
    // The car's y and its distance along the track are the same number, because the scripted track
    // maps distance straight to world y. Being static constants, these can be read by the lambdas
    // below, which capture nothing.
    static constexpr float heading = 0.3f, climb = 0.05f, car_along = 40.0f;

    void SetUp() override {
        CameraWorld::SetUp();
        auto& behave = spy_behaviours();
        // A zeroed cursor starts at distance 0, so the place reached later depends only on what
        // update_pos adds.
        behave[{tdta_tag, tdta_slot::init_pos}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::fill_guest_bytes(rdram, game::kit::Arguments(rdram, ctx).word(0), 16, 0);
        };
        // Moves the cursor by a float passed as raw bits in word 1. Advances add up: 40 and then
        // 100 leave the distance at 140, which cursor_to_world turns into (10, 140, 5).
        behave[{tdta_tag, tdta_slot::update_pos}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t cursor = args.word(0);
            game::kit::guest_put_f32(rdram, cursor + 4, game::kit::guest_f32(rdram, cursor + 4) + std::bit_cast<float>(args.word(1)));
        };
        behave[{tdta_tag, tdta_slot::cursor_to_world}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const float along = game::kit::guest_f32(rdram, args.word(1) + 4);
            const uint32_t out = args.word(2);
            game::kit::guest_put_f32(rdram, out, 10.0f);
            game::kit::guest_put_f32(rdram, out + 4, along);
            game::kit::guest_put_f32(rdram, out + 8, 5.0f);
        };
        behave[{tdta_tag, tdta_slot::smooth_heading}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::guest_put_f32(rdram, args.word(1), heading);
            game::kit::guest_put_f32(rdram, args.word(2), climb);
        };
        car_ = new_car({10, car_along, 5}, 0.0);
        // The owner's first word addresses the record with the distance along the track.
        const uint32_t owner = alloc(8), progress = alloc(0x110);
        ram.write_u32(car_ + camm::car_visual::owner, owner);
        ram.write_u32(owner, progress);
        put_floats(progress + camm::foreign::track_distance, {car_along});
        cam_ = chase_camera(car_, 1);
        at(cam_).set_s32(rec::control_mode, 2);
    }
    // Runs one frame at a chosen clock value. The frame is drawn for that value and the clock
    // moves on afterwards, so a second frame can be run by calling the routine directly.
    void fly(float time) {
        at(cam_).set_f32(rec::fly_in_time, time);
        routine(camm::camm_updateFlyIn_offset, {cam_});
    }
    /// The fly-in's own matrix at `time`.
    Matrix flying_matrix(float time) {
        const float e = 1.0f - time * 0.5f;
        Matrix m = product(turn(climb, 'x'), turn(constant(camm::state::fly_in_yaw) + heading, 'z'));
        m[12] = 10.0;
        m[13] = car_along + e * 100.0f;
        m[14] = 5.0f + (e * 10.0f + 2.0f);
        return m;
    }
    /// The chase view the fly-in ends in.
    Matrix chase_matrix() {
        const uint32_t other = chase_camera(car_, 1);
        return matrix_at(other + rec::view_matrix);
    }
    // The trace of one rotation times the other's transpose is 1 + 2 cos(angle). Equal rotations
    // give 3 and so angle 0; the clamp keeps acos defined when rounding goes slightly past that.
    static double rotation_angle(const Matrix& a, const Matrix& b) {
        double trace = 0;
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) {
                trace += a[4 * i + k] * b[4 * i + k];
            }
        }
        return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0));
    }

    uint32_t car_ = 0;
    uint32_t cam_ = 0;
};

TEST_F(FlyIn, StartsAHundredUnitsAheadTwelveUpTurnedFromTheTrack) {
    set_frame_time(0.04f);
    fly(0.0f);
    const Matrix got = matrix_at(cam_ + rec::view_matrix), expected = flying_matrix(0.0f);
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(got[k], expected[k], 1e-5 * (1 + std::abs(expected[k]))) << k;
    }
    EXPECT_FLOAT_EQ(float_at(cam_ + rec::view_position + 4), car_along + 100.0f);
    EXPECT_FLOAT_EQ(float_at(cam_ + rec::view_position + 8), 17.0f);
    // The view above is the one for 0.0 s although the clock already reads 0.04: the time is added
    // after use.
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::fly_in_time), 0.04f);
    EXPECT_EQ(at(cam_).s32(rec::control_mode), 2);
}

TEST_F(FlyIn, BlendsHalfwayIntoTheChaseViewAtOneAndThreeQuarterSeconds) {
    const Matrix chase = chase_matrix();
    fly(1.75f);
    const Matrix got = matrix_at(cam_ + rec::view_matrix), flying = flying_matrix(1.75f);
    for (int k = 12; k < 15; ++k) {
        EXPECT_NEAR(got[k], 0.5 * (flying[k] + chase[k]), 1e-4) << "the position halfway";
    }
    const double whole = rotation_angle(flying, chase);
    // For a small angle, the 5e-3 tolerance below would accept nearly any blend.
    ASSERT_GT(whole, 0.2);
    EXPECT_NEAR(rotation_angle(flying, got), whole / 2, 5e-3);
    // Half the angle from both ends puts the result on the shortest turn between them, which one
    // check alone would not show.
    EXPECT_NEAR(rotation_angle(got, chase), whole / 2, 5e-3);
}

TEST_F(FlyIn, TwoSecondsShowTheChaseViewAndTheNextFrameEndsTheMode) {
    const Matrix chase = chase_matrix();
    set_frame_time(0.05f);
    fly(2.0f);
    const Matrix got = matrix_at(cam_ + rec::view_matrix);
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(got[k], chase[k], 2e-3) << k;
    }
    EXPECT_EQ(at(cam_).s32(rec::control_mode), 2) << "2.0 s still runs a fly-in frame";
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::fly_in_time), 2.05f);
    // Called without fly(), so it runs at the stored 2.05 s, past the end, where 2.0 s was not.
    routine(camm::camm_updateFlyIn_offset, {cam_});
    EXPECT_EQ(at(cam_).s32(rec::control_mode), 0);
    EXPECT_EQ(at(cam_).f32(rec::fly_in_time), 0.0f);
    // The ending frame must itself hold the chase view, and to a tighter tolerance than the
    // blended frame before it.
    const Matrix after = matrix_at(cam_ + rec::view_matrix);
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(after[k], chase[k], 1e-5) << k;
    }
}

TEST_F(FlyIn, RunsThroughTheUpdateWithoutTheTerrainHintAndEndsAtOnceWithoutTrackData) {
    set_s32(camm::main_data::fov_hint_enable, 1);
    at(cam_).set_f32(rec::fly_in_time, 0.0f);
    // Goes through the module's update slot, so control_mode 2 from SetUp has to lead it to the
    // fly-in.
    call_slot(module_, camm::slot::update, {cam_});
    EXPECT_FLOAT_EQ(float_at(cam_ + rec::view_position + 8), 17.0f);
    EXPECT_EQ(calls_to(terr_tag, game::engine::terrain::slot::set_sector_culling).back().word(0), 0u);
    // The clock is still near its start here, so what ends the mode is the missing track data and
    // not the time.
    ram.write_u32(camm::neighbour_words::track_data, 0);
    call_slot(module_, camm::slot::update, {cam_});
    EXPECT_EQ(at(cam_).s32(rec::control_mode), 0);
    EXPECT_EQ(at(cam_).f32(rec::fly_in_time), 0.0f);
}

} // namespace camera_orbit_fly_in_test
