#include "renderer/app/timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/clock.h"

namespace Vexo {

namespace {

// How late the OS wakes a sleeping thread past the time asked, per thread, so several
// threads pace independently.
struct SleepStatistics {
    double estimate = 0.0001;
    double mean = 0.0001;
    double m2 = 0.0;
    int64_t count = 1;
};

thread_local SleepStatistics sleepStatistics;

// A wake-up this late was a preemption, not the OS's usual lateness: not learned.
constexpr double PreemptionSeconds = 0.002;
// The longest tail spun, however late the wake-ups have been: on a loaded machine the
// learned lateness can grow past any spin worth its CPU time.
constexpr int64_t MaxSpinNs = 50'000;

void learnLateness(SleepStatistics& stats, double lateness) {
    if (lateness < 0.0 || lateness >= PreemptionSeconds) {
        return;
    }
    ++stats.count;
    const double delta = lateness - stats.mean;
    stats.mean += delta / static_cast<double>(stats.count);
    stats.m2 += delta * (lateness - stats.mean);
    stats.estimate = stats.mean + 2.0 * std::sqrt(stats.m2 / static_cast<double>(stats.count - 1));
}

int64_t spinAllowanceNs(const SleepStatistics& stats) {
    return std::min(static_cast<int64_t>(stats.estimate * 1e9), MaxSpinNs);
}

} // namespace

int64_t steadyNowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Timer::Timer() : startTimestamp(steadyNowNanoseconds()) {}

void Timer::restart() {
    startTimestamp = steadyNowNanoseconds();
}

int64_t Timer::elapsedMicroseconds() const {
    return (steadyNowNanoseconds() - startTimestamp) / 1000;
}

double Timer::elapsedMilliseconds() const {
    return static_cast<double>(elapsedMicroseconds()) / 1e3;
}

double Timer::elapsedSeconds() const {
    return static_cast<double>(elapsedMicroseconds()) / 1e6;
}

void preciseSleepUntil(int64_t deadlineNs) {
    int64_t now = steadyNowNanoseconds();
    if (now >= deadlineNs) {
        return;
    }
    // MENDED: slept in 100 µs steps while more than the learned length of a step remained, then spun for
    // that length (about 200 µs of CPU in every 2 ms sleep); now the OS sleep aims at the deadline less the
    // learned lateness of its wake-ups, and only that lateness, bounded, is spun.
    SleepStatistics& stats = sleepStatistics;
    int64_t spinNs = spinAllowanceNs(stats);
    while (deadlineNs - now > spinNs) {
        // The platform's sleep runs on the monotonic clock, as the steady clock does.
        const int64_t wakeAt = deadlineNs - spinNs;
        platform::sleep_until_ns_closely(wakeAt);
        now = steadyNowNanoseconds();
        learnLateness(stats, static_cast<double>(now - wakeAt) / 1e9);
        spinNs = spinAllowanceNs(stats);
    }
    while (steadyNowNanoseconds() < deadlineNs) {
        // spin for the last part: a sleep would overshoot it
    }
}

double preciseSleepEstimate() {
    return sleepStatistics.estimate;
}

} // namespace Vexo
