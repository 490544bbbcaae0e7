#pragma once
// The controllers as the boot leaves them, for tests that run CONT without the main
// segment's own set-up: the SI queue made and bound to the SI event and the controllers
// initialised once; and the main segment's controller set-up standing in at its guest
// address, as it answers after the boot's first call (without its settling wait: nothing
// in a test runs the timer).
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/controller_setup.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"

namespace controller_boot {

/// The SI queue made and bound to the SI event, then `osContInit` run on it once.
inline void set_up_si(uint8_t* rdram, trelic_context* ctx) {
    namespace setup = game::main_segment::controller_setup;
    pallix::create_message_queue(rdram, setup::si_queue, setup::si_queue_messages, setup::si_queue_slots);
    pallix::set_event_message(rdram, pallix::event_si, setup::si_queue, setup::si_event_message);
    game::kit::GuestCall(rdram, ctx)
        .word(setup::si_queue)
        .word(setup::bit_pattern)
        .word(setup::status_array)
        .call(osContInit_trelic);
}

/// The main segment's controller set-up: the SI set up, the queue and the status array
/// written to the caller's two words, the bit pattern of the controllers found answered.
inline void controller_setup_stand_in(uint8_t* rdram, trelic_context* ctx) {
    namespace setup = game::main_segment::controller_setup;
    const game::kit::Arguments args(rdram, ctx);
    set_up_si(rdram, ctx);
    game::kit::guest_word(rdram, args.word(0)) = setup::si_queue;
    game::kit::guest_word(rdram, args.word(1)) = setup::status_array;
    game::kit::return_unsigned(ctx, game::kit::guest_u8(rdram, setup::bit_pattern));
}

} // namespace controller_boot
