#include "pallix/gfx.h"

#include <concurrentqueue.h>
#include <lightweightsemaphore.h>

namespace pallix {

namespace {

constexpr size_t gfx_queue_capacity = 192;
constexpr int semaphore_spins = 10000;

struct GfxQueue {
    moodycamel::ConcurrentQueue<GfxAction> actions{gfx_queue_capacity};
    // Counts actions posted and not yet taken, so the Gfx thread can wait on it.
    moodycamel::LightweightSemaphore posted{0, semaphore_spins};
};

GfxQueue& gfx_queue() {
    // Never destroyed: producers (VI thread, guest threads) may still post while the process ends.
    static GfxQueue* queue = new GfxQueue();
    return *queue;
}

} // namespace

void post_gfx_action(const GfxAction& action) {
    GfxQueue& queue = gfx_queue();
    queue.actions.enqueue(action);
    queue.posted.signal();
}

bool take_gfx_action(GfxAction& out, int64_t timeout_us) {
    GfxQueue& queue = gfx_queue();
    if (!queue.posted.wait(timeout_us)) {
        return false;
    }
    // The count was taken, so an action is there; it may take a moment to become
    // visible across the producers' sub-queues.
    while (!queue.actions.try_dequeue(out)) {
    }
    return true;
}

} // namespace pallix
