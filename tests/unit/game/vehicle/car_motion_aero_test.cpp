// The forward assist and the aerodynamics on a car made by the create export, its handling
// block given the coefficients each case needs: the assist window and its fade, the lift's
// fade between 45 and 60 degrees of travel and its add-on between heights 4 and 5, the
// drag picked by the sign of v.z, the speed band whose speeds are not divided out of the
// travel direction, and the airborne pitch alignment and damping.
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_world.h"

namespace car_motion_aero_test {
namespace {

using namespace vehicle_test;

class Aero : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
        p_ = ram.read_u32(r_ + car::params);
        for (uint32_t off = 0x28; off <= 0x80; off += 4) {
            ram.write_u32(p_ + off, 0);
        }
    }
    void param(uint32_t field, float value) { ram.write_u32(p_ + field, bits(value)); }
    void aero() { routine(motn::motn_applyAeroForces_offset, {r_}); }
    float c32(uint32_t field) { return float_at(r_ + field); }
    /// The car moving at `speed` with a travel angle `degrees_tested` as the lift sees it.
    void travel(float degrees_tested, float speed = 10.0f) {
        const float t = degrees_tested / image_float(motn_state::travel_angle_factor);
        put_floats(r_ + car::body_velocity, {0.0f, speed * std::cos(t), speed * std::sin(t)});
        put_floats(r_ + car::speed, {speed});
        put_floats(r_ + car::linear_accel, {0.0f, 0.0f, 0.0f});
    }
    /// MATH's angle of the car's travel in its forward-up plane, as the aerodynamics take it.
    float travel_angle() {
        game::kit::GuestCall call = caller();
        const float s = c32(car::speed);
        return call.single(c32(car::body_velocity + 8) / s)
            .single(c32(car::body_velocity + 4) / s)
            .call_export(ram.read_u32(motn::neighbours::scalar_math), game::engine::scalar_math::slot::atan2)
            .f0;
    }
    /// The lift the last call added along the travel's normal in the forward-up plane.
    float lift_added() {
        const float t = std::atan2(c32(car::body_velocity + 8), c32(car::body_velocity + 4));
        return (c32(car::linear_accel + 8) * std::cos(t) - c32(car::linear_accel + 4) * std::sin(t)) / c32(car::inverse_mass);
    }
    uint32_t r_ = 0, p_ = 0;
};

TEST_F(Aero, TheAssistPushesWhileItsLevelIsAboveTheWindowAndFadesToTheLimit) {
    const float limit = image_float(motn_state::assist_speed_limit);
    const float window_start = image_float(motn_state::boost_seconds) - image_float(motn_state::assist_window);
    struct Case {
        float level, forward;
        float added;
    };
    const Case cases[] = {{window_start + 0.0625f, limit / 2, image_float(motn_state::assist_acceleration) / 2},
                          {window_start + 0.0625f, limit, 0.0f},
                          {window_start, 0.0f, 0.0f}};
    for (const Case& k : cases) {
        put_floats(r_ + car::linear_accel, {0.0f, 1.0f, 0.0f});
        put_floats(r_ + car::boost_time, {k.level});
        put_floats(r_ + car::forward_velocity, {k.forward});
        routine(motn::motn_applyForwardAssist_offset, {r_});
        EXPECT_FLOAT_EQ(c32(car::linear_accel + 4), 1.0f + k.added) << k.level << " " << k.forward;
    }
}

TEST_F(Aero, TheLiftFadesOutBetween45And60DegreesOfTravel) {
    param(params::lift, 1.0f);
    param(params::lift_base, -2.0f);
    const float speed = 10.0f;
    const float full = 1.0f * (2.0f * image_float(motn_state::lift_speed_factor) * speed * speed);
    const auto share = [](float g) { return g > 60.0f ? 0.0f : (g > 45.0f ? 1.0f - (g - 45.0f) / 15.0f : 1.0f); };
    for (const float degrees : {30.0f, 50.0f, 60.0f, 75.0f}) {
        travel(degrees, speed);
        const float g = std::fabs(image_float(motn_state::travel_angle_factor) * travel_angle());
        ASSERT_NEAR(g, degrees, 1.0f);
        aero();
        EXPECT_NEAR(lift_added(), full * share(g), 1e-4f * full) << degrees;
    }
    EXPECT_EQ(c32(car::linear_accel + 8), 0.0f) << "past 60 degrees exactly no lift";
    // Travel within the least |v.z| has no angle: the lift acts straight up.
    put_floats(r_ + car::body_velocity, {0.0f, 10.0f, image_float(motn_state::travel_least_vertical) / 2});
    put_floats(r_ + car::linear_accel, {0.0f, 0.0f, 0.0f});
    aero();
    EXPECT_EQ(c32(car::linear_accel + 4), 0.0f);
    EXPECT_FLOAT_EQ(c32(car::linear_accel + 8), full * c32(car::inverse_mass));
}

