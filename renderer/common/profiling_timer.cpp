/*
 * Measures laps on the steady clock and sums them in milliseconds until a log call writes the
 * total into a fixed-size ring. Logging leaves the sum in place except at interval logging, so
 * per-frame totals need a clear between frames. Averages run over the whole ring.
 */
#include "renderer/common/profiling_timer.h"

#include <algorithm>
#include <chrono>
#include <numeric>

namespace Vexo {

namespace {

int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ProfilingTimer::ProfilingTimer(uint32_t historySize) : history(historySize, 0.0) {}

void ProfilingTimer::resize(uint32_t historySize) {
    history.assign(historySize, 0.0);
    index = 0;
}

void ProfilingTimer::reset() {
    std::fill(history.begin(), history.end(), 0.0);
    index = 0;
    accumulatedMs = 0.0;
}

void ProfilingTimer::clear() {
    accumulatedMs = 0.0;
}

void ProfilingTimer::start() {
    startTimestamp = nowNanoseconds();
}

int64_t ProfilingTimer::end() {
    // Cut to whole microseconds before adding: 1,234,567 ns returns 1234 and adds 1.234 ms.
    const int64_t microseconds = (nowNanoseconds() - startTimestamp) / 1000;
    accumulatedMs += static_cast<double>(microseconds) / 1000.0;
    startTimestamp = 0;
    return microseconds;
}

void ProfilingTimer::log() {
    logValue(accumulatedMs);
}

void ProfilingTimer::logValue(double milliseconds) {
    // A default-constructed timer has no slots; the modulo below would divide by zero.
    if (history.empty()) {
        return;
    }
    history[index] = milliseconds;
    index = (index + 1) % static_cast<uint32_t>(history.size());
}

void ProfilingTimer::logInterval() {
    if (startTimestamp == 0) {
        accumulatedMs = 0.0;
        startTimestamp = nowNanoseconds();
    }
    const int64_t now = nowNanoseconds();
    logValue(static_cast<double>(now - startTimestamp) / 1e6 + accumulatedMs);
    accumulatedMs = 0.0;
    startTimestamp = now;
}

double ProfilingTimer::average() const {
    if (history.empty()) {
        return 0.0;
    }
    // Slots not yet written count as zeros: one 8 ms entry in four slots averages 2.
    return std::accumulate(history.begin(), history.end(), 0.0) / static_cast<double>(history.size());
}

} // namespace Vexo
