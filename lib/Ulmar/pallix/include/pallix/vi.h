#pragma once
// The emulated video interface: the modes and framebuffers the game sets, the
// registers computed from them for the renderer, and the VI thread that paces
// the game at 60 retraces a second.
#include <cstdint>

namespace pallix {

// Words of the console's OSViMode record (80 bytes) as the VI reads them.
namespace vi_mode_word {
constexpr int type = 0; // the type is the record's first byte
constexpr int ctrl = 1;
constexpr int width = 2;
constexpr int burst = 3;
constexpr int v_sync = 4;
constexpr int h_sync = 5;
constexpr int leap = 6;
constexpr int h_start = 7;
constexpr int x_scale = 8;
constexpr int v_current = 9;
// fldRegs[0]; fldRegs[1] (words 15 to 19) is never read.
constexpr int origin = 10;
constexpr int y_scale = 11;
constexpr int v_start = 12;
constexpr int v_burst = 13;
constexpr int v_intr = 14;
constexpr int count = 20;
} // namespace vi_mode_word

// Bits of ViState::features.
constexpr uint32_t vi_feature_black = 0x20;
constexpr uint32_t vi_feature_repeat_line = 0x40;

// The screen shown while no game runs: one 320x240 16-bit framebuffer, shown
// through two modes that differ only in their field origin.
constexpr uint32_t idle_framebuffer = 0x100000;
constexpr uint32_t idle_control = 0x311E;
constexpr uint32_t idle_mode_b_origin = 0x280;
constexpr uint32_t idle_mode_a_origin = 0x25A80;
enum class IdleMode { B, A };

struct ViState {
    const uint32_t* mode;  // host address of an OSViMode record (words in host order); null = none
    uint32_t framebuffer;  // guest address of the framebuffer to show
    uint32_t mq;           // queue of the retrace message
    uint32_t msg;          // retrace message
    uint32_t features;     // vi_feature_black, vi_feature_repeat_line
    uint32_t control;      // VI control word
    int32_t retrace_count; // retraces per message
};

// The VI registers in the order the renderer reads them.
struct ViRegs {
    uint32_t status;
    uint32_t origin;
    uint32_t width;
    uint32_t intr;
    uint32_t current; // never written
    uint32_t burst;
    uint32_t v_sync;
    uint32_t h_sync;
    uint32_t leap;
    uint32_t h_start;
    uint32_t v_start;
    uint32_t v_burst;
    uint32_t x_scale;
    uint32_t y_scale;
};
static_assert(sizeof(ViRegs) == 14 * sizeof(uint32_t));

// ---- Entry points of the game's osVi* calls (each takes the events mutex) ----

/// osViSetEvent: the retrace message, sent every `retrace_count` retraces.
void set_vi_event(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t retrace_count);
/// osViSetMode: the guest OSViMode record at `mode` and its control word.
void vi_set_mode(uint8_t* rdram, uint32_t mode);
/// osViSetSpecialFeatures: gamma, gamma dither, divot and dither filter on or off.
void vi_set_special_features(uint32_t flags);
/// osViBlack and osViRepeatLine.
void vi_black(bool active);
void vi_repeat_line(bool active);
/// osViSwapBuffer: the framebuffer shown from the next retrace on.
void vi_swap_buffer(uint8_t* rdram, uint32_t framebuffer);
/// osViGetNextFramebuffer and osViGetCurrentFramebuffer.
uint32_t get_next_framebuffer();
uint32_t get_current_framebuffer();

/// The register block the renderer presents from (written by the Gfx thread).
ViRegs* get_vi_regs();

/// While set, the VI thread posts no VI or AI messages (screen updates go on).
void set_vi_events_paused(bool paused);
bool vi_events_paused();

/// Yields the calling thread until the VI thread has started its next tick.
void wait_for_next_vi();

// ---- Used by the event threads; the caller holds events_mutex() ----

/// Computes the tick-local registers from the pending record and makes it current;
/// the new pending record starts as a copy of it. Nothing happens without a mode.
void update_vi_state();
/// Puts the idle display (mode, control, framebuffer) into the pending record.
void set_idle_display_locked(IdleMode mode);
/// The tick-local registers computed by the last update_vi_state.
ViRegs vi_snapshot_locked();
/// The record shown now.
ViState current_vi_state_locked();

/// Body of the "VI Thread".
void vi_thread_func();

} // namespace pallix
