#pragma once
// The engine's clock: the console's 32-bit count register extended to 64 bits by
// counting its wraps, and the named timers that remember the clock at their last
// reset and report the seconds since. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The clock and timer routines at their guest addresses, for the main segment's function table.
#define CLOCK_ROUTINES(routine)          \
    routine(qzTimerGet, 0x80001160u)     \
    routine(qzClockInit, 0x800011A8u)    \
    routine(qzClockUpdate, 0x800011D4u)  \
    routine(qzTimerElapsed, 0x80001230u) \
    routine(qzTimerReset, 0x80001310u)
KIT_DECLARE_ROUTINES(CLOCK_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(clock_functions, CLOCK_ROUTINES)

namespace clock {
constexpr uint32_t last_count = 0x8002D940u; // count register at the last update
constexpr uint32_t wraps = 0x8002D944u;      // count register wraps seen so far

// A wrap is a step from the top sixteenth of the range to the bottom one; the clock
// is updated every field, so a real wrap always looks like that.
constexpr uint32_t wrap_from_above = 0xF0000000u;
constexpr uint32_t wrap_to_below = 0x10000000u;

// Conversion factors from the main segment's initialised data (doubles).
constexpr uint32_t seconds_per_period = 0x80021030u;
constexpr uint32_t count_rate = 0x80021038u;
} // namespace clock

namespace timer {
// Records {u32 wraps, u32 count}: the clock at the timer's last reset.
constexpr uint32_t low_table = 0x8002D948u;  // ids 0..2
constexpr uint32_t high_table = 0x8002D960u; // ids 100..107
constexpr int32_t low_count = 3;
constexpr int32_t high_first = 100;
constexpr int32_t high_count = 8;
constexpr uint32_t record_size = 8;
constexpr uint32_t record_wraps = 0;
constexpr uint32_t record_count = 4;

constexpr int32_t event_log = 105;
constexpr int32_t profiling = 107;
} // namespace timer

/// Guest address of a timer's record; 0 for an id that has none.
uint32_t timer_record(int32_t id);

/// What the clock update does with one reading of the count register.
void clock_take_count(uint8_t* rdram, uint32_t count);

/// Seconds from the clock stored in a timer record to the clock as it stands, without updating it.
double timer_seconds(uint8_t* rdram, uint32_t record);

/// qzTimerElapsed of a timer id, as the engine's other parts call it.
double elapsed_seconds(uint8_t* rdram, trelic_context* ctx, int32_t timer_id);

} // namespace game::main_segment
