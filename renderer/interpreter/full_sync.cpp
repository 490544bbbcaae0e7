// The end of a frame at the RDP's full-sync command. A test or benchmark may attach
// its own frame stages to the RDP in place of this one.
#include "renderer/interpreter/full_sync.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "renderer/common/configuration.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/render_worker.h"
#include "renderer/common/renderer_hooks.h"
#include "renderer/interpreter/blender_analysis.h"
#include "renderer/interpreter/early_presenter.h"
#include "renderer/interpreter/frame_stages.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/preset_application.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/render_to_ram.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/shader_flags.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

constexpr uint8_t TileClampBit = rcp::G_TX_CLAMP;
constexpr uint16_t UnboundedSampleSize = 4096; // sampled sizes above it mean unbounded
constexpr uint32_t FillCycle = rcp::G_CYC_FILL;
constexpr uint32_t DepthCompareBit = rcp::Z_CMP;
constexpr uint32_t DepthUpdateBit = rcp::Z_UPD;
constexpr uint32_t DecalDepthMode = rcp::ZMODE_DEC;
constexpr float DecalDepthBias = 0.02f;

std::string formatted(const char* format, uint32_t value) {
    char text[256];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// The factor a tile's shift applies to texture coordinates: 1 to 10 divide, 11 to 15
// multiply by 32 down to 2.
double shiftFactor(uint8_t shift) {
    if (shift == 0) {
        return 1.0;
    }
    if (shift <= 10) {
        return 1.0 / static_cast<double>(1u << shift);
    }
    return static_cast<double>(1u << (16 - std::min<uint32_t>(shift, 15)));
}

int32_t saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The texels one axis of a tile samples, relative to its upper-left corner.
struct SampledRange {
    int32_t min = std::numeric_limits<int32_t>::min();
    int32_t max = std::numeric_limits<int32_t>::max();
};

SampledRange sampledRange(int32_t minCoord, int32_t maxCoord, uint8_t shift, uint16_t ul, uint16_t lr, uint8_t mask,
                          uint8_t mode) {
    SampledRange range;
    const int64_t origin = ul / 4;
    if (minCoord <= maxCoord) {
        const double scale = shiftFactor(shift);
        range.min = saturated(static_cast<int64_t>(std::trunc(minCoord * scale)) - origin);
        range.max = saturated(static_cast<int64_t>(std::trunc(std::ceil(maxCoord * scale))) - origin);
    }
    if ((mode & TileClampBit) != 0 || mask == 0) {
        range.min = std::max(range.min, 0);
        range.max = std::min(range.max, (static_cast<int32_t>(lr) - static_cast<int32_t>(ul) + 3) >> 2);
    }
    if (mask != 0) {
        const int32_t masked = 1 << std::min<uint32_t>(mask, 15);
        range.max = range.min < 0 ? masked : std::min(range.max, masked);
    }
    return range;
}

void checkTile(Workload& workload, uint32_t index, bool developerMode) {
    DrawTile& drawTile = workload.drawTiles[index];
    const TileDescriptor& tile = drawTile.tile;
    if (developerMode) {
        if (((tile.cms & TileClampBit) != 0 || tile.masks == 0) && tile.uls > tile.lrs) {
            workload.addTileMessage(formatted("Texture tile #%u: The tile uses horizontal clamp, but the left coordinate "
                                              "is a higher value than the right coordinate. Only one column of "
                                              "pixels can be used.",
                                              index),
                                    index);
        }
        if (((tile.cmt & TileClampBit) != 0 || tile.maskt == 0) && tile.ult > tile.lrt) {
            workload.addTileMessage(formatted("Texture tile #%u: The tile uses vertical clamp, but the top coordinate "
                                              "is a higher value than the bottom coordinate. Only one row of pixels "
                                              "can be used.",
                                              index),
                                    index);
        }
    }
    if (!drawTile.tileCopy.found && drawTile.exceedsTMEM == 0) {
        return;
    }

    const SampledRange s = sampledRange(drawTile.minTexcoord[0], drawTile.maxTexcoord[0], tile.shifts, tile.uls,
                                        tile.lrs, tile.masks, tile.cms);
    const SampledRange t = sampledRange(drawTile.minTexcoord[1], drawTile.maxTexcoord[1], tile.shiftt, tile.ult,
                                        tile.lrt, tile.maskt, tile.cmt);
    if (drawTile.tileCopy.found) {
        if (s.max > static_cast<int64_t>(drawTile.tileCopy.width) ||
            t.max > static_cast<int64_t>(drawTile.tileCopy.height)) {
            drawTile.tileCopy.found = false;
        } else {
            drawTile.exceedsTMEM = 0;
        }
    }
    if (drawTile.exceedsTMEM != 0 &&
        (drawTile.sampleWidth > UnboundedSampleSize || drawTile.sampleHeight > UnboundedSampleSize)) {
        drawTile.sampleWidth = static_cast<uint16_t>(s.max);
        drawTile.sampleHeight = static_cast<uint16_t>(t.max);
        const int64_t bytes = ((int64_t{s.max} << std::min<uint32_t>(tile.siz, 2)) >> 1) +
                              (int64_t{t.max} - 1) * tile.line * 8;
        const int64_t limit = tile.splitsRGBA32() ? 2048 : 4096;
        drawTile.exceedsTMEM = bytes > limit ? 1 : 0;
    }
    if (developerMode && drawTile.exceedsTMEM != 0) {
        workload.addTileMessage(formatted("Texture tile #%u: The tile can sample more bytes than what TMEM can hold "
                                          "due to using a big mask or big clamp coordinates. Unable to provide a "
                                          "fast path for texture sampling.",
                                          index),
                                index);
    }
}

// Neighbouring draw calls mostly share their other modes: the analysis of the modes
// seen last serves the next call with the same ones.
class LastBlenderAnalysis {
public:
    const BlenderAnalysis& of(uint64_t otherModes) {
        if (!known_ || otherModes != modes_) {
            analysis_ = analyzeBlender(otherModes);
            modes_ = otherModes;
            known_ = true;
        }
        return analysis_;
    }

private:
    bool known_ = false;
    uint64_t modes_ = 0;
    BlenderAnalysis analysis_;
};

// The draw call's own tile records, empty when they lie outside the workload's lists.
template <typename T>
std::span<T> callTiles(std::vector<T>& list, const DrawCall& call) {
    if (call.tileIndex > list.size() || call.tileCount > list.size() - call.tileIndex) {
        return {};
    }
    return std::span<T>(list).subspan(call.tileIndex, call.tileCount);
}

// Counts the frame's draw-data lists and, with a device and the interpreter's
// uploaders, sends what the GPU copies lack and sizes the compute outputs.
void prepareDrawData(const State& state, Workload& workload) {
    DrawData& data = workload.drawData;
    const DrawLists lists = drawListsOf(workload);
    data.updateDrawRanges(lists);
    pravik::RenderDevice* device = state.core.device;
    BufferUploader* drawDataUploader = state.core.drawDataUploaders[0];
    BufferUploader* transformUploader = state.core.drawDataUploaders[1];
    if (device == nullptr || drawDataUploader == nullptr || transformUploader == nullptr) {
        return; // nothing to upload to: the ranges stay marked as not uploaded
    }
    data.uploadDrawData(device, *drawDataUploader, lists);
    data.ensureOutputBuffers(device, workload.vertexLists.worldIndices.size(), workload.indexCount);
    transformUploader->submit(device, data.transformUploads(lists));
    data.markDrawDataUploaded();
}

// The frame's draw calls are drawn with the ubershader until their specialised shaders
// exist; asking at the end of the frame lets the compile threads work while it is drawn.
void requestSpecialisedShaders(const State& state) {
    if (state.core.rasterShaderCache == nullptr) {
        return;
    }
    for (const ShaderDescription& description : state.shaderRequests) {
        state.core.rasterShaderCache->submit(description);
    }
}

// Replays every pair's loads and names its textures, then makes the frame's uploads
// visible to the GPU: the uploaders' copies on the render worker, and the texture
// cache's queued uploads.
void resolveFramebufferPairs(State& state, Workload& workload, uint32_t& loadCursor, uint32_t& tileCursor) {
    const uint32_t pairCount = std::min<uint32_t>(workload.fbPairCount, static_cast<uint32_t>(workload.fbPairs.size()));
    for (uint32_t p = 0; p < pairCount; ++p) {
        state.replayFramebufferPairLoads(workload, p, loadCursor, tileCursor);
    }

    BufferUploader* const* uploaders = state.core.drawDataUploaders;
    if (state.core.worker != nullptr && uploaders[0] != nullptr && uploaders[1] != nullptr) {
        RenderWorkerScope scope(state.core.worker);
        pravik::RenderCommandList* commandList = state.core.worker->commandList.get();
        for (uint32_t i = 0; i < 2; ++i) {
            uploaders[i]->wait();
        }
        for (uint32_t i = 0; i < 2; ++i) {
            uploaders[i]->recordBarriersBeforeCopy(commandList);
        }
        for (uint32_t i = 0; i < 2; ++i) {
            uploaders[i]->recordCopies(commandList);
        }
        for (uint32_t i = 0; i < 2; ++i) {
            uploaders[i]->recordBarriersAfterCopy(commandList);
        }
    }
    if (state.core.textureCache != nullptr) {
        state.core.textureCache->waitForUploads();
    }
}

// Textures the cache dropped are asked for again when next sampled.
void evictUnusedTextures(State& state) {
    if (state.core.textureCache == nullptr) {
        return;
    }
    state.evictedTextureHashes.clear();
    if (state.core.textureCache->evict(state.frameCounter, state.evictedTextureHashes)) {
        state.textureHashTracker.forgetHashes(state.evictedTextureHashes);
    }
}

// The framebuffers' bytes as this frame leaves them are the base against which the
// next frame finds the CPU's writes; the frame's height and dither tracking start over.
void endFramebufferFrame(State& state) {
    FramebufferManager& manager = state.framebufferManager;
    manager.storeRAMHashes(state.rdram);
    manager.endFrame();
    manager.resetFrameTracking();
    manager.resetReinterpretDescriptors();
    state.checkFramebuffersPending = true;
}

void handOver(State& state, Workload& workload) {
    applyMaterialsAndLights(workload, state);

    if (RendererHooks::hudFrameEndHook != nullptr) {
        RendererHooks::hudFrameEndHook();
    }

    // MENDED: one id counter with the pause hand-over; the full sync's own left present records naming workload 0.
    // MENDED: the frame carries the latest present id, which the workload thread waits for before drawing it.
    // The inspector's settings travel with the frame as they do with a replay.
    state.stampWorkload(workload, false);
    state.workloadCounter = state.workloadId;
    workload.vi = state.viHistory.current().vi;

    // The only wait of the frame end: a full ring holds the hand-over until the
    // workload thread frees the next slot.
    WorkloadQueue& queue = *state.core.workloadQueue;
    const auto waitStart = std::chrono::steady_clock::now();
    queue.advanceToNextWorkload();
    state.fullSyncWaitNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - waitStart).count();

    state.displayListTimer.clear();
    state.displayListTimer.start();

    // The slot the interpreter records into next starts its frame here; its
    // submission frame is the counter's value before this frame is counted.
    Workload& next = queue.currentWorkload();
    next.begin(state.rdram);
    next.submissionFrame = state.frameCounter;
    ++state.frameCounter;
    endFramebufferFrame(state);
}

} // namespace

