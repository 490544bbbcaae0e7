#include "pallix/message_delivery.h"

#include <vector>

#include "pallix/external_messages.h"
#include "pallix/message_queue.h"

namespace pallix {

namespace {

// Puts a host message into its guest queue without blocking. A receiver it wakes
// only joins the run queue: it runs at the next check or hand-over.
// Returns false when the queue is full and the message should be posted again.
bool deliver(uint8_t* rdram, const QueuedMessage& message) {
    if (mesg_queue_insert(rdram, message.mq, message.msg, message.jam, false)) {
        return true;
    }
    return !message.requeue;
}

void post_again(const QueuedMessage& message) {
    post_external_message(message.mq, message.msg, message.jam, message.requeue);
}

} // namespace

void detail::drain_external_messages(uint8_t* rdram) {
    // Held back until the drain ends, so that one drain never takes them twice.
    std::vector<QueuedMessage> requeued;
    QueuedMessage message;
    while (try_take_external_message(message)) {
        if (!deliver(rdram, message)) {
            requeued.push_back(message);
        }
    }
    for (const QueuedMessage& held : requeued) {
        post_again(held);
    }
}

void wait_for_external_message(uint8_t* rdram) {
    QueuedMessage message;
    if (take_external_message(message, -1) && !deliver(rdram, message)) {
        post_again(message);
    }
}

void wait_for_external_message_timed(uint8_t* rdram, uint32_t milliseconds) {
    QueuedMessage message;
    if (take_external_message(message, static_cast<int64_t>(milliseconds) * 1000) && !deliver(rdram, message)) {
        post_again(message);
    }
}

} // namespace pallix
