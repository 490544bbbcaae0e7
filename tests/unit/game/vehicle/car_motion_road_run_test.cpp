// A car of the real car motion module driven by scripted inputs over the synthetic flat,
// through the real dynamics, collision queries and terrain, 120 frames: throttle straight
// ahead, throttle with the stick to one side, then the brake. The car gathers speed on its
// four wheels, keeps the first gear while the wheels' engine speed stays below the image's
// up-shift speed, turns only while steered and the way it is steered, and stops to rest
// under the brake; nothing becomes NaN, and a second run repeats the first bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "car_motion_road_stage.h"

namespace car_motion_road_run_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace params = game::vehicle::car_motion::params;
using car_motion_road_stage::Inputs;

constexpr int throttle_frames = 50;
constexpr int turn_frames = 30;
constexpr int brake_frames = 40;
constexpr int settle_frames = 10;
constexpr int16_t first_gear = 2;
constexpr uint16_t at_rest = 0;

struct Frame {
    uint16_t state = 0, wheels = 0;
    int16_t gear = 0;
    float x = 0, y = 0, z = 0, heading = 0, forward = 0, side = 0;
    bool operator==(const Frame& o) const { return std::memcmp(this, &o, sizeof(Frame)) == 0; }
};

struct Drive {
    std::vector<Frame> frames;
    float upshift_speed = 0.0f; // the forward speed at which first gear's engine speed reaches the up-shift
    float ground = 0.0f;
};

Inputs inputs_at(int f) {
    Inputs in;
    if (f < throttle_frames + turn_frames) {
        in.throttle = 1;
    } else {
        in.brake = 1;
    }
    if (f >= throttle_frames && f < throttle_frames + turn_frames) {
        in.steer = 0.5f;
    }
    return in;
}

Drive drive() {
    Drive run;
    car_motion_road_stage::Stage s(1, 0.0f);
    EXPECT_TRUE(s.ready());
    if (!s.ready()) {
        return run;
    }
    uint8_t* ram = s.rdram();
    const uint32_t r = s.cars.cars[0];
    game::kit::guest_word(ram, r + car::auto_gearbox) = 1;
    const float ratio = s.cars.params_f32(r, params::final_drive) * s.cars.params_f32(r, params::gear_ratios + 4 * first_gear);
    const float circumference = s.cars.f32(motn::module.address_of(motn::state::wheel_circumference));
    run.upshift_speed =
        s.cars.params_f32(r, params::upshift_rpm) / ratio * s.cars.params_f32(r, params::wheel_radius) * circumference / 60.0f;
    run.ground = s.cars.ground;
    // The image's stand-in engine gains a few engine turns a minute each second and would
    // idle through the whole run: the engine here revs as a road car's does.
    game::kit::guest_put_f32(ram, game::kit::guest_word(ram, r + car::params) + params::rpm_rate, 6000.0f);
    for (int f = 0; f < throttle_frames + turn_frames + brake_frames; ++f) {
        s.frame(inputs_at(f));
        Frame k;
        k.state = game::kit::guest_u16(ram, r + car::state);
        k.wheels = game::kit::guest_u16(ram, r + car::wheel_contact_count);
        k.gear = game::kit::guest_s16(ram, r + car::gear);
        k.x = s.cars.f32(r + car::position);
        k.y = s.cars.f32(r + car::position + 4);
        k.z = s.cars.f32(r + car::position + 8);
        k.heading = s.cars.f32(r + car::heading);
        k.forward = s.cars.f32(r + car::forward_velocity);
        k.side = s.cars.f32(r + car::body_velocity);
        run.frames.push_back(k);
    }
    return run;
}

TEST(RoadRun, ACarDrivenOverTheFlatSpeedsUpTurnsWhileSteeredAndBrakesToRest) {
    const Drive run = drive();
    ASSERT_EQ(run.frames.size(), static_cast<size_t>(throttle_frames + turn_frames + brake_frames));
    const std::vector<Frame>& f = run.frames;
    for (size_t i = 0; i < f.size(); ++i) {
        for (const float v : {f[i].x, f[i].y, f[i].z, f[i].heading, f[i].forward, f[i].side}) {
            ASSERT_TRUE(std::isfinite(v)) << "frame " << i;
        }
        EXPECT_GE(f[i].wheels, 3u) << "frame " << i << ": the car keeps its wheels on the flat";
        // Placed a little high, the car settles onto its springs over the first frames.
        EXPECT_NEAR(f[i].z, run.ground + 0.5f, i < settle_frames ? 0.25f : 0.01f) << "frame " << i;
    }

    // Throttle: the forward speed rises frame on frame (the sub-steps may hold it for one).
    const int straight_end = throttle_frames - 1;
    for (int i = 1; i < throttle_frames; ++i) {
        EXPECT_GE(f[i].forward, f[i - 1].forward) << "frame " << i;
    }
    EXPECT_GT(f[straight_end].forward, 3.0f);
    EXPECT_GT(f[straight_end].y, f[0].y) << "heading 0 drives along +y";
    EXPECT_NEAR(f[straight_end].heading, 0.0f, 0.03f) << "no turn without steering but the settling's";

    // First gear all the way: the car never reaches the image's up-shift speed of that gear.
    const float top = std::max_element(f.begin(), f.end(), [](const Frame& a, const Frame& b) {
                          return a.forward < b.forward;
                      })->forward;
    ASSERT_LT(top, run.upshift_speed);
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].gear, first_gear) << "frame " << i;
    }

    // Steering turns the car the stick's way, by more each frame, and it stops turning after.
    const int turn_end = throttle_frames + turn_frames - 1;
    EXPECT_LT(f[turn_end].heading, f[straight_end].heading - 0.3f);
    for (int i = throttle_frames + 1; i <= turn_end; ++i) {
        EXPECT_LE(f[i].heading, f[i - 1].heading) << "frame " << i;
    }

    // Brake: the speed falls to rest, and the car comes to rest in place.
    for (int i = turn_end + 1; i < static_cast<int>(f.size()); ++i) {
        EXPECT_LE(f[i].forward, f[i - 1].forward + 1e-6f) << "frame " << i;
    }
    EXPECT_EQ(f.back().forward, 0.0f);
    EXPECT_EQ(f.back().state, at_rest);
    EXPECT_EQ(f.back().wheels, 4u);
    EXPECT_NEAR(f.back().heading, f[turn_end + 5].heading, 0.05f) << "braking straight keeps the heading";
}

TEST(RoadRun, TwoRunsOfTheSameInputsAreBitIdentical) {
    const Drive first = drive();
    const Drive second = drive();
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i) {
        EXPECT_TRUE(first.frames[i] == second.frames[i]) << "frame " << i;
    }
}

} // namespace
} // namespace car_motion_road_run_test
