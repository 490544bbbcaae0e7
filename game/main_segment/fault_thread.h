#pragma once
// The fault watcher: a thread above every other game thread that waits for CPU-fault
// notifications, stops the faulted thread and tells the main loop, which then enters
// the current game state again. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzFaultThread(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzGetFaultedThread(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

// Guest addresses of the routines above.
constexpr uint32_t qzFaultThread_address = 0x800051B4u;
constexpr uint32_t qzGetFaultedThread_address = 0x800070C0u;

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

/// The fault watcher's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& fault_thread_functions();

} // namespace game::main_segment
