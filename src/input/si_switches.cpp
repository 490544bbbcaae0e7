#include "input/si_switches.h"

#include <cstdlib>

namespace qev {

namespace {

bool is_set(const char* name) { return std::getenv(name) != nullptr; }

SiSwitches read_si_switches() {
    SiSwitches switches;
    switches.dbg_pak = is_set("QEV_DBG_PAK");
    switches.dbg_fps = is_set("QEV_DBG_FPS");
    switches.dbg_div = is_set("QEV_DBG_DIV");
    switches.dbg_state = is_set("QEV_DBG_STATE");
    switches.hud_trace = is_set("QEV_HUD_TRACE");
    if (const char* value = std::getenv("QEV_FORCESTATE")) {
        switches.force_state = value;
    }
    return switches;
}

} // namespace

const SiSwitches& si_switches() {
    static const SiSwitches switches = read_si_switches();
    return switches;
}

} // namespace qev
