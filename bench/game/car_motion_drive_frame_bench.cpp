// Cars of the real car motion module driving on the synthetic flat, a frame an iteration as
// the race drives them: each car's motion step (its handlers, the integration with its wheel
// sub-steps) with throttle and a little steering, its body brought up to date, then the
// dynamics world step with the cars' callbacks (contact steps and wheel probes, the contact
// solver, settle and overlap callbacks) through the program's own udyn, isct and TERR. Every
// 60 frames, untimed, the cars go back to their start. For eight cars; the baseline is one
// car's frame. Reported per frame, as the ratio to the baseline and as a share of 33 ms.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "car_motion_road_stage.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"
#include "../support/world_frames.h"

namespace car_motion_drive_frame_bench {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;

constexpr uint32_t frames_per_run = 60;
/// Facing +x: the flat's long way.
constexpr float heading = -1.5707964f;

struct Drive {
    car_motion_road_stage::Stage stage;
    uint32_t position = 0;
    uint32_t frames = 0;

    explicit Drive(uint32_t cars) : stage(cars, heading) {
        if (stage.ready()) {
            position = stage.cars.zeroed(16);
            restart();
        }
    }
    /// Every car back at its start, one behind the other across the flat.
    void restart() {
        uint8_t* ram = stage.rdram();
        for (uint32_t n = 0; n < stage.cars.cars.size(); ++n) {
            const uint32_t r = stage.cars.cars[n];
            game::kit::guest_put_f32(ram, position, 30.0f);
            game::kit::guest_put_f32(ram, position + 4, 10.0f + 10.0f * static_cast<float>(n));
            game::kit::guest_put_f32(ram, position + 8, stage.cars.ground + 0.5f);
            stage.cars.call(stage.cars.motion, motn::slot::place_car, {r, position, std::bit_cast<uint32_t>(heading), 0});
            game::kit::guest_word(ram, r + car::auto_gearbox) = 1;
        }
        frames = 0;
    }
    void frame() {
        car_motion_road_stage::Inputs in;
        in.throttle = 1;
        in.steer = 0.1f;
        stage.frame(in);
        ++frames;
    }
    bool all_on_the_ground() {
        for (const uint32_t r : stage.cars.cars) {
            const float z = stage.cars.f32(r + car::position + 8);
            if (!std::isfinite(z) || std::fabs(z - stage.cars.ground) > 2.0f) {
                return false;
            }
        }
        return true;
    }
};

/// Out of line, so that a profiler can take the frames apart from the set-up
/// (valgrind --tool=callgrind --toggle-collect='*drive_one_frame*').
[[gnu::noinline]] void drive_one_frame(Drive& drive) {
    drive.frame();
}

void frames_of(benchmark::State& state, uint32_t cars) {
    // A stage of its own each time: host code placed in a stage's modules lasts only until
    // the next stage boots.
    const auto drive = std::make_unique<Drive>(cars);
    if (!drive->stage.ready()) {
        state.SkipWithError("the cars did not come to stand on four wheels on the terrain");
        return;
    }
    drive->restart();
    bool grounded = true;
    for (auto _ : state) {
        if (drive->frames == frames_per_run) {
            state.PauseTiming();
            grounded = drive->all_on_the_ground() && grounded;
            drive->restart();
            state.ResumeTiming();
        }
        drive_one_frame(*drive);
        benchmark::ClobberMemory();
    }
    if (!grounded || !drive->all_on_the_ground()) {
        state.SkipWithError("a car left the flat's ground");
        return;
    }
    state.counters["cars"] = cars;
    state.counters["percent_of_33ms"] = bench_support::percent_of_33ms(state);
}

void one_car(benchmark::State& state) {
    frames_of(state, 1);
}
void eight_cars(benchmark::State& state) {
    frames_of(state, 8);
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(one_car)->Name("car_motion_drive_frame:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(eight_cars)->Name("car_motion_drive_frame:8_cars_driving")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace car_motion_drive_frame_bench
