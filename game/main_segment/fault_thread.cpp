// The fault watcher. Its priority puts it ahead of every other game thread, so a
// faulted thread is stopped and reported before anything else runs on.
#include "main_segment/fault_thread.h"

#include "kit/guest_arguments.h"
#include "kit/guest_call.h"
#include "kit/guest_record.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "translated_function.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& fault_thread_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {fault::thread_entry, qzFaultThread},
        {0x800070C0u, qzGetFaultedThread},
    };
    return functions;
}

} // namespace game::main_segment

using namespace game::main_segment;

TRELIC_FUNC void qzGetFaultedThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, game::kit::GuestRecord(rdram, fault::faulted_thread).u32(0));
}

TRELIC_FUNC void qzFaultThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx)
        .word(fault::queue)
        .word(fault::queue_messages)
        .signed_word(fault::queue_slots)
        .call(osCreateMesgQueue_trelic);
    game::kit::GuestCall(rdram, ctx)
        .word(fault::event)
        .word(fault::queue)
        .word(fault::event_message)
        .call(osSetEventMesg_trelic);

    for (;;) {
        game::kit::GuestCall(rdram, ctx)
            .word(fault::queue)
            .word(0)
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osRecvMesg_trelic);
        const uint32_t faulted = game::kit::GuestCall(rdram, ctx).call(qzGetFaultedThread).v0;
        // A notification without a faulted thread has nothing to stop or report; reading
        // a record at address 0 would fault the host.
        if (faulted == 0) {
            continue;
        }
        const game::kit::GuestRecord thread(rdram, faulted);
        if (thread.u16(fault::thread_state) != fault::state_stopped) {
            game::kit::GuestCall(rdram, ctx).word(faulted).call(osStopThread_trelic);
        }
        game::kit::GuestRecord(rdram, fault::pending).set_u32(0, 1);
        game::kit::GuestRecord(rdram, fault::thread_id).set_s32(0, thread.s32(fault::thread_id_field));
    }
}
