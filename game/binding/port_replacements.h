#pragma once
// The port's replacements of main-segment routines, as the program places them in
// the game's section table. Placing them hands each replacement the game routine it
// displaces, so the port runs the game's own code without naming it.
#include <vector>

#include "sections/main_segment_functions.h"

namespace game::binding {

/// The port's replacements inside the main segment, for GameSections; the game routine
/// each one displaces is handed to the port on the way. A replacement that displaces a
/// routine the main segment does not have ends the process with a message, as it is a
/// build fault. The module replacements stand in their modules' sections once those
/// modules' code is translated.
std::vector<sections::PlacedFunction> bind_port_replacements();

} // namespace game::binding
