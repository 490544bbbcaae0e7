#pragma once
// Emulated RAM with an engine clock that the test drives: the conversion doubles of
// the initialised data are set so that only whole counter periods count (a quarter
// second each, and an infinite count rate makes the count register's share 0), so
// the test sets the time by writing the clock's wrap count.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "emulated_ram.h"
#include "game/main_segment/clock.h"
#include "pallix/thread_state.h"

namespace clock_test {

namespace ms = game::main_segment;

constexpr double seconds_per_period = 0.25;

class ControlledClock : public ::testing::Test {
protected:
    void SetUp() override {
        pallix::host_thread_state().interrupt_mask = pallix::all_interrupts_mask;
        ram.write_f64(ms::clock::seconds_per_period, seconds_per_period);
        ram.write_f64(ms::clock::count_rate, std::numeric_limits<double>::infinity());
        test::call(rdram(), qzClockInit, {});
        set_time(0.0);
    }
    void TearDown() override { pallix::host_thread_state().interrupt_mask = pallix::all_interrupts_mask; }

    uint8_t* rdram() { return ram.rdram(); }

    /// Moves the clock to `seconds` (a multiple of a quarter second). The last count
    /// goes to 0 so that the next update cannot take the real count register for a wrap.
    void set_time(double seconds) {
        ram.write_u32(ms::clock::wraps, static_cast<uint32_t>(seconds / seconds_per_period));
        ram.write_u32(ms::clock::last_count, 0);
    }

    double read_f64(uint32_t address) const { return ram.read_f64(address); }

    static int32_t thread_mask() { return pallix::host_thread_state().interrupt_mask; }

    test::EmulatedRam ram;
};

} // namespace clock_test
