#include "pallix/external_messages.h"

#include <atomic>

#include "pallix/counted_queue.h"

namespace pallix {

namespace {

constexpr size_t external_queue_capacity = 192;

CountedQueue<QueuedMessage>& external_queue() {
    // Never destroyed: the timer thread and guest threads are not joined and may
    // still post while the process ends.
    static auto* queue = new CountedQueue<QueuedMessage>(external_queue_capacity);
    return *queue;
}

std::atomic<uint32_t> requeue_flags{0};

} // namespace

void set_message_requeue_flags(uint32_t flags) {
    requeue_flags.store(flags);
}

uint32_t get_message_requeue_flags() {
    return requeue_flags.load();
}

void send_external_message(uint32_t mq, uint32_t msg, bool jam, ExternalMessageKind kind) {
    const bool requeue = (requeue_flags.load() >> static_cast<uint32_t>(kind)) & 1u;
    post_external_message(mq, msg, jam, requeue);
}

void post_external_message(uint32_t mq, uint32_t msg, bool jam, bool requeue) {
    // Queue 0 is an event slot the game never set: there is nobody to receive it.
    if (mq == 0) {
        return;
    }
    // Counted first, so that the count never falls below the messages one can take.
    detail::posted_message_count.value.fetch_add(1, std::memory_order_relaxed);
    external_queue().push(QueuedMessage{mq, msg, jam, requeue});
}

bool try_take_external_message(QueuedMessage& out) {
    if (!external_queue().try_pop(out)) {
        return false;
    }
    detail::posted_message_count.value.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

bool take_external_message(QueuedMessage& out, int64_t timeout_us) {
    if (!external_queue().pop(out, timeout_us)) {
        return false;
    }
    detail::posted_message_count.value.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

} // namespace pallix
