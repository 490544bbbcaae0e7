#pragma once
// The serial interface as the game's own pak code sees it: the raw SI transfer
// answers the PIF command block in place (controller status and buttons,
// Controller Pak reads and writes, the Rumble Pak probe and motor) and posts the
// SI event; the SI access lock has nothing to guard. The transfer and the lock
// are among the game's calls (qev/game_calls.h).
#include <cstdint>

#include "qev/input/input_config.h"
#include "qev/controller_calls.h" // rumble_pak_allowed
#include "qev/game_calls.h"
#include "trelic/abi.h"

namespace qev {

bool si_port_connected(uint32_t port);
/// The port's pak when it is connected, else None.
input_config::PakType si_port_pak(uint32_t port);
/// A Rumble Pak motor write of the game.
void si_set_motor(uint32_t port, bool on);

/// Answers one pak read (command 2) or write (command 3) whose lead byte is at
/// guest address `lead`: rx length at lead + 2, address at lead + 4 and + 5, data at
/// lead + 6 to + 37, data CRC at lead + 38.
void si_pak_access(uint8_t* rdram, uint32_t lead, uint32_t port, uint8_t command);

} // namespace qev
