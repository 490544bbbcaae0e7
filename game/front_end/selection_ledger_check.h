#pragma once
// The load-time check of the selection module's data: every code address of its handler
// table (page handlers, item actions, select actions) must be a routine this build has host
// code for, or the first call through it ends the game.
#include <cstdint>
#include <vector>

namespace game::front_end::selection {

struct HandlerWithoutRoutine {
    uint32_t index;   // in the handler table
    uint32_t address; // the code address it holds
};

/// The handler table's entries that name no translated routine of the module, in index order.
std::vector<HandlerWithoutRoutine> handlers_without_routines(uint8_t* rdram);

/// Writes one line to standard error listing them, when there are any.
void report_handlers_without_routines(uint8_t* rdram);

} // namespace game::front_end::selection
