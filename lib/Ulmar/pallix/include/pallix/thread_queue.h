#pragma once
// Thread queues: chains of OSThread records through their next field, highest
// priority first. Only the thread holding the processor touches them. Everything
// but removal is inline: these run on every hand-over between guest threads.
#include <cstdint>

#include "pallix/cache_hints.h"
#include "pallix/threads.h"
#include "trelic/abi.h"

namespace pallix {

/// Queue id of the run queue, whose head word is kept on the host side. Any other
/// non-zero id is the guest address of a head word in emulated RAM.
constexpr uint32_t run_queue = 0xFFFFFFFFu;

namespace detail {

// Head of the run queue. Only the host thread holding the processor touches it; the
// running semaphores order those accesses between host threads. It has a cache line
// of its own, so no other variable's writes pull it away from the holder.
struct alignas(64) RunQueueHead {
    uint32_t first = 0;
};
inline RunQueueHead run_queue_head;

inline uint32_t& queue_head(uint8_t* rdram, uint32_t queue) {
    if (queue == run_queue) {
        return run_queue_head.first;
    }
    return trelic::mem_wu(rdram, queue);
}

} // namespace detail

/// Links `t` after every thread of strictly higher priority, so it goes ahead of
/// threads of its own priority.
inline void thread_queue_insert(uint8_t* rdram, uint32_t queue, uint32_t t) {
    OSThread* thread = thread_record(rdram, t);
    prefetch_for_write(thread);
    uint32_t* link = &detail::queue_head(rdram, queue);
    while (*link != 0 && thread_record(rdram, *link)->priority > thread->priority) {
        link = &thread_record(rdram, *link)->next;
    }
    thread->next = *link;
    thread->queue = queue;
    *link = t;
}

/// Unlinks the head; the caller has checked that the queue is not empty.
inline uint32_t thread_queue_pop(uint8_t* rdram, uint32_t queue) {
    uint32_t& head = detail::queue_head(rdram, queue);
    const uint32_t t = head;
    OSThread* thread = thread_record(rdram, t);
    prefetch_for_write(thread);
    head = thread->next;
    thread->queue = 0;
    return t;
}

/// Unlinks `t` from wherever it stands; false when it is not there (or for queue 0).
bool thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t t);

inline bool thread_queue_empty(uint8_t* rdram, uint32_t queue) {
    return detail::queue_head(rdram, queue) == 0;
}

inline uint32_t thread_queue_peek(uint8_t* rdram, uint32_t queue) {
    return detail::queue_head(rdram, queue);
}

} // namespace pallix
