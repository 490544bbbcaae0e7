#pragma once
// Stand-ins for the game modules that the engine kernel drives from the first
// state on: 'game', 'CONT', 'FONT', 'GMGR' and the font loader 'QZFT'. Their host
// code stands where the synthetic image's test modules put their code (the entry
// at entryOffset, export slot k at its stub), so the engine's loader, the port's
// relocation hook and the function lookup place and reach them as they would the
// game's translated modules. They behave as the engine expects of the real ones
// and play a short scenario (boot_e2e_game_module.cpp) that the trace records.
#include <cstdint>
#include <span>
#include <vector>

#include "sections/game_sections.h"
#include "synthetic_rom/test_modules.h"

namespace boot_e2e {

struct Scenario {
    /// Ports the stand-in controller module reports connected, besides those the
    /// runtime's controller set-up reports (bit n = port n).
    uint8_t simulated_controllers = 0;
};

/// Builds the modules' code tables from the image's module files; once, before the
/// program runs (the tables are read-only afterwards).
void prepare_stand_in_modules(const std::vector<synthetic_rom::TestModule>& modules, const Scenario& scenario);

/// The modules' code for the game's section table; valid until the process ends.
std::span<const game::sections::ModuleCode> stand_in_module_code();

} // namespace boot_e2e
