// The AI car's driving model on the drivers' world, against the model written out here
// with the host's maths: the dynamic step with and without grip loss (its steps of the
// truncated timer), the low-speed kinematic turn (a car standing still stays still),
// steering drag that never turns the direction of travel; the engine force from the
// image's curve with the start boost; the wheel grip of the sideways speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "drivers_world.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/scalar_math.h"
#include "game/front_end/utility.h"

namespace engine_test {
namespace drivers_driving_model_test {
namespace {

// Checks the guest's driving model against the same model written out in host code. expected
// computes the motion from the cells and tuning records in memory, while step writes a Motion into
// the driver, runs the guest routine and reads the result back. Both must see the same frame time
// and records, so a test changes these before calling either. The engine force and wheel grip
// tests skip Motion and compare the guest's results with short formulas of their own.
struct Motion {
    float u, v, r, delta, grip_loss;
};

class DrivingModel : public DriversWorld {
protected:
    void SetUp() override {
        DriversWorld::SetUp();
        load_drivers(0, 1, 1);
        init_drivers();
        // The catch-up record the update would select for a race without humans.
        ram.write_u32(cell_address(aimd::state::catch_up_record),
                      cell_address(aimd::state::catch_up_records) + 7 * aimd::tuning::size);
        d_ = driver(0);
    }

    // A tuning value is the product of the same field in two records, one for the difficulty and
    // one for the catch-up, so neither alone gives the number the model uses.
    float tuning(uint32_t field) {
        return float_at(cell_word(aimd::state::difficulty_record) + field) *
               float_at(cell_word(aimd::state::catch_up_record) + field);
    }
    float k(uint32_t offset) { return cell_float(offset); }

    /// The scalar maths and the utility module's angle, as the model takes them.
    float math(uint32_t slot, float x) { return caller().single(x).call_export(word(aimd::module_words::scalar_math), slot).f0; }
    // Inside the class these names hide the host's functions, so the formulas in expected use the
    // module's sine, cosine and root without saying so.
    float sin(float x) { return math(game::engine::scalar_math::slot::sin, x); }
    float cos(float x) { return math(game::engine::scalar_math::slot::cos, x); }
    float sqrt(float x) { return math(game::engine::scalar_math::slot::sqrt, x); }
    float angle(float a, float b) {
        return caller().single(a).single(b).call_export(word(aimd::module_words::utility),
                                                        game::front_end::utility::slot::atan2).f0;
    }

    /// The model written out: the (u, v, r) it should leave.
    Motion expected(Motion m) {
        const float dt = frame_time();
        const float s = -sin(m.delta);
        const float axle = k(aimd::state::axle_half_distance);
        // The yaw rate adds to the sideways speed at the front axle and takes from it at the rear,
        // each at the same distance from the centre.
        const float vf = m.v + axle * m.r;
        const float vr = m.v - axle * m.r;
        const float sf = sqrt(m.u * m.u + vf * vf);
        const float sr = sqrt(m.u * m.u + vr * vr);
        // A standing axle has no direction of travel, so the zero test avoids a division by zero.
        // The front slip is then just the steering angle negated, and the rear slip is 0.
        const float af = sf == 0.0f ? -m.delta : -angle(vf / sf, m.u / sf) - m.delta;
        const float ar = sr == 0.0f ? 0.0f : -vr / sr;
        const float mu = k(aimd::state::race_progress) * field(d_, aimd::driver::grip_factor) * tuning(aimd::tuning::grip);
        // The drag comes after the slips, which keep the speed from before it, and ahead of the
        // low-speed test, which sees the reduced speed. A sliding car, or one at or below the
        // least speed, is not slowed.
        if (m.u > k(aimd::state::drag_least_speed) && !(m.grip_loss > 0.0f)) {
            const float u = m.u - dt * k(aimd::state::steering_drag_gain) * std::fabs(s) /
                                      tuning(aimd::tuning::steering_drag_divisor);
            m.u = u < 0.0f ? 0.0f : u;
        }
        // Both conditions must hold, so a slow car that slides sideways stays in the dynamic
        // model. The forward speed is compared with its sign, so a reversing car with little
        // sideways speed also turns kinematically.
        if (m.u < k(aimd::state::kinematic_speed) && std::fabs(m.v) < k(aimd::state::kinematic_lateral)) {
            const float t = -s / cos(m.delta);
            // Here t is the tangent of the steering angle. The old sideways speed and yaw rate are
            // dropped and worked out afresh: at speed 2 and angle 0.4, t is about 0.423 and so is
            // the new sideways speed.
            return {m.u, 0.5f * m.u * t,
                    (-k(aimd::state::kinematic_yaw_offset) * t - m.u * t) / k(aimd::state::kinematic_yaw_divisor),
                    m.delta, m.grip_loss};
        }
        float yaw_term = k(aimd::state::yaw_moment_gain) * (0.5f * ar - 0.5f * sin(af));
        float side_term = -(0.5f * sin(af) + 0.5f * ar);
        float damping = k(aimd::state::velocity_damping);
        if (m.grip_loss > 0.0f) {
            const float scale = k(aimd::state::grip_loss_scale);
            // The timer works in whole steps. By the cases below, 0.9 gives 2, 0.1 falls under the
            // floor and gives 0, and 1.5 is held at the whole part of the scale.
            float z = std::trunc(m.grip_loss * scale);
            if (z < k(aimd::state::grip_loss_floor)) {
                z = 0.0f;
            } else if (z > scale) {
                z = std::trunc(scale);
            }
            // At z = 0 the yaw term is unchanged, and at z = 2 the factor is -1 and turns it
            // round. The side term is also quartered at any z, and the damping is lifted, so even
            // the smallest step differs from driving with grip.
            yaw_term *= 1.0f - z;
            side_term = (1.0f - z) * 0.25f * side_term;
            damping = 1.0f;
        }
        return {m.u, m.v * damping - mu * dt * k(aimd::state::lateral_gain) * side_term,
                m.r * damping - mu * dt * k(aimd::state::yaw_gain) * yaw_term, m.delta, m.grip_loss};
    }

