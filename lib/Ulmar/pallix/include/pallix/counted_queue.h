#pragma once
// A lock-free multi-producer queue paired with a light semaphore that counts its
// entries, so a consumer can poll, block, or wait with a time-out. Every hand-off
// between host threads of the runtime goes through one of these.
#include <cassert>
#include <cstddef>
#include <cstdint>

#include <concurrentqueue.h>
#include <lightweightsemaphore.h>

namespace pallix {

/// Polls of a light semaphore before it blocks, so quick hand-offs stay out of the OS.
constexpr int light_semaphore_spins = 10000;

template <typename T>
class CountedQueue {
public:
    explicit CountedQueue(size_t capacity = 32) : items_(capacity) {}

    void push(const T& item) {
        items_.enqueue(item);
        count_.signal();
    }

    /// Whether an entry is counted, without taking it: a single load, for polling
    /// callers that usually find nothing.
    bool has_entries() const { return count_.availableApprox() > 0; }

    /// Takes one entry if one is there.
    bool try_pop(T& out) {
        if (!count_.tryWait()) {
            return false;
        }
        take_counted(out);
        return true;
    }

    /// Takes one entry, waiting at most `timeout_us` microseconds (negative: no limit).
    bool pop(T& out, int64_t timeout_us = -1) {
        const bool available = timeout_us < 0 ? count_.wait() : count_.wait(timeout_us);
        if (!available) {
            return false;
        }
        take_counted(out);
        return true;
    }

private:
    void take_counted(T& out) {
        // The count was taken, so an entry is queued; it may take a moment to become
        // visible across the producers' sub-queues.
        while (!items_.try_dequeue(out)) {
        }
    }

    moodycamel::ConcurrentQueue<T> items_;
    moodycamel::LightweightSemaphore count_{0, light_semaphore_spins};
};

} // namespace pallix
