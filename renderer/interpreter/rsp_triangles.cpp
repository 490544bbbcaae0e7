// Triangles of every microcode family end here: the draw call is made current, three
// vertex indices are appended, and the framebuffer pair's drawn rectangles grow.
// Triangles are neither clipped nor dropped on the CPU: the culling test only decides
// whether a triangle widens the drawn rectangles, and the GPU culls with the draw
// call's geometry mode. The vertex depth test and the two depth branches read the
// recorded positions of loaded vertices.
#include <algorithm>
#include <cmath>
#include <limits>

#include "renderer/common/configuration.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr uint32_t TriangleDepthUpdateBit = rcp::Z_UPD;
constexpr float BranchZScale = 1024.0f;
constexpr float BranchValueScale = 65536.0f;

// A screen coordinate in 10.2 fixed point.
// MENDED: held inside the 32-bit range: a corner far off screen converted undefined.
int32_t toFixed(float value) {
    constexpr float limit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int32_t>(std::clamp(value, -limit, limit));
}

int32_t lowEdge(float v) {
    return toFixed(v * 4.0f);
}

int32_t highEdge(float v) {
    return toFixed((std::floor(v) + 1.0f) * 4.0f);
}

} // namespace

void RSP::drawTriangle(uint32_t a, uint32_t b, uint32_t c) {
    drawIndexedTriangle(a, b, c, false);
}

void RSP::drawIndexedTriangle(uint32_t a, uint32_t b, uint32_t c, bool rawIndices) {
    const uint32_t mode = geometryMode();
    const uint32_t cullBits = mode & cullBothMask;
    // A microcode without cull bits culls nothing.
    if (cullBothMask != 0 && cullBits == cullBothMask) {
        return;
    }
    Workload* workload = state->currentWorkload();
    if (workload == nullptr) {
        return;
    }
    VertexLists& lists = workload->vertexLists;
    uint32_t corners[3] = {a, b, c};
    if (!rawIndices) {
        for (uint32_t& corner : corners) {
            corner = vertexIndices[corner & (VertexCapacity - 1)];
        }
    }
    // A vertex that was never recorded in this frame has no position to draw with.
    for (uint32_t corner : corners) {
        if (corner >= lists.vertexCount()) {
            return;
        }
    }

    state->rdp->checkFramebufferPair();
    if (workload->fbPairCount == 0) {
        return;
    }

    const ProjectionType type = projectionType();
    if (!workload->fbPairs[workload->currentFramebufferPairIndex()].isLastProjection(viewProjIndex, type)) {
        state->flush();
        addProjection(type);
    }

    DrawCall& drawCall = state->drawCall;
    if (drawCall.textureOn != textureOn || drawCall.textureTile != textureTile ||
        drawCall.textureLevels != textureLevels) {
        drawCall.textureOn = textureOn;
        drawCall.textureTile = textureTile;
        drawCall.textureLevels = textureLevels;
        state->setAttribute(DrawAttribute::Texture);
    }
    if (state->checkAttributes()) {
        state->updateDrawStatus();
    }

    // Front culling alone keeps the front faces by reversing the winding.
    const bool reverse = cullFrontMask != 0 && cullBits == cullFrontMask;
    if (reverse) {
        std::swap(corners[0], corners[2]);
    }
    if (!rawIndices) {
        usedVertexMask.set(a & (VertexCapacity - 1));
        usedVertexMask.set(b & (VertexCapacity - 1));
        usedVertexMask.set(c & (VertexCapacity - 1));
    }

    // The tiles' bounds widen once by the corners together; a corner with a NaN
    // coordinate widens nothing. The corners are read before the indices are appended,
    // and the world range is kept aside meanwhile, so that no append stands between
    // the reads.
    float lowS = 0.0f, lowT = 0.0f, highS = 0.0f, highT = 0.0f;
    bool anyCoordinates = false;
    uint16_t minWorld = drawCall.minWorldIndex;
    uint16_t maxWorld = drawCall.maxWorldIndex;
    for (uint32_t corner : corners) {
        const float2& coordinates = lists.textureCoordinates[corner];
        if (!std::isnan(coordinates.x) && !std::isnan(coordinates.y)) {
            if (!anyCoordinates) {
                lowS = highS = coordinates.x;
                lowT = highT = coordinates.y;
                anyCoordinates = true;
            } else {
                lowS = std::min(lowS, coordinates.x);
                lowT = std::min(lowT, coordinates.y);
                highS = std::max(highS, coordinates.x);
                highT = std::max(highT, coordinates.y);
            }
        }
        const uint16_t world = lists.worldIndices[corner];
        minWorld = std::min(minWorld, world);
        maxWorld = std::max(maxWorld, world);
    }
    drawCall.minWorldIndex = minWorld;
    drawCall.maxWorldIndex = maxWorld;
    for (uint32_t corner : corners) {
        lists.faceIndices.push_back(corner);
    }
    if (anyCoordinates) {
        state->rdp->extendTileBounds(lowS, lowT, highS, highT);
    }

    const float4& p = lists.screenPositions[corners[0]];
    const float4& q = lists.screenPositions[corners[1]];
    const float4& r = lists.screenPositions[corners[2]];
    const bool passes = cullBits == 0 || (q.y - p.y) * (r.x - p.x) - (r.y - p.y) * (q.x - p.x) >= 0.0f;
    const FixedRect& scissor = state->rdp->currentScissor();
    // MENDED: non-finite positions (w = 0) give no rectangle to widen by, not an undefined conversion.
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y) &&
                        std::isfinite(r.x) && std::isfinite(r.y);
    if (passes && finite && !scissor.isNull()) {
        FramebufferPair& pair = workload->fbPairs[workload->currentFramebufferPairIndex()];
        pair.scissorRect.merge(scissor);
        // Left and top truncate; right and bottom reach one whole pixel past the floor.
        // Both conversions keep the order, so the corners' extremes convert alone.
        const FixedRect bounds(lowEdge(std::min({p.x, q.x, r.x})), lowEdge(std::min({p.y, q.y, r.y})),
                               highEdge(std::max({p.x, q.x, r.x})), highEdge(std::max({p.y, q.y, r.y})));
        const FixedRect drawn = bounds.intersection(scissor);
        if (!drawn.isNull()) {
            pair.drawColorRect.merge(drawn);
            if ((otherMode().low & TriangleDepthUpdateBit) != 0) {
                pair.drawDepthRect.merge(drawn);
            }
        }
    }
    ++drawCall.triangleCount;
}

