// The render-to-RAM pass of the full synchronisation. The frame's pairs are drawn on
// the interpreter's thread, at native resolution, into the state's own render targets,
// and read back into RDRAM: a pair whose TMEM loads may read an earlier pair's pixels
// waits until those pairs are drawn and written back, so its replay hashes the drawn
// pixels. Each drawn range is one command list, executed and waited for.
#include "renderer/interpreter/render_to_ram.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "renderer/common/configuration.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/frame_drawing_steps.h"
#include "renderer/workloads/framebuffer_manager_byte_order.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

constexpr uint32_t UploadTypeColor = 1; // the framebuffer upload's kinds
constexpr uint32_t UploadTypeDepth = 2;
constexpr uint8_t DepthTargetSiz = rcp::G_IM_SIZ_16b;
constexpr uint8_t DepthTargetFmt = 5; // a framebuffer drawn as depth
constexpr uint64_t TextureRecordStride = 52; // one GPUTile
constexpr uint32_t TextureRecordUsage = 4;   // structured buffer
// Index into the workload's drawBuffers of the buffer that receives the texture records uploaded
// by renderPairs.
constexpr uint32_t TextureRecordRange = 19;

// The pass's containers, kept per thread for their storage.
struct RenderToRamScratch {
    // Holds each distinct pairing once, so that resizeTargets can compare a depth target's size
    // with the colour target it is bound with.
    std::vector<std::pair<RenderTarget*, RenderTarget*>> targetPairs; // colour, depth (or the dummy)
    std::vector<RenderTarget*> grownTargets;
    std::vector<RenderTarget*> operationTargets; // grown while preparing framebuffer operations
    std::vector<BufferUploader*> uploaders;
    std::vector<BufferUpload> textureRecordUploads;
};

// These pointers are borrowed and outlive a pass only as stale values, so run clears the target
// lists before it uses them. The vectors keep their capacity from one frame to the next.
thread_local RenderToRamScratch renderToRamScratch;

// Adds a target once however many pairs grew it. The list is consumed by resizeTargets, which
// drops the cached framebuffer objects of each target in it.
void noteGrown(RenderTarget* target) {
    if (std::find(renderToRamScratch.grownTargets.begin(), renderToRamScratch.grownTargets.end(), target) ==
        renderToRamScratch.grownTargets.end()) {
        renderToRamScratch.grownTargets.push_back(target);
    }
}

const WorkloadQueue::Links* linksOf(const State& state) {
    return state.core.workloadQueue != nullptr ? &state.core.workloadQueue->links : nullptr;
}

// The core's own library wins over the one linked through the workload queue. The result is null
// when neither exists, which canRenderToRAM turns into a refusal to run the pass.
const ShaderLibrary* shaderLibraryOf(const State& state) {
    if (state.core.shaderLibrary != nullptr) {
        return state.core.shaderLibrary;
    }
    const WorkloadQueue::Links* links = linksOf(state);
    return links != nullptr ? links->shaderLibrary : nullptr;
}

RasterShaderCache* rasterShaderCacheOf(const State& state) {
    if (state.core.rasterShaderCache != nullptr) {
        return state.core.rasterShaderCache;
    }
    const WorkloadQueue::Links* links = linksOf(state);
    return links != nullptr ? links->rasterShaderCache : nullptr;
}

// The ubershader draws whatever has no specialised shader yet.
RasterShaderUber* ubershaderOf(const State& state) {
    // The order is the reverse of the two lookups above: the queue's link comes first, and the
    // core's shader cache is asked for its own ubershader only when no link is set.
    const WorkloadQueue::Links* links = linksOf(state);
    if (links != nullptr && links->ubershader != nullptr) {
        return links->ubershader;
    }
    const RasterShaderCache* cache = state.core.rasterShaderCache;
    return cache != nullptr ? cache->shaderUber.get() : nullptr;
}

// The rows of a pair's read back, inside the framebuffer's rows.
struct RowRange {
    uint32_t start = 0;
    uint32_t end = 0;
    // The comparison also catches a range that clamping turned inside out: rows 220 to 240 of a
    // framebuffer 200 rows high become start 220, end 200, and nothing is copied.
    bool empty() const { return end <= start; }
};

