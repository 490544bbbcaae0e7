// A car of the real car motion module driven by scripted inputs over the synthetic flat,
// through the real dynamics, collision queries and terrain, 120 frames: throttle straight
// ahead, throttle with the stick to one side, then the brake. The car gathers speed on its
// four wheels, shifts up once the wheels' engine speed passes the handling's up-shift speed,
// turns on the radius its steering angle and wheel grip give, and slows under the brake
// until it rolls slower than the brakes act; nothing becomes NaN, and a second run repeats
// the first bit for bit. A second drive meets a wall standing on the flat with the stick
// held to one side: the front corner's contact starts the front wall timer, the yaw rate is
// the timer's ramp, and the car bounces back off the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "car_motion_road_stage.h"

namespace car_motion_road_run_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace params = game::vehicle::car_motion::params;
namespace motn_state = game::vehicle::car_motion::state;
using car_motion_road_stage::Inputs;

constexpr int throttle_frames = 40;
constexpr int turn_frames = 40;
constexpr int brake_frames = 40;
constexpr int settle_frames = 10;
constexpr int steady_turn_frames = 20; // the turn's last frames, once the yaw has built up
constexpr float stick = 0.5f;
constexpr int16_t first_gear = 2;
constexpr int16_t second_gear = 3;
// The image's handling block shifts up from first gear at 15.6 m/s, which its traction here
// (about 3.6 m/s^2) reaches only after some 130 frames of throttle, beyond a 120-frame run
// that must also turn and stop. The run's handling row is that block with a short first
// gear, 10.0 in place of 3.625: its up-shift speed, about 5.7 m/s, falls inside the throttle
// phase, and the engine, brakes and tyres stay the image's.
constexpr float short_first_gear = 10.0f;

struct Frame {
    uint16_t state = 0, wheels = 0;
    int16_t gear = 0;
    float x = 0, y = 0, z = 0, heading = 0, forward = 0, side = 0, yaw = 0, steer_angle = 0;
    bool operator==(const Frame& o) const { return std::memcmp(this, &o, sizeof(Frame)) == 0; }
};

/// A grph curve of the motion module's data, read as the curve module reads it: linear
/// between its points and held at its ends.
float curve_at(car_motion_road_stage::Stage& s, uint32_t curve, float x) {
    const game::kit::GuestRecord c = motn::module.cells(s.rdram());
    const uint32_t n = c.u32(curve);
    const auto px = [&](uint32_t i) { return c.f32(curve + 4 + 8 * i); };
    const auto py = [&](uint32_t i) { return c.f32(curve + 8 + 8 * i); };
    if (x <= px(0)) {
        return py(0);
    }
    for (uint32_t i = 1; i < n; ++i) {
        if (x <= px(i)) {
            return py(i - 1) + (py(i) - py(i - 1)) * (x - px(i - 1)) / (px(i) - px(i - 1));
        }
    }
    return py(n - 1);
}

/// The drift angle at which the side-force curve reaches `coefficient` (its rising part).
float drift_for(car_motion_road_stage::Stage& s, float coefficient) {
    const game::kit::GuestRecord c = motn::module.cells(s.rdram());
    const uint32_t curve = motn_state::side_force_curve;
    for (uint32_t i = 1; i < c.u32(curve); ++i) {
        const float x0 = c.f32(curve + 4 + 8 * (i - 1)), y0 = c.f32(curve + 8 + 8 * (i - 1));
        const float x1 = c.f32(curve + 4 + 8 * i), y1 = c.f32(curve + 8 + 8 * i);
        if (coefficient <= y1) {
            return x0 + (x1 - x0) * (coefficient - y0) / (y1 - y0);
        }
    }
    return 90.0f;
}

struct Drive {
    std::vector<Frame> frames;
    float upshift_speed = 0.0f; // the forward speed at which first gear's engine speed reaches the up-shift
    float downshift_speed = 0.0f; // the forward speed below which second gear's engine speed shifts down
    float ground = 0.0f;
    float brake_least_speed = 0.0f;
    // What the steering and grip constants give over the turn's steady frames.
    std::vector<float> expected_steer;
    float curvature_low = 0.0f, curvature_high = 0.0f, curvature_kinematic = 0.0f;
};

