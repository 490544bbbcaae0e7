// Two cars of the real car motion module, registered with the real collision and dynamics
// modules and boxed by display objects, pushed together nose to tail through the real world
// step. The dynamics resolve the contact; the car's contact recorder decides its response:
// between human players' cars it takes the restitution away, so the cars do not part, while
// cars of nobody part with their colliders' restitution. Either way the momentum along the
// contact normal is kept, the two cars pitch alike and oppositely (the blow lands below their
// centres), and one car's corner probes go no deeper into the other's box than the dynamics'
// contact tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "car_contact_stage.h"

namespace car_motion_two_cars_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace body_contact = game::vehicle::car_motion::body_contact;
using car_contact_stage::Vec3;

constexpr float restitution = 0.5f;
constexpr float rear_speed = 3.0f;
constexpr float front_speed = -1.0f;
/// Car 1's rear lower corners (y -2.28125) touch car 0's box (y up to 1) at this gap.
constexpr float touch_gap = 2.28125f + 1.0f;

struct Meeting {
    float v0 = 0.0f, v1 = 0.0f; // along y after the contact
    float least_gap = 1e9f;
    uint32_t frames = 0;
    uint16_t car_class = 0;
    int16_t other = 0;
    float mass0 = 0.0f, mass1 = 0.0f;
    Vec3 spin0{}, spin1{};
    float tolerance = 0.0f; // the dynamics' contact tolerance of car 0's body
};

Meeting push_together(bool human_cars) {
    Meeting run;
    car_contact_stage::Stage s(2, 5.0f);
    EXPECT_TRUE(s.ready());
    if (!s.ready()) {
        return run;
    }
    s.human_cars = human_cars;
    s.place(0, 150.0f, 50.0f, {0.0f, rear_speed, 0.0f}, restitution);
    s.place(1, 150.0f, 50.0f + touch_gap + 0.05f, {0.0f, front_speed, 0.0f}, restitution);
    run.mass0 = s.mass(0);
    run.mass1 = s.mass(1);
    while (run.frames < 30) {
        s.frame();
        ++run.frames;
        run.least_gap = std::min(run.least_gap, s.position(1)[1] - s.position(0)[1]);
        if (s.velocity(0)[1] != rear_speed) {
            const uint32_t r1 = s.cars.cars[1];
            run.car_class = game::kit::guest_u16(s.rdram(), r1 + car::body_contacts + body_contact::car_class);
            run.other = game::kit::guest_s16(s.rdram(), r1 + car::body_contacts + body_contact::car_index);
            break;
        }
    }
    // A few frames more: the contact is over.
    for (int i = 0; i < 5; ++i) {
        s.frame();
        run.least_gap = std::min(run.least_gap, s.position(1)[1] - s.position(0)[1]);
    }
    run.v0 = s.velocity(0)[1];
    run.v1 = s.velocity(1)[1];
    run.spin0 = s.spin(0);
    run.spin1 = s.spin(1);
    run.tolerance = s.f32(s.body(s.cars.cars[0]) + game::engine::dynamics::body::contact_tolerance);
    return run;
}

TEST(TwoCarsPushedTogether, HumanCarsStayTogetherCarsOfNobodyPartWithTheirRestitution) {
    float parting[2] = {};
    for (const bool human : {true, false}) {
        SCOPED_TRACE(human ? "human players' cars" : "cars of nobody");
        const Meeting run = push_together(human);
        ASSERT_FALSE(::testing::Test::HasFailure());
        ASSERT_LT(run.frames, 30u) << "the cars never met";
        EXPECT_EQ(run.car_class, human ? 1u : 3u) << "the recorder's class of the other party";
        EXPECT_EQ(run.other, human ? 0 : -1);
        EXPECT_EQ(run.mass0, run.mass1);

        const double before = double{run.mass0} * rear_speed + double{run.mass1} * front_speed;
        const double after = double{run.mass0} * run.v0 + double{run.mass1} * run.v1;
        // Single precision over the contacts of several steps: a thousandth of the momentum.
        EXPECT_NEAR(after, before, 1e-3 * std::fabs(before)) << "momentum along the contact normal";
        EXPECT_LT(run.v0, rear_speed);
        EXPECT_GT(run.v1, front_speed);
        for (uint32_t a = 0; a < 3; ++a) {
            EXPECT_NEAR(run.spin0[a], -run.spin1[a], 1e-4f) << "axis " << a;
        }
        EXPECT_NE(run.spin0[0], 0.0f) << "the blow below the centres pitches both cars";
        EXPECT_GE(run.least_gap, touch_gap - run.tolerance) << "corners no deeper than the contact tolerance";
        parting[human ? 0 : 1] = run.v1 - run.v0;
    }
    // Without restitution the centres part only by what the pitch leaves; with it they fly apart.
    EXPECT_GT(parting[1], 0.5f * (rear_speed - front_speed) * restitution);
    EXPECT_LT(parting[0], 0.25f * parting[1]);
}

} // namespace
} // namespace car_motion_two_cars_test