RowRange colorRows(const State::RenderToRamPass::PairFramebuffers& framebuffers) {
    return {framebuffers.colorRowStart, std::min(framebuffers.colorRowEnd, framebuffers.color->height)};
}

RowRange depthRows(const State::RenderToRamPass::PairFramebuffers& framebuffers) {
    // A depth width of zero counts as no depth to copy, even when the pair has a depth
    // framebuffer. The default range returned here is empty.
    if (framebuffers.depth == nullptr || framebuffers.depthWidth == 0) {
        return {};
    }
    return {framebuffers.depthRowStart, std::min(framebuffers.depthRowEnd, framebuffers.depth->height)};
}

} // namespace

// With GPU copies the flags stay as they were set earlier. Otherwise every pair but the first is
// flagged, so with three pairs run draws and writes back pair 0 before pair 1 replays its loads,
// and pair 1 before pair 2.
void markPairsNeedingEarlierPairs(std::span<FramebufferPair> pairs, bool copyWithGPU) {
    if (copyWithGPU) {
        return;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].needsEarlierPairs = i != 0;
    }
}

// Fills the pass's shared members (framebuffers, both targets and the largest size) for one pair.
// The next call overwrites them, so each loop calls this again for its own pair. False means the
// pair has no framebuffers to draw into and must be skipped; the members are then not to be used.
bool State::RenderToRamPass::setupPairTargets(uint32_t index) {
    if (!pairFramebuffers(index, framebuffers)) {
        return false;
    }
    const FramebufferPair& pair = workload->fbPairs[index];
    RenderTargetManager& targets = state.renderTargetManager;
    colorTarget = targets.get(
        RenderTargetKey(pair.colorImage.address, pair.colorImage.width, pair.colorImage.siz, RenderTarget::UsageColor));
    // Taking the larger of framebuffer and target means a pair asks its targets for at least the
    // size they already have. A framebuffer of 320x240 on a target of 320x480 keeps 480 rows.
    // Depth joins in below, so that both targets of the pair end up with one common size.
    largestWidth = std::max(framebuffers.color->width, colorTarget->width);
    largestHeight = std::max(framebuffers.color->height, colorTarget->height);
    depthTarget = nullptr;
    if (framebuffers.depth != nullptr) {
        // The depth target is keyed by the colour image's width, since the pair supplies only an
        // address for its depth image.
        depthTarget = targets.get(
            RenderTargetKey(pair.depthImageAddress, pair.colorImage.width, DepthTargetSiz, RenderTarget::UsageDepth));
        largestWidth = std::max({largestWidth, framebuffers.depth->width, depthTarget->width});
        largestHeight = std::max({largestHeight, framebuffers.depth->height, depthTarget->height});
    }
    return true;
}

// Brings depth targets level with their colour targets when `check` is set, then drops the
// framebuffer objects of everything that grew. It must run before renderPairs fetches framebuffer
// objects, or a scene could be recorded against an object built for the earlier size.
void State::RenderToRamPass::resizeTargets(bool check) {
    if (check) {
        // A colour target can grow after one of its depth targets was sized. If pair 0 uses colour
        // A with depth D at 240 rows and pair 1 then grows A to 480 with depth E, D is still at
        // 240 and is resized here.
        for (const auto& [color, depth] : renderToRamScratch.targetPairs) {
            if (depth->resize(state.core.worker, color->width, color->height)) {
                noteGrown(depth);
            }
        }
    }
    for (RenderTarget* target : renderToRamScratch.grownTargets) {
        state.framebufferObjectCache->dropTarget(target);
    }
    renderToRamScratch.grownTargets.clear();
}

// Opens the command list for one range of pairs. It runs once at the start of the pass and again
// after each range that renderPairs has executed, because that call closes the list. The workload
// queue is used unchecked, which canRenderToRAM has to have established.
void State::RenderToRamPass::beginRecording() {
    state.core.worker->commandList->begin();
    commandListOpen = true;
    state.framebufferManager.resetReinterpretDescriptors();
    const bool viewUbershaders = state.core.workloadQueue->ubershadersVisible;
    state.framebufferRenderer->beginWorkload(state.core.worker, viewUbershaders, workload->ditherNoiseStrength,
                                             state.renderTargetManager.currentMultisampling());
}

