// A two-player battle round on the synthetic course as the arena, through the real car,
// player, controller, dynamics and battle modules: a scripted pad drives car 0 along the
// first straight over a letter's spawn point and into car 1, which stands ahead; each
// bump lowers the energies by the battle's damage tuning for the speeds the battle took;
// the second knocks car 1 out, which awards car 0 a letter; and when the minute's time
// limit runs out the most letters win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "battle_round_stage.h"
#include "game/engine/math/scalar_math.h"

namespace battle_test {
namespace battle_round_test {
namespace {

namespace batl = game::battle::battle;
namespace bp = game::battle::battle::player;
namespace bs = game::battle::battle::battle_state;

constexpr uint16_t throttle_button = 0x8000; // A in the stage's layout
constexpr uint16_t brake_button = 0x4000;    // B
constexpr float line_y = 70.0f;              // the first straight runs along +x here
constexpr float facing_along = -std::numbers::pi_v<float> / 2.0f;
constexpr float full_stick = 68.0f;
constexpr float cruising_speed = 8.0f;
constexpr float letter_x = 132.0f;
constexpr int32_t one_minute = 1;
constexpr uint32_t round_seed = 1234;

class BattleRound : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = std::make_unique<battle_round_stage::Stage>(2);
        ASSERT_TRUE(stage_->ready());
        ASSERT_TRUE(stage_->place(0, 125.0f, line_y, facing_along));
        ASSERT_TRUE(stage_->place(1, 145.0f, line_y, facing_along));
        for (int k = 0; k < 20; ++k) { // landing and settling on their springs
            stage_->drive_frame();
        }
        std::array<int32_t, 8> options{};
        options[batl::options::time_limit / 4] = one_minute;
        ASSERT_TRUE(stage_->load_battle(options));
        // The battle seeds the random numbers from the clock: the round's draws seeded alike every run.
        stage_->call(stage_->word(batl::slot_words::scalar_math), game::engine::scalar_math::slot::seed_random,
                     {round_seed});
        // The letters' points: one off the line, and two where car 0 drives through (the
        // first placement never takes point 0, the point "taken last" at the start).
        const float z = stage_->object_position(0)[2];
        stage_->add_spawn_point(0, {letter_x, line_y + 20.0f, z});
        stage_->add_spawn_point(0, {letter_x, line_y, z});
        stage_->add_spawn_point(0, {letter_x, line_y, z});
    }
    void TearDown() override { stage_.reset(); }

    float f32(uint32_t address) { return stage_->f32(address); }
    int32_t s32(uint32_t address) { return static_cast<int32_t>(stage_->word(address)); }
    float data_float(uint32_t offset) { return f32(stage_->cell(offset)); }

    /// The pad's stick: towards (x, y), from car 0's place and heading.
    int8_t steer_to(float x, float y) {
        const auto f = stage_->forward(0);
        const auto p = stage_->position(0);
        const float wanted = std::atan2(y - p[1], x - p[0]);
        float error = std::atan2(f[1], f[0]) - wanted; // > 0: turned left of the aim
        error = std::remainder(error, 2.0f * std::numbers::pi_v<float>);
        const float steer = std::clamp(2.0f * error, -1.0f, 1.0f);
        return static_cast<int8_t>(std::lround(full_stick * steer));
    }
    /// One battle frame with car 0's pad throttling towards (x, y) at cruising speed.
    void drive_frame(float x, float y) {
        battle_round_stage::pad().buttons = stage_->speed(0) < cruising_speed ? throttle_button : 0;
        battle_round_stage::pad().raw_x = steer_to(x, y);
        stage_->frame();
    }
    /// One battle frame with car 0's pad off the throttle (rolling) or on the brake.
    void hold_frame(uint16_t buttons) {
        battle_round_stage::pad() = {};
        battle_round_stage::pad().buttons = buttons;
        stage_->frame();
    }

