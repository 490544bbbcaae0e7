// The scheduler thread: waits on the interrupt queue and hands each message to its
// handler. It runs at priority 127, above every game thread but the fault watcher,
// so each message is handled as soon as it is delivered.
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/translated_function.h"

namespace scheduler_thread_cpp {

using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::scheduler;

TRELIC_FUNC void osScThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t received = frame.reserve(4);
    for (;;) {
        game::kit::GuestCall(rdram, ctx)
            .word(interrupt_queue(rdram))
            .word(received)
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osRecvMesg_trelic);
        switch (guest_word(rdram, received)) {
            case retrace_message: game::kit::GuestCall(rdram, ctx).call(osScHandleRetrace); break;
            case sp_done_message: game::kit::GuestCall(rdram, ctx).call(osScHandleSpDone); break;
            case dp_done_message: game::kit::GuestCall(rdram, ctx).call(osScHandleDpDone); break;
            case prenmi_message: game::kit::GuestCall(rdram, ctx).call(osScHandlePreNmi); break;
            default: break; // not one of ours
        }
    }
}

} // namespace scheduler_thread_cpp
