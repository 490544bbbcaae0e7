#pragma once
// What start-up makes of the ROM and the game named on the command line: the ROM is
// imported while the game has no valid stored copy, and a run whose command line
// cannot be followed ends instead of waiting.
#include "trelic/game_registry.h"

namespace qev {

/// For `game`, the first registered game: imports the ROM named first on the command
/// line, or says in one line that the valid stored copy is used instead. Returns
/// false when what the command line asked for cannot be done: the import failed, or
/// "--game" is given while no game has a valid ROM (the runtime's report of the
/// command line is given then); the program then ends, with the reason told.
/// Without "--game" the launcher shows.
bool prepare_command_line_game(int argc, char** argv, const trelic::GameEntry& game);

} // namespace qev