Inputs inputs_at(int f) {
    Inputs in;
    if (f < throttle_frames + turn_frames) {
        in.throttle = 1;
    } else {
        in.brake = 1;
    }
    if (f >= throttle_frames && f < throttle_frames + turn_frames) {
        in.steer = stick;
    }
    return in;
}

Frame measure(car_motion_road_stage::Stage& s, uint32_t r) {
    uint8_t* ram = s.rdram();
    Frame k;
    k.state = game::kit::guest_u16(ram, r + car::state);
    k.wheels = game::kit::guest_u16(ram, r + car::wheel_contact_count);
    k.gear = game::kit::guest_s16(ram, r + car::gear);
    k.x = s.cars.f32(r + car::position);
    k.y = s.cars.f32(r + car::position + 4);
    k.z = s.cars.f32(r + car::position + 8);
    // The heading of the forward axis (transform row 1) about z, from +y.
    k.heading = std::atan2(-s.cars.f32(r + car::transform + 16), s.cars.f32(r + car::transform + 20));
    k.forward = s.cars.f32(r + car::forward_velocity);
    k.side = s.cars.f32(r + car::body_velocity);
    k.yaw = s.cars.f32(r + car::angular_velocity + 8);
    k.steer_angle = s.cars.f32(r + car::steer_angle);
    return k;
}

/// The car's handling row with the short first gear, and the down-shift speed of second gear
/// remade from it as the car's creation makes it (so second gear holds at the new ratio).
void use_short_first_gear(car_motion_road_stage::Stage& s, uint32_t r) {
    uint8_t* ram = s.rdram();
    const uint32_t p = game::kit::guest_word(ram, r + car::params);
    game::kit::guest_put_f32(ram, p + params::gear_ratios + 4 * first_gear, short_first_gear);
    const float remade = s.cars.params_f32(r, params::gear_ratios + 4 * second_gear) *
                             s.cars.params_f32(r, params::upshift_rpm) / short_first_gear -
                         1000.0f;
    game::kit::guest_put_f32(ram, p + params::downshift_speeds, remade);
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
    s.road_car(0);
    use_short_first_gear(s, r);
    const float ratio = s.cars.params_f32(r, params::final_drive) * s.cars.params_f32(r, params::gear_ratios + 4 * first_gear);
    const float circumference = s.cars.f32(motn::module.address_of(motn_state::wheel_circumference));
    run.upshift_speed =
        s.cars.params_f32(r, params::upshift_rpm) / ratio * s.cars.params_f32(r, params::wheel_radius) * circumference / 60.0f;
    const float wheel_turn = s.cars.params_f32(r, params::wheel_radius) * circumference / 60.0f;
    run.downshift_speed = s.cars.params_f32(r, params::downshift_speeds) /
                          (s.cars.params_f32(r, params::final_drive) *
                           s.cars.params_f32(r, params::gear_ratios + 4 * second_gear)) *
                          wheel_turn;
    run.ground = s.cars.ground;
    run.brake_least_speed = motn::module.cells(ram).f32(motn_state::brake_least_speed);
    for (int f = 0; f < throttle_frames + turn_frames + brake_frames; ++f) {
        // The steering step sees the speed the last frame's follow-up measured.
        const float speed = s.cars.f32(r + car::speed);
        s.frame(inputs_at(f));
        run.frames.push_back(measure(s, r));
        if (f >= throttle_frames + turn_frames - steady_turn_frames && f < throttle_frames + turn_frames) {
            // Throttle held and no body contact: the limit curve of the non-zero selector.
            const float limit = curve_at(s, motn_state::steer_limit_curve, speed);
            run.expected_steer.push_back(limit * curve_at(s, motn_state::steer_response_curve, stick) *
                                         s.cars.params_f32(r, params::steer_scale));
        }
    }

    // The turn's radius: a car whose wheels roll where they point turns with curvature
    // tan(steer) / wheelbase. Each axle carries its share of the turn by drifting: its side
    // force is grip x load x the side-force curve of its drift angle, and with the load its
    // share of the weight, the curve must reach (v^2 x curvature) / (gravity x grip). Below
    // the least drift angle a wheel has no side force at all. So the drift of the front axle,
    // plus that dead band, may widen the turn, and the rear axle's may tighten it.
    const float wheelbase = s.cars.params_f32(r, params::front_axle) + s.cars.params_f32(r, params::rear_axle);
    const float dead_band = motn::module.cells(ram).f32(motn_state::side_least_angle);
    const float g = -motn::module.cells(ram).f32(motn_state::gravity);
    float steer = 0.0f, speed = 0.0f;
    for (size_t i = 0; i < run.expected_steer.size(); ++i) {
        steer += run.expected_steer[i];
        speed += run.frames[throttle_frames + turn_frames - steady_turn_frames + i].forward;
    }
    steer /= static_cast<float>(run.expected_steer.size());
    speed /= static_cast<float>(run.expected_steer.size());
    constexpr float radians = 3.14159265f / 180.0f;
    run.curvature_kinematic = std::tan(steer * radians) / wheelbase;
    const float need = speed * speed * run.curvature_kinematic / g;
    const float front = s.cars.params_f32(r, params::front_grip) * curve_at(s, motn_state::front_grip_curve, speed);
    const float rear = s.cars.params_f32(r, params::rear_grip) * curve_at(s, motn_state::rear_grip_curve, speed);
    const float front_drift = drift_for(s, need / front) + dead_band;
    const float rear_drift = drift_for(s, need / rear) + dead_band;
    run.curvature_low = std::tan((steer - front_drift) * radians) / wheelbase;
    run.curvature_high = std::tan((steer + rear_drift) * radians) / wheelbase;
    return run;
}

