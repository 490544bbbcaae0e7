#pragma once
// The port's replacements of main-segment routines, as the program places them in
// the game's section table. Placing them hands each replacement the game routine it
// displaces, so the port runs the game's own code without naming it.
#include <vector>

#include <span>

#include "game/kit/guest_module.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"

namespace game::binding {

/// The port's replacements inside the main segment, for GameSections; the game routine
/// each one displaces is handed to the port on the way. A replacement that displaces a
/// routine the main segment does not have ends the process with a message, as it is a
/// build fault.
std::vector<sections::PlacedFunction> bind_port_replacements();

/// The port's replacements inside the given modules' code sections, for GameSections;
/// the translated routine each one displaces, and the modules' routines the port's
/// replacements run, are handed to the port on the way. Modules not given (not
/// translated) get none, and a routine a given module lacks (a test's stand-in
/// module) is not handed over.
std::vector<sections::ModulePlacedFunction> bind_module_replacements(
    std::span<const kit::GuestModule* const> modules);

} // namespace game::binding