    Motion step(Motion m) {
        // The local velocity holds the sideways part first and the forward part second, the
        // reverse of the order in Motion. Swapping them would send the car off sideways.
        put_floats(d_ + aimd::driver::local_velocity, {m.v, m.u, 0.0f});
        ram.write_f32(d_ + aimd::driver::yaw_rate, m.r);
        ram.write_f32(d_ + aimd::driver::steering_angle, m.delta);
        ram.write_f32(d_ + aimd::driver::grip_loss_timer, m.grip_loss);
        own_call(aimd::aimd_stepDrivingModel_offset, {d_});
        return {field(d_, aimd::driver::forward_speed), field(d_, aimd::driver::lateral_velocity),
                field(d_, aimd::driver::yaw_rate), m.delta, m.grip_loss};
    }

    uint32_t d_ = 0;
};

TEST_F(DrivingModel, EachStepFollowsTheModel) {
    // The cases reach both sides of each branch: with and without drag, the three outcomes for z,
    // and slow cars that are kinematic or still dynamic.
    const Motion cases[] = {
        {20.0f, 1.0f, 0.2f, 0.1f, 0.0f},   // dynamic, with drag
        {20.0f, -2.0f, -0.4f, -0.3f, 0.0f},
        {25.0f, 1.0f, 0.2f, 0.1f, 0.1f},   // grip loss below the floor: z = 0
        {25.0f, 1.0f, 0.2f, 0.1f, 0.9f},   // z = 2
        {25.0f, 1.0f, 0.2f, 0.1f, 1.5f},   // z capped at trunc(scale)
        {2.0f, 0.2f, 0.1f, 0.4f, 0.0f},    // kinematic
        {2.0f, 0.8f, 0.1f, 0.4f, 0.0f},    // slow but sliding: dynamic
        {-4.0f, 0.1f, 0.0f, 0.2f, 0.0f},   // reversing: no drag
    };
    for (const Motion& m : cases) {
        SCOPED_TRACE(m.u * 100 + m.grip_loss * 10 + m.v);
        const Motion want = expected(m);
        const Motion got = step(m);
        EXPECT_NEAR(got.u, want.u, 1.0e-4f);
        EXPECT_NEAR(got.v, want.v, 1.0e-4f);
        EXPECT_NEAR(got.r, want.r, 1.0e-4f);
        // The world velocity is the local one turned by the matrix (the ladder's identity axes).
        EXPECT_EQ(vec_at(d_ + aimd::driver::world_velocity), (std::vector<float>{got.v, got.u, 0.0f}));
    }
}

TEST_F(DrivingModel, ACarStandingStillStaysStill) {
    for (const float delta : {0.0f, 0.35f, -0.6f}) {
        const Motion got = step({0.0f, 0.0f, 0.0f, delta, 0.0f});
        EXPECT_EQ(got.u, 0.0f);
        EXPECT_EQ(got.v, 0.0f);
        // At speed 0 the terms with the speed vanish, but the offset term remains, so a car with
        // turned wheels has a yaw rate while its velocity is exactly zero.
        EXPECT_NEAR(got.r, -k(aimd::state::kinematic_yaw_offset) * (sin(delta) / cos(delta)) /
                               k(aimd::state::kinematic_yaw_divisor),
                    1.0e-6f);
        EXPECT_EQ(vec_at(d_ + aimd::driver::world_velocity), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    }
}

TEST_F(DrivingModel, SteeringDragStopsAtZeroAndRestsWhileSliding) {
    // A whole second in one step makes the drag larger than the speed it acts on, so the limit at
    // zero is reached in a single call.
    set_frame_time(1.0f);
    const float least = k(aimd::state::drag_least_speed);
    // A second of full lock takes more than the speed: it ends at 0, not below.
    EXPECT_EQ(step({least + 0.01f, 0.0f, 0.0f, 1.5f, 0.0f}).u, 0.0f);
    // The same start with a running grip loss must keep its speed to the last bit, since the drag
    // is skipped and not merely reduced.
    EXPECT_EQ(step({least + 0.01f, 0.0f, 0.0f, 1.5f, 0.5f}).u, least + 0.01f);
    EXPECT_EQ(step({least, 0.0f, 0.0f, 1.5f, 0.0f}).u, least) << "drag from above the least speed only";
}

TEST_F(DrivingModel, TheEngineForceTakesTheCurveAndTheStartBoost) {
    const uint32_t curve = cell_address(aimd::state::engine_curve);
    const float progress = k(aimd::state::race_progress);
    const float scale = tuning(aimd::tuning::engine_force) * progress * field(d_, aimd::driver::engine_factor);
    struct Case {
        float speed, countdown, human_distance, boost;
    };
    // The full boost is 4, reached with a countdown of 30 and the human 120 away. Halving the
    // countdown to 15, or a distance of 70, gives half of the extra 3, so 1 + 1.5 = 2.5. A
    // countdown of 60 gives no more than 4, and one that is spent or a human close by leaves 1.
    const Case cases[] = {{10.0f, 0.0f, 500.0f, 1.0f}, {25.0f, 30.0f, 10.0f, 1.0f},  {25.0f, 30.0f, 120.0f, 4.0f},
                          {25.0f, 30.0f, 70.0f, 2.5f}, {25.0f, 15.0f, 120.0f, 2.5f}, {40.0f, 60.0f, 220.0f, 4.0f},
                          {5.0f, -1.0f, 300.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed + c.countdown);
        ram.write_f32(cell_address(aimd::state::catch_up_countdown), c.countdown);
        ram.write_f32(d_ + aimd::driver::human_distance, c.human_distance);
        // Race progress stretches the speed axis of the curve here and also scales the force
        // above, so it enters the expected value twice.
        const float x = c.speed / (tuning(aimd::tuning::speed_scale) * progress);
        const float y = call_slot(word(aimd::module_words::curves), game::engine::curves::slot::eval, {curve, bits(x)}).f0;
        const float force = caller().word(d_).single(c.speed).call(cell_address(aimd::aimd_engineForce_offset)).f0;
        // Without a boost the result must match exactly. With one, a further multiplication may
        // round differently, so a few units in the last place are allowed.
        if (c.boost == 1.0f) {
            EXPECT_EQ(force, scale * y);
        } else {
            EXPECT_FLOAT_EQ(force, scale * y * c.boost);
        }
    }
}

TEST_F(DrivingModel, WheelGripFallsWithTheSidewaysSpeed) {
    const float low = k(aimd::state::grip_ramp_low);
    const float high = k(aimd::state::grip_ramp_high);
    const float asym = k(aimd::state::grip_asymmetry);
    // Full grip up to the low end, none from the high end on, and a straight line between: halfway
    // along the ramp gives 0.5.
    const auto grip = [&](float s) { return s <= low ? 1.0f : s >= high ? 0.0f : 1.0f - (s - low) / (high - low); };
    for (const float v : {0.0f, 1.0f, -1.2f, 3.0f, -4.5f, 10.0f}) {
        SCOPED_TRACE(v);
        ram.write_f32(d_ + aimd::driver::lateral_velocity, v);
        own_call(aimd::aimd_updateWheelGrip_offset, {d_});
        const float a = std::fabs(v);
        const float g0 = grip(a + asym * v);
        // The asymmetry term carries the sign of the sideways speed, so the two sides of the car
        // get different grip and change places when the slide reverses. At v = 0 they are equal.
        const float g1 = grip(a - asym * v);
        const std::vector<float> g = floats_at(d_ + aimd::driver::wheel_grip, 4);
        EXPECT_FLOAT_EQ(g[0], g0);
        EXPECT_FLOAT_EQ(g[1], g1);
        // Wheels 2 and 3 repeat wheels 0 and 1, so an exact match is expected rather than a near
        // one.
        EXPECT_EQ(g[2], g[0]);
        EXPECT_EQ(g[3], g[1]);
    }
}

} // namespace
} // namespace drivers_driving_model_test
} // namespace engine_test