TEST_F(Aero, ACarDroppedWithNoSpeedFallsWithoutLiftAndWithFiniteForces) {
    param(params::drag_z_down, 0.5f);
    param(params::drag_scale, 1.0f);
    param(params::lift, 1.0f);
    param(params::lift_base, 1.0f);
    travel(0.0f, 0.0f);
    const float falling = -2.0f * image_float(motn_state::travel_least_vertical);
    put_floats(r_ + car::body_velocity, {0.0f, 0.0f, falling});
    aero();
    // Only the drag against the fall: no speed, no lift, and nothing of 0.0 / 0.0.
    EXPECT_EQ(c32(car::linear_accel + 4), 0.0f);
    EXPECT_FLOAT_EQ(c32(car::linear_accel + 8),
                    falling * falling * 0.5f * image_float(motn_state::drag_scale_factor) * c32(car::inverse_mass));
}

TEST_F(Aero, ASpeedStrictlyInsideTheBandIsNotDividedOutOfTheTravelDirection) {
    param(params::lift, 1.0f);
    param(params::lift_base, -1.0f);
    const auto band_end = [&](uint32_t offset) {
        const uint64_t high = image_word(motn::module.tag(), offset);
        const uint64_t low = image_word(motn::module.tag(), offset + 4);
        return std::bit_cast<double>(high << 32 | low);
    };
    const float inside =
        static_cast<float>((band_end(motn_state::travel_band_low) + band_end(motn_state::travel_band_high)) / 2);
    const float at_the_end = static_cast<float>(band_end(motn_state::travel_band_low));
    ASSERT_EQ(static_cast<double>(at_the_end), band_end(motn_state::travel_band_low));
    for (const float s : {inside, at_the_end}) {
        // A travel angle well under 45 degrees as the lift tests it: the full lift q.
        put_floats(r_ + car::body_velocity, {0.0f, 0.75f, 0.5f});
        put_floats(r_ + car::speed, {s});
        put_floats(r_ + car::linear_accel, {0.0f, 0.0f, 0.0f});
        aero();
        const float r = s == inside ? 1.0f : 1.0f / s;
        const float lift = 1.0f * (-(-1.0f) * (image_float(motn_state::lift_speed_factor) * (s * s)));
        EXPECT_EQ(c32(car::linear_accel + 4), -(0.5f * r * lift) * c32(car::inverse_mass)) << s;
        EXPECT_EQ(c32(car::linear_accel + 8), lift * (0.75f * r) * c32(car::inverse_mass)) << s;
    }
}

TEST_F(Aero, TheLiftAddOnComesInBetweenHeightsFourAndFive) {
    param(params::lift, 1.0f);
    param(params::lift_base, -1.0f);
    param(params::lift_add_on, -0.5f);
    const float per_unit = image_float(motn_state::lift_speed_factor) * 100.0f * c32(car::inverse_mass);
    struct Case {
        float height, coefficient;
    };
    for (const Case& k : {Case{4.0f, -1.0f}, Case{4.5f, -1.25f}, Case{6.0f, -1.5f}}) {
        travel(0.0f);
        put_floats(r_ + car::ground_height, {k.height});
        aero();
        EXPECT_FLOAT_EQ(c32(car::linear_accel + 8), -k.coefficient * per_unit) << k.height;
    }
    ram.write_u32(motn::globals::current_game_state, 2);
    travel(0.0f);
    aero();
    EXPECT_FLOAT_EQ(c32(car::linear_accel + 8), -(-1.0f + image_float(motn_state::lift_add_on_state_2)) * per_unit);
}

