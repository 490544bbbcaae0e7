#pragma once
// Turns the draw calls recorded for a framebuffer pair into GPU work, in two phases:
// while a workload is prepared it records one raster scene per drawn pair (a flat list
// of draws, clears and vertex-test-Z passes with their pipelines, push-constant values
// and scissors, plus one RenderIndices record per instruction); later, inside the
// workload's command list, it uploads the per-workload buffers, records the RSP compute
// passes and replays each scene into the pair's render targets.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/common/presets.h"
#include "renderer/common/shader_description.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/raster_shader_blocks.h"
#include "renderer/shaders/rsp_compute_blocks.h"
#include "renderer/workloads/buffer_uploader.h"

namespace Vexo {

class FramebufferManager;
class RSPProcess;
class RSPWorld;
class TextureCache;
struct DrawData;
struct DrawTile;
struct RasterShaderCache;
struct RasterShaderUber;
struct RenderFramebufferStorage;
struct RenderWorker;
struct ShaderLibrary;
struct Texture;
struct Workload;

enum class RasterInstructionType : uint32_t {
    None = 0,
    IndexedTriangles = 2,
    Triangles = 3,
    Rectangle = 4,
    Clear = 5,
    VertexTestZ = 6,
};

namespace RasterInstructionFlag {
constexpr uint8_t VertexTestIndices = 1u << 0; // draw from the vertex-test output indices
constexpr uint8_t DitherNoise = 1u << 1;       // add the dither-noise passes
constexpr uint8_t DitherNoiseSub2 = 1u << 2;   // ...as the single second-subtract pass
} // namespace RasterInstructionFlag

struct RasterInstruction {
    struct DrawPart {
        ShaderDescription shaderDescription;
        const pravik::RenderPipeline* pipeline;
    };
    struct ClearPart {
        pravik::RenderRect rect; // pixels
        float value[4];          // colour, or the depth in value[0]
    };

    RasterInstructionType type = RasterInstructionType::None;
    union {
        DrawPart draw;
        ClearPart clear;
        RSPVertexTestZCB vertexTestZ;
    };
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {};
    pravik::RenderRect scissor;
    uint32_t first = 0; // first index (IndexedTriangles) or first vertex
    uint32_t triangleCount = 0;
    uint8_t flags = 0;

    RasterInstruction() : draw{ShaderDescription{}, nullptr} {}
};

/// What the frame drawing hands to `recordRasterScene` for one framebuffer pair.
struct RasterSceneParams {
    RenderWorker* worker = nullptr;
    RenderFramebufferStorage* framebufferStorage = nullptr;
    const Workload* workload = nullptr;
    uint32_t fbPairIndex = 0;
    uint32_t framebufferWidth = 0; // native width
    uint32_t framebufferHeight = 0;
    uint32_t targetWidth = 0; // pixels
    uint32_t targetHeight = 0;
    RasterShaderCache* rasterShaderCache = nullptr; // may be null: every draw takes the ubershader
    // The ubershader that draws what the cache has no specialised shader for; null takes
    // the cache's own.
    RasterShaderUber* ubershader = nullptr;
    std::array<float, 4> resolutionScale = {1.0f, 1.0f, 1.0f, 1.0f}; // x and y used
    float aspectRatioSource = 4.0f / 3.0f;
    float aspectRatioTarget = 4.0f / 3.0f;
    float extAspectPercentage = 1.0f;
    float horizontalMisalignment = 0.0f; // of the colour target, in pixels
    PresetScene presetScene;
    uint8_t flags = 0;
    uint64_t submissionFrame = 0;
    float deltaTime = 0.0f; // seconds
    uint8_t ubershadersOnly = 0;
    uint8_t emulatorFlag0 = 0; // enables the dither-noise passes
    uint8_t emulatorFlag1 = 0; // selects the second-subtract dither-noise pipeline
    uint32_t drawCallBudget = 0xFFFFFFFF;
};

struct RasterSceneSegment {
    uint32_t listIndex = 0;
    uint8_t flag = 0;
};

/// One scene slot; slots are reused from workload to workload and only grow.
struct RasterScene {
    std::unique_ptr<pravik::RenderBuffer> framebufferParamsBuffer; // 256 bytes, mappable
    std::unique_ptr<FramebufferDescriptorSet> framebufferSetA;     // pair's depth as background depth
    std::unique_ptr<FramebufferDescriptorSet> framebufferSetB;     // dummy depth there
    RenderFramebufferStorage* framebufferStorage = nullptr;
    std::vector<std::vector<uint32_t>> instructionLists;
    std::vector<RasterSceneSegment> segments;
    pravik::RenderViewport viewport;
    uint32_t targetWidth = 0; // a clear of exactly this size clears the whole target
    uint32_t targetHeight = 0;
};

/// One texture slot of the cache's copied table: the decoded texture and the one that
/// stands in while there is none.
struct TextureCacheEntry {
    const pravik::RenderTexture* texture = nullptr;
    const pravik::RenderTexture* fallback = nullptr;
};

class FramebufferRenderer {
public:
    FramebufferRenderer(pravik::RenderDevice* device, const ShaderLibrary* shaderLibrary);
    ~FramebufferRenderer();
    FramebufferRenderer(const FramebufferRenderer&) = delete;
    FramebufferRenderer& operator=(const FramebufferRenderer&) = delete;

