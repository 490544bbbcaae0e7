#pragma once
// Draw-call picking: a right click on the game view lists, nearest first, the recorded
// draw calls that cover the pixel under the cursor, in the popup "##popupCallindices";
// hovering an entry highlights its call and clicking it asks the debugger panel to open
// its tree there.
#include <vector>

#include "renderer/interpreter/debugger_state.h"

namespace Vexo {

struct Workload;

/// Every recorded draw call that covers (x, y), in the frame's native pixels, in
/// recording order; not sorted.
std::vector<CallPick> drawCallsAt(const Workload& workload, float x, float y);

/// Fills the popup's entries from the hits at the cursor and opens it; nothing when
/// nothing was hit.
void pickDrawCalls(DebuggerState& debugger, const Workload& workload, float x, float y);

/// The popup, drawn every editor frame; returns `revealRequested`.
bool drawCallIndicesPopup(DebuggerState& debugger, Workload& workload);

} // namespace Vexo
