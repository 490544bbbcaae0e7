#pragma once
// The game functions that the port replaces, by guest address: the game's
// section table places each port function there (with a guest size of 0), so
// direct and indirect calls to the game's routine reach the port's.
#include <cstdint>
#include <span>

#include "trelic/abi.h"

namespace qev {

struct GameFunctionReplacement {
    uint32_t address;
    trelic_func_t* function;
};

/// Ascending by guest address: module relocation and the PI word read (main
/// segment), frame time and viewport set-up (module GMGR).
std::span<const GameFunctionReplacement> game_function_replacements();

} // namespace qev