    /// Drops the dummy textures; the next beginWorkload makes them with the current multisampling.
    void resetDummyTextures();
    void beginWorkload(RenderWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                       const pravik::RenderMultisampling& multisampling);
    /// Copies the cache's slot tables under its lock (a lock failure throws std::system_error).
    void updateTextureCache(TextureCache* textureCache);
    /// Records one scene; the n-th call after beginWorkload fills slot n.
    void recordRasterScene(const RasterSceneParams& params);
    void resolveTiles(const DrawTile* tiles, uint32_t tileCount, GPUTile* gpuTiles,
                      FramebufferManager& framebufferManager, TextureCache* textureCache, uint64_t submissionFrame);
    void uploadWorkloadData(RenderWorker* worker, Workload& workload);
    void recordUploadsAndCompute(RenderWorker* worker, const std::vector<BufferUploader*>& uploaders,
                                 RSPProcess* rspProcess, RSPWorld* rspWorld, DrawData& drawData);
    void executeRasterScene(RenderWorker* worker, uint32_t sceneIndex);
    void finishUploads();
    void advanceFrame() { ++frameParams.frameCount; }

    // Read by tests and the inspector.
    const std::vector<RasterInstruction>& instructions() const { return instructionList; }
    const std::vector<RenderIndices>& renderIndices() const { return renderIndicesList; }
    const std::vector<RasterScene>& scenes() const { return sceneSlots; }
    uint32_t sceneCount() const { return sceneCounter; }
    const FrameParams& currentFrameParams() const { return frameParams; }
    uint32_t textureSlotCount() const { return slotCount; }
    uint32_t textureArrayCapacity() const;
    /// Fixed arrays filled this workload (devices without descriptor indexing; else 0).
    uint32_t fixedTextureArrayGroups() const { return fixedArraySetCount; }

private:
    struct TileCopyBinding {
        const pravik::RenderTexture* texture = nullptr;
        uint32_t slot = 0;
        const pravik::RenderTextureView* view = nullptr;
    };
    struct TextureBarrierEntry {
        const pravik::RenderTexture* texture = nullptr;
        pravik::RenderTextureLayout layout = pravik::RenderTextureLayout::UNKNOWN;
    };

    void bindWorkloadBuffers(const Workload& workload);
    void updateTextureDescriptors(const DrawData& drawData);
    void updateVertexTestDescriptors(const DrawData& drawData);
    void executeInstructions(RenderWorker* worker, RasterScene& scene, const std::vector<uint32_t>& list,
                             bool& depthReadOnly);
    void writeTextureSlot(uint32_t slot, const pravik::RenderTexture* texture);
    // Devices without descriptor indexing: splits the list's draws into groups whose
    // textures fit the fixed array, fills one array per group, and gives each draw its
    // group and the array positions of its tiles' textures.
    void planFixedGroups(const std::vector<uint32_t>& list);

