// The small helpers: the steering limit read from one of the image's two curves by the
// selector, the state getter, the tilt test against the image's tilt curve and factor, and
// the two routines that do nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_world.h"

namespace car_motion_helpers_test {
namespace {

using namespace vehicle_test;

class MotionHelpers : public CarMotionWorld {
protected:
    float steer_limit(uint32_t selector, float speed) {
        game::kit::GuestCall call = caller();
        return call.single(speed).word(selector).call_export(block_, motn_slot::steer_limit).f0;
    }
    uint32_t tilt_test(uint32_t r, float x) { return routine(motn::motn_tiltTest_offset, {r, bits(x)}).v0; }
};

TEST_F(MotionHelpers, TheSteeringLimitReadsTheFirstCurveForAnySelectorButZero) {
    // The image's curves: (0, 32.5) (20, 17.25) (60, 6.125), and (0, 27.75) (40, 9.5).
    EXPECT_FLOAT_EQ(steer_limit(1, 10.0f), 24.875f);
    EXPECT_FLOAT_EQ(steer_limit(0x80000000u, 40.0f), 11.6875f);
    EXPECT_FLOAT_EQ(steer_limit(0, 20.0f), 18.625f);
    EXPECT_FLOAT_EQ(steer_limit(0, 100.0f), 9.5f);
    EXPECT_FLOAT_EQ(steer_limit(7, -5.0f), 32.5f);
}

TEST_F(MotionHelpers, TheStateIsAnsweredZeroExtendedAndTheEmptyRoutinesChangeNothing) {
    const uint32_t r = zeroed(car::size);
    ram.write_u16(r + car::state, 0xFFF7);
    EXPECT_EQ(slot(motn_slot::motion_state, {r}).v0, 0xFFF7u);
    const uint32_t sp = static_cast<uint32_t>(ctx_.r29);
    routine(motn::motn_emptyFirst_offset);
    routine(motn::motn_emptySecond_offset);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r29), sp);
}

TEST_F(MotionHelpers, TheTiltTestFiresWhenTheTurnRateAndLiftPassTheCurveAndMargin) {
    // The image: a rate factor of 0.4375, a margin of 0.34375 and the curve (0, 0.25) (10, 0.5) (30, 0.875).
    ASSERT_EQ(image_float(motn_state::tilt_rate_factor), 0.4375f);
    const uint32_t r = create_car(new_owner());
    ASSERT_EQ(params_of(r).f32(params::tilt_margin), 0.34375f);
    struct Case {
        const char* name;
        float speed;
        float previous_change;
        float current_angle;
        float x;
        uint32_t fires;
    };
    const Case cases[] = {
        // At rest m = 0: the test is factor x (x - current + old) against g(0) + margin = 0.59375.
        {"at rest, slow turn", 0.0f, 0.0f, 0.0f, 1.0f, 0},
        {"at rest, quick turn", 0.0f, 0.0f, 0.0f, 1.5f, 1},
        {"the old change counts", 0.0f, 0.5f, 0.0f, 1.0f, 1},
        // At 10 the curve gives 0.5: the lift m = 10 sin x is held to it.
        {"fast, the lift held to the curve", 10.0f, 0.6f, 0.25f, 0.5f, 1},
        {"fast, a negative lift counts as none", 10.0f, -2.0f, 0.0f, -0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_floats(r + car::speed, {c.speed});
        put_floats(r + car::tilt_change, {c.previous_change});
        put_floats(r + car::second_angle, {c.current_angle});
        const float change = c.x - c.current_angle;
        EXPECT_EQ(tilt_test(r, c.x), c.fires);
        EXPECT_EQ(float_at(r + car::tilt_change), c.fires != 0 ? -90.0f : change);
    }
}

} // namespace
} // namespace car_motion_helpers_test
