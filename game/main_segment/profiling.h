#pragma once
// Profiling slots: 40 named sections that modules time with start and stop pairs on
// timer 107, pause while other work interrupts them, and query for their last,
// total and average durations. In mode 2 interrupts stay masked from the outermost
// start to the matching stop, to keep other threads out of the measurement.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The profiling routines at their guest addresses, for the main segment's function table.
#define PROFILING_ROUTINES(routine)      \
    routine(qzProfAdd, 0x80000BE0u)      \
    routine(qzProfStart, 0x80000CA4u)    \
    routine(qzProfStop, 0x80000D58u)     \
    routine(qzProfAddCount, 0x80000E50u) \
    routine(qzProfQuery, 0x80000EC8u)    \
    routine(qzProfReset, 0x80000FC8u)    \
    routine(qzStubArg, 0x80001038u)      \
    routine(qzProfPause, 0x80001040u)    \
    routine(qzProfPauseAll, 0x8000110Cu)
KIT_DECLARE_ROUTINES(PROFILING_ROUTINES)

// Their guest addresses are not known; the game reaches them as host functions.
TRELIC_FUNC void qzProfResetSlot(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzProfResetSlotWrapper(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzNop(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

KIT_FIXED_ROUTINES(profiling_functions, PROFILING_ROUTINES)

namespace profiling {
constexpr uint32_t mode = 0x8001F780u;        // s32: 0 off, 1 on, 2 on with interrupts masked
constexpr uint32_t saved_mask = 0x8001F770u;  // mask saved by the outermost masked start
constexpr uint32_t nothing_saved = 1;         // the saved-mask word's value when none is saved
constexpr uint32_t nesting = 0x8002D930u;     // s32: masked starts inside the outermost one
constexpr int32_t masked_mode = 2;
constexpr int32_t all_masked = 1;             // osSetIntMask value that masks every line

constexpr uint32_t slots = 0x8002D1B0u;
constexpr int32_t slot_count = 40;
constexpr uint32_t slot_size = 48;

// Slot record fields.
constexpr uint32_t last = 0x00;        // f64: the last completed run, seconds
constexpr uint32_t start = 0x08;       // f64: timer-107 time at start, not_running when idle
constexpr uint32_t pause_start = 0x10; // f64: timer-107 time when paused
constexpr uint32_t total = 0x18;       // f64: sum of completed runs
constexpr uint32_t name = 0x20;        // u32: guest address of the section's name
constexpr uint32_t count = 0x24;       // s32: completed runs
constexpr uint32_t paused = 0x28;      // byte
constexpr uint32_t active = 0x29;      // byte: registered or used

constexpr double not_running = -1.0;

// Query keys; 0 or any key past the last ends the list.
constexpr uint32_t query_average = 1;
constexpr uint32_t query_total = 2;
constexpr uint32_t query_last = 3;
constexpr uint32_t query_count = 4;
} // namespace profiling

/// Guest address of a slot's record; 0 for a number outside 0..39 (such as the -1 of a full table).
uint32_t profiling_slot(int32_t slot);

} // namespace game::main_segment
