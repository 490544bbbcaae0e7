// Viewports with their alignment and clip ratios, and the recording of the current
// projection into the frame's workload.
#include <cmath>

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// Below this size the y scale counts as zero, so an empty matrix is not taken for a perspective
// one.
constexpr float PerspectiveScaleEpsilon = 1e-6f;

int16_t readInt16(const uint8_t* rdram, uint32_t address) {
    return static_cast<int16_t>(rdramReadHalfword(rdram, address));
}

} // namespace

void RSP::setViewport(uint32_t address) {
    setViewportAligned(address, viewportOrigin, viewportOffsetX, viewportOffsetY);
}

// Overwrites the top of the viewport stack with three scale halfwords at offset 0 and three
// translate halfwords at offset 8. The alignment given here applies to this viewport only;
// setViewport passes the stored one.
void RSP::setViewportAligned(uint32_t address, uint16_t origin, int16_t offsetX, int16_t offsetY) {
    const uint32_t physical = fromSegmentedMasked(address);
    int16_t scale[3];
    int16_t translate[3];
    for (uint32_t i = 0; i < 3; ++i) {
        scale[i] = readInt16(state->rdram, physical + 2 * i);
        translate[i] = readInt16(state->rdram, physical + 8 + 2 * i);
    }
    // x and y are in quarter pixels, z in 1/1024.
    const int32_t x = state->rdp->applyOrigin(translate[0], origin);
    const int32_t top = viewportStackSize - 1;
    RSPViewport& viewport = viewportStack[top];
    viewport.scale = float3{scale[0] / 4.0f, scale[1] / 4.0f, scale[2] / 1024.0f};
    // The offsets are in quarter pixels too, so they are added before the division: a translate of
    // 640 with an offset of 8 gives 162 pixels.
    viewport.translate = float3{static_cast<float>(x + offsetX) / 4.0f,
                                static_cast<float>(translate[1] + offsetY) / 4.0f, translate[2] / 1024.0f};
    viewportOrigins[top] = origin;
    viewportChanged = 1;
}

// Takes effect at the next setViewport; the current viewport stays as it is, so no change is
// flagged.
void RSP::setViewportAlign(uint16_t origin, int16_t offsetX, int16_t offsetY) {
    viewportOrigin = origin;
    viewportOffsetX = offsetX;
    viewportOffsetY = offsetY;
}

// Copies the top entry and its origin. The current viewport keeps its values, so viewportChanged
// is not set, and a push on a full stack is ignored.
void RSP::pushViewport() {
    if (viewportStackSize <= ViewportStackCapacity - 1) {
        viewportStack[viewportStackSize] = viewportStack[viewportStackSize - 1];
        viewportOrigins[viewportStackSize] = viewportOrigins[viewportStackSize - 1];
        ++viewportStackSize;
    }
}

void RSP::popViewport() {
    // The bottom entry always remains, so the top index stays valid.
    if (viewportStackSize > 1) {
        --viewportStackSize;
        viewportChanged = 1;
    }
}

void RSP::setClipRatio(uint8_t index, int16_t value) {
    // Negative x, negative y, positive x, positive y.
    if (index < clipRatio.size()) {
        clipRatio[index] = value;
        viewportChanged = 1;
    }
}

void RSP::setAllClipRatios(int16_t value) {
    const auto negative = static_cast<int16_t>(-value);
    // A value of 2 is stored as {2, 2, -2, -2}.
    clipRatio = {value, value, negative, negative};
    viewportChanged = 1;
}

ProjectionType RSP::projectionType() const {
    const float4x4& m = viewProj();
    // An orthographic matrix normally has 1 in its last element and a perspective one has 0.
    const bool perspective = m[3][3] == 0.0f && std::fabs(m[1][1]) > PerspectiveScaleEpsilon;
    return perspective ? ProjectionType::Perspective : ProjectionType::Orthographic;
}

// Appends the current matrices and viewport to the workload if they changed, then registers them
// with the current framebuffer pair. If nothing changed, the last viewProjIndex is registered
// again.
void RSP::addProjection(ProjectionType type) {
    Workload* workload = state->currentWorkload();
    if (workload == nullptr) {
        return;
    }
    if (projectionGroupChanged != 0) {
        projectionGroupIndex = static_cast<uint32_t>(workload->matrixGroups.size());
        workload->matrixGroups.push_back(projectionGroupStack[projectionGroupStackSize - 1]);
        projectionGroupChanged = 0;
    }

    if (projectionChanged != 0 || viewportChanged != 0) {
        const int32_t top = projectionStackSize - 1;
        viewProjIndex = static_cast<uint16_t>(workload->viewTransforms.size());
        // The emplace must precede the push below, whose index it stores.
        workload->transformAddressMap.emplace(projPhysicalAddress[top],
                                              static_cast<uint32_t>(workload->projectionGroupIndices.size()));
        workload->projectionGroupIndices.push_back(projectionGroupIndex);
        // Recorded relative to the game's world space, so that a world transform times
        // these gives the console's modelview times projection.
        workload->viewTransforms.push_back(invWorldPreMatrix * viewStack[top]);
        workload->projTransforms.push_back(invWorldPostMatrix * projStack[top]);
        workload->viewProjTransforms.push_back(invWorldExtraMatrix * viewProjStack[top]);
        // One entry goes into every list here, so viewProjIndex selects matrices, viewport, origin
        // and clip ratios alike.
        workload->viewports.push_back(viewport());
        workload->viewportOrigins.push_back(viewportOrigins[viewportStackSize - 1]);
        workload->clipRatios.push_back(clipRatio);
        projectionChanged = 0;
        viewportChanged = 0;
    }

    if (workload->fbPairCount > 0) {
        FramebufferPair& pair = workload->fbPairs[workload->currentFramebufferPairIndex()];
        // This index counts within the pair, unlike viewProjIndex, which counts within the
        // workload.
        projectionIndex = static_cast<int32_t>(pair.addProjection(viewProjIndex, type));
    }
}

} // namespace Vexo
