#include "qev/input/si_switches.h"

#include "platform/switches.h"

namespace qev {

namespace {

using platform::switches::Switch;

SiSwitches read_si_switches() {
    SiSwitches switches;
    switches.dbg_pak = platform::switches::on<Switch::QEV_DBG_PAK>();
    switches.dbg_fps = platform::switches::on<Switch::QEV_DBG_FPS>();
    switches.dbg_div = platform::switches::on<Switch::QEV_DBG_DIV>();
    switches.dbg_state = platform::switches::on<Switch::QEV_DBG_STATE>();
    switches.hud_trace = platform::switches::on<Switch::QEV_HUD_TRACE>();
    if (const char* value = platform::switches::text<Switch::QEV_FORCESTATE>()) {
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
