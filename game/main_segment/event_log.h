#pragma once
// The per-frame event log: a ring of five frames, each with two lists of at most 30
// time-stamped events (timer 105) that carry the scheduler's RSP and RDP state at
// the time. The scheduler advances the ring at the end of every displayed frame.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The event log routines at their guest addresses, for the main segment's function table.
#define EVENT_LOG_ROUTINES(routine)       \
    routine(qzPerfLogEnable, 0x800048C8u) \
    routine(qzPerfMark, 0x800048DCu)      \
    routine(qzPerfNextFrame, 0x800048E4u) \
    routine(qzPerfLogEvent, 0x80004958u)  \
    routine(qzPerfFrameTime, 0x80004A84u)
KIT_DECLARE_ROUTINES(EVENT_LOG_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(event_log_functions, EVENT_LOG_ROUTINES)

namespace event_log {
constexpr uint32_t enabled = 0x8002F268u;       // word, set by the scheduler's creation
constexpr uint32_t frame = 0x8002F270u;         // word: current frame of the ring
constexpr uint32_t frame_starts = 0x8002EDD0u;  // f64 per frame: timer-105 time at its start
constexpr uint32_t counts_a = 0x8002EDA0u;      // word per frame: events in list A
constexpr uint32_t counts_b = 0x8002EDB8u;      // word per frame: events in list B
constexpr uint32_t list_a = 0x8002DAE0u;
constexpr uint32_t list_b = 0x8002E440u;

constexpr uint32_t frame_count = 5;
constexpr uint32_t events_per_frame = 30;
constexpr uint32_t event_size = 16;
constexpr uint32_t frame_list_size = events_per_frame * event_size;

// Event record fields.
constexpr uint32_t event_time = 0;   // f64
constexpr uint32_t event_value = 8;  // u32
constexpr uint32_t event_state = 12; // u32
// Every event also carries the scheduler's RSP, RDP, yield-request and yielded bytes.
} // namespace event_log

} // namespace game::main_segment
