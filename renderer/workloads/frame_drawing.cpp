// One display frame of the workloads of the current frame matching, drawn into their
// render targets in one command list per workload: targets sized first, scenes
// recorded next, then uploads, compute, framebuffer operations, RDRAM uploads and the
// scenes themselves, bracketed by two GPU timestamps.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/frame_drawing_steps.h"
#include "renderer/workloads/frame_interpolators.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/gpu_objects.h"
#include "renderer/workloads/projection_processor.h"
#include "renderer/workloads/rsp_compute_stages.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

constexpr uint64_t GpuTileStride = 52; // one GPUTile
constexpr uint32_t GpuTileUsage = 4;   // structured buffer
constexpr uint32_t GpuTileRange = 19;

// Scratch of the workload thread, kept between frames for its storage.
struct FrameDrawingScratch {
    // Set by `drawWorkload` and cleared by `endFrame`; while it is null,
    // `WorkloadQueue::setupFramebufferPair` refuses to work.
    const Workload* workload = nullptr; // the workload being drawn; its pairs are set up by index
    FramebufferPairContext pairContext;
    FramebufferPairSetup setup;
    std::vector<RenderTarget*> resizedTargets;
    std::vector<std::pair<RenderTarget*, RenderTarget*>> targetCombinations; // colour, depth
    std::vector<BufferUploader*> uploaders;
    std::vector<uint32_t> menuClearAddresses;
    std::vector<BufferUpload> tileUploads;
    std::vector<pravik::RenderTextureBarrier> barriers;
};

// Each thread has its own copy, so pair setup works only on the thread that is inside `drawFrame`;
// on another thread the workload pointer is null.
thread_local FrameDrawingScratch frameDrawingScratch;

void noteResized(std::vector<RenderTarget*>& resized, RenderTarget* target) {
    // Several pairs may share a target, so it is noted once and its framebuffers are later dropped
    // once. The search is linear over the targets resized for one workload.
    if (std::find(resized.begin(), resized.end(), target) == resized.end()) {
        resized.push_back(target);
    }
}

// A debug limit of n keeps the first n + 1 entries; never more than there are.
uint32_t limitedCount(uint32_t count, int32_t limit) {
    // With 5 entries, a limit of 0 gives 1, a limit of 9 gives 5, and a negative limit means no
    // limit.
    return limit < 0 ? count : std::min(count, uint32_t(limit) + 1);
}

// Passed as a function pointer beside the object it deletes, so the delete is compiled here, where
// the full types are included.
template <typename T>
void destroyLate(T* object) {
    delete object;
}

} // namespace

bool WorkloadQueue::setupFramebufferPair(uint32_t pairIndex) {
    if (frameDrawingScratch.workload == nullptr) {
        return false;
    }
    // Overwrites the one shared setup record, which `FrameDrawing` reads through its `setup`
    // reference. A step must therefore call this for its own pair before reading `setup`, and must
    // not use the fields when it returns false.
    return Vexo::setupFramebufferPair(frameDrawingScratch.pairContext, *frameDrawingScratch.workload, pairIndex,
                                      frameDrawingScratch.setup);
}

namespace {

// One call of drawFrame: what it draws with, and what its steps hand on to later ones.
// Its steps, in their order, are the member functions below.
struct FrameDrawing {
    // Holds references to the queue and the arguments, so it must not outlive the `drawFrame` call
    // that made it.
    WorkloadQueue& queue;
    const DrawFrameArguments& arguments;
    const WorkloadParameters& parameters;
    const FrameMatching& current;
    const FrameMatching& previous;
    RenderWorker* worker;
    const FrameDrawingSwitches& switches;
    FramebufferManager& framebufferManager;
    RenderTargetManager& targetManager;
    TextureCache* textureCache;
    // An alias of the thread's scratch record, not a copy; its contents change with each pair that
    // is set up.
    const FramebufferPairSetup& setup = frameDrawingScratch.setup;
    uint32_t sampleCount = 0;
    // `runFrameProcessors` sets these four once per frame, and `collectUploaders` reads them for
    // each workload to pick the uploaders that take part.
    bool processorDRan = false;
    bool processorCRan = false;
    bool processorARan = false;
    bool processorBRan = false;
    // Remembers that an override was registered with the target manager, so that `endFrame`
    // removes it exactly when `beginFrameTracking` set it.
    bool overrideCandidate = false;

