#pragma once
// The port's stand-in for the game's module relocation routine: before the game
// patches a freshly loaded module, its translated code is registered at the
// address where the game's loader put it.
#include <cstdint>

#include "trelic/abi.h"

namespace qev {

/// a0 = guest address where the module was loaded, a1 = guest address of its
/// header (name tag at +0x1C). Moves the module's code registration there, then
/// runs the game's own relocation routine with the same registers.
TRELIC_FUNC void do_module_relocs_hook(uint8_t* rdram, trelic_context* ctx);

} // namespace qev
