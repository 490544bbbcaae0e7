#pragma once
// What start-up makes of the ROM and the game named on the command line: the ROM is
// imported while the game has no valid stored copy, and a run that cannot start a
// game at all ends instead of leaving its window empty.
#include "trelic/game_registry.h"

namespace qev {

/// For `game`, the first registered game: imports the ROM named first on the command
/// line, or says in one line that the valid stored copy is used instead; without
/// "--game", says how to start the game. Returns false when no game can start:
/// the import failed, or "--game" is given while no game has a valid ROM (the
/// runtime's report of the command line is given then). There is no launcher to
/// choose a ROM in, so the program then ends, with the reason told.
bool prepare_command_line_game(int argc, char** argv, const trelic::GameEntry& game);

} // namespace qev
