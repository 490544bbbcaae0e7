/*
 * Forwards queue, event and thread set-up to the console library's guest entry points, handing
 * over the arguments in the order the library expects. Nothing is returned, so callers learn of no
 * result.
 */
#include "game/main_segment/console_library_calls.h"

#include "game/kit/guest_call.h"
#include "pallix/libultra_entry_points.h"

namespace game::main_segment::os {

void create_message_queue(uint8_t* rdram, trelic_context* ctx, uint32_t queue, uint32_t messages, int32_t slots) {
    kit::GuestCall(rdram, ctx).word(queue).word(messages).signed_word(slots).call(osCreateMesgQueue_trelic);
}

void set_event_message(uint8_t* rdram, trelic_context* ctx, uint32_t event, uint32_t queue, uint32_t message) {
    kit::GuestCall(rdram, ctx).word(event).word(queue).word(message).call(osSetEventMesg_trelic);
}

void create_and_start_thread(uint8_t* rdram, trelic_context* ctx, uint32_t thread, int32_t id, uint32_t entry,
                             uint32_t argument, uint32_t stack_top, int32_t priority) {
    // The thread record must be filled in by this call before the start call below can use it; the
    // two share nothing but its address.
    kit::GuestCall(rdram, ctx)
        .word(thread)
        .signed_word(id)
        .word(entry)
        .word(argument)
        .word(stack_top)
        .signed_word(priority)
        .call(osCreateThread_trelic);
    kit::GuestCall(rdram, ctx).word(thread).call(osStartThread_trelic);
}

} // namespace game::main_segment::os
