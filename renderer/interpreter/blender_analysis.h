#pragma once
// What the RDP's blender does with a draw call's other modes: whether each of its
// cycles passes the colour through, blends, or reads the framebuffer, and whether the
// raster shaders can draw it with fixed-function blending (the fast path) or need one
// of the two special cases they know.
#include <cstdint>

namespace Vexo {

struct BlenderAnalysis {
    bool cycle0Passthrough = false;
    bool cycle0Blends = false;
    bool cycle0ReadsMemory = false;
    bool cycle1Passthrough = false;
    bool cycle1Blends = false;
    bool cycle1ReadsMemory = false;
    bool fastPath = false;
    int32_t specialCase = 0; // 0 none, 1 or 2: the shaders' two known two-cycle blends

    friend constexpr bool operator==(const BlenderAnalysis&, const BlenderAnalysis&) = default;
};

/// `otherModes`: the high word in the upper half, the low word in the lower.
BlenderAnalysis analyzeBlender(uint64_t otherModes);

} // namespace Vexo
