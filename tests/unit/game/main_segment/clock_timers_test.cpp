// The engine clock's wrap counting over the 32-bit count register, the timer ids'
// records, and elapsed seconds from the conversion doubles in emulated RAM.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "clock_fixture.h"
#include "emulated_ram.h"
#include "game/main_segment/clock.h"
#include "pallix/time.h"

namespace clock_test {
namespace clock_timers_test {
namespace {

// The id goes in as raw register bits, so negative ids reach the routine unchanged, and the result
// comes back as a double in f0.
double timer_elapsed(uint8_t* rdram, int32_t id) {
    return test::call(rdram, qzTimerElapsed, {static_cast<uint32_t>(id)}).f0.d;
}

TEST(ClockTimers, TimerIdsMapToTheirRecords) {
    test::EmulatedRam ram;
    struct Case {
        int32_t id;
        uint32_t record;
    };
    constexpr uint32_t low = ms::timer::low_table;
    constexpr uint32_t high = ms::timer::high_table;
    // Records are 8 bytes long. Ids 0 to 2 lie in the low table and 100 to 107 in the high one, so
    // 105 is at high + 5 * 8 = high + 40. All other ids give 0. The values on both sides of each
    // range test the limits, and INT_MIN would wrap to a positive number if 100 were subtracted
    // before the check.
    const Case cases[] = {{0, low},          {1, low + 8},      {2, low + 16},     {100, high},
                          {101, high + 8},   {103, high + 24},  {105, high + 40},  {107, high + 56},
                          {3, 0},            {50, 0},           {99, 0},           {108, 0},
                          {-1, 0},           {INT_MAX, 0},      {INT_MIN, 0},      {-100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(test::v0(test::call(ram.rdram(), qzTimerGet, {static_cast<uint32_t>(c.id)})), c.record)
            << "id " << c.id;
    }
}

TEST(ClockTimers, OnlyAStepFromTheTopSixteenthToTheBottomOneIsAWrap) {
    test::EmulatedRam ram;
    struct Case {
        uint32_t last, count, wraps_added;
    };
    // A wrap needs a last count above 0xF0000000 and a new count below 0x10000000; both limits are
    // exclusive, as the rows beside them show. A smaller count alone is not enough: 5 to 3 and
    // 0x80000000 to 1 add nothing.
    const Case cases[] = {
        {0xF0000001u, 0x0000FFFFu, 1}, {0xF0000000u, 0x0000FFFFu, 0}, {0xFFFFFFFFu, 0x00000000u, 1},
        {0xF0000001u, 0x0FFFFFFFu, 1}, {0xF0000001u, 0x10000000u, 0}, {0x00000005u, 0x00000003u, 0},
        {0x80000000u, 0x00000001u, 0}, {0x00001000u, 0xF8000000u, 0},
    };
    for (const Case& c : cases) {
        ram.write_u32(ms::clock::wraps, 41);
        ram.write_u32(ms::clock::last_count, c.last);
        ms::clock_take_count(ram.rdram(), c.count);
        EXPECT_EQ(ram.read_u32(ms::clock::wraps), 41 + c.wraps_added) << std::hex << c.last << " -> " << c.count;
        // The new count is stored whether or not a wrap was seen, since the next step is judged
        // from it.
        EXPECT_EQ(ram.read_u32(ms::clock::last_count), c.count);
    }
}

TEST(ClockTimers, ElapsedSecondsComeFromTheConversionDoublesInRam) {
    test::EmulatedRam ram;
    // A counter of 1000 ticks a second: a period of 2^32 ticks lasts 4294967.296 s.
    ram.write_f64(ms::clock::seconds_per_period, 4294967.296);
    ram.write_f64(ms::clock::count_rate, 1000.0);
    const uint32_t record = ms::timer_record(104);

    struct Case {
        uint32_t record_wraps, record_count, clock_wraps, clock_count;
        double seconds;
    };
    // Seconds are the wrap difference times the period plus the count difference divided by the
    // rate. In the third row 500 - (2^32 - 1000) is negative, and one period added back leaves
    // 1500 ticks, or 1.5 s. In the fourth the wrap counter itself goes from 0xFFFFFFFF to 0, which
    // has to count as one wrap and not as a huge step back.
    const Case cases[] = {
        {7, 1000, 7, 3500, 2.5},
        {7, 3500, 7, 3500, 0.0},
        // Across a wrap the count goes down and the whole period makes up for it.
        {7, 0xFFFFFC18u, 8, 500, 1.5},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 999, 1.0},
        {2, 0, 4, 0, 2 * 4294967.296},
    };
    for (const Case& c : cases) {
        ram.write_u32(record, c.record_wraps);
        ram.write_u32(record + 4, c.record_count);
        // The clock is taken from these two words and not from the count register, which is why
        // the results can be predicted.
        ram.write_u32(ms::clock::wraps, c.clock_wraps);
        ram.write_u32(ms::clock::last_count, c.clock_count);
        // A tolerance is needed because a period of over four million seconds is added and
        // cancelled again, which can leave a rounding error.
        EXPECT_NEAR(ms::timer_seconds(ram.rdram(), record), c.seconds, 1e-6) << "record count " << c.record_count;
    }
}

TEST(ClockTimers, InitTakesTheCountRegisterAndStartsWithoutWraps) {
    test::EmulatedRam ram;
    ram.write_u32(ms::clock::wraps, 77);
    // The real counter keeps running, so its exact value at the call is unknown. Reading it before
    // and after gives the range in which the stored count must lie, provided the counter does not
    // wrap in between.
    const uint32_t before = pallix::get_count();
    test::call(ram.rdram(), qzClockInit, {});
    const uint32_t after = pallix::get_count();
    EXPECT_EQ(ram.read_u32(ms::clock::wraps), 0u);
    EXPECT_GE(ram.read_u32(ms::clock::last_count), before);
    EXPECT_LE(ram.read_u32(ms::clock::last_count), after);
}

TEST(ClockTimers, ResetStoresTheUpdatedClockAndElapsedCountsFromIt) {
    test::EmulatedRam ram;
    const double period = 1000.0, rate = 50.0; // the console's counter runs at 46875000 a second
    ram.write_f64(ms::clock::seconds_per_period, period);
    ram.write_f64(ms::clock::count_rate, rate);
    test::call(ram.rdram(), qzClockInit, {});
    // The wraps are set after the init, which would clear them, and a value other than 0 shows
    // that the reset copies them into the record.
    ram.write_u32(ms::clock::wraps, 12);

    const uint32_t before_reset = pallix::get_count();
    test::call(ram.rdram(), qzTimerReset, {101});
    const uint32_t after_reset = pallix::get_count();
    const uint32_t record = 0x8002D968u;
    EXPECT_EQ(ram.read_u32(record), 12u);
    const uint32_t reset_count = ram.read_u32(record + 4);
    // The record and the clock hold the same count, so the reset brought the clock up to date
    // first and then stored that value.
    EXPECT_EQ(reset_count, ram.read_u32(ms::clock::last_count));
    EXPECT_GE(reset_count, before_reset);
    EXPECT_LE(reset_count, after_reset);

    ram.write_u32(ms::clock::wraps, 15); // three periods pass
    const uint32_t before = pallix::get_count();
    const double elapsed = timer_elapsed(ram.rdram(), 101);
    const uint32_t after = pallix::get_count();
    // The wraps went from 12 to 15, which gives 3 * 1000 s, and the ticks since the reset add
    // their share at 50 a second. Converting to double before subtracting keeps the bound free of
    // unsigned wrap-around.
    EXPECT_GE(elapsed, 3 * period + (static_cast<double>(before) - reset_count) / rate);
    EXPECT_LE(elapsed, 3 * period + (static_cast<double>(after) - reset_count) / rate);
    // Asking for the elapsed time updates the clock too, so the last count has moved into the new
    // range.
    EXPECT_GE(ram.read_u32(ms::clock::last_count), before);
    EXPECT_LE(ram.read_u32(ms::clock::last_count), after);
}

TEST(ClockTimers, IdsWithoutARecordReportZeroAndResetNothing) {
    test::EmulatedRam ram;
    ram.write_f64(ms::clock::seconds_per_period, 3.0);
    ram.write_f64(ms::clock::count_rate, 7.0);
    ram.fill(ms::clock::last_count, 0x68, 0xA5); // the clock and every timer record
    // The 0x58 bytes are the 3 low and 8 high records of 8 bytes each: 24 + 64 = 88.
    const std::vector<uint8_t> records = ram.read_bytes(ms::timer::low_table, 0x58);

    for (int32_t id : {3, 99, -1, 108}) {
        // The marker is written again for each id and checked before the reset call, so the check
        // concerns the elapsed query alone.
        ram.write_u32(ms::clock::last_count, 0x1234u);
        EXPECT_EQ(timer_elapsed(ram.rdram(), id), 0.0) << "id " << id;
        EXPECT_EQ(ram.read_u32(ms::clock::last_count), 0x1234u) << "no record, no clock update";
        test::call(ram.rdram(), qzTimerReset, {static_cast<uint32_t>(id)});
    }
    EXPECT_EQ(ram.read_bytes(ms::timer::low_table, 0x58), records);
}

TEST(ClockTimers, EveryRoutineStandsAtItsGuestAddress) {
    const std::vector<std::pair<uint32_t, trelic_func_t*>> expected = {{0x80001160u, qzTimerGet},
                                                                       {0x800011A8u, qzClockInit},
                                                                       {0x800011D4u, qzClockUpdate},
                                                                       {0x80001230u, qzTimerElapsed},
                                                                       {0x80001310u, qzTimerReset}};
    std::vector<std::pair<uint32_t, trelic_func_t*>> listed;
    for (const auto& f : ms::clock_functions()) {
        listed.emplace_back(f.position, f.function);
    }
    // The comparison covers order and length too, so an entry that is added, dropped or moved in
    // the clock's list has to be matched here.
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace clock_timers_test
} // namespace clock_test
