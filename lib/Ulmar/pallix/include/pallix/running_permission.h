#pragma once
// A guest thread's permission to run: a counting grant that whoever hands the
// processor to the thread gives, and that the thread alone waits for. A light
// semaphore: the waiter spins before it sleeps in the operating system, and the
// taking write leaves the line in the waiter's cache, where the next grant finds it.
#include <atomic>
#include <cstdint>

#include "pallix/counted_queue.h"

namespace pallix {

class alignas(64) RunningPermission {
public:
    /// Gives one grant. Any thread may call it.
    void grant() { semaphore_.signal(); }

    /// Takes one grant, waiting for it; only the permission's own thread calls it.
    void wait() { semaphore_.wait(); }

    /// Guest addresses of records the granting thread has just written and the
    /// waiter usually reads next (0: no note). They share the grant's cache line,
    /// so they arrive with the grant.
    std::atomic<uint32_t> notes[3]{};

private:
    moodycamel::LightweightSemaphore semaphore_{0, light_semaphore_spins};
};
static_assert(sizeof(RunningPermission) == 64, "the notes travel on the grant's own cache line");

} // namespace pallix
