#pragma once
// The translated game routines that the port's replacements wrap. The section
// table places a replacement at each of these routines' guest addresses, so the
// replacement reaches the game's own body by a direct call, never through
// get_function (which would find the replacement again).
#include <cstdint>

#include "trelic/abi.h"

/// Main segment (game::main_segment::qzDoModuleRelocs_address): applies the relocations
/// of a module just loaded (a0 = load address, a1 = module header).
TRELIC_FUNC void qzDoModuleRelocs(uint8_t* rdram, trelic_context* ctx);

/// Module GMGR, 0x80915E24: the last frame's duration in seconds, in f0.
TRELIC_FUNC void qzGfxGetFrameTime(uint8_t* rdram, trelic_context* ctx);

/// Module GMGR: the current screen width and height in v0 (320 x 240 in the standard mode).
TRELIC_FUNC void qzGfxGetScreenWidth(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzGfxGetScreenHeight(uint8_t* rdram, trelic_context* ctx);