TEST_F(Aero, TheLiftTakesTheSpeedSquaredBeforeItsFactor) {
    param(params::lift, 1.0f);
    param(params::lift_base, -1.0f);
    const float factor = image_float(motn_state::lift_speed_factor);
    const float inverse_mass = c32(car::inverse_mass);
    // A speed at which factor * (s * s) and (factor * s) * s round apart, so the two orders
    // of the product tell apart in the lift's last bit.
    float speed = 10.0f;
    const auto squared_first = [&](float s) {
        const float square = s * s;
        const float q = factor * square;
        return q * inverse_mass;
    };
    const auto factor_first = [&](float s) {
        const float scaled = factor * s;
        const float q = scaled * s;
        return q * inverse_mass;
    };
    while (squared_first(speed) == factor_first(speed)) {
        speed = std::nextafter(speed, 100.0f);
    }
    put_floats(r_ + car::body_velocity, {0.0f, speed, 0.0f});
    put_floats(r_ + car::speed, {speed});
    put_floats(r_ + car::linear_accel, {0.0f, 0.0f, 0.0f});
    aero();
    EXPECT_EQ(c32(car::linear_accel + 8), squared_first(speed)) << "speed " << speed;
}

TEST_F(Aero, DragTakesTheSignOfEachComponentAndTheDownwardCoefficientAtZero) {
    param(params::drag_x, 1.0f);
    param(params::drag_y, 2.0f);
    param(params::drag_z_down, 4.0f);
    param(params::drag_z_up, 8.0f);
    param(params::drag_scale, 1.0f);
    const float scale = image_float(motn_state::drag_scale_factor) * c32(car::inverse_mass);
    for (const float vz : {0.25f, 0.0f, -0.25f}) {
        put_floats(r_ + car::body_velocity, {-2.0f, 3.0f, vz});
        put_floats(r_ + car::linear_accel, {0.0f, 0.0f, 0.0f});
        aero();
        EXPECT_FLOAT_EQ(c32(car::linear_accel), 4.0f * scale);
        EXPECT_FLOAT_EQ(c32(car::linear_accel + 4), -18.0f * scale);
        const float expected_z = vz > 0.0f ? -8.0f * vz * vz * scale : 4.0f * vz * vz * scale;
        EXPECT_FLOAT_EQ(c32(car::linear_accel + 8), expected_z) << vz;
    }
}

TEST_F(Aero, InTheAirThePitchLinesUpWithTheTravelUnlessItRunsSideways) {
    ram.write_u16(r_ + car::state, 2);
    param(params::pitch_alignment, 2.0f);
    param(params::pitch_damping, 0.5f);
    param(params::roll_damping, 0.25f);
    param(params::yaw_damping_air, 0.125f);
    param(params::yaw_damping_held, 4.0f);
    put_floats(r_ + car::angular_velocity, {2.0f, -1.0f, 3.0f});
    put_floats(r_ + car::second_angle, {0.5f, 1.0f}); // the pitch offset, and a roll past the switch
    travel(-20.0f);
    const float t = travel_angle();
    aero();
    const float x = t - 0.5f;
    const float ii[3] = {c32(car::inverse_inertia), c32(car::inverse_inertia + 4), c32(car::inverse_inertia + 8)};
    EXPECT_NEAR(c32(car::angular_accel), x * std::fabs(x) * 2.0f - ii[0] * 0.5f * 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c32(car::angular_accel + 4), ii[1] * 0.25f * 1.0f);
    EXPECT_FLOAT_EQ(c32(car::angular_accel + 8), -ii[2] * 0.125f * 9.0f);

    // Sideways: the alignment is cleared before the damping; a held handbrake count damps yaw harder.
    put_floats(r_ + car::body_velocity, {5.0f, 4.0f, 0.0f});
    put_floats(r_ + car::angular_accel, {9.0f, 0.0f, 0.0f});
    ram.write_u32(r_ + car::handbrake_count, 1);
    aero();
    EXPECT_FLOAT_EQ(c32(car::angular_accel), -ii[0] * 0.5f * 4.0f);
    EXPECT_FLOAT_EQ(c32(car::angular_accel + 8), -ii[2] * 4.0f * 9.0f);
}

TEST_F(Aero, OnTheGroundOnlyTheYawIsDampedTenfoldWithoutRearTraction) {
    param(params::yaw_damping, 0.5f);
    put_floats(r_ + car::angular_velocity, {1.0f, 1.0f, -2.0f});
    const float ii = c32(car::inverse_inertia + 8);
    aero();
    EXPECT_FLOAT_EQ(c32(car::angular_accel + 8), ii * 0.5f * 4.0f);
    EXPECT_EQ(c32(car::angular_accel), 0.0f);
    put_floats(wheel_at(r_, 2) + wheel::traction, {0.0f});
    put_floats(r_ + car::angular_accel, {0.0f, 0.0f, 0.0f});
    aero();
    EXPECT_FLOAT_EQ(c32(car::angular_accel + 8), ii * 5.0f * 4.0f);
}

} // namespace
} // namespace car_motion_aero_test
