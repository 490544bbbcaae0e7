#pragma once
// The synthetic image as a game of its own for the port, with the program's whole binding:
// every translated module and the port's replacements. Its entry has ids of its own, so its
// stored copy and its save file never take the real game's place (the Controller Pak images
// of the settings folder are the ports', shared by both).
#include <cstdint>
#include <span>

#include "qev/app/port_main.h"
#include "trelic/game_registry.h"

namespace synthetic_rom::play {

/// The id that --game takes.
constexpr const char* mod_game_id = "vsynth";

trelic::GameEntry synthetic_game(std::span<const uint8_t> image);

/// `entries` with the section and overlay tables the program binds.
qev::PortGames synthetic_port_games(std::span<const trelic::GameEntry> entries);

} // namespace synthetic_rom::play
