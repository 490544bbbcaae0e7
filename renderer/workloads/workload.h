#pragma once
// One frame's recorded work: its framebuffer pairs with their draw calls, the texture
// tiles and load operations of the draw calls, diagnostics, and the counters the
// display-list interpreter keeps in it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/common/shader_description.h"
#include "renderer/common/vi_history.h"

#include "renderer/common/tmem_records.h"
#include "renderer/common/vector_types.h"
#include "renderer/common/rsp_records.h"
#include "renderer/shaders/raster_shader_blocks.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/draw_tile.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_manager_snapshots.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/light_summary.h"
#include "renderer/workloads/transform_address_map.h"
#include "renderer/workloads/transform_id_index.h"
#include "renderer/workloads/vertex_lists.h"
#include "renderer/workloads/workload_debug_limits.h"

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

/// How the renderer's own lighting path treats one draw call (27 words, the layout of
/// a material preset's material).
struct DrawCallMaterial {
    float rspLightDiffuseMix = 0.0f;
    float reserved = 0.0f;
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 1.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 1.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float3 specularColor{0.5f, 0.5f, 0.5f};
    float specularExponent = 5.0f;
    float solidAlphaMultiplier = 1.0f;
    float shadowAlphaMultiplier = 1.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 1.0f;
    float3 selfLight;
    uint32_t lightGroupMaskBits = 0xFFFFFFFF;
    float4 diffuseColorMix;
    uint32_t enabledAttributes = 0;

    friend constexpr bool operator==(const DrawCallMaterial&, const DrawCallMaterial&) = default;
};
static_assert(sizeof(DrawCallMaterial) == 27 * 4, "a material is 27 words");

struct Workload {
    // One of a fixed ring of slots, reused frame after frame: never copied.
    Workload() = default;
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;
    Workload(Workload&&) = default;
    Workload& operator=(Workload&&) = default;

    uint64_t submissionFrame = 0; // the renderer's submission frame when recording began
    const uint8_t* rdram = nullptr; // the emulated RAM the frame is recorded against
    DrawData drawData;              // ranges, GPU copies and compute outputs of the lists below
    std::vector<PointLight> pointLights; // lights of the enabled light presets
    uint32_t frameRate = 0;              // the game's frame rate, 0 when unknown
    uint32_t viewWidth = 0;              // visible VI output size
    uint32_t viewHeight = 0;
    WorkloadDebugLimits debugLimits;
    uint64_t workloadId = 0;
    uint64_t presentId = 0;
    bool screenUpdateReplay = false;
    uint32_t indexCount = 0;          // grows in steps of three; sizes the index output buffer
    float ditherNoiseStrength = 1.0f; // set by the game through an extended command
    float texcoordPeriods[2] = {};
    float4 extendedOffset{8092.0f, 8092.0f, 0.0f, 0.0f};
    VI vi; // the video interface as it was when the frame was published
    // The free-camera flag (first byte), then the inspector's free camera; written on publishing.
    std::vector<uint8_t> cameraBlock;
    // The inspector's selection when the frame was stamped for a screen update.
    std::vector<uint8_t> inspectorSelectionBlock;
    // World transforms by matrix-group id, and those whose id is 0, for frame matching.
    TransformIdIndex transformIdIndex;
    std::vector<uint32_t> idZeroTransforms;

    std::vector<FramebufferPair> fbPairs;
    uint32_t fbPairCount = 0;       // pairs in use (the list keeps earlier frames' records)
    uint32_t fbPairEndedCount = 0;  // pairs ended so far
    uint32_t drawCallCount = 0;     // incremented per closed draw call
    uint32_t vertexTestZIndexCount = 0;
    FramebufferChangePool changesPool; // framebuffer changes the interpreter found in RDRAM this frame
    RAMSnapshotStore ramSnapshots;     // framebuffer bytes copied while recording, by pair and address
    std::vector<RDPTile> rdpTiles;
    std::vector<DrawTile> drawTiles; // grows together with rdpTiles
    std::vector<LoadOperation> loadOperations;
    uint32_t loadOperationCountAtUpdate = 0; // the list's length at the previous draw-call update
    // How far the frame end's TMEM replay got: load operations replayed and draw tiles
    // resolved. The replay continues from here, so each is handled once per frame.
    uint32_t loadOperationsReplayed = 0;
    uint32_t drawTilesResolved = 0;
    std::vector<WorkloadMessage> messages;
    std::vector<ObjectGroupRecord> objectGroups;
    VertexLists vertexLists;
    // Per draw call, appended when the frame is closed.
    std::vector<RDPParams> drawParams;
    std::vector<ShaderDescription> shaderDescriptions;
    std::vector<DrawCallMaterial> materials;
    std::vector<GPUTile> gpuTiles; // one per draw tile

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
        loadOperationsReplayed = 0;
        drawTilesResolved = 0;
        messages.clear();
        objectGroups.clear();
        vertexLists.clear();
        drawParams.clear();
        shaderDescriptions.clear();
        materials.clear();
        gpuTiles.clear();
        transformIdIndex.clear();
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

