#pragma once
// The inspector's debugger settings that travel with a published frame.
#include <cstdint>

namespace Vexo {

/// Negative limits mean none: every pair and every draw call is drawn.
struct WorkloadDebugLimits {
    int32_t pairIndex = -1;
    int32_t pairLimit = -1;
    int32_t drawCallIndex = -1;
    int32_t drawCallLimit = -1;
    float replayWeight = 0.0f; // interpolation weight of a screen-update replay
};

} // namespace Vexo
