#pragma once
// Delivery of host-posted messages into guest queues, done only by the game
// thread holding the processor.
#include <cstdint>

namespace pallix {

/// Delivers every message already posted, without waiting. Messages that find their
/// queue full and may be requeued are posted again after the drain.
void dequeue_external_messages(uint8_t* rdram);
/// Waits for one message and delivers it.
void wait_for_external_message(uint8_t* rdram);
/// Waits at most `milliseconds` for one message and delivers it.
void wait_for_external_message_timed(uint8_t* rdram, uint32_t milliseconds);

} // namespace pallix
