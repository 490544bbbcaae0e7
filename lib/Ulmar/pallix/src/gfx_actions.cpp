#include "pallix/gfx.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace pallix {

namespace {

/// The Gfx queue keeps one order across its producers: a graphics task posted after a
/// screen update is drawn after it, and no producer's actions wait behind another's
/// however many that one posts. (A queue that serves its busiest producer first leaves
/// the one screen update the VI thread keeps queued behind the game's tasks.) Producers
/// hold the lock only to append.
class GfxQueue {
public:
    void push(const GfxAction& action) {
        {
            std::lock_guard lock(mutex_);
            actions_.push_back(action);
        }
        posted_.notify_one();
    }

    bool pop(GfxAction& out, int64_t timeout_us) {
        std::unique_lock lock(mutex_);
        const auto ready = [this] { return !actions_.empty(); };
        if (timeout_us < 0) {
            posted_.wait(lock, ready);
        } else if (!posted_.wait_for(lock, std::chrono::microseconds(timeout_us), ready)) {
            return false;
        }
        out = actions_.front();
        actions_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<GfxAction> actions_;
};

GfxQueue& gfx_queue() {
    // Never destroyed: producers (VI thread, guest threads) may still post while the process ends.
    static auto* queue = new GfxQueue();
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
