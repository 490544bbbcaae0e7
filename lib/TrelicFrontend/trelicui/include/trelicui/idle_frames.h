#pragma once
// The launcher's frames while no game runs. The runtime ticks the renderer at 60 Hz with
// a dummy workload and a screen update, and each would present a frame: the same fill
// colour under the same UI, twice a tick, every tick. On a software rasteriser that is
// several cores for a window nobody touches. The renderer context presents an idle tick
// only when the UI has something new to show (its last frame differed from the one
// before, or input waits for it), a screenshot is asked for, settings changed, or the
// heartbeat is due (so what the UI polls still shows), and never more often than the
// display refreshes. Between those ticks the window keeps its last picture.
#include <cstdint>

namespace trelicui {

/// Whether the UI asks for another frame: input is queued for it, or its last frame drew
/// something other than the frame before, held a menu key or listened for a binding.
/// True until the first UI frame has run.
bool ui_wants_frame();

/// The UI frame's own report: `settled` when it changed nothing and nothing waits on it.
void note_ui_frame(bool settled);

namespace renderer {

/// What one idle tick knows when it decides.
struct IdleTick {
    int64_t now_ns = 0;
    uint32_t display_rate = 0; // Hz; 0 while unknown
    bool ui_wants_frame = false;
    bool screenshot_due = false;
};

/// Decides which idle ticks present.
class IdleFramePacer {
public:
    /// The longest an idle window goes without a frame.
    static constexpr int64_t heartbeat_ns = 250'000'000;

    /// Whether this tick presents; one that does counts as the last present.
    bool take_tick(const IdleTick& tick);
    /// Something the UI does not see changed (settings): the next spaced tick presents.
    void wake() { woken_ = true; }

private:
    bool presented_ = false;
    bool woken_ = false;
    int64_t last_present_ns_ = 0;
};

} // namespace renderer
} // namespace trelicui
