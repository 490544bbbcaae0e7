/*
 * Carries the debugger's choices over to the renderer and prepares what its lists show. One
 * function copies the pause, view settings and camera one way into the State, so a change has no
 * effect there until the next copy. The others build labels for pairs and projections, tint a
 * single draw call, and test whether a call's three indices still fit a workload. Labelling and
 * tinting index without bounds checks, so that test has to pass first for indices kept from an
 * earlier workload.
 */
#include "renderer/interpreter/debugger_state.h"

#include "renderer/common/packed_colors.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

// Filled by position, so the order must follow the members of DebuggerColors; noTiles and
// groupZero share one grey.
const DebuggerColors debuggerColors{
    float4ToRGBA32(float4{0.25f, 0.75f, 0.25f, 0.5f}), float4ToRGBA32(float4{0.25f, 0.25f, 0.75f, 0.5f}),
    float4ToRGBA32(float4{0.75f, 0.25f, 0.25f, 0.5f}), float4ToRGBA32(float4{0.25f, 0.25f, 0.25f, 0.5f}),
    float4ToRGBA32(float4{0.25f, 0.25f, 0.25f, 0.5f}), float4ToRGBA32(float4{1.0f, 0.0f, 1.0f, 0.5f}),
};
const uint32_t drawCallHighlightColor = float4ToRGBA32(float4{1.0f, 0.0f, 1.0f, 0.5f});

void DebuggerState::publish(State& state) const {
    state.renderingPaused = paused ? 1 : 0;
    state.freeCameraBlock = freeCamera.stamp();
    state.debugLimits.drawCallLimit = viewDrawCall;
    state.debugLimits.replayWeight = interpolationWeight;
    state.selectedFramebufferIndex = viewFramebuffer;
    state.selectedFramebufferAddress = viewAddress;
}

std::string framebufferPairLabel(uint32_t pairIndex) {
    return "Framebuffers #" + std::to_string(pairIndex);
}

std::string projectionLabel(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex) {
    const char* name = "Unknown";
    switch (workload.fbPairs[pairIndex].projections[projectionIndex].type) {
    case ProjectionType::Perspective: name = "Perspective"; break;
    case ProjectionType::Orthographic: name = "Orthographic"; break;
    case ProjectionType::Rectangle: name = "Rectangle"; break;
    case ProjectionType::Triangle: name = "Triangle"; break;
    default: break;
    }
    return std::string(name) + " #" + std::to_string(projectionIndex);
}

void highlightDrawCall(Workload& workload, const CallIndices& call) {
    workload.fbPairs[call.framebufferPairIndex]
        .projections[call.projectionIndex]
        .drawCalls[call.drawCallIndex]
        .highlightColor = drawCallHighlightColor;
}

bool callExists(const Workload& workload, const CallIndices& call) {
    // The pair count and the vector's size are separate values, so an index must lie below both
    // before the pair is read.
    if (call.framebufferPairIndex >= workload.fbPairCount || call.framebufferPairIndex >= workload.fbPairs.size()) {
        return false;
    }
    const FramebufferPair& pair = workload.fbPairs[call.framebufferPairIndex];
    if (call.projectionIndex >= pair.projections.size()) {
        return false;
    }
    return call.drawCallIndex < pair.projections[call.projectionIndex].drawCalls.size();
}

} // namespace Vexo
