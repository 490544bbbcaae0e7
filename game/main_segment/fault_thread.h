#pragma once
// The fault watcher: a thread above every other game thread that waits for CPU-fault
// notifications, stops the faulted thread and tells the main loop, which then enters
// the current game state again. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The fault watcher's routines at their guest addresses, for the main segment's function table.
#define FAULT_THREAD_ROUTINES(routine)       \
    routine(qzFaultThread, 0x800051B4u)      \
    routine(qzGetFaultedThread, 0x800070C0u)
KIT_DECLARE_ROUTINES(FAULT_THREAD_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(fault_thread_functions, FAULT_THREAD_ROUTINES)

namespace fault {
constexpr uint32_t queue = 0x8002F580u;          // the fault notification queue
constexpr uint32_t queue_messages = 0x8002F598u; // its one message slot
constexpr int32_t queue_slots = 1;
constexpr uint32_t event = 12;                   // the console's CPU-fault event
constexpr uint32_t event_message = 16;

/// Record address of the thread that faulted last; the console library writes it.
constexpr uint32_t faulted_thread = 0x80020A54u;

/// The OSThread state of a stopped thread.
constexpr uint16_t state_stopped = 1;
// What the watcher reports goes to the main loop's qzFaultPending and qzFaultThreadId.
} // namespace fault

} // namespace game::main_segment