FullSyncSettings fullSyncSettings(const State& state) {
    FullSyncSettings settings;
    const Core& core = state.core;
    if (core.userConfig != nullptr) {
        settings.developerMode = core.userConfig->developerMode;
        settings.shader.threePointFiltering = core.userConfig->threePointFiltering;
        settings.shader.upscale2D = core.userConfig->upscale2D;
    }
    if (core.enhancementConfig != nullptr) {
        settings.shader.scaleLOD = core.enhancementConfig->scaleLOD;
    }
    if (core.emulatorConfig != nullptr) {
        settings.renderToRAMOption = core.emulatorConfig->renderToRAM;
    }
    const ShaderLibrary* library = core.workloadQueue != nullptr ? core.workloadQueue->links.shaderLibrary : nullptr;
    settings.shader.highPrecisionColor = library != nullptr && library->usesHDR;
    settings.shader.msaaShift = state.msaaShift;
    return settings;
}

bool rendersToRAM(uint8_t gameChoice, bool option) {
    return gameChoice != 0xFF ? gameChoice != 0 : option;
}

void checkTextureTiles(Workload& workload, bool developerMode) {
    for (uint32_t i = 0; i < workload.drawTiles.size(); ++i) {
        if (workload.drawTiles[i].valid != 0) {
            checkTile(workload, i, developerMode);
        }
    }
}

