#pragma once
// Calls the main segment makes into the console library's entry points for its
// queues, events and threads, with the arguments in guest registers as the game
// passes them.
#include <cstdint>

#include "trelic/abi.h"

namespace game::main_segment::os {

/// osCreateMesgQueue: `slots` message words at `messages`.
void create_message_queue(uint8_t* rdram, trelic_context* ctx, uint32_t queue, uint32_t messages, int32_t slots);

/// osSetEventMesg: the console event `event` posts `message` to `queue`.
void set_event_message(uint8_t* rdram, trelic_context* ctx, uint32_t event, uint32_t queue, uint32_t message);

/// osCreateThread, then osStartThread on the same record.
void create_and_start_thread(uint8_t* rdram, trelic_context* ctx, uint32_t thread, int32_t id, uint32_t entry,
                             uint32_t argument, uint32_t stack_top, int32_t priority);

} // namespace game::main_segment::os