TEST(RoadRun, ACarDrivenOverTheFlatShiftsUpTurnsOnItsRadiusAndBrakes) {
    const Drive run = drive();
    ASSERT_EQ(run.frames.size(), static_cast<size_t>(throttle_frames + turn_frames + brake_frames));
    const std::vector<Frame>& f = run.frames;
    for (size_t i = 0; i < f.size(); ++i) {
        for (const float v : {f[i].x, f[i].y, f[i].z, f[i].heading, f[i].forward, f[i].side, f[i].yaw}) {
            ASSERT_TRUE(std::isfinite(v)) << "frame " << i;
        }
        EXPECT_GE(f[i].wheels, 3u) << "frame " << i << ": the car keeps its wheels on the flat";
        // Placed a little high, the car settles onto its springs over the first frames.
        EXPECT_NEAR(f[i].z, run.ground + 0.5f, i < settle_frames ? 0.25f : 0.02f) << "frame " << i;
    }

    // One up-shift, in the frame after the speed passed the up-shift speed (the gearbox reads
    // the speed the follow-up measured a frame before).
    const auto up = std::find_if(f.begin(), f.end(), [](const Frame& k) { return k.gear != first_gear; });
    ASSERT_NE(up, f.end()) << "the car never left first gear; up-shift speed " << run.upshift_speed;
    const auto at = static_cast<size_t>(up - f.begin());
    ASSERT_GE(at, 2u);
    ASSERT_LT(at, static_cast<size_t>(throttle_frames)) << "the shift comes while the car drives straight";
    EXPECT_EQ(up->gear, second_gear);
    EXPECT_GT(f[at - 1].forward, run.upshift_speed) << "shifted at frame " << at;
    EXPECT_LE(f[at - 2].forward, run.upshift_speed) << "shifted late, at frame " << at;

    // Throttle: in first gear the forward speed rises frame on frame; the shift's frame
    // loses a little to the longer ratio, and second gear gains again.
    const int straight_end = throttle_frames - 1;
    for (size_t i = 1; i < at; ++i) {
        EXPECT_GE(f[i].forward, f[i - 1].forward) << "frame " << i;
    }
    EXPECT_GT(f[straight_end].forward, f[at].forward);
    EXPECT_GT(f[straight_end].y, f[0].y) << "heading 0 drives along +y";
    EXPECT_NEAR(f[straight_end].heading, 0.0f, 0.08f) << "no turn without steering but the settling's";

    // Second gear holds through the turn; under the brake the gearbox shifts back down once
    // the engine's target falls below second gear's down-shift speed, and stays there.
    const int turn_end = throttle_frames + turn_frames - 1;
    for (size_t i = at; i <= static_cast<size_t>(turn_end); ++i) {
        EXPECT_EQ(f[i].gear, second_gear) << "frame " << i;
    }
    const auto down = std::find_if(f.begin() + turn_end, f.end(), [](const Frame& k) { return k.gear == first_gear; });
    ASSERT_NE(down, f.end());
    EXPECT_LT((down - 1)->forward, run.downshift_speed);
    EXPECT_GE((down - 2)->forward, run.downshift_speed);
    for (auto k = down; k != f.end(); ++k) {
        EXPECT_EQ(k->gear, first_gear);
    }

    // The turn: steered to the stick's side (a positive stick turns the car clockwise), at
    // the angle the steering constants give for the speed, on the radius that angle and the
    // grip allow.
    EXPECT_LT(f[turn_end].heading, f[straight_end].heading - 0.5f);
    const int steady = turn_end + 1 - steady_turn_frames;
    float path = 0.0f;
    for (int i = steady; i <= turn_end; ++i) {
        EXPECT_NEAR(f[i].steer_angle, run.expected_steer[static_cast<size_t>(i - steady)], 0.05f) << "frame " << i;
        path += std::hypot(f[i].x - f[i - 1].x, f[i].y - f[i - 1].y);
    }
    const float curvature = (f[steady - 1].heading - f[turn_end].heading) / path;
    EXPECT_GT(curvature, run.curvature_low) << "radius " << 1.0f / curvature << " m, wheels alone give "
                                            << 1.0f / run.curvature_kinematic << " m";
    EXPECT_LT(curvature, run.curvature_high) << "radius " << 1.0f / curvature << " m, wheels alone give "
                                             << 1.0f / run.curvature_kinematic << " m";

    // Brake: the speed falls frame on frame until the car rolls slower than the brakes act
    // on; it creeps on below that speed, as the brake step leaves it.
    for (int i = turn_end + 1; i < static_cast<int>(f.size()); ++i) {
        EXPECT_LE(f[i].forward, f[i - 1].forward + 1e-6f) << "frame " << i;
    }
    EXPECT_LT(std::fabs(f.back().forward), run.brake_least_speed);
    EXPECT_GE(f.back().forward, 0.0f) << "the brake does not drive the car backwards";
    EXPECT_EQ(f.back().wheels, 4u);
}

