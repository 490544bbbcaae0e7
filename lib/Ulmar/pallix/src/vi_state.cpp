/*
 * Keeps two display records, one shown and one pending, and turns the pending one into video
 * registers once per tick. The game's calls change only the pending record, under the events
 * mutex. On a tick the VI thread first takes a snapshot of the registers built at the tick before,
 * then has update_vi_state build new ones, swap the records and copy the shown one back as the
 * next pending one. While no game runs, the same path shows built-in idle modes.
 */
#include "pallix/vi.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "pallix/events.h"
#include "pallix/interrupts.h"
#include "trelic/abi.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/switches.h"

namespace pallix {

namespace {

constexpr uint32_t idle_mode_with_origin(int word, uint32_t origin) {
    switch (word) {
        case vi_mode_word::type: return 0x02000000; // type 2 in the record's first byte
        case vi_mode_word::ctrl: return idle_control;
        case vi_mode_word::width: return 0x140;
        case vi_mode_word::burst: return 0x3E52239;
        case vi_mode_word::v_sync: return 0x20D;
        case vi_mode_word::h_sync: return 0xC15;
        case vi_mode_word::leap: return 0xC150C15;
        case vi_mode_word::h_start: return 0x6C02EC;
        case vi_mode_word::x_scale: return 0x200;
        case vi_mode_word::v_current: return 0;
        // Both fields alike.
        case vi_mode_word::origin: case vi_mode_word::origin + 5: return origin;
        case vi_mode_word::y_scale: case vi_mode_word::y_scale + 5: return 0x400;
        case vi_mode_word::v_start: case vi_mode_word::v_start + 5: return 0x2501FF;
        case vi_mode_word::v_burst: case vi_mode_word::v_burst + 5: return 0xE0204;
        case vi_mode_word::v_intr: case vi_mode_word::v_intr + 5: return 2;
        default: return 0;
    }
}

// Spreads the switch above over an array indexed by vi_mode_word, at compile time. An idle mode
// can then be read through the same word pointer as a mode record of the game's.
struct IdleModeTable {
    uint32_t words[vi_mode_word::count];
    constexpr explicit IdleModeTable(uint32_t origin) : words{} {
        for (int i = 0; i < vi_mode_word::count; i++) {
            words[i] = idle_mode_with_origin(i, origin);
        }
    }
};

constexpr IdleModeTable idle_mode_b{idle_mode_b_origin};
constexpr IdleModeTable idle_mode_a{idle_mode_a_origin};

// Guarded by the events mutex. The current record is what the VI thread shows; the
// other is pending, changed by the game's osVi* calls and shown from the next tick.
ViState vi_states[2] = {
    {nullptr, 0, 0, 0, 0, 0, 1},
    {nullptr, 0, 0, 0, 0, 0, 1},
};
int current_index = 0;
// Registers built by the last update_vi_state, all zero until a mode has been set. Guarded by the
// events mutex like the records.
ViRegs tick_regs{};

// Read by the renderer on the Gfx thread, which alone writes it.
ViRegs renderer_regs{};

// Atomic because it is set and read without the events mutex. The VI thread tests it before
// posting retrace messages; screen updates go on while it is set.
std::atomic<bool> events_paused{false};

ViState& pending_state() {
    return vi_states[current_index ^ 1];
}

ViState& current_state() {
    return vi_states[current_index];
}

// QEV_FPS: counts osViSwapBuffer calls and prints the rate about once a second.
// Touched only by the game's osViSwapBuffer callers, one guest thread at a time.
void count_swap_for_frame_rate() {
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_FPS>();
    if (!enabled) {
        return;
    }
    static bool counting = false;
    static uint64_t swaps = 0;
    static int64_t reference_ns = 0;
    const int64_t now = platform::monotonic_ns();
    if (!counting) {
        counting = true;
        reference_ns = now;
    }
    swaps++;
    const int64_t elapsed_ns = now - reference_ns;
    // Passing this test means at least 1000 whole milliseconds, so the division below never meets
    // zero. For example, 61 swaps in 1016 ms print as 60.0.
    if (elapsed_ns > 999'999'999) {
        const int64_t elapsed_ms = elapsed_ns / 1'000'000;
        platform::log_line(platform::LogChannel::app, "FPS %.1f",
                           static_cast<double>(swaps) * 1000.0 / static_cast<double>(elapsed_ms));
        swaps = 0;
        reference_ns = now;
    }
}

} // namespace

void set_vi_event(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t retrace_count) {
    std::lock_guard lock(events_mutex());
    ViState& pending = pending_state();
    pending.mq = mq;
    pending.msg = msg;
    pending.retrace_count = retrace_count;
}

void vi_set_mode(uint8_t* rdram, uint32_t mode) {
    std::lock_guard lock(events_mutex());
    ViState& pending = pending_state();
    // Keeps a pointer to the game's record, not a copy: update_vi_state reads the other words from
    // it at each tick, so the record has to stay in place while the mode is in use.
    pending.mode = reinterpret_cast<const uint32_t*>(trelic::guest_ptr32(rdram, mode));
    // The control word is copied, since vi_set_special_features edits it without touching the
    // game's record. Setting a mode therefore drops earlier feature changes.
    pending.control = pending.mode[vi_mode_word::ctrl];
}

void vi_set_special_features(uint32_t flags) {
    constexpr uint32_t gamma = 0x08;
    constexpr uint32_t gamma_dither = 0x04;
    constexpr uint32_t divot = 0x10;
    constexpr uint32_t dither_filter = 0x10000;
    constexpr uint32_t anti_alias_bits = 0x300;

    std::lock_guard lock(events_mutex());
    ViState& pending = pending_state();
    uint32_t& control = pending.control;
    // Flags come in on and off pairs, tested in that order, so off wins when both are given. A
    // pair with neither flag leaves its control bit as it was.
    if (flags & 0x01) control |= gamma;
    if (flags & 0x02) control &= ~gamma;
    if (flags & 0x04) control |= gamma_dither;
    if (flags & 0x08) control &= ~gamma_dither;
    if (flags & 0x10) control |= divot;
    if (flags & 0x20) control &= ~divot;
    // Turning the dither filter on also clears the anti-alias bits: control 0x308 becomes 0x10008.
    // Flag 0x80 then takes those bits back from the mode, so a mode with 0x200 there gives 0x208.
    if (flags & 0x40) {
        control &= ~(dither_filter | anti_alias_bits);
        control |= dither_filter;
    }
    if (flags & 0x80) {
        control &= ~dither_filter;
        // MENDED: before any mode is set there is nothing to restore the anti-alias bits from (a null read).
        if (pending.mode != nullptr) {
            control = (control & ~anti_alias_bits) | (pending.mode[vi_mode_word::ctrl] & anti_alias_bits);
        }
    }
}

void vi_black(bool active) {
    std::lock_guard lock(events_mutex());
    uint32_t& features = pending_state().features;
    features = active ? (features | vi_feature_black) : (features & ~vi_feature_black);
}

void vi_repeat_line(bool active) {
    std::lock_guard lock(events_mutex());
    uint32_t& features = pending_state().features;
    features = active ? (features | vi_feature_repeat_line) : (features & ~vi_feature_repeat_line);
}

void vi_swap_buffer(uint8_t* rdram, uint32_t framebuffer) {
    {
        std::lock_guard lock(events_mutex());
        pending_state().framebuffer = framebuffer;
    }
    // Runs after the lock is released, so that logging does not hold up the VI thread, which takes
    // the same mutex on each tick.
    count_swap_for_frame_rate();
}

uint32_t get_next_framebuffer() {
    std::lock_guard lock(events_mutex());
    return pending_state().framebuffer;
}

uint32_t get_current_framebuffer() {
    std::lock_guard lock(events_mutex());
    return current_state().framebuffer;
}

ViRegs* get_vi_regs() {
    return &renderer_regs;
}

void set_vi_events_paused(bool paused) {
    events_paused.store(paused);
}

bool vi_events_paused() {
    return events_paused.load();
}

// Takes no lock itself: the caller holds the events mutex, as update_display does.
void update_vi_state() {
    const ViState& pending = pending_state();
    // Without a mode there are no timings to build from. The records are not swapped either, so
    // what the game has set so far stays pending.
    if (pending.mode == nullptr) {
        return;
    }
    const uint32_t* mode = pending.mode;

    tick_regs.status = pending.control;
    const uint32_t base = virtual_to_physical(pending.framebuffer);
    if (pending.features & vi_feature_repeat_line) {
        // Line repeat starts at the framebuffer itself, without the mode's origin offset, and a
        // vertical scale of zero keeps the display from advancing to further rows.
        tick_regs.origin = base;
        tick_regs.y_scale = 0;
    } else {
        tick_regs.origin = base + mode[vi_mode_word::origin];
        tick_regs.y_scale = mode[vi_mode_word::y_scale];
    }
    // Black is made by an empty horizontal range; the remaining registers keep the mode's timing.
    tick_regs.h_start = (pending.features & vi_feature_black) ? 0 : mode[vi_mode_word::h_start];
    tick_regs.width = mode[vi_mode_word::width];
    tick_regs.burst = mode[vi_mode_word::burst];
    tick_regs.v_sync = mode[vi_mode_word::v_sync];
    tick_regs.h_sync = mode[vi_mode_word::h_sync];
    tick_regs.leap = mode[vi_mode_word::leap];
    tick_regs.x_scale = mode[vi_mode_word::x_scale];
    tick_regs.v_start = mode[vi_mode_word::v_start];
    tick_regs.v_burst = mode[vi_mode_word::v_burst];
    tick_regs.intr = mode[vi_mode_word::v_intr];

    // Later osVi* calls change a copy of what is shown now.
    current_index ^= 1;
    // The whole record is copied so that settings the game leaves alone carry over. Without it,
    // pending would still hold the state from before the last swap.
    pending_state() = current_state();
}

void set_idle_display_locked(IdleMode mode) {
    ViState& pending = pending_state();
    // The tables have static storage, so the pointer stays valid after this call. Feature flags
    // and the event's queue are left unchanged.
    pending.mode = (mode == IdleMode::B ? idle_mode_b : idle_mode_a).words;
    pending.control = idle_control;
    pending.framebuffer = idle_framebuffer;
}

ViRegs vi_snapshot_locked() {
    return tick_regs;
}

// Returns a copy of the shown record, so a queue or retrace count set by the game counts only once
// a tick has swapped it in. The caller holds the events mutex.
ViState current_vi_state_locked() {
    return current_state();
}

} // namespace pallix
