// The suspension spring step: a frame of the damped spring for each wheel on the ground
// against its closed form, the travel limits pinning the rate, the rate cap (a rate exactly
// at it kept), a list without wheels doing nothing, springs whose constants give no
// oscillation staying finite, and the refresh of the body's levelling after the wheels.
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_world.h"

namespace car_motion_springs_test {
namespace {

using namespace vehicle_test;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
namespace probe_point = game::vehicle::car_motion::probe_point;

// The image's block: rest offset 0.3125, travel 0.28125 below and 0.21875 above.
constexpr float rest = 0.3125f;
constexpr float below = 0.28125f;
constexpr float above = 0.21875f;

struct Spring {
    double x;
    double v;
};

/// One frame of the game's spring as the formula gives it, in double precision.
Spring closed_form(Spring s, double w, double z, double dt) {
    const double q = (s.v + s.x * z) / w;
    const double e = std::exp(-z * dt);
    return {(q * std::sin(w * dt) + s.x * std::cos(w * dt)) * e,
            ((w * q - s.x * z) * std::sin(w * dt) - (z * q + s.x * w) * std::cos(w * dt)) * e};
}

class SpringStep : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner(), 0, 0, 0, 3.0f);
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u32(r_ + car::wheel_contacts + wheel_entry::size * k, k);
            ram.write_u16(wheel_at(r_, k) + wheel::off_ground, 0);
        }
    }
    /// Wheel k at deflection x (extension -x - rest) with rate v.
    void deflect(uint32_t k, float x, float v) {
        put_floats(wheel_at(r_, k) + wheel::extension, {-x - rest});
        put_floats(wheel_at(r_, k) + wheel::spring_rate, {v});
    }
    float deflection(uint32_t k) { return -float_at(wheel_at(r_, k) + wheel::extension) - rest; }
    float rate(uint32_t k) { return float_at(wheel_at(r_, k) + wheel::spring_rate); }
    void step() { routine(motn::motn_springStep_offset, {r_}); }
    uint32_t r_ = 0;
};

TEST_F(SpringStep, EachWheelOnTheGroundFollowsTheDampedSpringsClosedForm) {
    ram.write_u16(r_ + car::wheel_contact_count, 2);
    deflect(0, 0.1f, 0.0f);
    deflect(1, -0.05f, 0.25f);
    deflect(2, 0.15f, 0.0f); // not listed
    const double w = float_at(r_ + car::spring_frequency), z = float_at(r_ + car::spring_damping);
    Spring s0{0.1, 0.0}, s1{-0.05, 0.25};
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        step();
        s0 = closed_form(s0, w, z, 1.0 / 30.0);
        s1 = closed_form(s1, w, z, 1.0 / 30.0);
        // The engine's sine, cosine and exponential are series: near the host's.
        EXPECT_NEAR(deflection(0), s0.x, 2e-5);
        EXPECT_NEAR(rate(0), s0.v, 2e-4);
        EXPECT_NEAR(deflection(1), s1.x, 2e-5);
        EXPECT_NEAR(rate(1), s1.v, 2e-4);
        EXPECT_EQ(float_at(r_ + car::probe_points + probe_point::size * 1 + probe_point::a + 8),
                  float_at(wheel_at(r_, 1) + wheel::extension));
    }
    EXPECT_FLOAT_EQ(deflection(2), 0.15f);
}

