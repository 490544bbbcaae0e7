// Handling values, wheel helpers, the steering spin and the minor entries on a car made by
// the create export (whose own call of the model handling stands as a probe): the model rows
// and their base copies, blend modes 0 to 4, the record copy, the wheel pass and the
// heading-axis velocity, the spin's rules at the dead zone's edge, and the random cue.
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_world.h"
#include "game/engine/audio/sound_manager.h"

namespace car_motion_handling_test {
namespace {

using namespace vehicle_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;

class Handling : public CarMotionWorld {
protected:
    Handling() {
        // The real model handling in place of the world's probe.
        std::erase_if(module_stand_ins_, [](const auto& s) { return s.offset == motn::motn_setModelHandling_offset; });
    }
    // The world has to be set up first, since the car is created in its memory. The params pointer
    // is read once here, so p_ holds only as long as the car keeps the same params block.
    void SetUp() override {
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
        p_ = ram.read_u32(r_ + car::params);
    }
    float param(uint32_t field) { return float_at(p_ + field); }
    float c32(uint32_t field) { return float_at(r_ + field); }
    void set_model(uint32_t model) { slot(motn_slot::set_up_vehicle, {r_, model}); }
    // The mode is a global byte rather than an argument, so it is written before the call and
    // stays set afterwards. The input travels as the float's bit pattern.
    void blend(uint8_t mode, float x) {
        ram.write_u8(motn::globals::handling_mode, mode);
        slot(motn_slot::blend_handling, {r_, bits(x)});
    }
    // Returns the angle stored in the car after the call. That angle carries over to the next
    // call, which is why the tests seed it again before most cases.
    float spin(uint32_t flag_a, uint32_t flag_b, float s) {
        routine(motn::motn_updateSteerSpin_offset, {r_, flag_a, flag_b, bits(s)});
        return c32(car::side_force_angle);
    }
    // n counts from 1 to match the names K1 to K8: k(1) reads the first float of the table and
    // k(3) the one 8 bytes further on.
    float k(uint32_t n) { return image_float(motn_state::steer_spin_constants + 4 * (n - 1)); }
    uint32_t r_ = 0, p_ = 0;
};

TEST_F(Handling, EachModelWritesItsRowAndTheBaseCopies) {
    struct Case {
        uint32_t model;
        float brake_rise, final_drive, drive_factor;
    };
    // Marker for rows that leave brake_rise alone. Models 11 and 12 must hand it back unchanged,
    // while the other rows must overwrite it.
    const float kept = 1234.5f;
    const Case cases[] = {{0, 3200.0f, image_float(0x15BB0), image_float(0x15BB4)},
                          {13, 3200.0f, image_float(0x15BB0), image_float(0x15BB4)},
                          {1, image_float(0x15BC4), 3.0f, image_float(0x15BD4)},
                          {6, image_float(0x15C54), 3.0f, 2.5f},
                          {11, kept, image_float(0x15CE8), image_float(0x15CF0)},
                          {12, kept, image_float(0x15CFC), 30.0f}};
    for (const Case& c : cases) {
        // Seeded on every pass, because the previous model may have left its own value there.
        put_floats(p_ + params::brake_rise, {kept});
        set_model(c.model);
        EXPECT_EQ(param(params::brake_rise), c.brake_rise) << c.model;
        EXPECT_EQ(param(params::final_drive), c.final_drive) << c.model;
        EXPECT_EQ(param(params::drive_factor), c.drive_factor) << c.model;
        EXPECT_EQ(param(params::steer_speed), param(params::steer_scale)) << c.model;
        for (const auto& [base, field] : {std::pair{params::base_final_drive, params::final_drive},
                                          {params::base_brake_strength, params::brake_strength},
                                          {params::base_lift_add_on, params::lift_add_on}}) {
            EXPECT_EQ(param(base), param(field)) << c.model;
        }
    }
    // The loop ended on model 12, so model 11 is applied again before its grip and steering values
    // are read. All three come from one constant.
    set_model(11);
    EXPECT_EQ(param(params::front_grip), image_float(0x15CE4));
    EXPECT_EQ(param(params::rear_grip), image_float(0x15CE4));
    EXPECT_EQ(param(params::steer_scale), image_float(0x15CE4));
}

TEST_F(Handling, OnlyGameStateTwoSetsTheWreckThresholdFactor) {
    // Starting from 1 makes the factor itself the expected result in state 2, and an untouched 1
    // the expected result before it.
    put_floats(r_ + car::crash_threshold_b, {1.0f});
    set_model(3);
    EXPECT_EQ(c32(car::crash_threshold_b), 1.0f);
    ram.write_u32(motn::globals::current_game_state, 2);
    set_model(3);
    EXPECT_EQ(c32(car::crash_threshold_b), image_float(motn_state::impact_factor_state_2));
}

TEST_F(Handling, TheBlendModesScaleTheInputOrApplyTheFullFactorOrNothing) {
    set_model(2);
    const float base = param(params::final_drive);
    const float full = image_float(motn_state::blend_target_ratio) / base;
    const float scale = image_float(motn_state::blend_scale);
    // Expected weight t. It reaches full when x equals s, so mode 1 needs four times the input of
    // mode 0 and mode 2 a quarter of it. Mode 3 ignores x, and the result is held between 0 and
    // full.
    const auto t_of = [&](uint8_t mode, float x) {
        const float s = mode == 1 ? 4.0f * scale : (mode == 2 ? 0.25f * scale : scale);
        const float t = mode == 3 ? full : x * full / s;
        return t < 0.0f ? 0.0f : (t > full ? full : t);
    };
    struct Case {
        uint8_t mode;
        float x;
    };
    for (const Case& c : {Case{0, 0.25f}, Case{1, 0.5f}, Case{2, 0.0625f}, Case{3, -7.0f}, Case{0, 100.0f}, Case{0, -1.0f}}) {
        blend(c.mode, c.x);
        const float t = t_of(c.mode, c.x);
        const float u = 1.0f - t;
        // A plain mix towards 2.5: with a base of 3 and t = 0.25 it gives 3 * 0.75 + 2.5 * 0.25 =
        // 2.875.
        EXPECT_FLOAT_EQ(param(params::final_drive), base * u + 2.5f * t) << int(c.mode) << " " << c.x;
        EXPECT_FLOAT_EQ(param(params::rear_grip), image_float(motn_state::blend_target_grip) * t + param(params::base_front_grip) * u);
        EXPECT_FLOAT_EQ(param(params::brake_rise), image_float(motn_state::blend_target_brake) * t +
                                                       param(params::base_brake_strength) * u);
        // The drag target is zero, so only the base share is left.
        EXPECT_FLOAT_EQ(param(params::drag_scale), param(params::base_drag_scale) * u);
        // Each blend starts from the base copies and not from the last result, so the cases don't
        // build on each other and need no new set_model.
        EXPECT_EQ(param(params::base_final_drive), base) << "the base copies stay";
    }
    // Mode 3 first moves the value by the full weight, so that mode 4 has a blended value to leave
    // alone.
    blend(3, 0.0f);
    const float after_mode_3 = param(params::final_drive);
    EXPECT_FLOAT_EQ(after_mode_3, base * (1.0f - full) + 2.5f * full);
    blend(4, 0.5f);
    EXPECT_EQ(param(params::final_drive), after_mode_3) << "mode 4 changes nothing";
}

TEST_F(Handling, TheCopyTakesTheWholeRecord) {
    const uint32_t other = zeroed(car::size);
    // The target starts zeroed, so this marker in the last word exposes a copy that stops short.
    ram.write_u32(r_ + car::size - 4, 0xA5A5A5A5);
    slot(motn_slot::copy_car, {other, r_});
    for (uint32_t i = 0; i < car::size; i += 4) {
        ASSERT_EQ(ram.read_u32(other + i), ram.read_u32(r_ + i)) << i;
    }
}

TEST_F(Handling, TheWheelPassAndTheHeadingAxisVelocityFollowTheYawRate) {
    const float omega = 0.5f;
    put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, omega});
    slot(motn_slot::update_wheels, {r_});
    for (uint32_t k = 0; k < 4; ++k) {
        // For a yaw rate omega the contact point moves at (-omega * y, omega * x, 0). With omega =
        // 0.5 and y = -2 the first component is 1.
        const uint32_t w = wheel_at(r_, k);
        const float x = field(w + wheel::contact_arm);
        const float y = field(w + wheel::contact_arm + 4);
        EXPECT_EQ(x > 0.0f, k % 2 == 0) << k;
        EXPECT_EQ(y > 0.0f, k < 2) << k;
        if (k >= 2) { // unsteered: the body axes
            EXPECT_FLOAT_EQ(field(w + wheel::contact_velocity), -omega * y) << k;
            EXPECT_FLOAT_EQ(field(w + wheel::contact_velocity + 4), omega * x) << k;
        }
        EXPECT_EQ(field(w + wheel::contact_velocity + 8), 0.0f);
    }
    const uint32_t w = wheel_at(r_, 3);
    // Axes turned by a quarter: the first output takes the body's y velocity, the second its
    // negated x velocity. The arm is still the one the wheel pass wrote.
    put_floats(w + wheel::heading_axes, {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f});
    put_floats(r_ + car::body_velocity, {1.0f, 2.0f, 3.0f});
    // Filled with 9 so that the zero in the third component must really be written.
    const uint32_t out = new_floats({9.0f, 9.0f, 9.0f});
    slot(motn_slot::wheel_point_velocity, {r_, w, out});
    EXPECT_FLOAT_EQ(field(out), 2.0f + omega * field(w + wheel::contact_arm));
    EXPECT_FLOAT_EQ(field(out + 4), -(1.0f - omega * field(w + wheel::contact_arm + 4)));
    EXPECT_EQ(field(out + 8), 0.0f);
}

