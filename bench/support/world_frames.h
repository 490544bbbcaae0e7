#pragma once
// A game benchmark's timed loop over a world of its own: the world starts in one of two
// variants (the run and its baseline), runs one frame an iteration and stops; the share of
// a 33 ms frame each iteration takes is its `percent_of_33ms` counter.
#include <benchmark/benchmark.h>

#include <memory>

namespace bench_support {

constexpr double console_frame_seconds = 0.033;

/// The share of a 33 ms frame one iteration of `state` took, as a counter.
inline benchmark::Counter percent_of_33ms(const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * console_frame_seconds / 100.0,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// `World` has `bool start(Variant)`, `void frame()` and `void stop()`; a world that does
/// not start skips the benchmark with `refusal`.
template <typename World, typename Variant>
void run_world_frames(benchmark::State& state, Variant variant, const char* refusal) {
    const auto world = std::make_unique<World>();
    if (!world->start(variant)) {
        state.SkipWithError(refusal);
        world->stop();
        return;
    }
    for (auto _ : state) {
        world->frame();
        benchmark::ClobberMemory();
    }
    state.counters["percent_of_33ms"] = percent_of_33ms(state);
    world->stop();
}

} // namespace bench_support
