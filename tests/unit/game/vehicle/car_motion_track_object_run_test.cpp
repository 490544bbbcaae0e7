// A car meeting a movable object of the track among the program's own modules: the car made
// and placed by the real motion module (registered with the real collision and dynamics
// modules), the object a placement of the real terrain module on the synthetic flat, its
// frame read and stored through the terrain's own part matrices and the ground found by the
// real collision queries. A touch sets the object toppling at half the car's approach along
// its forward axis, and the motion module's toppling step turns it by that speed; a hit turns
// it toward the push, or re-aims a leaning one at the ground. The sound manager's table holds
// an empty routine in every slot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "car_motion_stage.h"
#include "game/engine/terrain/terrain.h"

namespace car_motion_track_object_run_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace terr_slot = game::engine::terrain::slot;
namespace tf = synthetic_rom::terrain;
using Matrix = std::array<float, 16>;

constexpr uint32_t object_ref = 0x00000000u; // the flat chunk's placement 0, its part 0
constexpr float object_x = 160.0f;
constexpr float object_y = 50.0f;

/// The console's fixed-point identity: integer halves, then fraction halves.
std::array<uint8_t, 64> fixed_identity() {
    std::array<uint8_t, 64> m{};
    for (uint32_t k : {0u, 5u, 10u, 15u}) {
        m[2 * k + 1] = 1;
    }
    return m;
}

std::vector<tf::ChunkPlacementLayout> one_object() {
    tf::ChunkPlacementLayout placement;
    placement.part_matrices = {fixed_identity()};
    placement.model_id = collider_car::solid_model;
    placement.sphere = {0.0f, 0.0f, 0.0f, 2.0f};
    return {placement};
}

class TrackObjectRun : public testing::Test {
protected:
    void SetUp() override {
        stage_ = std::make_unique<car_motion_stage::Stage>(1, 0.0f, 0, one_object());
        ASSERT_TRUE(stage_->ready());
        r_ = stage_->cars[0];
        // The sound manager: every slot an empty routine of the motion module.
        const uint32_t sounds = stage_->zeroed(4 * 64);
        for (uint32_t k = 0; k < 64; ++k) {
            game::kit::guest_word(rdram(), sounds + 4 * k) = motn::module.address_of(motn::motn_emptyFirst_offset);
        }
        game::kit::guest_word(rdram(), motn::neighbours::sound_manager) = sounds;
        terrain_ = game::kit::guest_word(rdram(), motn::neighbours::terrain);
        frame_ = stage_->zeroed(64);
    }
    uint8_t* rdram() { return stage_->rdram(); }

    void set_frame(const Matrix& m) {
        put(frame_, m);
        stage_->call(terrain_, terr_slot::set_part_matrix, {object_ref & 0xFFFFFF, object_ref >> 24, frame_});
    }
    Matrix frame() {
        stage_->call(terrain_, terr_slot::get_part_matrix, {object_ref & 0xFFFFFF, object_ref >> 24, frame_});
        Matrix m{};
        for (uint32_t i = 0; i < 16; ++i) {
            m[i] = game::kit::guest_f32(rdram(), frame_ + 4 * i);
        }
        return m;
    }
    void put(uint32_t at, const Matrix& m) {
        for (uint32_t i = 0; i < 16; ++i) {
            game::kit::guest_put_f32(rdram(), at + 4 * i, m[i]);
        }
    }
    void put3(uint32_t at, std::array<float, 3> v) {
        for (uint32_t j = 0; j < 3; ++j) {
            game::kit::guest_put_f32(rdram(), at + 4 * j, v[j]);
        }
    }
    std::array<float, 3> world_velocity() {
        std::array<float, 3> w{};
        const uint32_t t = r_ + motn::car::transform;
        for (uint32_t j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (uint32_t i = 0; i < 3; ++i) {
                sum += stage_->f32(r_ + motn::car::body_velocity + 4 * i) * stage_->f32(t + 16 * i + 4 * j);
            }
            w[j] = sum;
        }
        return w;
    }

    std::unique_ptr<car_motion_stage::Stage> stage_;
    uint32_t r_ = 0, terrain_ = 0, frame_ = 0;
};

