/*
 * Reads and waits on the monotonic clock in nanoseconds. Relative sleeps become absolute
 * deadlines, so they all end in the same retry loop.
 */
#include "platform/clock.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace platform {

int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void sleep_until_ns(int64_t deadline_ns) {
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
    // An absolute deadline lets a wait cut short by a signal restart with the same value, without
    // drifting.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void sleep_until_ns_closely(int64_t deadline_ns) {
    // Read before the change, so the thread's earlier slack can be put back after the wait.
    const int slack_ns = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); // 1 ns: the least; 0 would mean the thread's default
    sleep_until_ns(deadline_ns);
    if (slack_ns > 0) {
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack_ns), 0, 0, 0);
    }
}

void sleep_ns(int64_t duration_ns) {
    if (duration_ns > 0) {
        sleep_until_ns(monotonic_ns() + duration_ns);
    }
}

} // namespace platform
