// Steps shared by the scheduler's handlers.
#include "game/main_segment/scheduler_state.h"

#include "game/kit/guest_call.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"

using game::kit::guest_word;

namespace game::main_segment::scheduler {

// The routine is called through its guest address with the list first and the event value second.
void log_event(uint8_t* rdram, trelic_context* ctx, uint32_t list, uint32_t value) {
    kit::GuestCall(rdram, ctx).word(list).word(value).call(qzPerfLogEvent_address);
}

// Lets qzSchedForceDone report completion as a message, so the usual SP and DP done handling runs
// when the queue is read, not inside the caller.
void post_to_interrupt_queue(uint8_t* rdram, trelic_context* ctx, uint32_t message) {
    // Never blocks: the scheduler thread is the queue's only reader.
    kit::GuestCall(rdram, ctx)
        .word(interrupt_queue(rdram))
        .word(message)
        .signed_word(pallix::OS_MESG_NOBLOCK)
        .call(osSendMesg_trelic);
}

// Queue and message both come from the task record. A full owner's queue holds up the calling
// handler, unlike the retrace messages to clients, which are dropped.
void send_done_message(uint8_t* rdram, trelic_context* ctx, uint32_t task_record) {
    kit::GuestCall(rdram, ctx)
        .word(guest_word(rdram, task_record + task::msgQ))
        .word(guest_word(rdram, task_record + task::msg))
        .signed_word(pallix::OS_MESG_BLOCK)
        .call(osSendMesg_trelic);
}

void swap_buffer(uint8_t* rdram, trelic_context* ctx, uint32_t framebuffer) {
    kit::GuestCall(rdram, ctx).word(framebuffer).call(osViSwapBuffer_trelic);
}

// The OSTask sits 0x10 bytes into the task record. It must be loaded before the start call sets
// the RSP running.
void start_rsp_task(uint8_t* rdram, trelic_context* ctx, uint32_t task_record) {
    const uint32_t rsp_task = task_record + task::list;
    kit::GuestCall(rdram, ctx).word(rsp_task).call(osSpTaskLoad_trelic);
    kit::GuestCall(rdram, ctx).word(rsp_task).call(osSpTaskStartGo_trelic);
}

// Any result the routine returns is discarded.
void call_engine(uint8_t* rdram, trelic_context* ctx, uint32_t guest_address) {
    kit::GuestCall(rdram, ctx).call(guest_address);
}

} // namespace game::main_segment::scheduler