// Sizes all targets, then alternates between replaying pairs' loads and drawing the pairs gathered
// so far, and finishes by drawing the rest. Pairs from firstUnrenderedPair up to the current one
// have been replayed but not drawn.
void State::RenderToRamPass::run() {
    RenderWorker* worker = state.core.worker;
    const uint32_t pairCount =
        std::min<uint32_t>(workload->fbPairCount, static_cast<uint32_t>(workload->fbPairs.size()));
    // The scratch lists may still hold pointers from the previous pass on this thread.
    renderToRamScratch.targetPairs.clear();
    renderToRamScratch.grownTargets.clear();
    firstUnrenderedPair = 0;
    // Tiles before this point are not uploaded by the pass; renderPairs resolves and uploads only
    // those the replay adds from here on.
    uploadedTileCursor = *tileCursor;
    uploadersAdded = false;

    // Targets grow to every pair's largest size before anything is recorded against them.
    for (uint32_t i = 0; i < pairCount; ++i) {
        if (!setupPairTargets(i)) {
            continue;
        }
        framebuffers.color->transfer.reset();
        if (framebuffers.depth != nullptr) {
            framebuffers.depth->transfer.reset();
        }
        if (colorTarget->resize(worker, largestWidth, largestHeight)) {
            noteGrown(colorTarget);
            // Everything comes from RDRAM again before the target is drawn.
            framebuffers.color->uploadedRows = 0;
        }
        RenderTarget* depth = depthTarget;
        // A pair without a depth image still gets a depth target to bind. One dummy, created on
        // first need and kept in the state, serves all such pairs.
        if (depth == nullptr) {
            if (state.dummyTarget == nullptr) {
                state.dummyTarget = std::make_unique<RenderTarget>(
                    0, RenderTarget::UsageDepth, state.renderTargetManager.currentMultisampling(),
                    state.renderTargetManager.usesHighPrecision());
            }
            depth = state.dummyTarget.get();
            if (depth->resize(worker, largestWidth, largestHeight)) {
                noteGrown(depth);
            }
        } else if (depth->resize(worker, largestWidth, largestHeight)) {
            noteGrown(depth);
            // With no rows counted as uploaded, refreshTarget clears the target, unless it
            // converts another target's pixels into it, and then loads the rows again from the
            // top.
            framebuffers.depth->uploadedRows = 0;
        }
        const std::pair<RenderTarget*, RenderTarget*> targets{colorTarget, depth};
        if (std::find(renderToRamScratch.targetPairs.begin(), renderToRamScratch.targetPairs.end(), targets) ==
            renderToRamScratch.targetPairs.end()) {
            renderToRamScratch.targetPairs.push_back(targets);
        }
    }
    resizeTargets(true);

    // Textures the pass samples stay until the full synchronisation ends.
    if (state.core.textureCache != nullptr) {
        // This lock is released by finishRenderToRAM, so each run has to be followed by exactly
        // one call of it.
        state.core.textureCache->incrementLock();
    }
    beginRecording();

    // Without an emulator configuration the pass behaves as if GPU copies were on and leaves the
    // pairs' flags alone.
    const bool copyWithGPU = state.core.emulatorConfig == nullptr || state.core.emulatorConfig->copyWithGPU;
    markPairsNeedingEarlierPairs(std::span<FramebufferPair>(workload->fbPairs.data(), pairCount), copyWithGPU);
    // With four pairs of which only pair 2 is flagged, pairs 0 and 1 are replayed, then drawn and
    // written back when i reaches 2. Pairs 2 and 3 are replayed next, and the call after the loop
    // draws them as a second range.
    for (uint32_t i = 0; i < pairCount; ++i) {
        // MENDED: the list begins again only when the range drew something, so it is never begun twice.
        if (workload->fbPairs[i].needsEarlierPairs && renderPairs(i)) {
            beginRecording();
        }
        state.replayFramebufferPairLoads(*workload, i, *loadCursor, *tileCursor);
    }
    renderPairs(pairCount);
    // A range that draws closes the list itself, so the list is still open here only when the last
    // call had no pairs left.
    if (commandListOpen) {
        // MENDED: the last range was empty; a frame that drew nothing still sends its draw data.
        if (!uploadersAdded) {
            pravik::RenderCommandList* list = worker->commandList.get();
            for (BufferUploader* uploader : {state.core.drawDataUploaders[0], state.core.drawDataUploaders[1]}) {
                if (uploader != nullptr) {
                    uploader->wait();
                    // The copies have to sit between the two sets of barriers, and all three must
                    // be recorded before the list is closed.
                    uploader->recordBarriersBeforeCopy(list);
                    uploader->recordCopies(list);
                    uploader->recordBarriersAfterCopy(list);
                }
            }
            uploadersAdded = true;
        }
        worker->commandList->end();
        commandListOpen = false;
        worker->execute();
        worker->wait();
    }
}

