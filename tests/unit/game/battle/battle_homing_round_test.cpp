// A homing shot in a four-car battle round on the synthetic course, through the real car,
// player, controller, dynamics, collision and battle modules: car 0 picks up a weapon box
// of the homing kind where it stands and fires it with the pad's fire button; car 1 stands
// ahead, half a radian off the shot's axis, car 3 further along the other side, both in
// the cone, and car 2 behind. The shot picks car 1, the nearest in the cone, turns toward
// it no faster than its turn rate allows, and the collision module's sweep finds car 1's
// car: car 1 loses the homing damage to car 0 and the shot is freed; cars 2 and 3 are
// untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "battle_round_stage.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/module_exports.h"

namespace battle_test {
namespace battle_homing_round_test {
namespace {

namespace batl = game::battle::battle;
namespace bp = game::battle::battle::player;
namespace bs = game::battle::battle::battle_state;
namespace shot = game::battle::battle::shot;
namespace isct = game::engine::collision_queries;
using Vec = std::array<float, 3>;

constexpr uint16_t fire_button = 0x0010; // R
constexpr float facing_along = -std::numbers::pi_v<float> / 2.0f; // +x
constexpr float turn_rate = 7.5f;                                 // radians per second of pull
constexpr float aim_height = 1.0f;
constexpr float homing_damage = 0.35f;
constexpr int32_t homing_box = 2;      // the box choice that makes every drawn box a homing shot
constexpr int32_t no_instant_boxes = 3; // the instant box mode that draws none
constexpr int32_t homing_kind = 1;
constexpr uint32_t seed = 1234;
constexpr int frame_cap = 400; // the shot lives 10 s, 300 frames at 30 per second

constexpr Vec car0_at = {100.0f, 50.0f, 0.0f};
constexpr float car1_distance = 45.0f, car1_off_axis = 0.5f;
constexpr float car3_distance = 80.0f, car3_off_axis = -0.3f;

float dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
float length(const Vec& a) {
    return std::sqrt(dot(a, a));
}
float angle_between(const Vec& a, const Vec& b) {
    return std::acos(std::clamp(dot(a, b) / (length(a) * length(b)), -1.0f, 1.0f));
}

class BattleHomingRound : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = std::make_unique<battle_round_stage::Stage>(4);
        ASSERT_TRUE(stage_->ready());
        const auto ahead = [](float distance, float off) {
            return Vec{car0_at[0] + distance * std::cos(off), car0_at[1] + distance * std::sin(off), 0.0f};
        };
        const Vec car1_at = ahead(car1_distance, car1_off_axis), car3_at = ahead(car3_distance, car3_off_axis);
        // Cars as high as the game's: the shot steers at a unit above a car's place, which
        // would pass over the stage's flat box.
        for (uint32_t n = 0; n < 4; ++n) {
            stage_->set_car_model(n, battle_round_stage::tall_car_model);
        }
        ASSERT_TRUE(stage_->place(0, car0_at[0], car0_at[1], facing_along));
        ASSERT_TRUE(stage_->place(1, car1_at[0], car1_at[1], facing_along));
        ASSERT_TRUE(stage_->place(2, car0_at[0] - 30.0f, car0_at[1], facing_along));
        ASSERT_TRUE(stage_->place(3, car3_at[0], car3_at[1], facing_along));
        for (int k = 0; k < 20; ++k) { // landing and settling on their springs
            stage_->drive_frame();
        }
        std::array<int32_t, 8> options{};
        options[batl::options::box_choice / 4] = homing_box;
        options[batl::options::instant_box_mode / 4] = no_instant_boxes;
        ASSERT_TRUE(stage_->load_battle(options));
        stage_->call(stage_->word(batl::slot_words::scalar_math), game::engine::scalar_math::slot::seed_random,
                     {seed});
        // Three box points (the fewest that let a box lie), all where car 0 stands: the first
        // box placed lies under it.
        const Vec at = stage_->object_position(0);
        for (int k = 0; k < 3; ++k) {
            stage_->add_spawn_point(1, {at[0], at[1], at[2]});
        }
    }
    void TearDown() override { stage_.reset(); }

    float f32(uint32_t address) { return stage_->f32(address); }
    int32_t s32(uint32_t address) { return static_cast<int32_t>(stage_->word(address)); }
    void frame(uint16_t buttons) {
        battle_round_stage::pad() = {};
        battle_round_stage::pad().buttons = buttons;
        stage_->frame();
    }
    /// The shot's placement: its display object's node 0 matrix, rows 1 (forward) and 3.
    std::array<Vec, 2> shot_axes(uint32_t s) {
        const uint32_t m = scratch_matrix();
        stage_->call(stage_->cars->cars.stage->objects, game::engine::display_objects::slot::get_joint_matrix,
                     {stage_->word(s + shot::object), 0, m});
        return {Vec{f32(m + 16), f32(m + 20), f32(m + 24)}, Vec{f32(m + 48), f32(m + 52), f32(m + 56)}};
    }
    /// Where the shot steers: car n's place, raised by the aim height.
    Vec aim_point(uint32_t n) {
        Vec p = stage_->object_position(n);
        p[2] += aim_height;
        return p;
    }
    uint32_t scratch_matrix() {
        if (matrix_ == 0) {
            matrix_ = stage_->cars->cars.zeroed(64);
        }
        return matrix_;
    }

