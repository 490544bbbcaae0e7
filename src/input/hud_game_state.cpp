/*
 * Holds three separate atomics that setters overwrite and getters read without a lock; relaxed
 * order keeps each value whole but does not tie them together, so a reader may see a new racing
 * flag beside an old game state.
 */
#include "input/hud_game_state.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/switches.h"

#include "platform/log.h"

namespace qev {

namespace {

std::atomic<bool> racing_flag{false};
std::atomic<int32_t> game_state{0};
std::atomic<bool> paused_flag{false};

bool hud_trace_enabled() {
    // Read once, at first use, then kept.
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_HUD_TRACE>();
    return enabled;
}

} // namespace

void hud_set_racing(bool racing) {
    // The exchange returns the old value in the same step, so repeated equal calls log nothing.
    const bool previous = racing_flag.exchange(racing, std::memory_order_relaxed);
    if (previous != racing && hud_trace_enabled()) {
        platform::log_line(platform::LogChannel::hud, "racing=%d", racing ? 1 : 0);
    }
}

void hud_set_game_state(int32_t state) { game_state.store(state, std::memory_order_relaxed); }

void hud_set_paused(bool paused) { paused_flag.store(paused, std::memory_order_relaxed); }

bool hud_is_racing() { return racing_flag.load(std::memory_order_relaxed); }

int32_t hud_game_state() { return game_state.load(std::memory_order_relaxed); }

bool hud_is_paused() { return paused_flag.load(std::memory_order_relaxed); }

} // namespace qev