// Draws the pairs from firstUnrenderedPair up to but not including `last`, waits for them and
// writes them back to RDRAM. True means the command list was closed and must be begun again before
// more is recorded; false means the range was empty and the list is untouched.
bool State::RenderToRamPass::renderPairs(uint32_t last) {
    if (firstUnrenderedPair >= last) {
        return false;
    }
    RenderWorker* worker = state.core.worker;
    const ShaderLibrary* library = shaderLibraryOf(state);
    TextureCache* textureCache = state.core.textureCache;
    FramebufferManager& framebufferManager = state.framebufferManager;
    RenderTargetManager& targets = state.renderTargetManager;
    constexpr std::array<float, 2> nativeScale = {1.0f, 1.0f};

    // The operations of the whole range are prepared before any scene is recorded, because
    // preparing them can grow targets that several pairs share.
    for (uint32_t i = firstUnrenderedPair; i < last; ++i) {
        const FramebufferPair& pair = workload->fbPairs[i];
        renderToRamScratch.operationTargets.clear();
        framebufferManager.prepareOperations(worker, pair.startFbOperations, nativeScale, targets,
                                             renderToRamScratch.operationTargets);
        framebufferManager.prepareOperations(worker, pair.endFbOperations, nativeScale, targets,
                                             renderToRamScratch.operationTargets);
        for (RenderTarget* target : renderToRamScratch.operationTargets) {
            noteGrown(target);
        }
    }
    resizeTargets(!renderToRamScratch.grownTargets.empty());

    const EmulatorConfiguration* emulator = state.core.emulatorConfig;
    for (uint32_t i = firstUnrenderedPair; i < last; ++i) {
        if (!setupPairTargets(i)) {
            continue;
        }
        RenderTarget* depth = depthTarget != nullptr ? depthTarget : state.dummyTarget.get();
        RasterSceneParams scene;
        scene.worker = worker;
        // Fetched only after resizeTargets has dropped the objects of grown targets, so the object
        // matches the targets' present size.
        scene.framebufferStorage = state.framebufferObjectCache->get(colorTarget, depth);
        scene.workload = workload;
        scene.fbPairIndex = i;
        scene.framebufferWidth = workload->fbPairs[i].colorImage.width;
        scene.framebufferHeight = framebuffers.rows;
        scene.targetWidth = colorTarget->width;
        scene.targetHeight = colorTarget->height;
        scene.rasterShaderCache = rasterShaderCacheOf(state);
        scene.ubershader = ubershaderOf(state);
        scene.presetScene = PresetScene();
        scene.submissionFrame = workload->submissionFrame;
        scene.emulatorFlag0 = emulator != nullptr && emulator->postBlendNoise ? 1 : 0;
        scene.emulatorFlag1 = emulator != nullptr && emulator->postBlendNoiseNegative ? 1 : 0;
        state.framebufferRenderer->recordRasterScene(scene);
    }

    if (textureCache != nullptr) {
        textureCache->waitForUploads();
        state.framebufferRenderer->updateTextureCache(textureCache);
    }

    // Texture records of the tiles the replay resolved since the last range.
    renderToRamScratch.uploaders.clear();
    // The first two uploaders and the vertex passes belong to the workload as a whole, so only the
    // first range records them. Later ranges pass a null vertex process and add just their new
    // texture records.
    RSPProcess* vertexPasses = nullptr;
    if (!uploadersAdded) {
        for (BufferUploader* uploader : {state.core.drawDataUploaders[0], state.core.drawDataUploaders[1]}) {
            if (uploader != nullptr) {
                renderToRamScratch.uploaders.push_back(uploader);
            }
        }
        vertexPasses = state.auxiliaryDescriptorSets->rspProcess.get();
        uploadersAdded = true;
    }
    // If the cursor moved from 10 to 25 since the last range, tiles 10 to 24 are resolved, 15 in
    // all. The upload below keeps the array's start as its source, with 10 as offset and the end
    // index 25 as count. The clamp keeps the range inside gpuTiles.
    const uint32_t resolved = std::min<uint32_t>(*tileCursor, static_cast<uint32_t>(workload->gpuTiles.size()));
    if (resolved > uploadedTileCursor) {
        state.framebufferRenderer->resolveTiles(&workload->drawTiles[uploadedTileCursor], resolved - uploadedTileCursor,
                                                &workload->gpuTiles[uploadedTileCursor], framebufferManager,
                                                textureCache, workload->submissionFrame);
        BufferUploader* recordUploader =
            state.auxiliaryDescriptorSets->textureRecordUploader(state.core.drawDataUploaders[2]);
        renderToRamScratch.textureRecordUploads.resize(1);
        BufferUpload& upload = renderToRamScratch.textureRecordUploads.front();
        upload.source = workload->gpuTiles.data();
        upload.offset = uploadedTileCursor;
        upload.count = resolved;
        upload.stride = TextureRecordStride;
        upload.usageFlags = TextureRecordUsage;
        upload.formats.clear();
        upload.destination = &workload->drawData.drawBuffers[TextureRecordRange];
        recordUploader->submit(state.core.device, renderToRamScratch.textureRecordUploads);
        renderToRamScratch.uploaders.push_back(recordUploader);
        uploadedTileCursor = resolved;
    }
    state.framebufferRenderer->uploadWorkloadData(worker, *workload);
    state.framebufferRenderer->recordUploadsAndCompute(worker, renderToRamScratch.uploaders, vertexPasses, nullptr,
                                                       workload->drawData);

    // Counts only pairs that have targets, exactly as the scene loop above did. If pairs 2 to 4
    // are drawn and pair 3 has no framebuffers, pair 2 executes scene 0 and pair 4 scene 1;
    // counting pair 3 would draw the wrong scene.
    uint32_t sceneIndex = 0;
    for (uint32_t i = firstUnrenderedPair; i < last; ++i) {
        const FramebufferPair& pair = workload->fbPairs[i];
        // Framebuffer operations are recorded even for a pair that has no targets of its own.
        framebufferManager.recordOperations(worker, workload->changesPool, workload->ramSnapshots, library,
                                            textureCache, pair.startFbOperations, targets, i,
                                            workload->submissionFrame);
        if (setupPairTargets(i)) {
            recordPair(i, sceneIndex++);
        }
        framebufferManager.recordOperations(worker, workload->changesPool, workload->ramSnapshots, library,
                                            textureCache, pair.endFbOperations, targets, i,
                                            workload->submissionFrame);
    }

    worker->commandList->end();
    commandListOpen = false;
    state.framebufferRenderer->finishUploads();
    state.framebufferRenderer->advanceFrame();
    worker->execute();
    worker->wait();
    // RDRAM is written only after the wait, when the GPU has finished the copies recorded by
    // recordPair. Pairs go in order, so where two overlap the later one's pixels remain.
    for (uint32_t i = firstUnrenderedPair; i < last; ++i) {
        writeBack(i);
    }
    firstUnrenderedPair = last;
    return true;
}