void RSP::setVertexTestZ(uint8_t slot) {
    vertexTestZMode = 1;
    vertexTestZIndex = vertexIndices[slot];
    state->setAttribute(DrawAttribute::VertexTestZ);
    drawIndexedTriangle(slot, slot, slot, false);
    vertexTestZMode = 0;
    state->setAttribute(DrawAttribute::VertexTestZ);
}

void RSP::endVertexTestZ() {
    vertexTestZMode = 2;
    state->setAttribute(DrawAttribute::VertexTestZ);
    const uint32_t index = vertexTestZIndex;
    drawIndexedTriangle(index, index, index, true);
    vertexTestZMode = 0;
    state->setAttribute(DrawAttribute::VertexTestZ);
}

namespace {

// The recorded vertex of a loaded slot; null for a slot past the vertex buffer or a
// vertex that is not in this frame's lists.
const float4* recordedPosition(const RSP& rsp, const std::vector<float4>& list, uint16_t slot) {
    if (slot >= RSP::VertexCapacity) {
        return nullptr;
    }
    const uint32_t index = rsp.vertexIndices[slot];
    return index < list.size() ? &list[index] : nullptr;
}

bool forcedBranch(const State& state, uint8_t forceBranch) {
    return forceBranch != 0 || (state.core.enhancementConfig != nullptr && state.core.enhancementConfig->f3dexForceBranch);
}

} // namespace

void RSP::branchZ(uint32_t address, uint16_t slot, uint32_t zValue, DisplayList** dl) {
    if (!forcedBranch(*state, forceBranch)) {
        Workload* workload = state->currentWorkload();
        if (workload == nullptr) {
            return;
        }
        const float4* position = recordedPosition(*this, workload->vertexLists.screenPositions, slot);
        if (position == nullptr) {
            return;
        }
        if (!(static_cast<float>(zValue) / BranchValueScale > position->z * BranchZScale)) {
            return;
        }
    }
    *dl = rdramCommandBefore(state->rdram, fromSegmentedMasked(address));
}

void RSP::branchW(uint32_t address, uint16_t slot, uint32_t wValue, DisplayList** dl) {
    if (!forcedBranch(*state, forceBranch)) {
        Workload* workload = state->currentWorkload();
        if (workload == nullptr) {
            return;
        }
        const float4* position = recordedPosition(*this, workload->vertexLists.transformedPositions, slot);
        if (position == nullptr) {
            return;
        }
        if (!(position->w < static_cast<float>(wValue))) {
            return;
        }
    }
    *dl = rdramCommandBefore(state->rdram, fromSegmentedMasked(address));
}

void RSP::setForceBranch(bool force) {
    forceBranch = force ? 1 : 0;
}

} // namespace Vexo
