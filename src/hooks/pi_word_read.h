#pragma once
// The PI read of one 32-bit ROM word, served straight from the loaded ROM image
// with the checks the console's routine makes on its addresses.
#include <cstdint>

#include "trelic/abi.h"

namespace qev {

/// a0 = device (cartridge) address, a1 = guest address of the destination word.
/// v0 = 0 when the word was stored, -1 when a check failed (destination untouched).
TRELIC_FUNC void pi_read_io(uint8_t* rdram, trelic_context* ctx);

/// The same read under the entry that the boot routine calls directly.
TRELIC_FUNC void pi_read_io_boot(uint8_t* rdram, trelic_context* ctx);

} // namespace qev