namespace {

// The rows of `framebuffer` that RDRAM holds and its target lacks: kept as the pair's
// snapshot (the workload thread draws the same bytes later) and drawn into `target`.
// True when a change was drawn.
bool uploadMissingRows(State& state, Workload& workload, uint32_t pairIndex, Framebuffer& framebuffer,
                       RenderTarget* target, uint32_t type, uint8_t fmt) {
    // uploadedRows counts the rows from the top that the target already has. At 200 of 240, only
    // rows 200 to 239 are considered.
    if (framebuffer.uploadedRows >= framebuffer.height) {
        return false;
    }
    const uint32_t start = framebuffer.uploadedRows;
    // Marked before the checks below, so rows that lie outside RDRAM are not tried again for each
    // pair until something resets the count.
    framebuffer.uploadedRows = framebuffer.height;
    const uint32_t rows = framebuffer.rowsInRDRAM(start, framebuffer.height - start);
    // Computed in 64 bits, so a high start address plus the row offset cannot wrap round into
    // valid memory.
    const uint64_t address = uint64_t{framebuffer.addressStart} + uint64_t{start} * framebuffer.rowBytes();
    if (rows == 0 || address >= FramebufferRDRAMSize) {
        return false;
    }
    const auto from = static_cast<uint32_t>(address);
    // The upload reads from a word boundary. Pixels starting at 0x1002 are read from 0x1000, with
    // 2 passed as the offset to the first pixel and the byte count enlarged by 2.
    const uint32_t wordStart = from & ~3u;
    workload.ramSnapshots.storeFromWord(pairIndex, from, state.rdram, uint64_t{rows} * framebuffer.rowBytes());
    const ShaderLibrary* library = shaderLibraryOf(state);
    FramebufferChange* change = framebuffer.uploadRAMToChange(
        state.core.worker, state.framebufferManager.changePool, type, fmt, state.rdram + wordStart, from - wordStart,
        rdramBytesFrom(wordStart, uint64_t{rows} * framebuffer.rowBytes() + (from - wordStart)), start, rows,
        library);
    if (change == nullptr) {
        return false;
    }
    target->copyFromChanges(state.core.worker, *change, framebuffer.width, rows, start, library);
    return true;
}

/// What bringing a framebuffer's target up to date did.
struct TargetRefresh {
    bool wasOtherType = false; // the framebuffer had last been drawn by a target of the other kind
    bool uploaded = false;     // rows from RDRAM were drawn
};

/// Brings `target` up to date with `framebuffer` before a pair draws into it: what a
/// target of the other kind drew comes over first; a framebuffer that changed shape,
/// or one that no target holds yet, starts cleared; then the rows RDRAM holds and the
/// target lacks.
TargetRefresh refreshTarget(State& state, Workload& workload, uint32_t pairIndex, Framebuffer& framebuffer,
                            RenderTarget* target, bool changed, uint32_t usage, uint32_t uploadType, uint8_t fmt) {
    RenderWorker* worker = state.core.worker;
    TargetRefresh refresh;
    bool converted = false;
    if (changed) {
        framebuffer.clearGpuState();
    } else if (framebuffer.writtenAsOtherType(usage)) {
        refresh.wasOtherType = true;
        RenderTarget* source = lastWriter(state.renderTargetManager, framebuffer);
        // An empty source has no pixels to bring over; `converted` then stays false and the target
        // can still be cleared below.
        if (!source->isEmpty()) {
            convertDrawnArea(worker, target, source, framebuffer, shaderLibraryOf(state));
            converted = true;
        }
        framebuffer.clearGpuState();
    }
    // Converted pixels must survive, so a conversion suppresses the clear even when no rows are
    // uploaded. A target with some rows already uploaded is not cleared either and only receives
    // the missing ones, while a changed shape clears and reloads everything.
    if ((!converted && framebuffer.uploadedRows == 0) || changed) {
        if (usage == RenderTarget::UsageColor) {
            target->clearColor(worker);
        } else {
            target->clearDepth(worker);
        }
        framebuffer.uploadedRows = 0;
    }
    refresh.uploaded = uploadMissingRows(state, workload, pairIndex, framebuffer, target, uploadType, fmt);
    return refresh;
}

} // namespace

