#pragma once
// The renderer's clock: every renderer timing reads the monotonic clock in nanoseconds.
#include <cstdint>

namespace Vexo {

/// Nanoseconds of the monotonic steady clock.
int64_t steadyNowNanoseconds();

/// Time since construction or the last restart.
class Timer {
public:
    Timer();
    void restart();
    /// Whole microseconds since the start.
    int64_t elapsedMicroseconds() const;
    double elapsedMilliseconds() const;
    double elapsedSeconds() const;

private:
    int64_t startTimestamp = 0;
};

/// Returns at or after `deadlineNs` on the steady clock. Sleeps in 100 µs steps while
/// the remaining time exceeds what this thread has learned a wake-up costs, then spins.
void preciseSleepUntil(int64_t deadlineNs);

/// The calling thread's learned wake-up cost in seconds (mean plus two standard
/// deviations of its short sleeps).
double preciseSleepEstimate();

} // namespace Vexo
