// Creation of the scheduler at engine start-up, the game's two setters and the full
// reset of the task state.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/console_library_calls.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/translated_function.h"

using game::kit::fill_guest_bytes;
using game::kit::guest_put_u8;
using game::kit::guest_word;

namespace game::main_segment {

namespace scheduler_setup_cpp {
namespace {

using namespace scheduler;

// VI mode index for each TV type word the boot leaves at tv_type.
constexpr uint32_t tv_type_pal = 0;
constexpr uint32_t tv_type_ntsc = 1;
constexpr uint32_t tv_type_mpal = 2;
constexpr uint32_t vi_mode_pal = 16;
constexpr uint32_t vi_mode_ntsc = 2;
constexpr uint32_t vi_mode_mpal = 30;

// A type outside 0 to 2 gets the PAL index, so the mode table is indexed by one of three known
// entries whatever word the boot left.
uint32_t vi_mode_for_tv_type(uint32_t type) {
    switch (type) {
        case tv_type_pal: return vi_mode_pal;
        case tv_type_ntsc: return vi_mode_ntsc;
        case tv_type_mpal: return vi_mode_mpal;
        default: return vi_mode_pal;
    }
}

// Puts the task state in main data at "nothing queued, nothing running" before the events are
// bound and the scheduler thread starts.
void reset_globals(uint8_t* rdram) {
    guest_word(rdram, audioTask) = 0;
    guest_word(rdram, gfxSlot) = 0;
    guest_word(rdram, gfxSlot + 4) = 0;
    // One fill covers the nine adjacent bytes from fieldsLeft (0x8002F250) to rspFields
    // (0x8002F258). It leaves gfxIn and gfxOut both at 0, so the first graphics task is stored in
    // the slot that is run first.
    fill_guest_bytes(rdram, first_state_byte, state_byte_count, 0);
    guest_word(rdram, started_gfx_tasks) = 0;
    guest_word(rdram, cleared_at_creation) = 0;
    guest_word(rdram, event_log::frame) = 0;
    // While this word is non-zero the retrace handler returns before it takes or starts any task.
    guest_word(rdram, stopped) = 0;
    guest_word(rdram, retrace_seen) = 1;
    guest_word(rdram, event_log::enabled) = 1;
}

void initialise_record(const kit::GuestRecord& sc) {
    // Clears the eight words at 0x260 to 0x27C; a zero clientList is an empty list. The bound
    // matters: for the record at 0x8002F278, offset 0x280 would be 0x8002F4F8, which is
    // record_pointer itself.
    for (uint32_t offset = record::clientList; offset <= record::unusedLast; offset += 4) {
        sc.set_u32(offset, 0);
    }
    // Both head words lie inside the range just cleared, so they have to be written after the
    // loop.
    sc.set_u32(record::unusedHeadA, sc.address() + record::unusedFirst);
    sc.set_u32(record::unusedHeadB, sc.address() + record::unusedFirst + 4);
    sc.set_u16(record::retraceMsg, retrace_message_type);
    sc.set_u16(record::prenmiMsg, prenmi_message_type);
}

// Selects the mode record by index, for example index 2 gives 0x8001F850 + 80 * 2 = 0x8001F8F0,
// then blanks the picture before the first framebuffer is set.
void set_up_video(uint8_t* rdram, trelic_context* ctx, uint32_t mode_index) {
    // The VI manager has nothing to do on this system.
    kit::GuestCall(rdram, ctx).signed_word(vi_manager_priority).call(noop_entry_trelic);
    kit::GuestCall(rdram, ctx).word(vi_mode_table + vi_mode_size * mode_index).call(osViSetMode_trelic);
    kit::GuestCall(rdram, ctx).word(1).call(osViBlack_trelic);
    kit::GuestCall(rdram, ctx).word(first_framebuffer).call(osViSwapBuffer_trelic);
    kit::GuestCall(rdram, ctx).word(vi_special_features).call(osViSetSpecialFeatures_trelic);
}

// All four sources post to the same queue, and only the message number tells them apart. The
// retrace handler counts one field per message, so a fields_per_message above 1 makes the frame
// pacing count messages instead of fields.
void bind_events(uint8_t* rdram, trelic_context* ctx, uint32_t queue, uint32_t fields_per_message) {
    os::set_event_message(rdram, ctx, event_sp, queue, sp_done_message);
    os::set_event_message(rdram, ctx, event_dp, queue, dp_done_message);
    os::set_event_message(rdram, ctx, event_prenmi, queue, prenmi_message);
    kit::GuestCall(rdram, ctx).word(queue).word(retrace_message).word(fields_per_message).call(osViSetEvent_trelic);
}

} // namespace
} // namespace scheduler_setup_cpp

} // namespace game::main_segment