// Records one pair in a fixed order: bring the targets up to date, draw, note who drew, then copy
// the rows out. It uses the members that setupPairTargets filled for this same index, so no other
// pair may be set up in between.
void State::RenderToRamPass::recordPair(uint32_t index, uint32_t sceneIndex) {
    RenderWorker* worker = state.core.worker;
    const ShaderLibrary* library = shaderLibraryOf(state);
    const FramebufferPair& pair = workload->fbPairs[index];

    Framebuffer& color = *framebuffers.color;
    refreshTarget(state, *workload, index, color, colorTarget, pair.colorChanged, RenderTarget::UsageColor,
                  UploadTypeColor, pair.colorImage.fmt);

    PairTargetUpdates updates;
    if (framebuffers.depth != nullptr) {
        const TargetRefresh depth = refreshTarget(state, *workload, index, *framebuffers.depth, depthTarget,
                                                  pair.depthChanged, RenderTarget::UsageDepth, UploadTypeDepth,
                                                  DepthTargetFmt);
        updates.depthWasColor = depth.wasOtherType;
        updates.depthUploaded = depth.uploaded;
    }

    state.framebufferRenderer->executeRasterScene(worker, sceneIndex);
    FramebufferPairSetup drawn;
    drawn.colorFramebuffer = &color;
    // Depth with a width of zero is still refreshed, but it is neither noted as drawn nor copied
    // back.
    drawn.depthFramebuffer = framebuffers.depthWidth != 0 ? framebuffers.depth : nullptr;
    // Comes after both refreshes, which need to know who wrote the framebuffers before this pair
    // did.
    markPairDrawn(pair, drawn, updates, state.framebufferManager.nextTimestamp());

    // The drawn rows go back in the framebuffers' own pixel formats, dithered as most of
    // the pair's draws asked.
    const auto seed = static_cast<uint32_t>(workload->submissionFrame);
    // This only records the copy; the bytes reach RDRAM in writeBack, once the list has been
    // executed.
    if (const RowRange rows = colorRows(framebuffers); !rows.empty()) {
        color.copyTargetToRAM(worker, colorTarget, framebuffers.colorWidth, rows.start, rows.end, pair.colorImage.fmt,
                              seed, library);
    }
    if (const RowRange rows = depthRows(framebuffers); !rows.empty()) {
        framebuffers.depth->copyTargetToRAM(worker, depthTarget, framebuffers.depthWidth, rows.start, rows.end,
                                            DepthTargetFmt, seed, library);
    }
}