    // Made with the render mutex held, under which the multisample count is read.
    FrameDrawing(WorkloadQueue& queue, const DrawFrameArguments& arguments)
        : queue(queue),
          arguments(arguments),
          parameters(*arguments.parameters),
          current(*arguments.currentMatching),
          previous(*arguments.previousMatching),
          worker(queue.links.worker),
          switches(frameDrawingSwitches()),
          framebufferManager(queue.links.sharedResources->framebufferManager),
          targetManager(queue.links.sharedResources->renderTargetManager),
          textureCache(queue.links.textureCache),
          sampleCount(targetManager.sampleCount()) {}

    void createMissingObjects();
    void runFrameProcessors();
    void beginFrameTracking();
    void drawWorkload(Workload& workload);
    void endFrame();

    // The steps of one workload.
    void sizeTargets(const Workload& workload, uint32_t pairCount);
    void fitSharedDepthTargets();
    void beginWorkload(const Workload& workload, uint32_t pairCount);
    void recordScenes(Workload& workload, uint32_t pairCount);
    void collectUploaders(Workload& workload);
    void executeWorkload(Workload& workload, uint32_t pairCount, RSPWorld* updatedWorld);
    void drawPair(Workload& workload, uint32_t k, const PairTargetContext& targetContext,
                  pravik::RenderCommandList* list, uint32_t& sceneIndex);
    void finishWorkload();
};

// Objects a headless queue was set up without are made on first use.
void FrameDrawing::createMissingObjects() {
    // Each object is made only when its pointer is null, so later frames pass through with a few
    // comparisons. The processors must also be set up with the device before their first use,
    // which happens here together with their creation.
    const WorkloadQueue::Links& links = queue.links;
    if (queue.framebufferRenderer == nullptr) {
        queue.framebufferRenderer = {new FramebufferRenderer(links.device, links.shaderLibrary),
                                     &destroyLate<FramebufferRenderer>};
    }
    if (queue.framebufferMap == nullptr) {
        queue.framebufferMap = std::make_unique<RenderFramebufferManager>(links.device);
    }
    if (queue.processorD == nullptr) {
        queue.processorD = {new ProjectionProcessor(), &destroyLate<ProjectionProcessor>};
        queue.processorD->setup(links.device);
    }
    if (queue.processorC == nullptr) {
        queue.processorC = {new WorldTransformInterpolator(), &destroyLate<WorldTransformInterpolator>};
        queue.processorC->setup(links.device);
    }
    if (queue.processorA == nullptr) {
        queue.processorA = {new TileInterpolator(), &destroyLate<TileInterpolator>};
        queue.processorA->setup(links.device);
    }
    if (queue.processorB == nullptr) {
        queue.processorB = {new LookAtInterpolator(), &destroyLate<LookAtInterpolator>};
        queue.processorB->setup(links.device);
    }
    if (queue.rspProcess == nullptr) {
        queue.rspProcess = std::make_unique<RSPProcess>(links.device);
    }
    if (queue.rspWorld == nullptr) {
        queue.rspWorld = std::make_unique<RSPWorld>(links.device);
    }
    if (queue.timestampPool == nullptr) {
        // Two queries: one stamp before the uploads and one after the last pair.
        queue.timestampPool = links.device->createQueryPool(2);
    }
}

// Per-frame processors: projections (D) whenever something changes them, world
// transforms (C) whenever the frame was matched, tiles (A) and look-ats (B) only when
// matching saw them move.
void FrameDrawing::runFrameProcessors() {
    ProjectionProcessorArgs processorArgs;
    processorArgs.worker = worker;
    processorArgs.queue = &queue;
    processorArgs.currentMatching = &current;
    processorArgs.previousMatching = &previous;
    processorArgs.curFrameWeight = arguments.curFrameWeight;
    processorArgs.prevFrameWeight = arguments.prevFrameWeight;
    processorArgs.aspectRatioScale = parameters.aspectRatioScale;
    // Any one reason is enough: an aspect ratio scale that differs from 1 by more than a
    // millionth, a valid previous frame to blend with, or a free camera. If none applies, the
    // projections stay as recorded and the processor's uploader is left out of the command lists.
    processorDRan = std::fabs(parameters.aspectRatioScale - 1.0f) > 1e-6f || previous.valid ||
                    current.usesFreeCamera(queue);
    if (processorDRan) {
        queue.processorD->process(processorArgs);
        queue.processorD->upload(processorArgs);
    }

    FrameInterpolationArgs interpolationArgs;
    interpolationArgs.worker = worker;
    interpolationArgs.queue = &queue;
    interpolationArgs.currentMatching = &current;
    interpolationArgs.previousMatching = &previous;
    interpolationArgs.curFrameWeight = arguments.curFrameWeight;
    interpolationArgs.prevFrameWeight = arguments.prevFrameWeight;
    processorCRan = previous.valid;
    if (processorCRan) {
        // Interpolation comes before the upload, which sends what it produced. The same argument
        // record serves the tile and look-at processors below, since they blend the same two
        // frames with the same weights.
        queue.processorC->interpolate(interpolationArgs);
        queue.processorC->upload(interpolationArgs);
    }
    processorARan = arguments.tilesMoved;
    if (processorARan) {
        queue.processorA->interpolate(interpolationArgs);
        queue.processorA->upload(interpolationArgs);
    }
    processorBRan = arguments.lookAtsChanged;
    if (processorBRan) {
        queue.processorB->interpolate(interpolationArgs);
        queue.processorB->upload(interpolationArgs);
    }
}

void FrameDrawing::beginFrameTracking() {
    framebufferManager.resetFrameTracking();
    // With fewer than two samples, the interpolation target can stand in for the candidate's
    // render target and be drawn into directly. A multisampled target cannot be replaced that way,
    // so `drawPair` resolves it into the interpolation target after drawing.
    overrideCandidate = arguments.interpolationTarget != nullptr && sampleCount < 2;
    if (overrideCandidate) {
        targetManager.setOverride(arguments.candidateKey, arguments.interpolationTarget);
    }

    FramebufferPairContext& pairContext = frameDrawingScratch.pairContext;
    // Filled once per frame and before the first workload, because each pair setup of the frame
    // reads this context.
    pairContext.resolutionScale = parameters.resolutionScale;
    pairContext.downsampleMultiplier = parameters.downsampleMultiplier;
    pairContext.framebufferManager = &framebufferManager;
    pairContext.renderTargetManager = &targetManager;
    pairContext.interpolationTarget = arguments.interpolationTarget;
    pairContext.interpolationTargetNumber = arguments.interpolationTargetNumber;
    pairContext.noFullHeight = switches.noFullHeight;
}

void FrameDrawing::drawWorkload(Workload& workload) {
    // Must come before the steps below: without it no pair can be set up, and the scenes would be
    // skipped.
    frameDrawingScratch.workload = &workload;
    // The lists belong to one workload; clearing them keeps their storage for the next one.
    frameDrawingScratch.resizedTargets.clear();
    frameDrawingScratch.targetCombinations.clear();
    frameDrawingScratch.uploaders.clear();

    processWorkloadVertices(*queue.rspProcess, worker, workload, arguments.prevFrameWeight, arguments.curFrameWeight);
    RSPWorld* updatedWorld = nullptr;
    // The world-space pass needs a previous frame to move from. Its outputs are marked unused
    // first, so that every vertex is processed with this frame's weights. Without a previous frame
    // `updatedWorld` stays null and is passed on like that.
    if (previous.valid) {
        workload.drawData.clearWorldOutputUse();
        const DrawLists lists = drawListsOf(workload);
        RSPWorld::Inputs inputs;
        inputs.worker = worker;
        inputs.drawLists = &lists;
        inputs.drawData = &workload.drawData;
        inputs.curFrameWeight = arguments.curFrameWeight;
        inputs.prevFrameWeight = arguments.prevFrameWeight;
        queue.rspWorld->update(inputs);
        updatedWorld = queue.rspWorld.get();
    }

    // MENDED: the debug limits never reach past what the workload recorded (stale pairs of earlier frames).
    const uint32_t pairCount = limitedCount(workload.fbPairCount, arguments.debugLimits.pairLimit);

    // The order matters. Resizing drops framebuffers, so it has to be complete before
    // `recordScenes` fetches them. Uploads are collected before `executeWorkload` opens the
    // command list, and `finishWorkload` reads timestamps that exist only after the GPU has run.
    sizeTargets(workload, pairCount);
    fitSharedDepthTargets();
    beginWorkload(workload, pairCount);
    recordScenes(workload, pairCount);
    collectUploaders(workload);
    executeWorkload(workload, pairCount, updatedWorld);
    finishWorkload();
}

// Sizing pass: targets grow before anything is recorded against them.
void FrameDrawing::sizeTargets(const Workload& workload, uint32_t pairCount) {
    for (uint32_t k = 0; k < pairCount; ++k) {
        const FramebufferPair& pair = workload.fbPairs[k];
        // Used for the pair's framebuffer operations when the pair itself cannot be set up, since
        // those are prepared either way.
        std::array<float, 2> operationScale = parameters.resolutionScale;
        if (queue.setupFramebufferPair(k)) {
            operationScale = setup.resolutionScale;
            if (setup.colorFramebuffer != nullptr) {
                setup.colorFramebuffer->transfer.reset();
            }
            if (setup.depthFramebuffer != nullptr) {
                setup.depthFramebuffer->transfer.reset();
            }
            // A target that was resized no longer counts as holding uploaded rows, so the count
            // returns to 0. The target is also noted, so that framebuffers made with its old
            // texture are dropped.
            if (setup.colorTarget != nullptr &&
                setup.colorTarget->resize(worker, setup.targetWidth, setup.targetHeight)) {
                noteResized(frameDrawingScratch.resizedTargets, setup.colorTarget);
                if (setup.colorFramebuffer != nullptr) {
                    setup.colorFramebuffer->uploadedRows = 0;
                }
            }
            RenderTarget* depthTarget = setup.depthTarget;
            // A pair without a depth framebuffer still draws with a depth target. One spare target
            // serves all such pairs; it is made when first needed and resized for each of them.
            if (setup.depthFramebuffer == nullptr) {
                if (queue.spareDepthTarget == nullptr) {
                    queue.spareDepthTarget = std::make_unique<RenderTarget>(
                        0, RenderTarget::UsageDepth, targetManager.currentMultisampling(),
                        targetManager.usesHighPrecision());
                    queue.spareDepthTarget->setupDepth(worker, setup.targetWidth, setup.targetHeight);
                }
                depthTarget = queue.spareDepthTarget.get();
                if (depthTarget->resize(worker, setup.targetWidth, setup.targetHeight)) {
                    noteResized(frameDrawingScratch.resizedTargets, depthTarget);
                }
            } else if (depthTarget->resize(worker, setup.targetWidth, setup.targetHeight)) {
                noteResized(frameDrawingScratch.resizedTargets, depthTarget);
                setup.depthFramebuffer->uploadedRows = 0;
            }
            // Kept for `fitSharedDepthTargets`, which compares sizes once every pair has had its
            // say; a repeated combination would only repeat that work.
            const std::pair<RenderTarget*, RenderTarget*> combination{setup.colorTarget, depthTarget};
            if (std::find(frameDrawingScratch.targetCombinations.begin(), frameDrawingScratch.targetCombinations.end(),
                          combination) == frameDrawingScratch.targetCombinations.end()) {
                frameDrawingScratch.targetCombinations.push_back(combination);
            }
        }
        framebufferManager.prepareOperations(worker, pair.startFbOperations, operationScale, targetManager,
                                             frameDrawingScratch.resizedTargets);
        framebufferManager.prepareOperations(worker, pair.endFbOperations, operationScale, targetManager,
                                             frameDrawingScratch.resizedTargets);
    }
}

// A depth target shared by colour targets of several sizes covers the largest.
void FrameDrawing::fitSharedDepthTargets() {
    for (const auto& [colorTarget, depthTarget] : frameDrawingScratch.targetCombinations) {
        // A second pass is needed because a colour target can grow after its depth target was
        // sized. If pair 0 uses colour C with depth D1 at 320x240, and pair 1 uses C with D2 at
        // 320x480, then C grows at pair 1 and D1 is still too small until this loop reaches it.
        if (colorTarget != nullptr && depthTarget->resize(worker, colorTarget->width, colorTarget->height)) {
            noteResized(frameDrawingScratch.resizedTargets, depthTarget);
        }
    }
    // Runs after the last resize of the workload, including those made for framebuffer operations.
    // Framebuffers refer to the textures of their targets, so those of a resized target must go
    // before `recordScenes` asks the map for new ones.
    for (RenderTarget* target : frameDrawingScratch.resizedTargets) {
        queue.framebufferMap->destroyAllWithRenderTarget(target);
    }
}

void FrameDrawing::beginWorkload(const Workload& workload, uint32_t pairCount) {
    if (textureCache != nullptr) {
        // Paired with `decrementLock` in `finishWorkload`, which runs after the GPU has completed
        // the workload. A new early return between the two would leave the count raised.
        textureCache->incrementLock();
        queue.framebufferRenderer->updateTextureCache(textureCache);
    }
    // Discards for the whole workload before any pair is drawn, not pair by pair.
    for (uint32_t k = 0; k < pairCount; ++k) {
        framebufferManager.discardFramebuffers(workload.fbPairs[k].discardAddresses);
    }
    // This is the queue's own pool, handed to the pair target updates; the framebuffer operations
    // use the workload's pool instead.
    queue.changesPool.reset();
    framebufferManager.resetReinterpretDescriptors();
    queue.framebufferRenderer->beginWorkload(worker, queue.ubershadersVisible, workload.ditherNoiseStrength,
                                             targetManager.currentMultisampling());
}

// Recording pass.
void FrameDrawing::recordScenes(Workload& workload, uint32_t pairCount) {
    const uint32_t drawCallLimit = limitedCount(workload.drawCallCount, arguments.debugLimits.drawCallLimit);
    // Counts the calls of the pairs already passed, including those that could not be set up, so a
    // debug limit refers to the recorded numbering of draw calls.
    uint32_t drawn = 0;
    for (uint32_t k = 0; k < pairCount; ++k) {
        const FramebufferPair& pair = workload.fbPairs[k];
        if (queue.setupFramebufferPair(k)) {
            // `sizeTargets` has already made the spare depth target for pairs that have no depth
            // of their own.
            RenderTarget* depthTarget = setup.depthTarget != nullptr ? setup.depthTarget : queue.spareDepthTarget.get();
            RasterSceneParams scene;
            scene.worker = worker;
            scene.framebufferStorage = queue.framebufferMap->get(setup.framebufferKey, setup.colorTarget, depthTarget);
            scene.workload = &workload;
            scene.fbPairIndex = k;
            scene.framebufferWidth = setup.framebufferWidth;
            scene.framebufferHeight = setup.framebufferHeight;
            scene.targetWidth = setup.targetWidth;
            scene.targetHeight = setup.targetHeight;
            scene.rasterShaderCache = queue.links.rasterShaderCache;
            scene.ubershader = queue.links.ubershader;
            scene.resolutionScale[0] = setup.resolutionScale[0];
            scene.resolutionScale[1] = setup.resolutionScale[1];
            scene.aspectRatioSource = parameters.aspectRatioSource;
            scene.aspectRatioTarget = parameters.aspectRatioTarget;
            scene.extAspectPercentage = parameters.extAspectPercentage;
            // At least one of the two targets must exist here, because the misalignment is read
            // without a further test.
            const RenderTarget* aligned = setup.colorTarget != nullptr ? setup.colorTarget : setup.depthTarget;
            scene.horizontalMisalignment = float(aligned->horizontalMisalignment);
            scene.presetScene = current.scene;
            scene.submissionFrame = workload.submissionFrame;
            scene.deltaTime = arguments.deltaTime;
            scene.ubershadersOnly = queue.ubershadersOnly ? 1 : 0;
            scene.emulatorFlag0 = parameters.emulatorFlag0 ? 1 : 0;
            scene.emulatorFlag1 = parameters.emulatorFlag1 ? 1 : 0;
            // What remains of the limit, at most the pair's own calls. With a limit of 10 and
            // pairs of 6, 8 and 5 calls, the budgets are 6, 4 and 0. The inner min keeps the
            // unsigned subtraction from wrapping once `drawn` has passed the limit.
            scene.drawCallBudget = std::min(pair.drawCallCount, drawCallLimit - std::min(drawn, drawCallLimit));
            queue.framebufferRenderer->recordRasterScene(scene);
        }
        drawn += pair.drawCallCount;
    }
}

void FrameDrawing::collectUploaders(Workload& workload) {
    const WorkloadQueue::Links& links = queue.links;
    if (!workload.gpuTiles.empty()) {
        // Fills in the GPU records from the draw tiles, which lie at the same indices. This has to
        // precede the submit below, which takes its data from the same vector.
        queue.framebufferRenderer->resolveTiles(workload.drawTiles.data(), uint32_t(workload.drawTiles.size()),
                                                workload.gpuTiles.data(), framebufferManager, textureCache,
                                                workload.submissionFrame);
        frameDrawingScratch.tileUploads.resize(1);
        BufferUpload& upload = frameDrawingScratch.tileUploads.front();
        upload.source = workload.gpuTiles.data();
        // Sends the whole list from the start rather than only new elements, since resolving can
        // change records that were uploaded before.
        upload.offset = 0;
        upload.count = workload.gpuTiles.size();
        upload.stride = GpuTileStride;
        upload.usageFlags = GpuTileUsage;
        upload.formats.clear();
        upload.destination = &workload.drawData.drawBuffers[GpuTileRange];
        links.tileUploader->submit(links.device, frameDrawingScratch.tileUploads);
        frameDrawingScratch.uploaders.push_back(links.tileUploader);
    }
    // From here on, an uploader joins only if its data was produced for this frame. The processors
    // ran once for the whole frame, but their uploaders are listed again for each of its
    // workloads, because the scratch list is cleared in between.
    if (arguments.velocitiesUploaded) {
        frameDrawingScratch.uploaders.push_back(links.matchingUploader);
    }
    if (processorDRan) {
        frameDrawingScratch.uploaders.push_back(queue.processorD->uploader());
    }
    if (processorCRan) {
        frameDrawingScratch.uploaders.push_back(queue.processorC->uploader());
    }
    if (processorARan) {
        frameDrawingScratch.uploaders.push_back(queue.processorA->uploader());
    }
    if (processorBRan) {
        frameDrawingScratch.uploaders.push_back(queue.processorB->uploader());
    }
}

// Uploads and compute, then the drawing pass, in one command list between two timestamps.
void FrameDrawing::executeWorkload(Workload& workload, uint32_t pairCount, RSPWorld* updatedWorld) {
    // Held from opening the command list until the GPU has finished, because the worker has one
    // command list and other users must not record into it meanwhile.
    std::lock_guard workerLock(queue.workerMutex);
    pravik::RenderCommandList* list = worker->commandList.get();
    list->begin();
    // Queries must be reset before they are written again, and the reset has to be recorded ahead
    // of the first stamp.
    list->resetQueryPool(queue.timestampPool.get(), 0, 2);
    list->writeTimestamp(queue.timestampPool.get(), 0);
    queue.framebufferRenderer->uploadWorkloadData(worker, workload);
    // Uploads and vertex compute are recorded ahead of the scenes, which draw from the buffers
    // they fill.
    queue.framebufferRenderer->recordUploadsAndCompute(worker, frameDrawingScratch.uploaders, queue.rspProcess.get(),
                                                       updatedWorld, workload.drawData);

    frameDrawingScratch.menuClearAddresses.clear();
    if (!switches.noMenuClear) {
        collectMenuClearAddresses(workload, pairCount, frameDrawingScratch.menuClearAddresses);
    }

    // One context serves the pairs of this workload; what differs from pair to pair is passed to
    // `updatePairTargets` separately.
    PairTargetContext targetContext;
    targetContext.worker = worker;
    targetContext.shaderLibrary = queue.links.shaderLibrary;
    targetContext.ramSnapshots = &workload.ramSnapshots;
    targetContext.changesPool = &queue.changesPool;
    targetContext.renderTargetManager = &targetManager;
    targetContext.switches = switches;
    targetContext.trace = &framebufferUploadTrace();

    // Drawing pass.
    uint32_t sceneIndex = 0;
    for (uint32_t k = 0; k < pairCount; ++k) {
        drawPair(workload, k, targetContext, list, sceneIndex);
    }

    list->writeTimestamp(queue.timestampPool.get(), 1);
    list->end();
    queue.framebufferRenderer->finishUploads();
    worker->execute();
    // Waiting here lets the next workload reuse the same command list and buffers, and makes the
    // two timestamps readable in `finishWorkload`.
    worker->wait();
}

// One pair of the drawing pass: its operations before, its targets brought up to date,
// its scene, and its operations after.
void FrameDrawing::drawPair(Workload& workload, uint32_t k, const PairTargetContext& targetContext,
                            pravik::RenderCommandList* list, uint32_t& sceneIndex) {
    const ShaderLibrary* shaderLibrary = queue.links.shaderLibrary;
    const FramebufferPair& pair = workload.fbPairs[k];
    // The operations before and after the scene are recorded even if the pair cannot be set up,
    // because other pairs may depend on the framebuffer data they move.
    framebufferManager.recordOperations(worker, workload.changesPool, workload.ramSnapshots, shaderLibrary,
                                        textureCache, pair.startFbOperations, targetManager, k,
                                        workload.submissionFrame);
    if (queue.setupFramebufferPair(k)) {
        const PairTargetUpdates updates =
            updatePairTargets(targetContext, pair, k, setup, frameDrawingScratch.menuClearAddresses);
        // The targets were brought up to date just before, so the scene draws over current
        // contents. The index counts recorded scenes, not pairs.
        queue.framebufferRenderer->executeRasterScene(worker, sceneIndex);

        std::vector<pravik::RenderTextureBarrier>& barriers = frameDrawingScratch.barriers;
        barriers.clear();
        // Both targets move to a readable layout after drawing, so that later operations and draws
        // can sample them. A missing target is left out, and the scratch vector keeps its storage
        // from pair to pair.
        for (RenderTarget* target : {setup.colorTarget, setup.depthTarget}) {
            if (target != nullptr) {
                barriers.push_back({target->texture.get(), pravik::RenderTextureLayout::SHADER_READ});
            }
        }
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));

