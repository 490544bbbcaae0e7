// The controller set-up. The pattern byte doubles as the "already done" flag: with
// no controller at all it stays 0, and a later call sets up again.
#include "game/main_segment/controller_setup.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/console_library_calls.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/timers.h"
#include "qev/translated_function.h"

namespace game::main_segment {

namespace {

constexpr uint32_t message_queue_bytes = sizeof(pallix::OSMesgQueue);
constexpr uint32_t timer_bytes = 32;

/// Lets the controllers settle: a one-shot timer on a queue of the caller's stack,
/// waited for before the frame goes away.
void wait_for_controllers(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestStackFrame frame(ctx, timer_bytes + message_queue_bytes + 4 * controller_setup::settle_queue_slots);
    const uint32_t timer = frame.reserve(timer_bytes, 8);
    const uint32_t queue = frame.reserve(message_queue_bytes);
    const uint32_t messages = frame.reserve(4 * controller_setup::settle_queue_slots);

    os::create_message_queue(rdram, ctx, queue, messages, controller_setup::settle_queue_slots);
    kit::GuestCall(rdram, ctx)
        .word(timer)
        .doubleword(controller_setup::settle_counts)
        .doubleword(0)
        .word(queue)
        .word(0)
        .call(osSetTimer_trelic);
    kit::GuestCall(rdram, ctx).word(queue).word(0).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
}

} // namespace

} // namespace game::main_segment

namespace controller_setup_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzContInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue_out = args.word(0);
    const uint32_t status_out = args.word(1);

    game::kit::GuestRecord(rdram, status_out).set_u32(0, controller_setup::status_array);
    const game::kit::GuestRecord pattern(rdram, controller_setup::bit_pattern);
    // QUIRK: the pattern byte is the "done" flag, so with no controller every call runs the set-up again.
    if (pattern.u8(0) == 0) {
        wait_for_controllers(rdram, ctx);
        os::create_message_queue(rdram, ctx, controller_setup::si_queue, controller_setup::si_queue_messages,
                                 controller_setup::si_queue_slots);
        os::set_event_message(rdram, ctx, controller_setup::si_event, controller_setup::si_queue,
                              controller_setup::si_event_message);
        game::kit::GuestCall(rdram, ctx)
            .word(controller_setup::si_queue)
            .word(controller_setup::bit_pattern)
            .word(controller_setup::status_array)
            .call(osContInit_trelic);
    }
    game::kit::GuestRecord(rdram, queue_out).set_u32(0, controller_setup::si_queue);
    game::kit::return_unsigned(ctx, pattern.u8(0));
}

} // namespace controller_setup_cpp
