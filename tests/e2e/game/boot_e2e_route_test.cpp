// The scripted route's stick on the synthetic course: straight on the line, towards the line
// off it, fully over when the car points well away from where the line goes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boot_e2e_route.h"

namespace boot_e2e_route_test {
namespace {

TEST(ScriptedRoute, TheStickTurnsTheCarTowardsTheCentreLineAhead) {
    const std::vector<synthetic_rom::track::Vec3> course =
        synthetic_rom::track::course_points(synthetic_rom::track::synthetic_course());
    // The first straight runs along +x at y = 70; the course turns left (counter-clockwise).
    struct Case {
        const char* what;
        float x, y, forward_x, forward_y;
        float least, most;
    };
    const Case cases[] = {
        {"on the line, along it", 110.0f, 70.0f, 1.0f, 0.0f, -0.05f, 0.05f},
        {"left of the line, along it", 110.0f, 74.0f, 1.0f, 0.0f, 0.2f, 1.0f},
        {"right of the line, along it", 110.0f, 66.0f, 1.0f, 0.0f, -1.0f, -0.2f},
        {"pointing left of the course", 110.0f, 70.0f, 0.0f, 1.0f, 1.0f, 1.0f},
        {"pointing right of the course", 110.0f, 70.0f, 0.0f, -1.0f, -1.0f, -1.0f},
        {"into the bend, along the straight", 188.0f, 70.0f, 1.0f, 0.0f, -1.0f, -0.3f},
    };
    for (const Case& c : cases) {
        const float stick = boot_e2e::route_steer(course, c.x, c.y, c.forward_x, c.forward_y);
        EXPECT_GE(stick, c.least) << c.what;
        EXPECT_LE(stick, c.most) << c.what;
    }
}

} // namespace
} // namespace boot_e2e_route_test
