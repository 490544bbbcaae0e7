#pragma once
// The console's time base: a 46.875 MHz CPU counter derived from the host's
// monotonic clock, measured from a time origin taken at program start.
#include <cstdint>

namespace pallix {

/// Counter ticks per second of the console's CPU counter.
constexpr uint64_t count_frequency = 46'875'000;

/// Host monotonic clock instant (ns) taken once during static initialisation.
int64_t get_start_time();
/// Nanoseconds since the time origin.
int64_t time_since_start();

/// Counter ticks in `ns` nanoseconds: (ns / 1000) * 46875 / 1000, in this order.
constexpr uint64_t ns_to_count(uint64_t ns) {
    return (ns / 1000) * 46875 / 1000;
}
/// Microseconds covered by `count` counter ticks.
constexpr uint64_t count_to_microseconds(uint64_t count) {
    return count * 1000 / 46875;
}

/// osGetCount: low 32 bits of the count since the origin (wraps after about 91.6 s).
uint32_t get_count();
/// The full 64-bit count since the origin.
uint64_t get_count64();

/// osGetTime: the 64-bit count minus the offset set by set_time.
uint64_t get_time();
/// osSetTime: get_time continues from `time`.
void set_time(uint64_t time);

/// Host clock instant (ns, same clock as get_start_time) at which the count reaches `count`.
int64_t count_to_time(uint64_t count);

/// Sleeps once until the host clock instant `time` (ns), rounded up to whole
/// milliseconds; returns at once when it has passed.
void sleep_until(int64_t time);
/// Plain host sleep.
void sleep_milliseconds(uint32_t ms);

} // namespace pallix