    std::unique_ptr<battle_round_stage::Stage> stage_;
};

TEST_F(BattleRound, ALetterABumpAndAKnockOutThenTheTimeLimitGivesTheRoundToTheMostLetters) {
    const uint32_t p0 = stage_->battle_player(0), p1 = stage_->battle_player(1);

    // Driving along the line: the letter is placed half a second in and car 0 takes it.
    int frames = 0;
    while (s32(p0 + bp::score) == 0 && frames < 300) {
        drive_frame(200.0f, line_y);
        ++frames;
    }
    ASSERT_EQ(s32(p0 + bp::score), 1) << "car 0 drove through the letter";
    const uint32_t taken = stage_->word(p0 + bp::letters);
    EXPECT_EQ(s32(taken + batl::letter::state), batl::letter_state::held);
    EXPECT_LT(std::fabs(stage_->object_position(0)[0] - letter_x), 1.0f) << "taken where the letter lay";
    EXPECT_EQ(s32(p1 + bp::score), 0);

    // Into car 1: each bump deals each car the tuning's damage for the two speeds.
    const float factor = data_float(batl::state::damage_tuning);
    const float least = data_float(batl::state::damage_tuning + 4);
    const float most = data_float(batl::state::damage_tuning + 8);
    const auto damage = [&](float own, float other) {
        const float k = factor * std::sqrt(own * own + other * other);
        return std::clamp(k * other / (own + other), least, most);
    };
    int bumps = 0;
    int32_t held_before = 0;
    while (s32(p1 + bp::times_knocked_out) == 0 && frames < 1200) {
        const float before0 = f32(p0 + bp::energy), before1 = f32(p1 + bp::energy);
        held_before = s32(p0 + bp::score);
        const auto target = stage_->position(1);
        drive_frame(target[0], target[1]);
        ++frames;
        if (f32(p1 + bp::energy) == before1) {
            continue;
        }
        ++bumps;
        const float a = f32(p0 + bp::speed), b = f32(p1 + bp::speed);
        EXPECT_FLOAT_EQ(f32(p0 + bp::energy), before0 - damage(a, b)) << "bump " << bumps;
        if (s32(p1 + bp::times_knocked_out) == 0) {
            EXPECT_FLOAT_EQ(f32(p1 + bp::energy), before1 - damage(b, a)) << "bump " << bumps;
            // Stand on the brake until the protection of the hit has run out, then in again.
            for (int k = 0; k < 30; ++k, ++frames) {
                hold_frame(brake_button);
            }
        } else {
            EXPECT_LE(before1 - damage(b, a), 0.0f) << "the hit emptied car 1";
        }
    }
    ASSERT_EQ(s32(p1 + bp::times_knocked_out), 1) << "after " << bumps << " bumps";
    EXPECT_GE(bumps, 2);
    EXPECT_EQ(s32(p0 + bp::knock_outs), 1);
    EXPECT_EQ(f32(p1 + bp::energy), 1.0f) << "refilled by the knock-out";
    // The award: a letter of the lowest kind car 0 lacked.
    ASSERT_EQ(s32(p0 + bp::score), held_before + 1) << "the knock-out's award";
    std::vector<int32_t> kinds;
    for (int32_t j = 0; j < held_before; ++j) {
        kinds.push_back(s32(stage_->word(p0 + bp::letters + 4 * static_cast<uint32_t>(j)) + batl::letter::kind));
    }
    int32_t lacking = 0;
    while (std::find(kinds.begin(), kinds.end(), lacking) != kinds.end()) {
        ++lacking;
    }
    const uint32_t awarded = stage_->word(p0 + bp::letters + 4 * static_cast<uint32_t>(held_before));
    EXPECT_EQ(s32(awarded + batl::letter::kind), lacking);
    EXPECT_EQ(s32(awarded + batl::letter::state), batl::letter_state::held);
    EXPECT_EQ(s32(p1 + bp::score), 0);

    // The rest of the minute, car 0 standing: the frame whose clock has passed it ends the round.
    float earlier = 0.0f;
    while (s32(stage_->battle_state(bs::phase)) == batl::phase::running && frames < 2400) {
        const float elapsed = f32(stage_->battle_state(bs::elapsed));
        hold_frame(brake_button);
        ++frames;
        if (s32(stage_->battle_state(bs::phase)) != batl::phase::running) {
            EXPECT_GT(elapsed, 60.0f);
            EXPECT_FALSE(earlier > 60.0f) << "the first frame past the limit";
        }
        earlier = elapsed;
    }
    ASSERT_EQ(s32(stage_->battle_state(bs::phase)), batl::phase::result);
    ASSERT_GT(s32(p0 + bp::score), s32(p1 + bp::score));
    EXPECT_EQ(s32(stage_->battle_state(bs::winner)), 0) << "the most letters";
    EXPECT_EQ(stage_->word(batl::globals::battle_wins), 1u);
    EXPECT_EQ(stage_->word(batl::globals::battle_non_wins), 0u);
    for (uint32_t n = 1; n < batl::max_players; ++n) {
        EXPECT_EQ(stage_->word(batl::globals::battle_non_wins + 4 * n), 1u) << n;
    }
}

} // namespace
} // namespace battle_round_test
} // namespace battle_test
