// What a player could see of the normal-force solver's two-axle model (exact only while the
// wheels' loads match side to side): a car of the real car motion module on the synthetic
// flat, through the real dynamics, at rest, then driven, turned and braked to a stop. Every
// four-wheel solve is watched: the loads it was given, the forces it answered and the forces
// an exact solve of the same system (in double) gives, and the normal acceleration its
// forces leave at each wheel, which over a frame would carry a wheel into the ground or off
// it. And the car itself: its height above the ground and its pitch and roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "car_motion_road_stage.h"
#include "game/vehicle/car_motion_contact_system.h"

namespace car_motion_rest_load_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
using car_motion_road_stage::Inputs;

/// What the watched solves gave, gathered per phase of the drive.
struct Watch {
    int solves = 0;
    double load_spread = 0.0;    // the largest side-to-side difference of the loads, relative
    double leftover = 0.0;       // the largest normal acceleration the forces leave at a wheel
    double relative = 0.0;       // ... over the largest load of its solve
    double into = 0.0;           // the most a wheel left without force accelerates into the ground
    int unforced = 0;            // solves that left a wheel without force
    // The car: its height above the ground and its pitch and roll, their least and most.
    float low = 1e9f, high = -1e9f;
    float pitch_low = 1e9f, pitch_high = -1e9f, roll_low = 1e9f, roll_high = -1e9f;
};
Watch* watching = nullptr;

/// In place of the solver's entry: the game's own solve, watched.
void watched_solve(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t r = ctx->r4;
    const uint32_t n = game::kit::guest_u16(rdram, r + car::wheel_contact_count);
    const motn::ContactSystem s(rdram);
    std::array<std::array<double, 5>, 4> m{};
    if (n == 4) {
        for (uint32_t i = 0; i < 4; ++i) {
            for (uint32_t k = 0; k < 4; ++k) {
                m[i][k] = s.a(i, k);
            }
            m[i][4] = s.rhs(i);
        }
    }
    motn_solveNormalForces(rdram, ctx);
    if (n != 4 || watching == nullptr) {
        return;
    }
    Watch& w = *watching;
    ++w.solves;
    double load = 0.0, leftover = 0.0;
    for (uint32_t i = 0; i < 4; ++i) {
        load = std::max(load, std::fabs(m[i][4]));
        // The normal acceleration the forces leave at the wheel (A x - b; negative: into the ground).
        double residual = -m[i][4];
        for (uint32_t k = 0; k < 4; ++k) {
            residual += m[i][k] * s.rhs(k);
        }
        if (s.rhs(i) > 0.0f) {
            leftover = std::max(leftover, std::fabs(residual));
        } else {
            // A wheel held at zero force may part from the ground, but not sink into it.
            w.into = std::max(w.into, -residual);
            ++w.unforced;
        }
    }
    w.leftover = std::max(w.leftover, leftover);
    w.relative = std::max(w.relative, leftover / load);
    // Wheels 0, 1 the front axle's, 2, 3 the rear's, as the model pairs them.
    w.load_spread = std::max(w.load_spread, std::max(std::fabs(m[0][4] - m[1][4]), std::fabs(m[2][4] - m[3][4])) / load);
}

/// The car after a frame, into its phase's watch.
void note_pose(car_motion_road_stage::Stage& s, uint32_t r, Watch& w) {
    const float above = s.cars.f32(r + car::ground_height);
    // Rows 0 (right) and 1 (forward) of the transform: their z components give roll and pitch.
    const float pitch = std::asin(s.cars.f32(r + car::transform + 24));
    const float roll = std::asin(s.cars.f32(r + car::transform + 8));
    w.low = std::min(w.low, above);
    w.high = std::max(w.high, above);
    w.pitch_low = std::min(w.pitch_low, pitch);
    w.pitch_high = std::max(w.pitch_high, pitch);
    w.roll_low = std::min(w.roll_low, roll);
    w.roll_high = std::max(w.roll_high, roll);
}

TEST(RestLoads, TheNormalForceModelsDeparturesShowNeitherAsASinkingWheelNorAsARockingCar) {
    car_motion_road_stage::Stage s(1, 0.0f, {}, {{motn::module.tag(), motn::motn_solveNormalForces_offset, watched_solve}});
    ASSERT_TRUE(s.ready());
    const uint32_t r = s.cars.cars[0];
    s.road_car(0);
    const float dt = s.frame_time;
    Watch settling, standing, driving, turning, braking, stopped;
    const auto run = [&](Watch& w, int frames, const Inputs& in) {
        watching = &w;
        for (int f = 0; f < frames; ++f) {
            s.frame(in);
            note_pose(s, r, w);
        }
        watching = nullptr;
    };
    run(settling, 30, {});
    run(standing, 60, {});
    Inputs throttle;
    throttle.throttle = 1;
    run(driving, 40, throttle);
    Inputs turn = throttle;
    turn.steer = 0.5f;
    run(turning, 40, turn);
    Inputs brake;
    brake.brake = 1;
    run(braking, 60, brake);
    run(stopped, 60, brake);

    for (const auto& [name, w] : {std::pair{"settling", settling}, std::pair{"standing", standing},
                                  std::pair{"driving", driving}, std::pair{"turning", turning},
                                  std::pair{"braking", braking}, std::pair{"stopped", stopped}}) {
        std::fprintf(stderr,
                     "%-9s solves %3d load spread %.3f leftover %.4f (%.4f of the load, %.6f m a frame) unforced %d into %.4f "
                     "above ground %.5f..%.5f pitch %.5f..%.5f roll %.5f..%.5f\n",
                     name, w.solves, w.load_spread, w.leftover, w.relative, 0.5 * w.leftover * dt * dt, w.unforced, w.into,
                     w.low, w.high,
                     w.pitch_low, w.pitch_high, w.roll_low, w.roll_high);
    }
    // Every four-wheel system of a car on the flat is one rigid body on four coplanar
    // contacts: its loads always have solutions, and the axle model's forces meet the loads
    // of every wheel they push at. The active set's wheel left without force (never taken
    // back) accelerates into the ground while the car drives, turns and brakes (up to 6.6,
    // some 3.7 mm over a frame), but the car's ground hold keeps it at its ride height:
    // neither a sunk wheel nor a rocking car shows.
    for (const Watch* w : {&standing, &driving, &turning, &braking, &stopped}) {
        EXPECT_GT(w->solves, 0);
        EXPECT_LT(w->relative, 1e-4) << "the pushing wheels meet their loads";
        EXPECT_NEAR(w->low, 0.5f, 1e-4f) << "at its ride height";
        EXPECT_NEAR(w->high, 0.5f, 1e-4f);
        EXPECT_LT(w->pitch_high - w->pitch_low, 1e-4f) << "not rocking";
        EXPECT_LT(w->roll_high - w->roll_low, 1e-4f);
    }
    EXPECT_EQ(standing.into, 0.0) << "at rest on equal loads the model is exact";
    EXPECT_GT(braking.load_spread, 0.5) << "braking moves the load";
    EXPECT_GT(braking.into, 1.0) << "the dropped wheel's departure, kept from the game";
}

} // namespace
} // namespace car_motion_rest_load_test
