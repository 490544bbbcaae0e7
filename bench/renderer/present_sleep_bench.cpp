// The present thread's pacing sleep: how far past its deadline a 2 ms sleep returns,
// with the renderer's precise sleep against a plain sleep_until of the same deadline.
// Each iteration reports its overshoot as its time; the median and the 99th percentile
// are added as counters (microseconds), with the CPU time the sleeping thread spent
// per sleep (cpu_us: its mean, what spinning costs).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "renderer/app/timer.h"

namespace {

constexpr int64_t SleepNs = 2'000'000;
// A fixed count: the manual time of a precise sleep is its overshoot, often under a
// microsecond, so a minimum measured time would take millions of 2 ms sleeps.
constexpr int Sleeps = 1000;

int64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

template <typename Sleep>
void measureOvershoot(benchmark::State& state, Sleep sleep) {
    std::vector<double> overshoots;
    int64_t cpuNs = 0;
    for (auto _ : state) {
        const int64_t cpuBefore = threadCpuNanoseconds();
        const int64_t deadline = Vexo::steadyNowNanoseconds() + SleepNs;
        sleep(deadline);
        const int64_t overshoot = std::max<int64_t>(Vexo::steadyNowNanoseconds() - deadline, 0);
        cpuNs += threadCpuNanoseconds() - cpuBefore;
        overshoots.push_back(static_cast<double>(overshoot) / 1000.0);
        state.SetIterationTime(static_cast<double>(overshoot) / 1e9);
    }
    if (overshoots.empty()) {
        return;
    }
    std::sort(overshoots.begin(), overshoots.end());
    state.counters["median_us"] = overshoots[overshoots.size() / 2];
    state.counters["p99_us"] = overshoots[std::min(overshoots.size() - 1, overshoots.size() * 99 / 100)];
    state.counters["cpu_us"] = static_cast<double>(cpuNs) / 1000.0 / static_cast<double>(overshoots.size());
}

void PresentSleep_Baseline(benchmark::State& state) {
    measureOvershoot(state, [](int64_t deadline) {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
    });
}
BENCHMARK(PresentSleep_Baseline)->Name("present_sleep_overshoot:baseline")->UseManualTime()->Iterations(Sleeps);

void PresentSleep_Precise(benchmark::State& state) {
    measureOvershoot(state, [](int64_t deadline) { Vexo::preciseSleepUntil(deadline); });
}
BENCHMARK(PresentSleep_Precise)->Name("present_sleep_overshoot:precise")->UseManualTime()->Iterations(Sleeps);

} // namespace
