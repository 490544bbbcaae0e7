#pragma once
// The game functions that the port replaces, by guest address: the program's
// binding places each port function there in the game's section table (with a
// guest size of 0), so direct and indirect calls to the game's routine reach the
// port's. A replacement that runs the routine it displaces says so here, and the
// binding hands that routine over.
#include <cstdint>
#include <optional>
#include <span>

#include "qev/hooks/game_routines.h"
#include "trelic/abi.h"

namespace qev {

struct GameFunctionReplacement {
    /// A guest address in the main segment, or an offset from the module's image start.
    uint32_t address;
    trelic_func_t* function;
    /// The game routine that stood at the address and that the replacement runs.
    std::optional<GameRoutine> displaced;
    /// 0 for the main segment; else the name tag of the module whose code section it stands in.
    uint32_t module_tag = 0;
};

/// The main segment's, ascending by guest address (module relocation and the PI word
/// read), then the modules' by tag and offset (frame time and viewport set-up, module GMGR).
std::span<const GameFunctionReplacement> game_function_replacements();

} // namespace qev