void prepareDrawCalls(Workload& workload, const FullSyncSettings& settings,
                      std::vector<ShaderDescription>& shaderRequests) {
    // Calls of projected geometry index the recorded triangles; the others (rectangles
    // and raw triangles) index the vertices that follow them.
    uint32_t worldIndex = 0;
    auto screenIndex = static_cast<uint32_t>(workload.vertexLists.faceIndices.size());
    LastBlenderAnalysis blenders;
    const uint32_t pairCount = std::min<uint32_t>(workload.fbPairCount, static_cast<uint32_t>(workload.fbPairs.size()));
    for (uint32_t p = 0; p < pairCount; ++p) {
        FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < pair.projections.size(); ++j) {
            Projection& projection = pair.projections[j];
            uint32_t& index = projection.isPerspectiveOrOrthographic() ? worldIndex : screenIndex;
            for (uint32_t c = 0; c < projection.drawCalls.size(); ++c) {
                DrawCall& call = projection.drawCalls[c];
                call.firstVertexIndex = index;
                index += 3 * call.triangleCount;
                call.interpolationEnabled = 1;

                ShaderDescription description = describeDrawCall(call);
                const BlenderAnalysis& blender = blenders.of(description.otherModes());
                if (settings.developerMode && !blender.fastPath && blender.specialCase == 0) {
                    workload.messages.push_back(WorkloadMessage{
                        WorkloadMessage::Kind::DrawCall,
                        "Unable to provide a fast rendering path for blender with non-standard behavior. The render "
                        "mode might not be intentional.",
                        {p, j, c}});
                }
                const std::span<DrawTile> drawTiles = callTiles(workload.drawTiles, call);
                const std::span<RDPTile> rdpTiles = callTiles(workload.rdpTiles, call);
                description.flags =
                    shaderFlags(call, projection.type, drawTiles, rdpTiles, blender, settings.shader);
                for (const DrawTile& tile : drawTiles) {
                    if (tile.fromFramebuffer && !tile.tileCopy.found) {
                        pair.needsEarlierPairs = true;
                    }
                }
                call.shaderDescription = description;
                if ((call.otherMode.high & rcp::OtherModeH::CycleType.mask()) != FillCycle) {
                    shaderRequests.push_back(description);
                }
                workload.drawParams.push_back(call.rdpParams);
                workload.shaderDescriptions.push_back(description);
            }
        }
    }
}

