// The present thread's pacing sleep: how far past its deadline a 2 ms sleep returns,
// with the renderer's precise sleep against a plain sleep_until of the same deadline.
// Each iteration reports its overshoot as its time; the median and the 99th percentile
// are added as counters (microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "renderer/app/timer.h"

namespace {

constexpr int64_t SleepNs = 2'000'000;

template <typename Sleep>
void measureOvershoot(benchmark::State& state, Sleep sleep) {
    std::vector<double> overshoots;
    for (auto _ : state) {
        const int64_t deadline = Vexo::steadyNowNanoseconds() + SleepNs;
        sleep(deadline);
        const int64_t overshoot = std::max<int64_t>(Vexo::steadyNowNanoseconds() - deadline, 0);
        overshoots.push_back(static_cast<double>(overshoot) / 1000.0);
        state.SetIterationTime(static_cast<double>(overshoot) / 1e9);
    }
    if (overshoots.empty()) {
        return;
    }
    std::sort(overshoots.begin(), overshoots.end());
    state.counters["median_us"] = overshoots[overshoots.size() / 2];
    state.counters["p99_us"] = overshoots[std::min(overshoots.size() - 1, overshoots.size() * 99 / 100)];
}

void PresentSleep_Baseline(benchmark::State& state) {
    measureOvershoot(state, [](int64_t deadline) {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
    });
}
BENCHMARK(PresentSleep_Baseline)->Name("present_sleep_overshoot:baseline")->UseManualTime();

void PresentSleep_Precise(benchmark::State& state) {
    measureOvershoot(state, [](int64_t deadline) { Vexo::preciseSleepUntil(deadline); });
}
BENCHMARK(PresentSleep_Precise)->Name("present_sleep_overshoot:precise")->UseManualTime();

} // namespace
