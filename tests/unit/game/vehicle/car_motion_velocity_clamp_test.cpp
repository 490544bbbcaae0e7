// The velocity change clamp through motn export 14: the change shortened along its own
// direction, the first two components to limit A (a reversing change to A beyond zero), the
// third, when it is the largest, and any change within A, to limit B.
#include <gtest/gtest.h>

#include "car_motion_world.h"

namespace car_motion_velocity_clamp_test {
namespace {

using namespace vehicle_test;

struct Case {
    const char* name;
    std::vector<float> change;
    std::vector<float> current;
    float a;
    float b;
    uint32_t rescaled;
    std::vector<float> result;
};

class VelocityClamp : public CarMotionWorld {};

TEST_F(VelocityClamp, TheTableOfChanges) {
    const Case cases[] = {
        {"nothing: all three magnitudes tie", {0, 0, 0}, {1, 0, 0}, 1, 4, 0, {0, 0, 0}},
        {"within A goes to the test with B", {0.5f, 0, 0}, {0, 0, 0}, 1, 4, 0, {0.5f, 0, 0}},
        {"within A, longer than B", {0.5f, 0, 0}, {0, 0, 0}, 1, 0.25f, 1, {0.25f, 0, 0}},
        {"same sign: shortened to A", {3, 0, 0}, {1, 0, 0}, 1, 4, 1, {1, 0, 0}},
        {"a zero current counts as the same sign", {0, -2, 0}, {0, 0, 0}, 1, 4, 1, {0, -1, 0}},
        {"reversal beyond A ends at -A", {-3, 0, 0}, {1, 0, 0}, 1, 4, 1, {-2, 0, 0}},
        {"reversal within A stays", {-1.5f, 0, 0}, {1, 0, 0}, 1, 4, 0, {-1.5f, 0, 0}},
        {"the larger axis decides the sign test", {-0.75f, 2, 0}, {0.5f, 3, 0}, 1, 4, 1,
         {-0.75f * 0.46816459f, 2 * 0.46816459f, 0}},
        {"opposing without reversal stays", {-2, 0, 0}, {3, 0, 0}, 1, 4, 0, {-2, 0, 0}},
        {"the second axis reverses", {0.5f, 4, 0}, {0, -1.5f, 0}, 1, 4, 1, {0.5f * 0.625f, 2.5f, 0}},
        {"yaw largest: shortened to B", {0, 0, 5}, {0, 0, 0}, 1, 4, 1, {0, 0, 4}},
        {"yaw ties the others and wins", {3, 0, 3}, {1, 0, 0}, 1, 8, 0, {3, 0, 3}},
        {"yaw within B stays", {0.5f, 0, 3}, {9, 9, 0}, 1, 4, 0, {0.5f, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t v = new_floats({c.change[0], c.change[1], c.change[2]});
        const uint32_t e = new_floats({c.current[0], c.current[1], c.current[2]});
        EXPECT_EQ(slot(motn_slot::clamp_velocity_change, {v, e, bits(c.a), bits(c.b)}).v0, c.rescaled);
        const std::vector<float> out = floats_at(v, 3);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(out[i], c.result[i]) << i;
        }
        EXPECT_EQ(floats_at(e, 3), c.current);
    }
}

} // namespace
} // namespace car_motion_velocity_clamp_test