    std::unique_ptr<battle_round_stage::Stage> stage_;
    uint32_t matrix_ = 0;
};

TEST_F(BattleHomingRound, AHomingShotFiredByThePadTurnsTowardTheNearestCarInItsConeAndHitsIt) {
    const uint32_t p0 = stage_->battle_player(0), p1 = stage_->battle_player(1);
    const uint32_t p2 = stage_->battle_player(2), p3 = stage_->battle_player(3);
    const float dt = f32(batl::globals::frame_time);
    ASSERT_GT(dt, 0.0f);

    // The shots' segment test is the collision module's own sweep.
    const uint32_t queries = stage_->word(batl::slot_words::collision);
    ASSERT_EQ(queries, stage_->cars->cars.stage->queries);
    ASSERT_EQ(game::kit::export_slot(stage_->rdram(), queries, isct::slot::sweep_nearest),
              isct::module.address_of(isct::qzIsectSweepNearest_offset));

    // The box placed half a second in lies under car 0, which picks it up; the fire button
    // waits until car 1's start protection has run out, so that the hit counts.
    int frames = 0;
    while ((stage_->word(p0 + bp::held_box) == 0 || f32(p1 + bp::protection) > 0.0f) && frames < frame_cap) {
        frame(0);
        ++frames;
    }
    const uint32_t box = stage_->word(p0 + bp::held_box);
    ASSERT_NE(box, 0u) << "car 0 picked up a box";
    ASSERT_EQ(s32(box + batl::weapon_box::kind), homing_kind);
    EXPECT_EQ(s32(p0 + bp::box_uses_left), s32(stage_->cell(batl::state::box_uses + 4 * homing_kind)));
    ASSERT_LE(f32(p1 + bp::protection), 0.0f);

    // Fire: the shot leaves car 0 in that frame and picks car 1, the nearest in its cone.
    frame(fire_button);
    uint32_t s = 0;
    for (uint32_t i = 0; i < batl::shot_set::records; ++i) {
        const uint32_t r = stage_->battle_state(bs::shots + i * shot::bytes);
        if (s32(r + shot::state) == batl::shot_state::live) {
            ASSERT_EQ(s, 0u) << "one shot";
            s = r;
        }
    }
    ASSERT_NE(s, 0u) << "the fire button launched a shot";
    EXPECT_EQ(s32(s + shot::kind), batl::shot_kind::homing);
    EXPECT_EQ(stage_->word(s + shot::owner), p0);
    ASSERT_EQ(stage_->word(s + shot::target), p1) << "not car 3, further in the cone, nor car 2 behind";

    // Each frame the forward axis turns toward car 1 by the pull of the frame, never more
    // than turn rate x frame time; the angle to it shrinks by no more than that, and does
    // shrink while the shot is further than twice its turning radius (speed / turn rate),
    // where its move's parallax is small.
    const float most_turn = turn_rate * dt * 1.0001f;
    const float far = 2.0f * f32(stage_->battle_state(bs::shot_speed)) / turn_rate;
    auto [forward, at] = shot_axes(s);
    float angle = angle_between(forward, minus(aim_point(1), at));
    int flight = 0, far_frames = 0;
    while (s32(s + shot::state) == batl::shot_state::live && flight < frame_cap) {
        frame(0);
        ++flight;
        if (s32(s + shot::state) != batl::shot_state::live) {
            break;
        }
        EXPECT_EQ(stage_->word(s + shot::target), p1) << "frame " << flight;
        const auto [now_forward, now_at] = shot_axes(s);
        const float now_angle = angle_between(now_forward, minus(aim_point(1), now_at));
        // The pull toward car 1 from where the frame started has the length frame time x turn rate.
        Vec pulled = minus(aim_point(1), at);
        const float pull = turn_rate * dt / length(pulled);
        pulled = {forward[0] + pull * pulled[0], forward[1] + pull * pulled[1], forward[2] + pull * pulled[2]};
        EXPECT_LT(angle_between(now_forward, pulled), 1e-3f) << "frame " << flight;
        EXPECT_LE(angle_between(forward, now_forward), most_turn) << "frame " << flight;
        EXPECT_LE(angle - now_angle, most_turn) << "frame " << flight;
        if (length(minus(aim_point(1), now_at)) > far) {
            EXPECT_LT(now_angle, angle) << "frame " << flight;
            ++far_frames;
        }
        forward = now_forward;
        at = now_at;
        angle = now_angle;
    }
    EXPECT_GE(far_frames, 2);

    // Freed by the hit, long before its life ran out: car 1 took the homing damage from car 0.
    ASSERT_EQ(s32(s + shot::state), batl::shot_state::free) << "after " << flight << " frames";
    EXPECT_GT(f32(s + shot::life), 5.0f);
    const float damage = std::clamp(homing_damage, f32(stage_->battle_state(bs::least_damage)),
                                    f32(stage_->battle_state(bs::most_damage)));
    EXPECT_FLOAT_EQ(f32(p1 + bp::energy), 1.0f - damage);
    EXPECT_FLOAT_EQ(f32(p1 + bp::damage_taken), damage);
    EXPECT_FLOAT_EQ(f32(p0 + bp::damage_dealt), damage);
    EXPECT_EQ(s32(p1 + bp::hit_flash), static_cast<int32_t>(damage * 12.0f));
    EXPECT_EQ(f32(p1 + bp::protection), 0.0f) << "a shot's hit leaves its victim unprotected";
    EXPECT_EQ(s32(p1 + bp::times_knocked_out), 0);
    // The explosion's place, the shot's at the start of the frame of the hit, is by car 1.
    const Vec exploded = {f32(s + shot::position), f32(s + shot::position + 4), f32(s + shot::position + 8)};
    EXPECT_LT(length(minus(exploded, aim_point(1))), 4.0f);
    for (const uint32_t untouched : {p0, p2, p3}) {
        EXPECT_EQ(f32(untouched + bp::energy), 1.0f);
        EXPECT_EQ(f32(untouched + bp::damage_taken), 0.0f);
    }
}

} // namespace
} // namespace battle_homing_round_test
} // namespace battle_test
