#pragma once
// The game editor's and the inspector's records kept inside the renderer state.
#include <cstdint>

namespace Vexo {

/// The draw call selected in the inspector; while `paused`, the application raises the
/// DP interrupt instead of walking display lists.
struct DebuggerRecord {
    bool paused = false;
    int32_t selectedPairIndex = -1;
    int32_t selectedProjectionIndex = -1;
    int32_t selectedDrawCallIndex = -1;
};

} // namespace Vexo
