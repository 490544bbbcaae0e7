#pragma once
// The port's stand-in for the game's viewport set-up: the standard mode's
// overscan-safe rectangle becomes the full screen, and the rectangle is clamped
// before the console viewport (scale and translation) is derived from it.
#include <cstdint>

#include "trelic/abi.h"

namespace qev {

/// a0 = guest address of the viewport record, a1 = left, a2 = right, a3 = top,
/// stack word 5 (sp + 0x10) = bottom, all integers. Fills the record: working
/// rectangle at +0x00, stored rectangle at +0x08, console viewport at +0x10.
TRELIC_FUNC void viewport_setup_patch(uint8_t* rdram, trelic_context* ctx);

} // namespace qev