        // The multisampled counterpart of the override: the candidate pair's colour is resolved
        // into the interpolation target, which is first given the same size. The candidate pair
        // must have a colour target, since it is used without a test.
        if (int32_t(k) == arguments.candidatePairIndex && sampleCount >= 2 &&
            arguments.interpolationTarget != nullptr) {
            arguments.interpolationTarget->resize(worker, setup.colorTarget->width, setup.colorTarget->height);
            arguments.interpolationTarget->resolveFromTarget(worker, setup.colorTarget, shaderLibrary);
        }

        markPairDrawn(pair, setup, updates, framebufferManager.nextTimestamp());
        // Advances only for pairs that were set up, just as `recordScenes` records only those. If
        // pair 1 of three is skipped, pair 2 is scene 1; moving this outside the block would
        // execute the wrong scene.
        ++sceneIndex;
    }
    framebufferManager.recordOperations(worker, workload.changesPool, workload.ramSnapshots, shaderLibrary,
                                        textureCache, pair.endFbOperations, targetManager, k,
                                        workload.submissionFrame);
}

void FrameDrawing::finishWorkload() {
    queue.timestampPool->queryResults();
    const uint64_t* stamps = queue.timestampPool->getResults();
    // Stamps in reverse order are ignored, because the unsigned difference would wrap to a huge
    // value. A difference of 2500000 is logged as 2.5.
    if (stamps != nullptr && stamps[1] >= stamps[0]) {
        queue.gpuTimer.logValue(double(stamps[1] - stamps[0]) / 1e6);
    }
    if (textureCache != nullptr) {
        textureCache->decrementLock();
    }
}

