// A resting car's frame of the car motion module on the synthetic terrain, through the
// program's own collision, terrain, dynamics and math modules: the blink step, the four
// ground-wheel entries, gravity, the four wheel forces, the low-speed turn, the four wheel
// probes a motion step makes, the spring step with the body's levelling and the history
// recorder. For one car and for eight; the baseline is the four wheel probes of one car
// alone, the collision work any frame of a car on the ground has. Reported per frame and as
// a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "car_motion_stage.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"
#include "../support/world_frames.h"

namespace car_motion_frame_bench {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace wheel = game::vehicle::car_motion::wheel;


car_motion_stage::Stage& stage_of(uint32_t cars) {
    static car_motion_stage::Stage one(1, 0.3f);
    static car_motion_stage::Stage eight(8, 0.3f);
    return cars == 1 ? one : eight;
}

/// This module's share of a resting car's motion frame.
bool car_frame(car_motion_stage::Stage& s, uint32_t r) {
    uint8_t* rdram = s.rdram();
    s.routine(motn::motn_blinkStep_offset, {r});
    game::kit::guest_put_u16(rdram, r + car::ground_wheel_count, 0);
    for (uint32_t j = 0; j < 3; ++j) {
        game::kit::guest_put_f32(rdram, r + car::linear_accel + 4 * j, 0.0f);
        game::kit::guest_put_f32(rdram, r + car::angular_accel + 4 * j, 0.0f);
    }
    for (uint32_t k = 0; k < 4; ++k) {
        s.routine(motn::motn_enterGroundWheel_offset,
                  {r, r + car::wheels + wheel::size * k, r + car::wheel_contacts + motn::wheel_entry::size * k});
    }
    s.routine(motn::motn_addGravity_offset, {r});
    for (uint32_t k = 0; k < 4; ++k) {
        s.routine(motn::motn_addWheelForce_offset, {r, r + car::wheels + wheel::size * k});
    }
    s.routine(motn::motn_lowSpeedTurn_offset, {r, 0, std::bit_cast<uint32_t>(0.0f)});
    const bool probed = s.probe_wheels(r);
    s.routine(motn::motn_springStep_offset, {r});
    s.routine(motn::motn_recordHistory_offset, {r});
    return probed;
}

void frames_of(benchmark::State& state, uint32_t cars, bool probes_only) {
    car_motion_stage::Stage& s = stage_of(cars);
    if (!s.ready()) {
        state.SkipWithError("the cars did not come to stand on four wheels on the terrain");
        return;
    }
    bool all_probed = true;
    for (auto _ : state) {
        for (const uint32_t r : s.cars) {
            all_probed = (probes_only ? s.probe_wheels(r) : car_frame(s, r)) && all_probed;
        }
        benchmark::ClobberMemory();
    }
    if (!all_probed) {
        state.SkipWithError("a wheel probe missed the flat");
        return;
    }
    for (const uint32_t r : s.cars) {
        if (game::kit::guest_u16(s.rdram(), r + car::wheel_contact_count) != 4 ||
            std::abs(game::kit::guest_f32(s.rdram(), r + car::position + 8) - (s.ground + 0.5f)) > 1e-3f) {
            state.SkipWithError("a car did not stay at rest on its four wheels");
            return;
        }
    }
    state.counters["cars"] = cars;
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void probes_of_one_car(benchmark::State& state) {
    frames_of(state, 1, true);
}
void one_car(benchmark::State& state) {
    frames_of(state, 1, false);
}
void eight_cars(benchmark::State& state) {
    frames_of(state, 8, false);
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(probes_of_one_car)->Name("car_motion_frame:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(one_car)->Name("car_motion_frame:1_car_at_rest")->Unit(benchmark::kMicrosecond);
BENCHMARK(eight_cars)->Name("car_motion_frame:8_cars_at_rest")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace car_motion_frame_bench