TEST_F(SpringStep, TravelLimitsPinTheRateAndTheCapHoldsItInsideThem) {
    ram.write_u16(r_ + car::wheel_contact_count, 4);
    put_floats(r_ + car::spring_rate_cap, {2.0f});
    deflect(0, above, 3.0f);   // at the top: rate 0 from there
    deflect(1, -below, -3.0f); // at the bottom
    deflect(2, 0.0f, 10.0f);   // capped to sqrt(4 x (above^2 - 0)) = 0.4375
    deflect(3, 0.0f, 0.4375f); // exactly at the cap: kept
    const double w = float_at(r_ + car::spring_frequency), z = float_at(r_ + car::spring_damping);
    step();
    const Spring expected[4] = {closed_form({above, 0}, w, z, 1.0 / 30.0), closed_form({-below, 0}, w, z, 1.0 / 30.0),
                                closed_form({0, 0.4375}, w, z, 1.0 / 30.0), closed_form({0, 0.4375}, w, z, 1.0 / 30.0)};
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(deflection(k), std::clamp(expected[k].x, -double{below}, double{above}), 2e-5);
        EXPECT_NEAR(rate(k), expected[k].v, 2e-4);
    }
    EXPECT_EQ(deflection(2), deflection(3));
}

TEST_F(SpringStep, NoWheelOnTheGroundLeavesTheCarAsItIsAndAWheelsStepRefreshesTheLevelling) {
    const std::vector<float> transform = floats_at(r_ + car::transform, 16);
    for (uint32_t i = 0; i < 16; ++i) {
        put_floats(r_ + car::inverse_transform + 4 * i, {9.0f});
    }
    ram.write_u16(r_ + car::wheel_contact_count, 0);
    deflect(0, 0.1f, 0.0f);
    step();
    EXPECT_FLOAT_EQ(deflection(0), 0.1f);
    EXPECT_EQ(floats_at(r_ + car::transform, 16), transform);
    EXPECT_EQ(float_at(r_ + car::inverse_transform), 9.0f);

    // One wheel: the levelling of mode 1 moves the body by that wheel's C and writes the inverse.
    ram.write_u16(r_ + car::wheel_contact_count, 1);
    ram.write_u16(wheel_at(r_, 0) + wheel::touch_flag, 1);
    put_floats(wheel_at(r_, 0) + wheel::height, {0.5f});
    deflect(0, 0.1f, 0.0f);
    step();
    EXPECT_NE(float_at(r_ + car::inverse_transform), 9.0f);
    const float c = (float_at(r_ + car::ride_height) - float_at(wheel_at(r_, 0) + wheel::extension)) - 0.5f;
    EXPECT_FLOAT_EQ(float_at(r_ + car::position + 8), 3.0f + c);
    // Still compressed: the touch flag stays until the wheel hangs below its rest point.
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 0) + wheel::touch_flag), 1);
    deflect(0, -0.1f, 0.0f);
    step();
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 0) + wheel::touch_flag), 0);
}

TEST_F(SpringStep, SpringsWithoutOscillationStayFinite) {
    ram.write_u16(r_ + car::wheel_contact_count, 1);
    // A zero spring (w = 0) is critically damped; a zero mass made every constant infinite.
    struct Case {
        const char* name;
        float w;
        float z;
        float x;
        float v;
    };
    const float dt = 1.0f / 30.0f;
    for (const Case& c : {Case{"no oscillation", 0.0f, 4.0f, 0.1f, 0.5f}, Case{"no mass", INFINITY, INFINITY, 0.1f, 0.5f}}) {
        SCOPED_TRACE(c.name);
        put_floats(r_ + car::spring_frequency, {c.w});
        put_floats(r_ + car::spring_damping, {c.z});
        put_floats(r_ + car::spring_rate_cap, {100.0f});
        deflect(0, c.x, c.v);
        step();
        EXPECT_TRUE(std::isfinite(deflection(0)));
        EXPECT_TRUE(std::isfinite(rate(0)));
        EXPECT_TRUE(std::isfinite(float_at(r_ + car::position + 8)));
        if (std::isfinite(c.z)) {
            const double e = std::exp(-double{c.z} * dt), lead = c.v + c.x * c.z;
            EXPECT_NEAR(deflection(0), (c.x + lead * dt) * e, 2e-5);
            EXPECT_NEAR(rate(0), (c.v - c.z * lead * dt) * e, 2e-4);
        } else {
            EXPECT_EQ(deflection(0), 0.0f);
            EXPECT_EQ(rate(0), 0.0f);
        }
    }
}

} // namespace
} // namespace car_motion_springs_test
