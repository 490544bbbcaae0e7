#pragma once
// The environment switches of the SI handler, read once at first use.
#include <string>

namespace qev {

struct SiSwitches {
    bool dbg_pak = false;   // QEV_DBG_PAK: pak traces and block dumps
    bool dbg_fps = false;   // QEV_DBG_FPS: SI polls per second
    bool dbg_div = false;   // QEV_DBG_DIV: frame divider and game state changes
    bool dbg_state = false; // QEV_DBG_STATE: game state changes with a time stamp
    bool hud_trace = false; // QEV_HUD_TRACE: "[hud]" lines on standard output (not for a value starting with '0')
    std::string force_state; // QEV_FORCESTATE: "poll:value" entries
};

const SiSwitches& si_switches();

} // namespace qev