TEST(RoadRun, TwoRunsOfTheSameInputsAreBitIdentical) {
    const Drive first = drive();
    const Drive second = drive();
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i) {
        EXPECT_TRUE(first.frames[i] == second.frames[i]) << "frame " << i;
    }
}

// The synthetic terrain's wall chunks stand in the row with no ground of their own, where
// no car can drive up to them: the wall here is a terrain placement on the flat, the solid
// box model stretched to 20 across and 2 high (the front corners the wall timers watch sit
// above the box's own half unit), facing the car 6 ahead. It is the flat chunk's second
// placement: the first one's reference is 0, which every step's cleared last-smash id
// matches, so the car's hit filter drops every contact with it.
constexpr uint32_t wall_ref = 0x00000001u;
constexpr int wall_frames = 60;
constexpr int steer_from = 20;

std::vector<synthetic_rom::terrain::ChunkPlacementLayout> flat_with_wall() {
    synthetic_rom::terrain::ChunkPlacementLayout first;
    first.part_matrices = {car_motion_road_stage::fixed_identity()};
    first.model_id = collider_car::solid_model;
    first.sphere = {0.0f, 0.0f, 0.0f, 2.0f};
    synthetic_rom::terrain::ChunkPlacementLayout wall = first;
    wall.part_matrices = {car_motion_road_stage::fixed_matrix({10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})};
    wall.sphere = {0.0f, 0.0f, 0.0f, 12.0f};
    return {first, wall};
}

struct WallFrame {
    float forward = 0, y = 0, yaw_after_step = 0, timer = 0;
    int16_t contacts = 0, first_kind = 0;
    bool operator==(const WallFrame& o) const { return std::memcmp(this, &o, sizeof(WallFrame)) == 0; }
};

struct WallDrive {
    std::vector<WallFrame> frames;
    float wall_face = 0, least_steer = 0, ramp_time = 0, ramp_span = 0, dt = 0;
};

