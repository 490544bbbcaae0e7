// A frame of the results with the summary page counting up, in the world of the results'
// tests (the results from the synthetic image, the real string module, every other
// neighbour a spy): the update (the state's sounds, the pad's A and START) and the draw
// (panel, bands, the lines, the count's tick and threshold). The count starts again every
// 100 frames so that it keeps running. The baseline is the same frame with no results
// running. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include "results_world.h"
#include "../support/world_frames.h"

namespace results_frame_bench {
namespace {

using namespace race_test;

class ResultsFrame : public ResultsWorld {
public:
    void TestBody() override {}

    bool start(bool summary) {
        SetUp();
        load();
        if (block_ == 0) {
            return false;
        }
        summary_ = summary;
        ram.write_u32(resu_globals::race_kind, 2);
        ram.write_u32(resu_globals::count_target, 90);
        restart();
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        if (summary_ && frame_ % 100 == 0) {
            restart();
        }
        ResultsWorld::frame(1.0f / 30.0f);
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
        clear_drawn();
    }

private:
    void restart() {
        resu_call(resu::slot::set_state, {summary_ ? 4u : 0u});
        ram.write_u32(resu_globals::state_time_limit, bits(1.0e9f));
    }

    bool summary_ = false;
    int frame_ = 0;
};

void run(benchmark::State& state, bool summary) {
    bench_support::run_world_frames<ResultsFrame>(state, summary, "the results world did not load");
}

void no_results(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(no_results)->Name("results:baseline")->Unit(benchmark::kMicrosecond);

void summary_page(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(summary_page)->Name("results:summary_page")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace results_frame_bench
