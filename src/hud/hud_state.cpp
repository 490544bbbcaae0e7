/*
 * Keeps three independent process-wide atomics that the setters overwrite and the getters read
 * with relaxed ordering, so a reader gets no consistent snapshot across them and must not infer
 * that other data is ready from their values. Each trace switch is evaluated once, on first use,
 * and keeps that answer for the life of the process.
 */
#include "qev/hud/hud_state.h"

#include <atomic>

#include "platform/log.h"
#include "platform/switches.h"

namespace qev {

namespace {

std::atomic<bool> racing_flag{false};
std::atomic<int32_t> game_state{0};
std::atomic<bool> paused_flag{false};
std::atomic<int32_t> last_traced_racing{-1}; // none traced yet

} // namespace

bool hud_trace_on() {
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_HUD_TRACE>();
    return enabled;
}

bool hud_trace_verbose() {
    static const bool verbose = [] {
        const char* text = platform::switches::raw_text(platform::switches::Switch::QEV_HUD_TRACE);
        return hud_trace_on() && text != nullptr && text[0] == '2';
    }();
    return verbose;
}

void hud_set_racing(int32_t racing) {
    const bool value = racing != 0;
    // The trace test comes first, so with tracing off the exchange never runs. Because the last
    // traced value starts at -1, calls with 0, 0 and 5 print racing=0, nothing, then racing=1.
    if (hud_trace_on() && last_traced_racing.exchange(value ? 1 : 0, std::memory_order_relaxed) != (value ? 1 : 0)) {
        platform::log_line(platform::LogChannel::hud, "racing=%d", value ? 1 : 0);
    }
    racing_flag.store(value, std::memory_order_relaxed);
}

void hud_set_game_state(int32_t state) { game_state.store(state, std::memory_order_relaxed); }

void hud_set_paused(int32_t paused) { paused_flag.store(paused != 0, std::memory_order_relaxed); }

bool hud_is_racing() { return racing_flag.load(std::memory_order_relaxed); }

int32_t hud_game_state() { return game_state.load(std::memory_order_relaxed); }

bool hud_is_paused() { return paused_flag.load(std::memory_order_relaxed); }

} // namespace qev
