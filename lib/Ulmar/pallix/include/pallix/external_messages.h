#pragma once
// Messages posted by host threads (VI, SP task, Gfx, timer, PI and SI completions)
// for delivery into guest message queues by the running game thread.
#include <atomic>
#include <cstdint>

namespace pallix {

struct QueuedMessage {
    uint32_t mq;   // guest address of the target OSMesgQueue
    uint32_t msg;
    bool jam;      // insert at the front instead of the back
    bool requeue;  // post again instead of dropping when the queue is full
};

enum class ExternalMessageKind : uint32_t { Timer = 0, SP = 1, SI = 2, AI = 3, VI = 4, PI = 5, DP = 6 };

/// Sets the per-kind requeue bits (bit k for kind k).
void set_message_requeue_flags(uint32_t flags);
uint32_t get_message_requeue_flags();

/// Posts {mq, msg, jam, requeue bit of `kind`}; a message for queue 0 is not posted.
void send_external_message(uint32_t mq, uint32_t msg, bool jam, ExternalMessageKind kind);
/// Posts with an explicit requeue flag.
void post_external_message(uint32_t mq, uint32_t msg, bool jam, bool requeue);

namespace detail {
// Messages posted and not yet taken. Every message operation of a game thread reads
// it, posts are rare: on a line of its own it stays in every reader's cache.
struct alignas(64) PostedMessageCount {
    std::atomic<int32_t> value{0};
};
inline constinit PostedMessageCount posted_message_count;
} // namespace detail

/// Whether a posted message is waiting (a snapshot: one may arrive right after). A
/// load inline: nearly every call finds nothing.
inline bool external_message_waiting() {
    return detail::posted_message_count.value.load(std::memory_order_relaxed) > 0;
}
/// Takes one posted message without waiting; false when none is there.
bool try_take_external_message(QueuedMessage& out);
/// Takes one posted message, waiting at most `timeout_us` microseconds (negative: no limit).
bool take_external_message(QueuedMessage& out, int64_t timeout_us);

} // namespace pallix
