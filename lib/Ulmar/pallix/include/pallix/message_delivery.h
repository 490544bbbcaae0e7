#pragma once
// Delivery of host-posted messages into guest queues, done only by the game
// thread holding the processor.
#include <cstdint>

#include "pallix/external_messages.h"

namespace pallix {

namespace detail {
/// Delivers every message already posted, without waiting.
void drain_external_messages(uint8_t* rdram);
} // namespace detail

/// Delivers every message already posted, without waiting. Messages that find their
/// queue full and may be requeued are posted again after the drain. Every message
/// operation of a game thread comes here and nearly always finds nothing: the test
/// is inline and free of the drain's set-up.
inline void dequeue_external_messages(uint8_t* rdram) {
    if (external_message_waiting()) [[unlikely]] {
        detail::drain_external_messages(rdram);
    }
}
/// Waits for one message and delivers it.
void wait_for_external_message(uint8_t* rdram);
/// Waits at most `milliseconds` for one message and delivers it.
void wait_for_external_message_timed(uint8_t* rdram, uint32_t milliseconds);

} // namespace pallix
