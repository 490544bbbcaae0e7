#pragma once
// The fault watcher: a thread above every other game thread that waits for CPU-fault
// notifications, stops the faulted thread and tells the main loop, which then enters
// the current game state again. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzFaultThread(uint8_t* rdram, trelic_context* ctx);       // 0x800051B4
TRELIC_FUNC void qzGetFaultedThread(uint8_t* rdram, trelic_context* ctx);  // 0x800070C0

namespace game::main_segment {

namespace fault {
constexpr uint32_t queue = 0x8002F580u;          // the fault notification queue
constexpr uint32_t queue_messages = 0x8002F598u; // its one message slot
constexpr int32_t queue_slots = 1;
constexpr uint32_t event = 12;                   // the console's CPU-fault event
constexpr uint32_t event_message = 16;

/// Record address of the thread that faulted last; the console library writes it.
constexpr uint32_t faulted_thread = 0x80020A54u;

constexpr uint32_t pending = 0x8001F7D4u;   // qzFaultPending: 1 once a thread faulted
constexpr uint32_t thread_id = 0x8001F7D8u; // qzFaultThreadId

// OSThread fields read here.
constexpr uint32_t thread_state = 0x10; // u16; 1 = stopped
constexpr uint32_t thread_id_field = 0x14;
constexpr uint16_t state_stopped = 1;

constexpr uint32_t thread_entry = 0x800051B4u; // qzFaultThread
} // namespace fault

/// The fault watcher's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& fault_thread_functions();

} // namespace game::main_segment
