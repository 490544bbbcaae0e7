// The AI drivers' frame on the synthetic course: aimd's update (the sensing pass with
// the look-ahead and its behaviours, the driving pass with the driving model,
// orientation and ground follow) and the race order's refresh for every driver, in the
// drivers' test world (the program's tdta, FMTX, FVEC, MATH, grph and utility module;
// the routines of the speed step not translated yet as stand-ins that hold the top
// speed). Seven drivers race with no human, so every one is driven by the full model;
// the baseline is the same frame with one driver. Every 300 frames the module's state
// goes back to the grid, so the cars keep driving. Reported per frame and as a share of
// a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "drivers_world.h"

namespace ai_drivers_frame_bench {
namespace {

namespace aimd = game::ai::drivers;

constexpr double frame_seconds = 0.033;
constexpr int frames_per_run = 300;

class DriversFrame : public engine_test::DriversWorld {
public:
    void TestBody() override {}

    /// The world with `count` drivers on the grid; false when the module did not load.
    bool start(int32_t count) {
        tracks_ = {engine_test::course_track_file()};
        SetUp();
        engine_test::drive_at_top_speed();
        load_drivers(0, count);
        if (drivers_ == 0) {
            return false;
        }
        init_drivers(0, 0.0f, 5.0f);
        count_ = static_cast<uint32_t>(count);
        for (uint32_t at = aimd::state::image_end; at < aimd::state::image_end + aimd::state::bss_bytes; at += 4) {
            grid_state_.push_back(cell_word(at));
        }
        return cell_word(aimd::state::driver_count) == count_;
    }
    void stop() { TearDown(); }

    void frame() {
        if (++frames_ % frames_per_run == 0) {
            engine_test::stand_in_calls().clear();
            for (uint32_t k = 0; k < grid_state_.size(); ++k) {
                ram.write_u32(cell_address(aimd::state::image_end + 4 * k), grid_state_[k]);
            }
        }
        aimd_call(aimd::slot::update);
        for (uint32_t i = 0; i < count_; ++i) {
            const uint32_t d = driver(i);
            aimd_call(aimd::slot::update_racer, {word(d + aimd::driver::rank_node),
                                                 ram.read_u32(d + aimd::driver::forward_speed),
                                                 d + aimd::driver::track_pos});
        }
    }
    float leader_distance() { return field(driver(0), aimd::driver::track_distance); }

private:
    std::vector<uint32_t> grid_state_;
    uint32_t count_ = 0;
    int frames_ = 0;
};

void run(benchmark::State& state, int32_t count) {
    const auto world = std::make_unique<DriversFrame>();
    if (!world->start(count)) {
        state.SkipWithError("the drivers did not load");
        world->stop();
        return;
    }
    for (auto _ : state) {
        world->frame();
        benchmark::ClobberMemory();
    }
    state.counters["leader_distance"] = world->leader_distance();
    state.counters["percent_of_33ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frame_seconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    world->stop();
}

void one_driver(benchmark::State& state) {
    run(state, 1);
}
BENCHMARK(one_driver)->Name("ai_drivers:baseline")->Unit(benchmark::kMicrosecond);

void seven_drivers(benchmark::State& state) {
    run(state, 7);
}
BENCHMARK(seven_drivers)->Name("ai_drivers:frame_of_seven_drivers")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ai_drivers_frame_bench
