#include "renderer/interpreter/display_list_flow.h"

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

void callDisplayList(State* state, DisplayList** dl, uint32_t address) {
    if (!state->pushReturnAddress(*dl)) {
        *dl = nullptr;
        return;
    }
    branchDisplayList(state, dl, address);
}

void branchDisplayList(State* state, DisplayList** dl, uint32_t address) {
    // One command before the target: the walker's step lands on it.
    *dl = rdramCommandBefore(state->rdram, address);
}

void endDisplayList(State* state, DisplayList** dl) {
    *dl = state->popReturnAddress();
}

} // namespace Vexo
