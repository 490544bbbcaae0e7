#pragma once
// Stand-ins for the game modules that the engine kernel drives from the first
// state on: 'game', 'CONT', 'FONT', 'GMGR' and the font loader 'QZFT'. They are
// written with the module kit as translated modules are, at the places of the
// synthetic image's test modules (the entry at entryOffset, export slot k at its
// stub), so the engine's loader, the port's relocation hook and the function
// lookup place and reach them as they would the game's translated modules. They
// behave as the engine expects of the real ones and play a short scenario
// (boot_e2e_game_module.cpp) that the trace records.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/kit/guest_module.h"
#include "synthetic_rom/test_modules.h"

namespace boot_e2e {

struct Scenario {
    /// Ports the stand-in controller module reports connected, besides those the
    /// runtime's controller set-up reports (bit n = port n).
    uint8_t simulated_controllers = 0;
    /// The graphics state draws the first picture (tests/support/first_picture_scene.h)
    /// with its made-up microcode instead of a one-command list, frame after frame,
    /// reading the controllers on every pass (the port counts those polls for its
    /// screenshot switch) until `screenshot` exists; then the session ends.
    bool first_picture = false;
    std::string screenshot;
    /// The graphics state also takes the audio manager and the music module, loads the
    /// image's bank and plays its song 0; the session ends once the song has stopped.
    bool music = false;
};

/// Checks the stand-ins' places against the image's module files (a mismatch is a
/// fault of the test modules and throws) and keeps the scenario; once, before the
/// program runs.
void prepare_stand_in_modules(const std::vector<synthetic_rom::TestModule>& modules, const Scenario& scenario);

/// The modules for the game's section table.
std::span<const game::kit::GuestModule* const> stand_in_modules();

} // namespace boot_e2e
