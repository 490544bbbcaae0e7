#pragma once
// The moves of the walk that command handlers make: calling a display list (with a
// return address), branching to one, and ending one (back to the caller, or the end
// of the walk). Addresses are physical, already translated and masked by the caller;
// where they lead is checked by the walker before anything is read there.
#include <cstdint>

#include "renderer/interpreter/gbi.h"

namespace Vexo {

struct State;

/// Pushes the current command as the return address and continues at `address`. A
/// call nested deeper than the State's return stack ends the walk instead.
void callDisplayList(State* state, DisplayList** dl, uint32_t address);

/// Continues at `address` without a return address.
void branchDisplayList(State* state, DisplayList** dl, uint32_t address);

/// Returns after the last call, or ends the walk when no call is open.
void endDisplayList(State* state, DisplayList** dl);

} // namespace Vexo