TEST_F(Handling, TheSpinDecaysInsideTheDeadZoneAndStepsAtItsEdge) {
    put_floats(r_ + car::speed, {30.0f});
    const float dead = k(2);
    // Just below the dead zone: decay by K3. At it: outside, and with flag A the input steps v.
    put_floats(r_ + car::side_force_angle, {0.5f});
    put_floats(wheel_at(r_, 2) + wheel::drift_angle, {0.25f});
    // nextafter gives the largest float below the dead zone, so the two cases differ by one float
    // step in the input.
    EXPECT_FLOAT_EQ(spin(1, 0, -std::nextafter(dead, 0.0f)), 0.5f * k(3));
    put_floats(r_ + car::side_force_angle, {0.5f});
    // The 0.5 in the bracket is a fixed offset and not the seeded state: the step is -K2 * (s +
    // 0.5), which also fits the s = -0.75 case in the next test.
    EXPECT_FLOAT_EQ(spin(1, 0, -dead), 0.5f - dead * (-dead + 0.5f));
    // Running with the input, or against the rear wheel's slip: damped by 0.75.
    put_floats(r_ + car::side_force_angle, {0.5f});
    // Both flags are set, so the damping has to win over either flag's step: 0.5 * 0.75 = 0.375.
    EXPECT_FLOAT_EQ(spin(1, 1, 0.9f), 0.375f);
    put_floats(wheel_at(r_, 2) + wheel::drift_angle, {-0.25f});
    put_floats(r_ + car::side_force_angle, {0.5f});
    EXPECT_FLOAT_EQ(spin(1, 1, -0.9f), 0.375f);
    // Flag B past K4 with s = -1: v + 0.5 K5; a small state is cleared; otherwise it decays by K6.
    put_floats(wheel_at(r_, 2) + wheel::drift_angle, {0.25f});
    put_floats(r_ + car::side_force_angle, {0.5f});
    EXPECT_FLOAT_EQ(spin(0, 1, -1.0f), 0.5f + 0.5f * k(5));
    // Half the dead zone is small enough to be cleared to exactly 0, while the 0.5 below only
    // decays.
    put_floats(r_ + car::side_force_angle, {dead / 2});
    EXPECT_EQ(spin(0, 0, -1.0f), 0.0f);
    put_floats(r_ + car::side_force_angle, {0.5f});
    EXPECT_FLOAT_EQ(spin(0, 0, -1.0f), 0.5f * k(6));
}