    /// The free-camera flag of the camera block.
    bool usesFreeCamera() const { return !cameraBlock.empty() && cameraBlock.front() != 0; }

    /// A diagnostic about the draw tile at `tileIndex` of this frame.
    void addTileMessage(std::string text, uint32_t tileIndex) {
        messages.push_back(WorkloadMessage{WorkloadMessage::Kind::TextureTile, std::move(text), {tileIndex, 0, 0}});
    }

    /// MENDED: the view is cut to emulated RAM; a display list's huge extent read past the 8 MiB.
    /// The visible size of the video output: a picture of
    /// `height` rows of `width` pixels of `siz` from `address` never reaches past the
    /// end of the 8 MiB.
    void setViewSize(uint32_t width, uint32_t height, uint32_t address, uint8_t siz);

    /// Starts a new frame recorded against `rdramBase`.
    void begin(const uint8_t* rdramBase) {
        reset();
        rdram = rdramBase;
    }

    /// The last framebuffer pair in use, 0 when there is none.
    uint32_t currentFramebufferPairIndex() const { return fbPairCount == 0 ? 0 : fbPairCount - 1; }

    bool allFramebufferPairsEnded() const { return fbPairEndedCount >= fbPairCount; }

    /// Reuses the last pair when it recorded nothing, otherwise opens a new one; true
    /// when a new pair was opened.
    bool addFramebufferPair(uint32_t colorAddress, uint8_t colorFmt, uint8_t colorSiz, uint16_t colorWidth,
                            uint32_t depthAddress) {
        const bool reuseLast = fbPairCount > 0 && fbPairs[fbPairCount - 1].isEmpty();
        if (reuseLast) {
            // The reused pair is open again, so its end is recorded once more.
            fbPairEndedCount = std::min(fbPairEndedCount, fbPairCount - 1);
            fbPairs[fbPairCount - 1].reset();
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
        return !reuseLast;
    }

    /// Prepares the record for a new frame: the recorded frame emptied, then every
    /// transform list given one identity matrix, one unit viewport, its clip values and
    /// the automatic matrix group, so a frame that never loads a matrix still transforms
    /// with identity. The ids of publishing, view size, debug limits and texture
    /// coordinate periods are written on every publish and stay.
    void reset() {
        submissionFrame = 0;
        workloadId = 0;
        frameRate = 0;
        indexCount = 0;
        ditherNoiseStrength = 1.0f;
        pointLights.clear();
        changesPool.reset();
        ramSnapshots.reset();
        clearRecording();
        if (fbPairs.capacity() < 2) {
            fbPairs.reserve(2);
        }
        if (fbPairs.empty()) {
            fbPairs.emplace_back();
        }
        fbPairs.front().reset();

        const float4x4 identity = float4x4::identity();
        viewTransforms.push_back(identity);
        projTransforms.push_back(identity);
        viewProjTransforms.push_back(identity);
        vertexLists.worldTransforms.push_back(identity);
        RSPViewport unit;
        unit.scale = {1.0f, 1.0f, 1.0f};
        unit.translate = {0.0f, 0.0f, 0.0f};
        viewports.push_back(unit);
        clipRatios.push_back({1, 1, -1, -1});
        matrixGroups.push_back(MatrixGroup::defaults());
        modelViewGroupIndices.push_back(0);  // group of the default world transform
        projectionGroupIndices.push_back(0); // group of the default view-projection
        vertexLists.modelViewSegmentedAddresses.push_back(0);
        vertexLists.modelViewPhysicalAddresses.push_back(0);
        vertexLists.vertexStarts.push_back(0);
        drawData.resetRanges();
        drawData.clearProcessOutputUse();
        drawData.clearWorldOutputUse();
    }
};

} // namespace Vexo
