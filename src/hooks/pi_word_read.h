#pragma once
// The PI read of one 32-bit ROM word, served straight from the loaded ROM image
// with the checks the console's routine makes on its addresses. Its second entry,
// which the boot routine calls by name, is declared with the game's calls.
#include <cstdint>

#include "qev/game_calls.h"
#include "trelic/abi.h"

namespace qev {

/// a0 = device (cartridge) address, a1 = guest address of the destination word.
/// v0 = 0 when the word was stored, -1 when a check failed (destination untouched).
/// The program places it in the section table at the address of the routine it replaces.
TRELIC_FUNC void pi_read_io(uint8_t* rdram, trelic_context* ctx);

} // namespace qev