TEST_F(Handling, TheSpinIsClampedAndTurnsTheCarOnlyPastOne) {
    put_floats(r_ + car::speed, {30.0f});
    put_floats(r_ + car::angular_velocity + 8, {0.125f});
    put_floats(r_ + car::side_force_angle, {5.0f});
    // These two checks keep the case meaningful: after the decay by K3 the state must still exceed
    // the limit K7, and K7 must exceed 1 for the car to turn.
    ASSERT_GT(5.0f * k(3), k(7));
    ASSERT_GT(k(7), 1.0f);
    EXPECT_EQ(spin(0, 0, 0.0f), k(7));
    EXPECT_FLOAT_EQ(c32(car::angular_velocity + 8), 0.125f + k(7) * k(8));
    // Exactly 1 turns nothing.
    put_floats(r_ + car::side_force_angle, {1.0f - k(2) * 0.25f});
    // The seed lacks K2 * 0.25 and the step adds just that, landing on 1. The yaw rate then has to
    // equal the sum from the previous call.
    EXPECT_EQ(spin(1, 0, -0.75f), 1.0f);
    EXPECT_FLOAT_EQ(c32(car::angular_velocity + 8), 0.125f + k(7) * k(8));
    put_floats(r_ + car::side_force_angle, {-9.0f});
    // The checks above put K3 over 0.2, so -9 decays to below -1.8 and is still past the lower
    // limit.
    EXPECT_FLOAT_EQ(spin(0, 0, 0.0f), -1.1f);
    // Slow: the state only decays by speed x K1; a body contact clears it.
    put_floats(r_ + car::speed, {10.0f});
    put_floats(r_ + car::side_force_angle, {0.5f});
    EXPECT_FLOAT_EQ(spin(1, 1, 1.0f), 0.5f * (10.0f * k(1)));
    put_floats(r_ + car::speed, {30.0f});
    // The speed is back at 30, so it is the contact and not the slow branch that clears the state.
    ram.write_u16(r_ + car::body_contact_count, 1);
    EXPECT_EQ(spin(1, 1, 1.0f), 0.0f);
}

