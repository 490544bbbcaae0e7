#include "pallix/time.h"

#include <atomic>

#include "platform/clock.h"

namespace pallix {

namespace {

constexpr int64_t sleep_unit_ns = 1'000'000; // sleeps are taken in whole milliseconds

int64_t time_origin() {
    // The monotonic clock already counts nanoseconds, so no counter-frequency
    // conversion is needed. A function-local static keeps the origin valid even
    // when another translation unit asks during its own static initialisation.
    static const int64_t origin = platform::monotonic_ns();
    return origin;
}

// Takes the origin during static initialisation, before any runtime thread starts.
[[maybe_unused]] const int64_t origin_at_start = time_origin();

// Difference between the count and the game's time, changed by osSetTime.
std::atomic<int64_t> time_offset{0};

} // namespace

int64_t get_start_time() {
    return time_origin();
}

int64_t time_since_start() {
    return platform::monotonic_ns() - time_origin();
}

uint64_t get_count64() {
    return ns_to_count(static_cast<uint64_t>(time_since_start()));
}

uint32_t get_count() {
    return static_cast<uint32_t>(get_count64());
}

uint64_t get_time() {
    return get_count64() - static_cast<uint64_t>(time_offset.load());
}

void set_time(uint64_t time) {
    time_offset.store(static_cast<int64_t>(get_count64() - time));
}

int64_t count_to_time(uint64_t count) {
    return time_origin() + static_cast<int64_t>(count_to_microseconds(count)) * 1000;
}

void sleep_until(int64_t time) {
    const int64_t remaining = time - platform::monotonic_ns();
    if (remaining <= 0) {
        return;
    }
    const int64_t whole_ms = (remaining + sleep_unit_ns - 1) / sleep_unit_ns;
    platform::sleep_ns(whole_ms * sleep_unit_ns);
}

void sleep_milliseconds(uint32_t ms) {
    platform::sleep_ns(static_cast<int64_t>(ms) * sleep_unit_ns);
}

} // namespace pallix
