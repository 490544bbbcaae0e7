#include "trelicui/idle_frames.h"

namespace trelicui::renderer {

bool IdleFramePacer::take_tick(const IdleTick& tick) {
    if (presented_) {
        const int64_t since = tick.now_ns - last_present_ns_;
        if (tick.display_rate != 0) {
            // A tick may come a little early; an eighth of a refresh of slack keeps a 60 Hz
            // tick on a 60 Hz display from being taken for a second frame in one refresh.
            const int64_t refresh = 1'000'000'000 / static_cast<int64_t>(tick.display_rate);
            if (since < refresh - refresh / 8) return false;
        }
        const bool wanted = woken_ || tick.ui_wants_frame || tick.screenshot_due || since >= heartbeat_ns;
        if (!wanted) return false;
    }
    presented_ = true;
    woken_ = false;
    last_present_ns_ = tick.now_ns;
    return true;
}

} // namespace trelicui::renderer