TEST_F(Handling, TheRandomCuePlaysOnceOnAQuarterOfTheDraws) {
    ram.write_u32(game::engine::sound_manager::settings::category1_level, 0);
    routine(motn::motn_playRandomCue_offset);
    EXPECT_TRUE(calls_to(four_cc("sndm")).empty());
    ram.write_u32(game::engine::sound_manager::settings::category1_level, 5);
    answer(four_cc("sndm"), sndm_slot::play_one_shot, 0x1207);
    uint32_t played = 0;
    // At one draw in four, 40 misses in a row have a chance of about 1 in 100,000. The loop stops
    // at the first hit so that the count is exactly one.
    for (uint32_t n = 0; n < 40; ++n) {
        routine(motn::motn_playRandomCue_offset);
        played = static_cast<uint32_t>(calls_to(four_cc("sndm"), sndm_slot::play_one_shot).size());
        if (played != 0) {
            break;
        }
    }
    ASSERT_EQ(played, 1u);
    const SpyCall cue = calls_to(four_cc("sndm"), sndm_slot::play_one_shot).at(0);
    EXPECT_EQ(cue.word(0), 0xF0u);
    EXPECT_EQ(cue.word(1), 0x7FFFu);
    EXPECT_EQ(cue.word(3), 500u);
    // Only the low byte of the answer 0x1207 is kept.
    EXPECT_EQ(cells().u8(motn_state::second_emitter), 0x07);
    EXPECT_EQ(cells().u32(motn_state::random_cue_request), 0u);
    // Without the once-only rule, 20 more draws would almost surely play the cue again.
    for (uint32_t n = 0; n < 20; ++n) {
        routine(motn::motn_playRandomCue_offset);
    }
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_one_shot).size(), 1u) << "once per load";
}

} // namespace
} // namespace car_motion_handling_test
