#pragma once
// Every routine of the game's audio library that stands at a guest address, for
// the main segment's function table.
#include <vector>

#include "game/kit/routine_table.h"

namespace game::audio_library {

std::vector<kit::Routine> audio_library_functions();

} // namespace game::audio_library
