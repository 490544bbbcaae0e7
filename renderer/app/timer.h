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

/// Returns at or after `deadlineNs` on the steady clock. Sleeps with the OS until the
/// deadline less how late this thread has learned the OS wakes it, then spins for the
/// rest: at most 50 µs, however late its wake-ups have been.
void preciseSleepUntil(int64_t deadlineNs);

/// The calling thread's learned wake-up lateness in seconds (mean plus two standard
/// deviations of how late its sleeps woke past the time asked).
double preciseSleepEstimate();

} // namespace Vexo
