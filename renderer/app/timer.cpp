#include "renderer/app/timer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace Vexo {

namespace {

// Per thread, so several threads pace independently.
struct SleepStatistics {
    double estimate = 0.0001;
    double mean = 0.0001;
    double m2 = 0.0;
    int64_t count = 1;
};

thread_local SleepStatistics sleepStatistics;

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
    SleepStatistics& stats = sleepStatistics;
    double remaining = static_cast<double>(deadlineNs - now) / 1e9;
    while (remaining > stats.estimate) {
        const int64_t before = steadyNowNanoseconds();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        const double observed = static_cast<double>(steadyNowNanoseconds() - before) / 1e9;
        remaining -= observed;
        // A sleep of 2 ms or more was a preemption, not the wake-up cost: not learned.
        if (observed < 0.002) {
            ++stats.count;
            const double delta = observed - stats.mean;
            stats.mean += delta / static_cast<double>(stats.count);
            stats.m2 += delta * (observed - stats.mean);
            stats.estimate = stats.mean + 2.0 * std::sqrt(stats.m2 / static_cast<double>(stats.count - 1));
        }
    }
    while (steadyNowNanoseconds() < deadlineNs) {
        // spin for the last part: a sleep would overshoot it
    }
}

double preciseSleepEstimate() {
    return sleepStatistics.estimate;
}

} // namespace Vexo