DrawCallMaterial defaultMaterial(uint32_t otherModeLow, uint16_t lightingFlags, float diffuseMix) {
    DrawCallMaterial material;
    const bool diffuseMixOn = (lightingFlags >> 8) != 0;
    material.rspLightDiffuseMix = diffuseMixOn ? diffuseMix : 0.0f;
    const bool decal = (otherModeLow & rcp::OtherModeL::DepthMode.mask()) == DecalDepthMode;
    if (decal) {
        material.depthOrderBias = DecalDepthBias;
        material.depthDecalBias = DecalDepthBias;
    } else if ((otherModeLow & (DepthCompareBit | DepthUpdateBit)) == 0) {
        // Drawn without depth: a background or overlay that lights itself.
        material.selfLight = float3{1.0f, 1.0f, 1.0f};
        material.lightGroupMaskBits = 0;
    }
    return material;
}

void applyMaterialsAndLights(Workload& workload, State& state) {
    appendPresetLights(workload, state.presetLights);
    const bool estimateAmbient = (state.lightingFlags & 0xFF) != 0;
    const uint32_t pairCount = std::min<uint32_t>(workload.fbPairCount, static_cast<uint32_t>(workload.fbPairs.size()));
    for (uint32_t p = 0; p < pairCount; ++p) {
        for (Projection& projection : workload.fbPairs[p].projections) {
            for (DrawCall& call : projection.drawCalls) {
                workload.materials.push_back(presetMaterialFor(
                    workload, call, defaultMaterial(call.otherMode.low, state.lightingFlags, state.diffuseMix),
                    state.presetDrawCalls, state.presetMaterials, state.presetLights));
            }
            if (estimateAmbient && projection.type == ProjectionType::Perspective) {
                projection.addPointLight(
                    projection.lightSummary.toPointLight(state.ambientEstimationScale, state.ambientEstimationDistance));
            }
        }
    }
}

