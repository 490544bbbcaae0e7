#pragma once
// The host's monotonic clock.
#include <cstdint>

namespace platform {

/// Nanoseconds on the monotonic clock (arbitrary origin, never goes back).
int64_t monotonic_ns();

/// Sleeps until the monotonic clock reaches `deadline_ns` (returns at once when it has passed).
void sleep_until_ns(int64_t deadline_ns);

/// Sleeps until `deadline_ns` as sleep_until_ns does, woken as close to it as the OS can:
/// the thread's timer slack, which lets the OS wake it up to 50 µs late so that wake-ups
/// group, is lowered for this sleep only. For pacing that would otherwise spin the slack away.
void sleep_until_ns_closely(int64_t deadline_ns);

/// Sleeps for at least `duration_ns` nanoseconds.
void sleep_ns(int64_t duration_ns);

} // namespace platform
