/*
 * Gathers the handler's switches into one record, built on the first si_switches() call and handed
 * out by reference from then on, so a later change of the environment goes unnoticed.
 */
#include "qev/input/si_switches.h"

#include "qev/input/si_poll_duties.h"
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
    const auto force_state = platform::switches::read_text<Switch::QEV_FORCESTATE>([](const char* text) {
        // Pairs the text with the verdict of the same parser that looks up entries on each poll.
        return platform::switches::TextReading<std::string>{text, forced_states_are_whole(text)};
    });
    switches.force_state = force_state.value_or("");
    return switches;
}

} // namespace

const SiSwitches& si_switches() {
    static const SiSwitches switches = read_si_switches();
    return switches;
}

} // namespace qev