uint32_t frameRateHint(uint16_t refreshRate, uint32_t viEstimate) {
    if (refreshRate == 0xFFFF) {
        return viEstimate;
    }
    if (refreshRate == 0) {
        return 0;
    }
    // MENDED: 1 to 9 count as 10: rate 1 on a 240 Hz display meant 240 interpolated frames, each with its own target.
    return std::max<uint32_t>(refreshRate, MinimumGameFrameRate);
}

void takeViewRectangle(Workload& workload, const VI& current) {
    if (!current.visible()) {
        return;
    }
    const ViewSize view = current.viewRectangle();
    workload.setViewSize(view.width, view.height, current.fbAddress(), current.fbSiz());
}

// The VI state, of the three the history keeps, that shows a framebuffer this frame drew
// colour into: same address, the entry's view width as the framebuffer's width and the
// same pixel size. Only the last pair of each colour image counts, the last drawn is
// tried first, the entries in slot order. None while the present side ignores
// framebuffers. (Every presentation mode presents here: with Skip Buffering a VI tick
// presents only when the VI or the picture in RDRAM changed, so a game that keeps
// drawing into one framebuffer would show nothing new.)
std::optional<VI> shownByFrame(const State& state, const Workload& workload) {
    const EarlyPresenter* presenter = state.core.earlyPresenter;
    if (presenter == nullptr || presenter->framebuffersIgnored()) {
        return std::nullopt;
    }
    thread_local std::unordered_set<uint32_t> seenImages;
    seenImages.clear();
    for (uint32_t i = workload.fbPairCount; i-- > 0;) {
        const FramebufferPair& pair = workload.fbPairs[i];
        const FramebufferPair::ColorImage& image = pair.colorImage;
        if (!seenImages.insert(image.address).second || pair.drawColorRect.isEmpty()) {
            continue;
        }
        for (const VIHistory::Entry& entry : state.viHistory.entries) {
            if (entry.vi.visible() && entry.vi.fbAddress() == image.address &&
                entry.width == image.width && entry.vi.fbSiz() == image.siz) {
                return entry.vi;
            }
        }
    }
    return std::nullopt;
}

