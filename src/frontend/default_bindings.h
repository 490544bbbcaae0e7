#pragma once
// The port's default bindings of the 18 gameplay inputs, for the keyboard and for
// game controllers, registered with the input library before anything reads one.
// The menu inputs keep the library's own defaults.
#include <utility>
#include <vector>

#include "trelicinput/game_input.h"

namespace qev::frontend {

using DefaultBinding = std::pair<trelicinput::GameInput, trelicinput::InputField>;

/// In registration order.
const std::vector<DefaultBinding>& default_controller_bindings();
const std::vector<DefaultBinding>& default_keyboard_bindings();

/// Each entry as that input's whole default list (one field); throws the input
/// library's std::runtime_error once a default has been read.
void register_default_controller_mappings();
void register_default_keyboard_mappings();

} // namespace qev::frontend
