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

#include "stepped_world.h"

namespace dynamics_resting_stack_scenario_test {
namespace {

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

} // namespace
} // namespace dynamics_resting_stack_scenario_test