void State::RenderToRamPass::writeBack(uint32_t index) {
    // The same choice of pairs and rows as the recorded readbacks, in the same order.
    if (!pairFramebuffers(index, framebuffers)) {
        return;
    }
    if (const RowRange rows = colorRows(framebuffers); !rows.empty()) {
        framebuffers.color->readbackToRAM(state.rdram, framebuffers.colorWidth, rows.start, rows.end);
    }
    if (const RowRange rows = depthRows(framebuffers); !rows.empty()) {
        framebuffers.depth->readbackToRAM(state.rdram, framebuffers.depthWidth, rows.start, rows.end);
    }
}

// Lists what the pass uses without checking. The texture cache, the emulator configuration and the
// specialised shader cache are absent from the test because the pass copes without them.
bool canRenderToRAM(const State& state) {
    return state.core.device != nullptr && state.core.worker != nullptr && state.core.workloadQueue != nullptr &&
           state.framebufferRenderer != nullptr && state.auxiliaryDescriptorSets != nullptr &&
           state.framebufferObjectCache != nullptr && shaderLibraryOf(state) != nullptr &&
           ubershaderOf(state) != nullptr;
}

// The pass works on the caller's own cursors, so when this returns they stand where the replay of
// the last pair left them.
void renderFramebufferPairsToRAM(State& state, Workload& workload, uint32_t& loadCursor, uint32_t& tileCursor) {
    State::RenderToRamPass pass{state};
    pass.workload = &workload;
    pass.loadCursor = &loadCursor;
    pass.tileCursor = &tileCursor;
    pass.run();
}

void finishRenderToRAM(State& state) {
    if (state.core.textureCache != nullptr) {
        state.core.textureCache->decrementLock();
    }
    // Starts the renderer on a fresh workload with the ubershader view off and a noise strength of
    // 1, in place of the settings the pass gave it.
    state.framebufferRenderer->beginWorkload(state.core.worker, false, 1.0f,
                                             state.renderTargetManager.currentMultisampling());
    state.checkFramebuffersPending = true;
}

} // namespace Vexo
