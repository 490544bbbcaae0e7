// Closing draw calls into the current framebuffer pair, refreshing the draw call
// from the marked attributes, ending framebuffer pairs and the per-frame check of
// framebuffers changed in RDRAM.
#include "interpreter/rdp.h"
#include "interpreter/rsp.h"
#include "interpreter/state.h"
#include "workloads/workload.h"

namespace Vexo {

namespace {

constexpr bool marked(uint32_t attributes, DrawAttribute attribute) {
    return (attributes & (1u << static_cast<uint32_t>(attribute))) != 0;
}

} // namespace

bool State::checkAttributes() {
    if (dirtyAttributes == 0) {
        return false;
    }
    flush();
    return true;
}

void State::flush() {
    if (drawCall.triangleCount == 0) {
        return;
    }
    Workload* workload = currentWorkload();
    if (workload != nullptr && workload->fbPairCount > 0) {
        FramebufferPair& pair = workload->fbPairs[workload->currentFramebufferPairIndex()];
        drawCall.cullBothMask = rsp->cullBothMask;
        drawCall.shadingSmoothMask = rsp->shadingSmoothMask;
        drawCall.noN = rsp->noN;
        drawCall.attributesChanged = dirtyAttributes;
        drawCall.callIndex = workload->drawCallCount++;
        pair.addDrawCall(drawCall);
    }

    // A depth test opens with mode 1 and closes with mode 2; the triangles between
    // are counted for it.
    if (drawCall.vertexTestZMode == 2) {
        vertexTestActive = 0;
    } else if (drawCall.vertexTestZMode == 1) {
        vertexTestActive = 1;
    } else if (vertexTestActive == 1 && workload != nullptr) {
        workload->vertexTestZIndexCount += 3 * drawCall.triangleCount;
    }

    drawCall.loadOperationStart = 0;
    drawCall.loadOperationCount = 0;
    drawCall.minWorldIndex = 0xFFFF;
    drawCall.maxWorldIndex = 0;
    drawCall.triangleCount = 0;
}

void State::updateDrawStatus() {
    const uint32_t attributes = dirtyAttributes;
    if (marked(attributes, DrawAttribute::GeometryMode)) {
        drawCall.geometryMode = rsp->geometryModeStack[rsp->geometryModeStackSize - 1];
    }
    if (marked(attributes, DrawAttribute::Lights)) {
        hasLights = rsp->numLights > 0;
    }
    if (marked(attributes, DrawAttribute::ObjRenderMode)) {
        drawCall.objRenderMode = rsp->objRenderMode;
    }
    if (marked(attributes, DrawAttribute::VertexTestZ)) {
        drawCall.vertexTestZMode = rsp->vertexTestZMode;
        drawCall.vertexTestZIndex = rsp->vertexTestZIndex;
    }
    dirtyAttributes = 0;
}

void State::endFramebufferPair(FlushReason reason) {
    Workload* workload = currentWorkload();
    if (workload == nullptr || workload->allFramebufferPairsEnded()) {
        return;
    }
    FramebufferPair& pair = workload->fbPairs[workload->currentFramebufferPairIndex()];
    pair.flushReason = reason;
    pair.startFbOperations.insert(pair.startFbOperations.end(), pendingLoadOperations.begin(),
                                  pendingLoadOperations.end());
    pair.startFbUploads.insert(pair.startFbUploads.end(), pendingUploadIndices.begin(), pendingUploadIndices.end());
    pendingLoadOperations.clear();
    pendingUploadIndices.clear();
    pair.displayListAddress = displayListAddress;
    pair.displayListCounter = displayListCounter;
    // The next primitive opens a new pair.
    rdp->colorImageChanged = true;
    rdp->depthImageChanged = true;
    ++workload->fbPairEndedCount;
}

void State::checkFramebuffers() {
    if (!checkFramebuffersPending) {
        return;
    }
    framebufferChanges.clear();
    checkFramebuffersPending = false;
}

} // namespace Vexo
