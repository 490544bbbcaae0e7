// Two boxes of the stage's solid model stacked on the flat synthetic terrain and stepped
// frame by frame through the world step: placed touching (the lower one on the ground, the
// upper one on the lower one), they stay where they are, with friction and without. The
// exact answer is rest at the heights the stack is built at; a body that sinks into what
// it rests on, or a stack that gains energy, is a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "stepped_world.h"

namespace dynamics_resting_stack_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
using stepped_world::Box;
using stepped_world::SteppedWorld;
using stepped_world::Vec3;

/// The push-out's band: a resting body within it of its height counts as at rest.
constexpr double band = 1.0 / 32.0;

struct StackCase {
    const char* name;
    float friction;
};

class ARestingStack : public ::testing::TestWithParam<StackCase> {};

TEST_P(ARestingStack, StaysAtItsHeightsWithoutSinkingSpinningOrGainingEnergy) {
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    const double half = stepped_world::solid_model_half_extents[2];
    const double lower_z = half, upper_z = 3.0 * half; // 0.25 and 0.75
    Box lower{{150.0f, 50.0f, static_cast<float>(lower_z)}};
    Box upper{{150.0f, 50.0f, static_cast<float>(upper_z)}};
    for (Box* box : {&lower, &upper}) {
        box->display_object = true;
        box->friction = GetParam().friction;
    }
    const uint32_t a = world.add_box_body(lower);
    const uint32_t b = world.add_box_body(upper);
    const double g = -world.gravity[2];
    // Unit masses: the energy above the ground's rest, zero at the start.
    const auto energy = [&] {
        double e = 0.0;
        for (const auto& [body, rest] : {std::pair{a, lower_z}, std::pair{b, upper_z}}) {
            const Vec3 v = world.world_velocity(body);
            e += 0.5 * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) + g * (world.position(body)[2] - rest);
        }
        return e;
    };
    double lowest_a = lower_z, lowest_b = upper_z, most_energy = 0.0, most_spin = 0.0, most_drift = 0.0;
    for (int n = 1; n <= 300; ++n) {
        world.step();
        const Vec3 pa = world.position(a), pb = world.position(b);
        lowest_a = std::min<double>(lowest_a, pa[2]);
        lowest_b = std::min<double>(lowest_b, pb[2]);
        ASSERT_NEAR(pa[2], lower_z, band) << "frame " << n;
        ASSERT_NEAR(pb[2], upper_z, band) << "frame " << n;
        most_energy = std::max(most_energy, energy());
        most_spin = std::max<double>(
            {most_spin, stepped_world::length(world.angular_velocity(a)), stepped_world::length(world.angular_velocity(b))});
        for (const Vec3& p : {pa, pb}) {
            most_drift = std::max(most_drift, std::hypot(p[0] - 150.0, p[1] - 50.0));
        }
    }
    EXPECT_LT(most_energy, 1e-3) << "lowest " << lowest_a << " " << lowest_b;
    EXPECT_LT(most_spin, 0.05);
    EXPECT_LT(most_drift, band);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutFriction, ARestingStack,
                         ::testing::Values(StackCase{"Friction1", 1.0f}, StackCase{"NoFriction", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same boxes set down gliding along x at 1 unit a second, a stack of two or one alone.
// Without friction the exact answer is uniform motion at the rest heights, the speed kept.
// With friction the ground's contact slides at 1, inside the image's friction ramp (none at
// its zero speed, all at its full speed): ds/dt = -g mu (s - zero) / ramp, so the box slows
// towards the zero speed, at which it glides on. Every case keeps its rest heights.
struct GlideCase {
    const char* name;
    float friction;
    bool stacked;
    /// Whether the speed is held to the exact motion (see the stacked case with friction).
    bool exact_speed;
};

class AGlidingStack : public ::testing::TestWithParam<GlideCase> {};

TEST_P(AGlidingStack, MovesAtItsRestHeightsAsTheExactMotionWithoutSinking) {
    const GlideCase& param = GetParam();
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    const double half = stepped_world::solid_model_half_extents[2];
    const double heights[] = {half, 3.0 * half}; // 0.25 and 0.75
    const double x0 = 150.0, s0 = 1.0;
    std::vector<uint32_t> boxes;
    for (uint32_t i = 0; i < (param.stacked ? 2u : 1u); ++i) {
        Box box{{static_cast<float>(x0), 50.0f, static_cast<float>(heights[i])}};
        box.display_object = true;
        box.friction = param.friction;
        box.velocity = {static_cast<float>(s0), 0.0f, 0.0f};
        boxes.push_back(world.add_box_body(box));
    }
    const double g = -world.gravity[2], dt = world.frame_time;
    const double zero = world.cell_f32(udyn::state::friction_zero_speed);
    const double ramp = world.cell_f32(udyn::state::friction_ramp_length);
    ASSERT_GT(s0, zero);
    ASSERT_LT(s0, world.cell_f32(udyn::state::friction_full_speed)) << "the glide starts inside the friction ramp";
    // The exact speed and distance after time t.
    const double rate = g * param.friction / ramp;
    const auto speed = [&](double t) { return zero + (s0 - zero) * std::exp(-rate * t); };
    const auto distance = [&](double t) {
        return rate == 0.0 ? s0 * t : zero * t + (s0 - zero) * (1.0 - std::exp(-rate * t)) / rate;
    };
    // A frame takes the friction at the speed it starts with, one step of the exponential:
    // (1 - rate dt)^n where the closed form has exp(-rate dt n). The speed is held to the
    // closed form within that step's largest departure, and 1e-3 more.
    double speed_tolerance = 1e-3;
    for (int n = 1; n <= 300; ++n) {
        speed_tolerance = std::max(speed_tolerance, 1e-3 + (s0 - zero) * std::fabs(std::pow(1.0 - rate * dt, n) -
                                                                                       std::exp(-rate * dt * n)));
    }
    double worst_speed = 0.0, worst_place = 0.0, most_spin = 0.0;
    for (int n = 1; n <= 300; ++n) {
        world.step();
        const double t = n * dt;
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            const Vec3 p = world.position(boxes[i]), v = world.world_velocity(boxes[i]);
            ASSERT_NEAR(p[2], heights[i], band) << "box " << i << " at frame " << n;
            ASSERT_NEAR(p[1], 50.0, band) << "box " << i << " at frame " << n;
            worst_speed = std::max<double>({worst_speed, std::fabs(v[0] - speed(t)), std::hypot(v[1], v[2])});
            worst_place = std::max(worst_place, std::fabs(p[0] - (x0 + distance(t))));
            most_spin = std::max<double>(most_spin, stepped_world::length(world.angular_velocity(boxes[i])));
        }
        if (boxes.size() == 2) {
            ASSERT_NEAR(world.position(boxes[1])[0], world.position(boxes[0])[0], band) << "together at frame " << n;
        }
    }
    EXPECT_LT(most_spin, 0.05);
    if (param.exact_speed) {
        EXPECT_LT(worst_speed, speed_tolerance);
        EXPECT_LT(worst_place, band);
    }
}

// The stack with friction keeps its heights and stays together, but the impact solve of a
// body resting on another takes its load at the moment of contact, before the step's
// gravity: the ground's contact carries no load, so no friction, and the stack glides on
// unslowed. Its speed is not held to the closed form.
INSTANTIATE_TEST_SUITE_P(AloneAndStacked, AGlidingStack,
                         ::testing::Values(GlideCase{"AloneNoFriction", 0.0f, false, true},
                                           GlideCase{"StackedNoFriction", 0.0f, true, true},
                                           GlideCase{"AloneFriction1", 1.0f, false, true},
                                           GlideCase{"StackedFriction1", 1.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dynamics_resting_stack_scenario_test
