#pragma once
// One frame's recorded work: its framebuffer pairs with their draw calls, the texture
// tiles and load operations of the draw calls, diagnostics, and the counters the
// display-list interpreter keeps in it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/rsp.h"
#include "interpreter/tmem_records.h"
#include "interpreter/vector_types.h"
#include "workloads/draw_tile.h"
#include "workloads/framebuffer_pair.h"
#include "workloads/transform_address_map.h"
#include "workloads/vertex_lists.h"

namespace Vexo {

/// A diagnostic shown by the inspector.
struct WorkloadMessage {
    enum class Kind : uint32_t {
        LoadOperation = 0,
        TextureTile = 1,
        DrawCall = 2,
    };

    Kind kind = Kind::LoadOperation;
    std::string text;
    uint32_t indices[3] = {}; // for a load operation: its index in the workload's list
};

/// The draw calls of one background or object command.
struct ObjectGroupRecord {
    uint32_t firstFramebufferPair = 0;
    uint32_t projectionIndex = 0;
    uint32_t firstDrawCallIndex = 0;
    uint32_t count = 0;
};

struct Workload {
    std::vector<FramebufferPair> fbPairs;
    uint32_t fbPairCount = 0;       // pairs in use (the list keeps earlier frames' records)
    uint32_t fbPairEndedCount = 0;  // pairs ended so far
    uint32_t drawCallCount = 0;     // incremented per closed draw call
    uint32_t vertexTestZIndexCount = 0;
    std::vector<RDPTile> rdpTiles;
    std::vector<DrawTile> drawTiles; // grows together with rdpTiles
    std::vector<LoadOperation> loadOperations;
    uint32_t loadOperationCountAtUpdate = 0; // the list's length at the previous draw-call update
    std::vector<WorkloadMessage> messages;
    std::vector<ObjectGroupRecord> objectGroups;
    VertexLists vertexLists;

    // Projections: one entry in each of these per recorded projection.
    std::vector<float4x4> viewTransforms;
    std::vector<float4x4> projTransforms;     // grows together with viewTransforms
    std::vector<float4x4> viewProjTransforms; // grows together with viewTransforms
    std::vector<RSPViewport> viewports;
    std::vector<uint16_t> viewportOrigins;
    std::vector<std::array<int16_t, 4>> clipRatios;
    // Matrix groups: the recorded group records, the group of each recorded modelview
    // and projection (an index into matrixGroups), and from a matrix's physical address
    // to its entry in one of the two group-index lists.
    std::vector<MatrixGroup> matrixGroups;
    std::vector<uint32_t> modelViewGroupIndices;
    std::vector<uint32_t> projectionGroupIndices;
    TransformAddressMap transformAddressMap;
    // Vertices of rectangles and raw RDP triangles in draw order, three per triangle.
    std::vector<float4> rawTrianglePositions;
    std::vector<float2> rawTriangleTexcoords;
    std::vector<float4> rawTriangleColors;

    /// Empties the recorded frame; the lists keep their storage.
    void clearRecording() {
        fbPairCount = 0;
        fbPairEndedCount = 0;
        drawCallCount = 0;
        vertexTestZIndexCount = 0;
        rdpTiles.clear();
        drawTiles.clear();
        loadOperations.clear();
        loadOperationCountAtUpdate = 0;
        messages.clear();
        objectGroups.clear();
        vertexLists.clear();
        viewTransforms.clear();
        projTransforms.clear();
        viewProjTransforms.clear();
        viewports.clear();
        viewportOrigins.clear();
        clipRatios.clear();
        matrixGroups.clear();
        modelViewGroupIndices.clear();
        projectionGroupIndices.clear();
        transformAddressMap.clear();
        rawTrianglePositions.clear();
        rawTriangleTexcoords.clear();
        rawTriangleColors.clear();
    }

    /// The last framebuffer pair in use, 0 when there is none.
    uint32_t currentFramebufferPairIndex() const { return fbPairCount == 0 ? 0 : fbPairCount - 1; }

    bool allFramebufferPairsEnded() const { return fbPairEndedCount >= fbPairCount; }

    /// Reuses the last pair when it recorded nothing, otherwise opens a new one.
    void addFramebufferPair(uint32_t colorAddress, uint8_t colorFmt, uint8_t colorSiz, uint16_t colorWidth,
                            uint32_t depthAddress) {
        const bool reuseLast = fbPairCount > 0 && fbPairs[fbPairCount - 1].drawCallCount == 0;
        if (reuseLast) {
            // The reused pair is open again, so its end is recorded once more.
            fbPairEndedCount = std::min(fbPairEndedCount, fbPairCount - 1);
        } else {
            if (fbPairCount == fbPairs.size()) {
                fbPairs.emplace_back();
            } else {
                fbPairs[fbPairCount].reset();
            }
            ++fbPairCount;
        }
        FramebufferPair& pair = fbPairs[fbPairCount - 1];
        pair.colorImage = {colorAddress, colorFmt, colorSiz, colorWidth};
        pair.depthImageAddress = depthAddress;
    }
};

} // namespace Vexo
