#pragma once
// The guest addresses at which this game's code calls the console library's
// replaced routines, with the runtime entry point standing at each: the
// console-library layer's entries, the PI entries and the 64-bit helpers.
#include <cstdint>
#include <span>

#include "trelic/abi.h"

namespace trelic {

/// A runtime entry point and the guest address of the routine it replaces.
struct LibultraEntryPoint {
    uint32_t address;
    trelic_func_t* function;
};

/// Every entry point bound in this game, by guest address (ascending): the section
/// table places them there with a ROM size of 0.
std::span<const LibultraEntryPoint> libultra_entry_points();

} // namespace trelic
