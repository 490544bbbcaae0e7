// A frame of two chase cameras over the synthetic terrain, in the world of the camera's
// terrain scenario test (the program's TERR, isct and query modules answering the probes,
// FMTX, FVEC, MATH and misc computing; the other neighbours spies): each camera's update
// with the chase step, both obstacle probes, the smoothing, the view matrix and the fog,
// its car moving on along a loop on the flats. The baseline is the same frame of two
// cameras without a car: the update's fixed part (the channel's read-back, the matrix
// handed over, the fog, the level of detail). Reported per frame and as a share of a
// 33 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "camera_terrain_world.h"
#include "../support/world_frames.h"

namespace camera_chase_frame_bench {
namespace {

using namespace camera_world;

constexpr int lap_frames = 120;

class ChaseFrame : public CameraTerrainWorld {
public:
    void TestBody() override {}

    /// Sets the world up with two cameras, following cars when `chasing`; false when it did not load.
    bool start(bool chasing) {
        SetUp();
        if (module_ == 0 || terrain_ == 0) {
            return false;
        }
        use_loop_preset({});
        set_frame_time(1.0f / 30.0f);
        for (int k = 0; k < 2; ++k) {
            cars_[k] = new_car({150, 50, 0}, 0.0);
            cameras_[k] = chasing ? probing_camera(cars_[k]) : create();
        }
        return true;
    }
    void stop() { TearDown(); }

    /// One frame: the cars a step further round their loops (half a lap apart), then both updates.
    void frame() {
        const double a = 2 * std::numbers::pi * (frame_ % lap_frames) / lap_frames;
        for (int k = 0; k < 2; ++k) {
            const double b = a + k * std::numbers::pi;
            place_car(cars_[k], car_matrix({150 + 30 * std::cos(b), 50 + 30 * std::sin(b), 0.0}, b));
            call_slot(module_, camm::slot::update, {cameras_[k]});
        }
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

private:
    std::array<uint32_t, 2> cars_{};
    std::array<uint32_t, 2> cameras_{};
    int frame_ = 0;
};

void run(benchmark::State& state, bool chasing) {
    bench_support::run_world_frames<ChaseFrame>(state, chasing, "the camera world did not load");
}

void two_idle_cameras(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(two_idle_cameras)->Name("camera_chase:baseline")->Unit(benchmark::kMicrosecond);

void two_chase_cameras(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(two_chase_cameras)->Name("camera_chase:two_chase_cameras_with_probes")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace camera_chase_frame_bench