void FrameDrawing::endFrame() {
    // Ends the time in which pairs can be set up, so a later call returns false instead of reading
    // a workload that is no longer being drawn.
    frameDrawingScratch.workload = nullptr;
    if (overrideCandidate) {
        // The override must not last into the next frame, where the same key has to find its own
        // render target again.
        targetManager.removeOverride(arguments.candidateKey);
    }
    queue.framebufferRenderer->advanceFrame();
}

} // namespace

void WorkloadQueue::drawFrame(const DrawFrameArguments& arguments) {
    // Taken before `FrameDrawing` is built, since its constructor reads the sample count, and held
    // for the whole frame, so that the render targets cannot change under the recorded scenes.
    std::lock_guard renderLock(links.sharedResources->renderTargetManagerMutex);
    FrameDrawing drawing(*this, arguments);
    drawTimer.start();

    drawing.createMissingObjects();
    drawing.runFrameProcessors();
    drawing.beginFrameTracking();
    // Each workload is recorded, executed and waited for before the next begins, so a later one
    // finds the render targets as the earlier ones left them.
    for (const uint32_t workloadIndex : arguments.currentMatching->workloadIndices) {
        drawing.drawWorkload(workloads[workloadIndex]);
    }
    drawing.endFrame();

    drawTimer.end();
    drawTimer.log();
    drawTimer.clear();
}

} // namespace Vexo