WallDrive drive_into_wall() {
    WallDrive run;
    car_motion_road_stage::Stage s(1, 0.0f, flat_with_wall());
    EXPECT_TRUE(s.ready());
    if (!s.ready()) {
        return run;
    }
    uint8_t* ram = s.rdram();
    const uint32_t r = s.cars.cars[0];
    s.road_car(0);
    // The wall where the placement stands, the car placed 6 in front of it facing it.
    const std::array<float, 16> wall = s.placement_frame(wall_ref);
    run.wall_face = wall[13] - 1.0f;
    s.place(0, wall[12], wall[13] - 6.0f);
    const game::kit::GuestRecord cells = motn::module.cells(ram);
    run.least_steer = cells.f32(motn_state::wall_least_steer);
    run.ramp_time = cells.f32(motn_state::front_ramp_time);
    run.ramp_span = cells.f32(motn_state::front_ramp_span);
    run.dt = s.frame_time;
    for (int f = 0; f < wall_frames; ++f) {
        Inputs in;
        in.throttle = 1;
        in.steer = f >= steer_from ? stick : 0.0f;
        game::kit::guest_put_f32(ram, motn::globals::frame_step, s.frame_time);
        s.step_car(0, in);
        WallFrame k;
        k.yaw_after_step = s.cars.f32(r + car::angular_velocity + 8);
        k.timer = s.cars.f32(r + car::wall_timer_front);
        s.world_step();
        k.forward = s.cars.f32(r + car::forward_velocity);
        k.y = s.cars.f32(r + car::position + 4);
        k.contacts = game::kit::guest_s16(ram, r + car::body_contact_count);
        k.first_kind = game::kit::guest_s16(ram, r + car::body_contacts);
        run.frames.push_back(k);
    }
    return run;
}

TEST(RoadRun, ACarSteeredIntoAWallBouncesOffAndTurnsAsTheFrontWallTimerRamps) {
    const WallDrive run = drive_into_wall();
    ASSERT_EQ(run.frames.size(), static_cast<size_t>(wall_frames));
    ASSERT_GT(stick, run.least_steer);
    const std::vector<WallFrame>& f = run.frames;
    const auto hit = std::find_if(f.begin(), f.end(), [](const WallFrame& k) { return k.contacts > 0; });
    ASSERT_NE(hit, f.end()) << "the car never met the wall";
    const auto first = static_cast<size_t>(hit - f.begin());
    ASSERT_GT(first, static_cast<size_t>(steer_from));
    // A front corner (body probe 4 or 5) meets it, and the body stops short of the face.
    EXPECT_TRUE(hit->first_kind == 4 || hit->first_kind == 5) << hit->first_kind;
    EXPECT_LT(hit->forward, f[first - 1].forward * 0.75f) << "the wall takes the car's speed";
    for (const WallFrame& k : f) {
        EXPECT_LT(k.y, run.wall_face);
    }
    // Before the contact the timer is still; from the frame after it, it runs by a frame
    // each step, and the yaw rate the step hands on is -1.5 x sgn(stick) x its ramp.
    for (size_t i = 0; i <= first; ++i) {
        EXPECT_EQ(f[i].timer, 0.0f) << "frame " << i;
    }
    size_t bounces = 0;
    for (size_t i = first + 1; i < f.size(); ++i) {
        const float t = f[i].timer;
        EXPECT_NEAR(t, run.dt * static_cast<float>(i - first), 1e-4f) << "frame " << i;
        const float ramp = run.ramp_time > t ? t / run.ramp_span : 1.0f;
        EXPECT_FLOAT_EQ(f[i].yaw_after_step, -1.5f * ramp) << "frame " << i;
        if (f[i].contacts > 0 && f[i].forward < f[i - 1].forward) {
            ++bounces;
        }
    }
    EXPECT_GE(bounces, 2u) << "driven on, the car keeps bouncing off the wall";
}

TEST(RoadRun, TwoDrivesIntoTheWallAreBitIdentical) {
    const WallDrive first = drive_into_wall();
    const WallDrive second = drive_into_wall();
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i) {
        EXPECT_TRUE(first.frames[i] == second.frames[i]) << "frame " << i;
    }
}

} // namespace
} // namespace car_motion_road_run_test
