// The fault watcher. Its priority puts it ahead of every other game thread, so a
// faulted thread is stopped and reported before anything else runs on.
#include "game/main_segment/fault_thread.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/console_library_calls.h"
#include "game/main_segment/game_globals.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"
#include "qev/translated_function.h"

namespace fault_thread_cpp {

using game::kit::guest_word;

using namespace game::main_segment;

TRELIC_FUNC void qzGetFaultedThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, game::kit::GuestRecord(rdram, fault::faulted_thread).u32(0));
}

TRELIC_FUNC void qzFaultThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    os::create_message_queue(rdram, ctx, fault::queue, fault::queue_messages, fault::queue_slots);
    os::set_event_message(rdram, ctx, fault::event, fault::queue, fault::event_message);

    for (;;) {
        game::kit::GuestCall(rdram, ctx)
            .word(fault::queue)
            .word(0)
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osRecvMesg_trelic);
        const uint32_t faulted = game::kit::GuestCall(rdram, ctx).call(qzGetFaultedThread).v0;
        // MENDED: a notification without a faulted thread does nothing; its record at address 0 would fault the host.
        if (faulted == 0) {
            continue;
        }
        const pallix::OSThread* thread = pallix::thread_record(rdram, faulted);
        if (thread->state != fault::state_stopped) {
            game::kit::GuestCall(rdram, ctx).word(faulted).call(osStopThread_trelic);
        }
        guest_word(rdram, qzFaultPending) = 1;
        guest_word(rdram, qzFaultThreadId) = static_cast<uint32_t>(thread->id);
    }
}

} // namespace fault_thread_cpp
