#pragma once
// The game as the port hands it to the runtime: its registry entry with the
// translated boot entry, and its code-section tables with the port's replacements.
#include "qev/app/port_main.h"

namespace game::binding {

/// Built once; the tables it points to live until the program ends.
const qev::PortGames& port_games();

} // namespace game::binding