    pravik::RenderDevice* device = nullptr;

    // The texture cache's state, copied once per workload.
    std::vector<int32_t> cacheVersions;
    std::vector<TextureCacheEntry> cacheTextures;
    std::vector<const pravik::RenderTexture*> cacheAlternateTextures;
    std::vector<int32_t> cacheFreeSlots;
    uint32_t slotCount = 0;
    uint32_t cacheChangeCounter = 0;
    uint32_t cacheMode = 0; // 1: the alternate table

    std::vector<RasterInstruction> instructionList;
    std::vector<RenderIndices> renderIndicesList;
    std::vector<BufferUpload> workloadUploads; // scratch of uploadWorkloadData, kept for its storage
    std::vector<TileCopyBinding> tileCopyBindings;
    std::vector<TextureBarrierEntry> tileCopyBarriers;
    std::unique_ptr<BufferUploader> uploader;
    UploadBuffers renderIndicesBuffers;
    UploadBuffers frameParamsBuffers;
    UploadBuffers rectanglePositionBuffers;
    UploadBuffers rectangleTexcoordBuffers;
    UploadBuffers rectangleColorBuffers;

    std::array<pravik::RenderInputSlot, 3> inputSlots{};
    std::array<pravik::RenderVertexBufferView, 3> vertexGroup1{};
    std::array<pravik::RenderVertexBufferView, 3> vertexGroup2{}; // filled once the streams are uploaded
    pravik::RenderIndexBufferView indexView1;
    pravik::RenderIndexBufferView indexView2;

    const pravik::RenderPipelineLayout* uberLayout = nullptr;
    const pravik::RenderPipeline* ditherNoiseAddPipeline = nullptr;
    const pravik::RenderPipeline* ditherNoiseSubPipeline = nullptr;
    const pravik::RenderPipeline* ditherNoiseSub2Pipeline = nullptr;

    std::unique_ptr<RasterCommonDescriptorSet> rasterSet;
    // Stands in for a record list of the workload that is empty (say, no tiles): the
    // shaders declare every list, so each binding must name a buffer.
    std::unique_ptr<pravik::RenderBuffer> emptyRecords;
    std::unique_ptr<TextureArrayDescriptorSet> textureArraySet;
    std::vector<int32_t> boundVersions;
    uint32_t boundChangeCounter = 0;
    uint32_t boundMode = 0;
    // What each slot of the array holds, for devices whose fixed array is rebound per
    // group of draws.
    std::vector<const pravik::RenderTexture*> boundTextures;
    std::vector<std::unique_ptr<TextureArrayDescriptorSet>> fixedArraySets; // reused per workload
    uint32_t fixedArraySetCount = 0;
    std::vector<TextureArrayDescriptorSet*> fixedGroupOf;    // per entry of the list being executed
    std::vector<uint64_t> fixedPositionsOf;                  // tile t's position in byte t
    std::vector<uint32_t> tileSlots; // each GPU tile's texture slot, for the rebinding plan
    std::unique_ptr<pravik::RenderTexture> blankTexture; // fills the fixed array's unused slots
    bool blankReady = false;

    std::unique_ptr<pravik::RenderTexture> dummyColorTexture;
    std::unique_ptr<pravik::RenderTexture> dummyDepthTexture;
    std::unique_ptr<pravik::RenderTextureView> dummyColorView;
    std::unique_ptr<pravik::RenderTextureView> dummyDepthView;
    bool dummyColorReady = false;
    bool dummyDepthReady = false;

    std::unique_ptr<RSPVertexTestZDescriptorSet> vertexTestSet;
    FrameParams frameParams{0, 0, 1.0f};
    const ShaderLibrary* shaderLibrary = nullptr;
    std::vector<RasterScene> sceneSlots;
    uint32_t sceneCounter = 0;
    uint32_t vertexTestDestination = 0; // running start in the vertex-test output indices
    std::vector<BufferUploader*> lastUploaders;
    bool fixedTextureArray = false;
};

} // namespace Vexo
