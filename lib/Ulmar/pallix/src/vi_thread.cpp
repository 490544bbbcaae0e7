#include "pallix/vi.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "pallix/event_threads.h"
#include "pallix/events.h"
#include "pallix/external_messages.h"
#include "pallix/gfx.h"
#include "pallix/thread_names.h"
#include "pallix/time.h"
#include "platform/clock.h"
#include "trelic/exit_flag.h"
#include "trelic/game_status.h"

namespace pallix {

namespace {

constexpr uint64_t retraces_per_second = 60;
// The runtime never changes the refresh rate.
constexpr uint64_t refresh_multiplier = 1;
// A target this far ahead means the clock jumped; tick at once instead of stalling.
constexpr int64_t max_wait_ns = 2'000'000'000;

// Number of the next tick since the time origin.
std::atomic<uint64_t> vi_tick_counter{0};

int64_t tick_target(uint64_t tick) {
    const uint64_t offset_us = tick * 1'000'000 / (retraces_per_second * refresh_multiplier);
    return get_start_time() + static_cast<int64_t>(offset_us) * 1000;
}

// Posts the idle display while no game runs, the screen update of this tick, and
// shows what the game set since the last tick. While the Gfx thread has not taken the
// last tick's update, this tick posts nothing: the next one carries the newer registers.
void update_display(IdleMode& next_idle_mode) {
    std::lock_guard lock(events_mutex());
    if (claim_screen_update()) {
        if (!trelic::is_game_started()) {
            set_idle_display_locked(next_idle_mode);
            next_idle_mode = next_idle_mode == IdleMode::B ? IdleMode::A : IdleMode::B;
            post_gfx_action(DummyWorkloadAction{idle_framebuffer});
        }
        // The registers computed at the previous tick.
        post_gfx_action(ScreenUpdateAction{vi_snapshot_locked()});
    }
    update_vi_state();
}

void post_retrace_messages(int32_t& retrace_countdown) {
    std::lock_guard lock(events_mutex());
    if (retrace_countdown == 1) {
        const ViState current = current_vi_state_locked();
        send_external_message(current.mq, current.msg, false, ExternalMessageKind::VI);
        retrace_countdown = current.retrace_count;
    } else {
        retrace_countdown--;
    }
    const EventSlot ai = event_slot_locked(event_ai);
    send_external_message(ai.mq, ai.msg, false, ExternalMessageKind::AI);
}

} // namespace

void wait_for_next_vi() {
    const uint64_t tick = vi_tick_counter.load();
    while (vi_tick_counter.load() == tick) {
        std::this_thread::yield();
    }
}

void vi_thread_func() {
    set_native_thread_name("VI Thread");
    set_native_thread_priority(ThreadPriority::Critical);
    if (trelic::is_exit_requested()) {
        return;
    }

    int32_t retrace_countdown = 1;
    IdleMode next_idle_mode = IdleMode::B;
    do {
        int64_t target = tick_target(vi_tick_counter.load());
        const int64_t now = platform::monotonic_ns();
        if (target < now || target - now >= max_wait_ns) {
            target = now;
        }
        sleep_until(target);

        // Anchored to the time origin: a late tick is not made up, the next one
        // falls on the next 1/60 s boundary.
        const uint64_t elapsed_ns = static_cast<uint64_t>(time_since_start());
        vi_tick_counter.store(retraces_per_second * refresh_multiplier * elapsed_ns / 1'000'000'000 + 1);

        update_display(next_idle_mode);

        if (trelic::is_game_started() && !vi_events_paused()) {
            post_retrace_messages(retrace_countdown);
        }

        if (vi_callback_t* on_vi_tick = get_vi_tick_callback()) {
            on_vi_tick();
        }
    } while (!trelic::is_exit_requested());
}

} // namespace pallix
