#pragma once
// Where the scheduler keeps its state: the record (queues, thread, client list) and
// the task state in main data, which other code of the game reads as well. The
// state cells carry the game's own names. Also the handful of steps every handler
// shares: finding the record, logging an event, posting to the scheduler's own
// interrupt queue.
#include <cstdint>

#include "guest_map/main_segment/frame_pacing.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/module_directory.h"
#include "trelic/abi.h"
#include "trelic/runtime_start.h"

namespace game::main_segment::scheduler {

// ---- The scheduler record --------------------------------------------------------
constexpr uint32_t record_address = 0x8002F278u;
constexpr uint32_t record_pointer = 0x8002F4F8u; // the handlers find the record through this word
constexpr uint32_t stack_top = 0x8002F248u;
constexpr int32_t thread_priority = 127;
constexpr int32_t thread_id = 4;

namespace record {
constexpr uint32_t retraceMsg = 0x000;  // 32 bytes; clients receive its address
constexpr uint32_t prenmiMsg = 0x020;   // 32 bytes
constexpr uint32_t interruptQ = 0x040;
constexpr uint32_t interruptMessages = 0x058;
constexpr uint32_t cmdQ = 0x078;
constexpr uint32_t cmdMessages = 0x090;
constexpr uint32_t thread = 0x0B0;
constexpr uint32_t clientList = 0x260;
// Words of the console library's standard layout that this scheduler never uses;
// two of them point at the ones before them.
constexpr uint32_t unusedFirst = 0x264;
constexpr uint32_t unusedLast = 0x27C;
constexpr uint32_t unusedHeadA = 0x26C; // = record + 0x264
constexpr uint32_t unusedHeadB = 0x270; // = record + 0x268
} // namespace record

constexpr int32_t queue_slots = 8;
constexpr uint16_t retrace_message_type = 1;
constexpr uint16_t prenmi_message_type = 4;

// Client records (owned by the client).
namespace client {
constexpr uint32_t next = 0x0;
constexpr uint32_t msgQ = 0x4;
} // namespace client

// Task records (built by the task's owner).
namespace task {
constexpr uint32_t framebuffer = 0x0C;
constexpr uint32_t list = 0x10; // the OSTask handed to the RSP; its first word is the type
constexpr uint32_t msgQ = 0x50;
constexpr uint32_t msg = 0x54;
constexpr uint32_t type_graphics = 1;
constexpr uint32_t type_audio = 2;
} // namespace task

// Messages on the interrupt queue.
constexpr uint32_t retrace_message = 666;
constexpr uint32_t sp_done_message = 667;
constexpr uint32_t dp_done_message = 668;
constexpr uint32_t prenmi_message = 669;

// Console event numbers bound to the interrupt queue.
constexpr uint32_t event_sp = 4;
constexpr uint32_t event_dp = 9;
constexpr uint32_t event_prenmi = 14;

// ---- Task state in main data ---------------------------------------------------------
// Bytes.
constexpr uint32_t fieldsLeft = 0x8002F250u;     // fields until the current frame ends; 0 = none in progress
constexpr uint32_t rspBusy = 0x8002F251u;        // rsp_audio, rsp_graphics or 0
constexpr uint32_t rdpBusy = 0x8002F252u;        // rsp_graphics while a graphics task's RDP work is outstanding
constexpr uint32_t yieldRequested = 0x8002F253u;
constexpr uint32_t gfxYielded = 0x8002F254u;
constexpr uint32_t gfxIn = 0x8002F255u;          // slot for the next graphics task from the command queue
constexpr uint32_t gfxOut = 0x8002F256u;         // slot of the graphics task being run or displayed
constexpr uint32_t rdpFields = 0x8002F257u;      // retraces seen with rdpBusy set
constexpr uint32_t rspFields = 0x8002F258u;      // retraces seen with rspBusy set
constexpr uint32_t first_state_byte = fieldsLeft;
constexpr uint32_t state_byte_count = 9;

constexpr uint8_t rsp_audio = 0x61;     // 'a'
constexpr uint8_t rsp_graphics = 0x67;  // 'g'

// Words.
constexpr uint32_t audioTask = 0x8002EDF8u;
constexpr uint32_t gfxSlot = 0x8002EE00u;   // two task addresses
constexpr uint32_t doneTask = 0x8002EE08u;  // finished graphics task whose buffer is still to be shown
constexpr uint32_t started_gfx_tasks = 0x8002F25Cu;
constexpr uint32_t cleared_at_creation = 0x8002F260u;
constexpr uint32_t retrace_seen = 0x8002F264u;       // 1 at every retrace
constexpr uint32_t hold_swap = 0x8002F26Cu;          // non-zero: finished frames are not swapped in
constexpr uint32_t stopped = 0x8002F274u;            // set by the pre-NMI handler
constexpr uint32_t retraceCount = 0x8001F7C4u;       // fields since the current frame started

// ---- Start-up values -------------------------------------------------------------------
constexpr uint32_t graphics_queue = 0x8002EE10u;  // for the graphics manager
constexpr uint32_t graphics_queue_messages = 0x8002EE28u;
constexpr int32_t graphics_queue_slots = 10;
constexpr uint32_t tv_type = trelic::boot_tv_type_address;
constexpr uint32_t vi_mode_table = 0x8001F850u;   // OSViMode records of the game's initialised data
constexpr uint32_t vi_mode_size = 80;
constexpr int32_t vi_manager_priority = 254;
constexpr uint32_t first_framebuffer = 0x00100000u;
constexpr uint32_t vi_special_features = 0x44; // gamma dither on, dither filter on

// ---- Routines of the engine's other parts, reached through their guest addresses ----------
using main_segment::qzClockUpdate_address;
using main_segment::qzModuleGet_address;
using main_segment::qzPerfLogEvent_address;
using main_segment::qzPerfMark_address;
using main_segment::qzPerfNextFrame_address;
using main_segment::qzTimerReset_address;

// The controller module and its per-port pak reset, run at a pre-NMI.
constexpr uint32_t controller_module_tag = four_cc("CONT");
constexpr uint32_t controller_pak_reset_slot = 26;

// Event-log lists and values.
constexpr uint32_t log_list_a = 0;
constexpr uint32_t log_list_b = 1;
constexpr uint32_t log_audio_started = 0x29;
constexpr uint32_t log_gfx_started = 0x2A;
constexpr uint32_t log_gfx_rsp_done = 0x2B;
constexpr uint32_t log_audio_done = 0x2C;
constexpr uint32_t log_gfx_yielded = 0x2D;
constexpr uint32_t log_dp_done = 0x30;
constexpr uint32_t log_yield_requested = 0x31;
constexpr uint32_t log_gfx_complete = 0x32; // list A

// ---- Access ----------------------------------------------------------------------------------
/// The scheduler record the handlers work on.
inline uint32_t current_record(uint8_t* rdram) {
    return kit::guest_word(rdram, record_pointer);
}
inline uint32_t interrupt_queue(uint8_t* rdram) {
    return current_record(rdram) + record::interruptQ;
}

/// gfxSlot[gfxOut]: the graphics task being run or displayed.
inline uint32_t current_gfx_slot(uint8_t* rdram) {
    return gfxSlot + 4u * kit::guest_u8(rdram, gfxOut);
}

inline bool is_stopped(uint8_t* rdram) {
    return kit::guest_word(rdram, stopped) != 0;
}

/// Appends an event to the frame's event log (list A or B).
void log_event(uint8_t* rdram, trelic_context* ctx, uint32_t list, uint32_t value);

/// Posts a message to the scheduler's own interrupt queue without blocking.
void post_to_interrupt_queue(uint8_t* rdram, trelic_context* ctx, uint32_t message);

/// Sends a finished task's done message to its owner's queue, blocking until there is room.
void send_done_message(uint8_t* rdram, trelic_context* ctx, uint32_t task_record);

/// Shows a framebuffer from the next retrace on.
void swap_buffer(uint8_t* rdram, trelic_context* ctx, uint32_t framebuffer);

/// Hands a task's OSTask to the RSP.
void start_rsp_task(uint8_t* rdram, trelic_context* ctx, uint32_t task_record);

/// Calls a routine of the engine's other parts that takes no arguments.
void call_engine(uint8_t* rdram, trelic_context* ctx, uint32_t guest_address);

} // namespace game::main_segment::scheduler
