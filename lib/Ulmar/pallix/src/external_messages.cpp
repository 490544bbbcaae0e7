#include "pallix/external_messages.h"

#include <atomic>

#include <concurrentqueue.h>
#include <lightweightsemaphore.h>

namespace pallix {

namespace {

constexpr size_t external_queue_capacity = 192;
constexpr int semaphore_spins = 10000;

struct ExternalQueue {
    moodycamel::ConcurrentQueue<QueuedMessage> messages{external_queue_capacity};
    // Counts messages posted and not yet taken, so consumers can block on it.
    moodycamel::LightweightSemaphore posted{0, semaphore_spins};
};

ExternalQueue& external_queue() {
    // Never destroyed: the timer thread and guest threads are not joined and may
    // still post while the process ends.
    static ExternalQueue* queue = new ExternalQueue();
    return *queue;
}

std::atomic<uint32_t> requeue_flags{0};

QueuedMessage dequeue_counted(ExternalQueue& queue) {
    // The semaphore was taken, so an item is in the queue; it may take a moment
    // to become visible across producers' sub-queues.
    QueuedMessage message{};
    while (!queue.messages.try_dequeue(message)) {
    }
    return message;
}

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
    ExternalQueue& queue = external_queue();
    queue.messages.enqueue(QueuedMessage{mq, msg, jam, requeue});
    queue.posted.signal();
}

bool try_take_external_message(QueuedMessage& out) {
    ExternalQueue& queue = external_queue();
    if (!queue.posted.tryWait()) {
        return false;
    }
    out = dequeue_counted(queue);
    return true;
}

bool take_external_message(QueuedMessage& out, int64_t timeout_us) {
    ExternalQueue& queue = external_queue();
    const bool available = timeout_us < 0 ? queue.posted.wait() : queue.posted.wait(timeout_us);
    if (!available) {
        return false;
    }
    out = dequeue_counted(queue);
    return true;
}

} // namespace pallix
