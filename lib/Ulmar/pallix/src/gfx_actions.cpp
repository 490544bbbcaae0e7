#include "pallix/gfx.h"

#include <atomic>

#include "pallix/counted_queue.h"

namespace pallix {

namespace {

constexpr size_t gfx_queue_capacity = 192;
CountedQueue<GfxAction>& gfx_queue() {
    // Never destroyed: producers (VI thread, guest threads) may still post while the process ends.
    static auto* queue = new CountedQueue<GfxAction>(gfx_queue_capacity);
    return *queue;
}

std::atomic<bool> screen_update_waiting{false};

} // namespace

void post_gfx_action(const GfxAction& action) {
    gfx_queue().push(action);
}

bool take_gfx_action(GfxAction& out, int64_t timeout_us) {
    return gfx_queue().pop(out, timeout_us);
}

bool claim_screen_update() {
    return !screen_update_waiting.exchange(true);
}

void screen_update_taken() {
    screen_update_waiting.store(false);
}

} // namespace pallix
