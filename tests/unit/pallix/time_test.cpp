// The console's time base over the host's monotonic clock.
#include <gtest/gtest.h>

#include "pallix/time.h"
#include "platform/clock.h"

namespace time_test {
namespace {

// Nanoseconds in a millisecond, signed because the sleep cases also use offsets in the past.
constexpr int64_t ms = 1'000'000;

TEST(Time, ConversionsMatchTheCounterRate) {
    struct Case {
        uint64_t ns;
        uint64_t count;
    };
    // Both steps round down: 1'000 ns is 1 µs, or 46.875 counts, giving 46, while 999 ns is 0 µs
    // and gives 0. The last case exceeds 32 bits, so the result must be 64 bits wide.
    const Case cases[] = {
        {1'000'000'000, 46'875'000},
        {1'000'000, 46'875},
        {1'000, 46},            // whole microseconds first, then the rate
        {999, 0},
        {92'000'000'000, 4'312'500'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pallix::ns_to_count(c.ns), c.count) << c.ns << " ns";
    }
    // osGetCount keeps the low 32 bits: 92 s wraps past 2^32.
    EXPECT_EQ(static_cast<uint32_t>(pallix::ns_to_count(92'000'000'000)), 17'532'704u);

    EXPECT_EQ(pallix::count_to_microseconds(46'875'000), 1'000'000u);
    EXPECT_EQ(pallix::count_to_microseconds(46'875), 1'000u);
    // 46 counts are about 0.98 µs and round down to 0, so 1'000 ns does not survive the trip to
    // counts and back.
    EXPECT_EQ(pallix::count_to_microseconds(46), 0u);
    EXPECT_EQ(pallix::count_to_time(46'875'000), pallix::get_start_time() + 1'000'000'000);
    EXPECT_EQ(pallix::count_to_time(0), pallix::get_start_time());
}

TEST(Time, CountFollowsTheClockSinceTheOrigin) {
    // The order of these four reads matters: both counts are taken between the two clock readings,
    // which therefore bound them from below and above.
    const int64_t before_ns = pallix::time_since_start();
    const uint64_t count = pallix::get_count64();
    const uint32_t low = pallix::get_count();
    const int64_t after_ns = pallix::time_since_start();

    EXPECT_GE(before_ns, 0);
    EXPECT_GE(count, pallix::ns_to_count(before_ns));
    EXPECT_LE(count, pallix::ns_to_count(after_ns));
    // Compared modulo 2^32 so a wrap between the reads does not matter.
    const uint32_t low_since_count = low - static_cast<uint32_t>(count);
    // The low half was read after the full count and before after_ns, so it can be ahead by no
    // more than the counts that passed up to after_ns.
    EXPECT_LE(low_since_count, static_cast<uint32_t>(pallix::ns_to_count(after_ns) - count));
}

TEST(Time, SetTimeZeroThenTimeGrowsAtTheCounterRate) {
    const int64_t before_set = pallix::time_since_start();
    pallix::set_time(0);
    const int64_t after_set = pallix::time_since_start();
    const uint64_t start_time = pallix::get_time();
    // The longest time that can have passed: from before the set to a clock reading taken after
    // get_time returned.
    EXPECT_LE(start_time, pallix::ns_to_count(pallix::time_since_start()) - pallix::ns_to_count(before_set));

    platform::sleep_ns(200 * ms);
    const int64_t before_get = pallix::time_since_start();
    const uint64_t time = pallix::get_time();
    const int64_t after_get = pallix::time_since_start();
    // time = count(at get) - count(at set): bracket both instants.
    EXPECT_GE(time, pallix::ns_to_count(before_get) - pallix::ns_to_count(after_set));
    EXPECT_LE(time, pallix::ns_to_count(after_get) - pallix::ns_to_count(before_set));
    // Holds whatever the brackets say, since the sleep alone accounts for 200 × 46'875 = 9'375'000
    // counts.
    EXPECT_GE(time, pallix::ns_to_count(200 * ms));

    // A start value above 2^32 shows that the time is kept in 64 bits. The 60 seconds of slack
    // below allow for a slow machine.
    pallix::set_time(5'000'000'000);
    EXPECT_GE(pallix::get_time(), 5'000'000'000u);
    EXPECT_LT(pallix::get_time(), 5'000'000'000u + pallix::count_frequency * 60);
}

TEST(Time, SleepUntilRoundsUpToWholeMilliseconds) {
    struct Case {
        const char* name;
        int64_t target_offset_ns;
        int64_t min_elapsed_ns;
    };
    const Case cases[] = {
        {"30 ms ahead", 30 * ms, 30 * ms},
        {"0.3 ms ahead sleeps a whole millisecond", 300'000, 1 * ms},
        {"in the past returns at once", -5 * ms, 0},
    };
    for (const Case& c : cases) {
        const int64_t start = platform::monotonic_ns();
        pallix::sleep_until(start + c.target_offset_ns);
        const int64_t elapsed = platform::monotonic_ns() - start;
        EXPECT_GE(elapsed, c.min_elapsed_ns) << c.name;
        // The two seconds of slack tolerate a loaded machine and still catch a sleep in the wrong
        // unit. For the target in the past, this is the check that counts, as its minimum is 0.
        EXPECT_LT(elapsed, c.min_elapsed_ns + 2'000 * ms) << c.name;
    }

    const int64_t start = platform::monotonic_ns();
    pallix::sleep_milliseconds(20);
    EXPECT_GE(platform::monotonic_ns() - start, 20 * ms);
}

} // namespace
} // namespace time_test