namespace scheduler_setup_cpp {

using namespace game::main_segment;
using namespace game::main_segment::scheduler_setup_cpp;
using namespace game::main_segment::scheduler;

TRELIC_FUNC void qzSchedInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    os::create_message_queue(rdram, ctx, graphics_queue, graphics_queue_messages, graphics_queue_slots);
    const uint32_t mode_index = vi_mode_for_tv_type(guest_word(rdram, tv_type));
    guest_word(rdram, record_pointer) = record_address;
    game::kit::GuestCall(rdram, ctx)
        .word(record_address)
        .word(stack_top)
        .signed_word(thread_priority)
        .word(mode_index)
        .word(1) // one field per retrace message
        .call(osCreateScheduler);
}

// Takes the record, stack, priority, VI mode index and fields per message. State, record and
// queues are made ready first, then the events are bound, and the thread that serves them is
// started after that.
TRELIC_FUNC void osCreateScheduler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t sc = args.word(0);
    const uint32_t stack = args.word(1);
    const int32_t priority = args.signed_word(2);
    // Both are bytes on the console.
    const uint32_t mode_index = args.word(3) & 0xFFu;
    const uint32_t fields_per_message = args.word(4) & 0xFFu;

    // Has to be set before any handler runs, since current_record() and interrupt_queue() read the
    // record's address from this word.
    guest_word(rdram, record_pointer) = sc;
    reset_globals(rdram);
    initialise_record(game::kit::GuestRecord(rdram, sc));
    // Both queues must exist before bind_events, which directs event messages into interruptQ.
    os::create_message_queue(rdram, ctx, sc + record::interruptQ, sc + record::interruptMessages, queue_slots);
    os::create_message_queue(rdram, ctx, sc + record::cmdQ, sc + record::cmdMessages, queue_slots);
    set_up_video(rdram, ctx, mode_index);
    bind_events(rdram, ctx, sc + record::interruptQ, fields_per_message);

    // The thread receives the record's address as its argument.
    os::create_and_start_thread(rdram, ctx, sc + record::thread, thread_id, osScThread_address, sc, stack, priority);

    game::kit::GuestCall(rdram, ctx).signed_word(timer::event_log).call(qzTimerReset_address);
    call_engine(rdram, ctx, qzPerfNextFrame_address);
}

// The value is compared with the fields counted so far when a graphics task completes. With a
// divider of 2, a task done after 1 field gets 2 - 1 + 1 = 2 fields left and is swapped in at the
// next retrace; one done after 2 fields is late and is swapped in at once.
TRELIC_FUNC void qzSetFrameDivider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    guest_word(rdram, frameDivider) = game::kit::Arguments(rdram, ctx).word(0);
}

// Non-zero suppresses only the swap: frames are still counted down and done messages still sent. A
// frame whose swap was skipped is not shown when the hold is released.
TRELIC_FUNC void qzSchedHoldSwap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    guest_word(rdram, hold_swap) = game::kit::Arguments(rdram, ctx).word(0);
}

TRELIC_FUNC void qzSchedReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t queue = interrupt_queue(rdram);
    // Receives until -1 reports an empty queue. The receive must not block, or the loop would wait
    // on the empty queue instead of ending. Waiting retrace and pre-NMI messages are dropped along
    // with the done messages.
    while (static_cast<int32_t>(game::kit::GuestCall(rdram, ctx)
                                    .word(queue)
                                    .word(0) // the messages are dropped
                                    .signed_word(pallix::OS_MESG_NOBLOCK)
                                    .call(osRecvMesg_trelic)
                                    .v0) != -1) {
    }
    guest_word(rdram, audioTask) = 0;
    guest_word(rdram, gfxSlot) = 0;
    guest_word(rdram, gfxSlot + 4) = 0;
    // With both busy bytes at 0, an SP or DP done that arrives later is ignored by its handler.
    for (const uint32_t cell : {rspBusy, rdpBusy, yieldRequested, gfxYielded, rspFields, rdpFields}) {
        guest_put_u8(rdram, cell, 0);
    }
}

} // namespace scheduler_setup_cpp