TEST_F(TrackObjectRun, ATouchSetsTheObjectTopplingAtHalfTheApproachAlongItsForwardAxis) {
    const float ground = stage_->ground;
    // The object faces the car along its second axis, turned a little about z.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    set_frame({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, object_x, object_y, ground, 1});
    const Matrix before = frame();
    ASSERT_NEAR(before[12], object_x, 1e-3f) << "the terrain keeps the frame it was given";
    ASSERT_NEAR(before[5], c, 1e-3f);
    put3(r_ + motn::car::body_velocity, {0.5f, 8.0f, 0.0f});
    const auto w = world_velocity();
    const float d = w[0] * before[4] + w[1] * before[5] + w[2] * before[6];
    ASSERT_GT(std::fabs(d), 1.0f) << "the car comes at the object";
    const uint32_t flags = stage_->call(terrain_, terr_slot::get_collidable, {object_ref});

    stage_->routine(motn::motn_touchTrackObject_offset, {r_, object_ref, 0});
    const game::kit::GuestRecord cells = motn::module.cells(rdram());
    ASSERT_EQ(cells.u16(motn::state::topple_count), 1);
    const float speed = cells.f32(motn::state::topple_speeds);
    EXPECT_NEAR(speed, d * -0.5f, 1e-5f);
    EXPECT_EQ(stage_->call(terrain_, terr_slot::get_collidable, {object_ref}), flags & ~1u);

    // One step of the toppling list: an upright object turns by its speed over the frame.
    const float dt = stage_->f32(motn::globals::frame_step);
    stage_->call(stage_->motion, motn::slot::step_vehicles, {});
    const Matrix after = frame();
    const float turned = std::atan2(-after[9] * c + after[8] * s, after[10]);
    EXPECT_NEAR(std::fabs(turned), std::fabs(speed) * dt, 2e-4f) << "about the object's own x axis";
    EXPECT_NEAR(after[12], object_x, 1e-3f);
    EXPECT_NEAR(after[14], ground, 1e-3f);
}

TEST_F(TrackObjectRun, AHitTurnsTheObjectsThirdAxisToThePushedContactPoint) {
    const float ground = stage_->ground;
    set_frame({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, object_x, object_y, ground, 1});
    put3(r_ + motn::car::body_velocity, {0.0f, 6.0f, 0.0f});
    put3(r_ + motn::car::angular_velocity, {0.0f, 0.0f, 0.0f});
    const uint32_t contact = stage_->zeroed(0x50);
    game::kit::guest_word(rdram(), contact + 0x0C) = object_ref;
    put3(contact + 0x14, {object_x + 0.2f, object_y, ground + 2.0f});
    put3(contact + 0x20, {0.0f, 0.0f, 0.0f});
    game::kit::guest_put_f32(rdram(), contact + 0x2C, 0.25f);
    put3(contact + 0x34, {0.0f, 1.0f, 0.0f});
    put3(contact + 0x40, {0.0f, -1.0f, 0.0f});
    const auto w = world_velocity();
    ASSERT_GT(w[1], 0.0f) << "the car drives along world y into the object";

    stage_->routine(motn::motn_hitTrackObject_offset, {r_, contact});
    // a = 6 (the car's body-axis velocity against the normal), h = (1 - 0.25) * (dt * a);
    // the contact point in the object's frame moved back by h along the push.
    const float dt = stage_->f32(motn::globals::frame_step);
    const float h = (1.0f - 0.25f) * (dt * 6.0f);
    const float u[3] = {0.2f, -h, 2.0f};
    const float len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const Matrix f = frame();
    for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(f[8 + j], u[j] / len, 2e-4f) << j;
    }
    EXPECT_NEAR(f[12], object_x, 1e-3f);
    EXPECT_NEAR(f[14], ground, 1e-3f);
}

TEST_F(TrackObjectRun, AHitMovingAwayReAimsALeaningObjectAtTheGroundBelowItsTop) {
    const float ground = stage_->ground;
    set_frame({1, 0, 0, 0, 0, 0.8f, -0.6f, 0, 0, 0.6f, 0.8f, 0, object_x, object_y, ground, 1});
    put3(r_ + motn::car::body_velocity, {0.0f, -4.0f, 0.0f});
    const uint32_t contact = stage_->zeroed(0x50);
    game::kit::guest_word(rdram(), contact + 0x0C) = object_ref;
    put3(contact + 0x14, {object_x, object_y, ground + 1.0f});
    put3(contact + 0x34, {0.0f, 1.0f, 0.0f});
    put3(contact + 0x40, {0.0f, -1.0f, 0.0f});

    const auto w = world_velocity();
    const bool against_forward = w[1] * 0.8f + w[2] * -0.6f < 0.0f;
    stage_->routine(motn::motn_hitTrackObject_offset, {r_, contact});
    // The top 3 along the leaning axis, brought down to the lift above the flat ground found
    // there: the new third axis points from the origin at it.
    const float lift = motn::module.cells(rdram()).f32(motn::state::object_lift);
    const float aim[3] = {0.0f, 3.0f * 0.6f, (lift + ground) - ground};
    const float len = std::sqrt(aim[1] * aim[1] + aim[2] * aim[2]);
    const Matrix f = frame();
    EXPECT_NEAR(f[8], 0.0f, 2e-4f);
    EXPECT_NEAR(f[9], aim[1] / len, 2e-4f);
    EXPECT_NEAR(f[10], aim[2] / len, 2e-4f);
    // Against the old forward axis the first axis is the ground's normal crossed with the new
    // third axis (-x here), else the other way round.
    EXPECT_NEAR(f[0], against_forward ? -1.0f : 1.0f, 2e-4f);
    EXPECT_NEAR(f[4] * f[8] + f[5] * f[9] + f[6] * f[10], 0.0f, 2e-4f);
    EXPECT_EQ(stage_->call(terrain_, terr_slot::get_collidable, {object_ref}) & 1u, 0u);
}

} // namespace
} // namespace car_motion_track_object_run_test
