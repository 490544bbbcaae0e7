#pragma once
// The port functions that the translated game calls by name, in the translated
// shape: the boot routine's entry of the PI word read, and the serial-interface
// transfer and access lock that the game's own pak code uses. Nothing else of the
// port is visible to the game.
#include <cstdint>

#include "trelic/abi.h"

namespace qev {

/// The PI read of one ROM word under the entry that the boot routine calls directly:
/// a0 = device (cartridge) address, a1 = guest address of the destination word.
/// v0 = 0 when the word was stored, -1 when a check failed (destination untouched).
TRELIC_FUNC void pi_read_io_boot(uint8_t* rdram, trelic_context* ctx);

/// The raw SI transfer: a0 = direction (0 reads from the PIF and runs the block),
/// a1 = guest address of the 64-byte block. Sets no result register.
TRELIC_FUNC void si_raw_start_dma(uint8_t* rdram, trelic_context* ctx);
/// The SI access lock: no effect, as only one game thread runs at a time.
TRELIC_FUNC void si_get_access(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void si_rel_access(uint8_t* rdram, trelic_context* ctx);

} // namespace qev