void resetPerFrameState(State& state) {
    if (state.core.interpreter != nullptr) {
        state.core.interpreter->extendedOpcode = 0;
    }
    state.extendedOffset = float4{8092.0f, 8092.0f, 0.0f, 0.0f};
    state.refreshRate = 0xFFFF;
    state.renderToRAM = 0xFF;
    state.vertexTestActive = 0;
    state.ditherNoiseStrength = 1.0f;
    state.extendRDRAM = false;
    state.rsp->resetExtended();
    state.rdp->resetExtended();
}

void State::fullSync() {
    if (rdp->frameStages != nullptr) {
        rdp->frameStages->fullSync(*this);
        return;
    }
    Workload* workload = currentWorkload();
    if (workload == nullptr) {
        // No queue to hand a frame to (the application is not set up): only the
        // per-frame settings end.
        resetPerFrameState(*this);
        return;
    }
    const FullSyncSettings settings = fullSyncSettings(*this);

    flush();
    endFramebufferPair(FlushReason::DisplayListsProcessed);
    if (hasPendingFramebufferOperations()) {
        if (workload->fbPairCount == 0) {
            workload->addFramebufferPair(rdp->colorImage.address, rdp->colorImage.fmt, rdp->colorImage.siz,
                                         rdp->colorImage.width, rdp->depthAddress);
        }
        takePendingOperations(workload->fbPairs[workload->fbPairCount - 1]);
    }

    workload->ditherNoiseStrength = ditherNoiseStrength;
    workload->extendedOffset = extendedOffset;
    lastFrameRendersToRAM = rendersToRAM(renderToRAM, settings.renderToRAMOption);

    checkTextureTiles(*workload, settings.developerMode);
    shaderRequests.clear();
    prepareDrawCalls(*workload, settings, shaderRequests);
    requestSpecialisedShaders(*this);
    workload->gpuTiles.assign(workload->drawTiles.size(), GPUTile());
    prepareDrawData(*this, *workload);
    // No wait for the ubershader's pipelines: a draw that needs one still being built
    // waits for that one where it is recorded.
    // The replay continues from the loads and tiles this frame has handled; both paths
    // advance the same two cursors, so each load and tile is handled once, in order.
    uint32_t loadCursor = workload->loadOperationsReplayed;
    uint32_t tileCursor = workload->drawTilesResolved;
    // Without a device (or before the set-up made the state's GPU objects) the frame
    // can only be replayed; the workload thread still draws it.
    const bool drawsAtOnce = lastFrameRendersToRAM && canRenderToRAM(*this);
    if (drawsAtOnce) {
        auxiliaryDescriptorSets->prepare(core.worker, *workload);
        renderFramebufferPairsToRAM(*this, *workload, loadCursor, tileCursor);
    } else {
        resolveFramebufferPairs(*this, *workload, loadCursor, tileCursor);
    }
    workload->loadOperationsReplayed = loadCursor;
    workload->drawTilesResolved = tileCursor;
    evictUnusedTextures(*this);
    if (drawsAtOnce) {
        finishRenderToRAM(*this);
    }

    workload->frameRate = frameRateHint(refreshRate, viHistory.rateFromFieldCounts());
    takeViewRectangle(*workload, viHistory.current().vi);
    const std::optional<VI> earlyPresent = shownByFrame(*this, *workload);

    if (displayListTimer.running()) {
        displayListTimer.end();
    }
    displayListTimer.log();
    rdpTimer.log();
    rdpTimer.clear();
    lastWorkloadIndex = core.workloadQueue->writeCursor;
    if (settings.developerMode) {
        drawGameEditor();
    }

    handOver(*this, *workload);
    // A frame that drew a framebuffer the VI shows is presented at once, without
    // waiting for the next VI tick.
    if (earlyPresent.has_value() && core.earlyPresenter != nullptr) {
        core.earlyPresenter->presentNow(*this, *earlyPresent);
    }
    resetPerFrameState(*this);
}

} // namespace Vexo
