#pragma once
// CPU time of a repeated piece of work: laps are added up between start and end, and
// the running total can be logged into a ring of past values for the editor's graphs.
#include <cstdint>
#include <vector>

namespace Vexo {

class ProfilingTimer {
public:
    ProfilingTimer() = default;
    explicit ProfilingTimer(uint32_t historySize);

    void resize(uint32_t historySize);
    /// History zeroed (same size), index 0, accumulated 0.
    void reset();
    /// Accumulated 0.
    void clear();
    void start();
    /// Adds the lap since `start` to the accumulated milliseconds; returns the lap in microseconds.
    int64_t end();
    /// Pushes the accumulated milliseconds into the history ring.
    void log();
    void logValue(double milliseconds);
    /// Logs the milliseconds since the previous call (about zero for the first) plus
    /// what was accumulated meanwhile, then starts the next interval.
    void logInterval();
    double average() const;

    bool running() const { return startTimestamp != 0; }
    double accumulatedMilliseconds() const { return accumulatedMs; }
    uint32_t historyIndex() const { return index; }
    uint32_t historySize() const { return static_cast<uint32_t>(history.size()); }
    const double* historyData() const { return history.data(); }

private:
    std::vector<double> history;
    uint32_t index = 0;
    double accumulatedMs = 0.0;
    int64_t startTimestamp = 0; // nanoseconds of the monotonic clock; 0 = not running
};

} // namespace Vexo
