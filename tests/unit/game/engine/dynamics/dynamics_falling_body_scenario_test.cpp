// A box body dropped onto the synthetic terrain and stepped frame by frame through the
// world step, with the program's own dynamics, collision, display object, terrain and
// query modules.
#include <gtest/gtest.h>

#include "stepped_world.h"

namespace dynamics_falling_body_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
using stepped_world::SteppedWorld;

TEST(AFallingBox, FallsFreelyUnderTheFramesGravityUntilItMeetsTheGround) {
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    const float from = 1.0f;
    const uint32_t b = world.add_box_body({{150.0f, 50.0f, from}});
    const double dt = world.frame_time, g = -world.gravity[2];
    for (uint32_t n = 1; n <= 10; ++n) {
        world.step();
        SCOPED_TRACE(n);
        // The trapezoidal rule is exact under constant gravity.
        EXPECT_NEAR(world.position(b)[2], from - 0.5 * g * dt * dt * n * n, 2e-6);
        EXPECT_NEAR(world.world_velocity(b)[2], -g * dt * n, 2e-6);
        EXPECT_EQ(game::kit::guest_f32(world.rdram(), b + udyn::body::fraction), 1.0f) << "nothing hit yet";
    }
}

} // namespace
} // namespace dynamics_falling_body_scenario_test
