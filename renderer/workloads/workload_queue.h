#pragma once
// The ring of four workloads between the display-list interpreter, which fills the
// workload at the write cursor, and the workload thread, which draws finished ones;
// plus the idle thread that keeps the GPU awake while the user asks for it.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "gfxapi/render_interface.h"
#include "renderer/common/profiling_timer.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_parameters.h"

namespace Vexo {

struct RenderWorker;
class BufferUploader;
struct PresentWaiter;
struct SharedResources;
struct RasterShaderCache;
class TextureCache;
struct ShaderLibrary;
struct RasterShaderUber;
struct RenderTarget;
class RSPProcess;
class RSPWorld;
class FramebufferRenderer;
class ProjectionProcessor;
class TileInterpolator;
class LookAtInterpolator;
class WorldTransformInterpolator;
struct FramePacing;

/// Everything one display frame of a workload is drawn with.
struct DrawFrameArguments {
    FrameMatching* currentMatching = nullptr;
    FrameMatching* previousMatching = nullptr;
    const WorkloadParameters* parameters = nullptr;
    WorkloadDebugLimits debugLimits;
    float curFrameWeight = 1.0f;  // end of this display frame as a fraction of the game frame
    float prevFrameWeight = 0.0f; // its start
    float deltaTime = 0.0f;       // seconds
    RenderTargetKey candidateKey; // the framebuffer that was on screen, or empty
    int32_t candidatePairIndex = -1;
    RenderTarget* interpolationTarget = nullptr; // null: drawn into the framebuffer's own target
    uint32_t interpolationTargetNumber = 0;      // 1-based, 0 = none
    bool velocitiesUploaded = false;
    bool tilesMoved = false;
    bool lookAtsChanged = false;
};

/// Owns an object whose type the queue's header only names; the deleter comes from the
/// code that creates it.
template <typename T>
using LateOwned = std::unique_ptr<T, void (*)(T*)>;

struct WorkloadQueue {
    static constexpr uint32_t Size = 4;

    /// Borrowed objects shared with the rest of the renderer; the queue frees none.
    struct Links {
        pravik::RenderDevice* device = nullptr;
        RenderWorker* worker = nullptr; // "Workload Graphics"
        BufferUploader* matchingUploader = nullptr;
        BufferUploader* tileUploader = nullptr;
        PresentWaiter* presentWaiter = nullptr; // the application's present queue
        SharedResources* sharedResources = nullptr;
        RasterShaderCache* rasterShaderCache = nullptr;
        TextureCache* textureCache = nullptr;
        ShaderLibrary* shaderLibrary = nullptr;
        uint32_t graphicsApi = 0; // 0 D3D12, 1 Vulkan
        // The ubershader's pipelines, which every raster scene draws with while no
        // raster shader cache supplies specialised ones.
        RasterShaderUber* ubershader = nullptr;
    };

    Links links;
    std::array<Workload, Size> workloads;
    int32_t readCursor = 0;
    int32_t writeCursor = 0;
    int32_t processingCursor = 3; // never refilled: the workload thread may replay it
    std::mutex cursorMutex;
    std::condition_variable cursorCondition;
    uint64_t processedWorkloadId = 0;
    uint64_t lastPresentId = 0;
    uint32_t idWaiters = 0; // threads inside waitForWorkloadId, guarded by idMutex
    std::mutex idMutex;
    std::condition_variable idCondition;
    std::thread workloadThread;
    std::thread idleThread;
    bool idleActive = false;
    std::mutex idleMutex;
    std::condition_variable idleCondition;
    std::mutex workerMutex;
    std::mutex processingMutex;
    std::atomic<bool> running{false};
    bool ubershadersOnly = false;
    bool ubershadersVisible = false;

    // Owned by the queue, used by frame drawing.
    LateOwned<FramebufferRenderer> framebufferRenderer{nullptr, nullptr};
    std::unique_ptr<RenderFramebufferManager> framebufferMap;
    LateOwned<TileInterpolator> processorA{nullptr, nullptr};
    LateOwned<LookAtInterpolator> processorB{nullptr, nullptr};
    LateOwned<WorldTransformInterpolator> processorC{nullptr, nullptr};
    LateOwned<ProjectionProcessor> processorD{nullptr, nullptr};
    std::unique_ptr<RSPProcess> rspProcess;
    std::unique_ptr<RSPWorld> rspWorld;
    std::unique_ptr<RenderTarget> spareDepthTarget; // made by frame drawing on first use
    std::unique_ptr<pravik::RenderQueryPool> timestampPool;
    FramebufferChangePool changesPool;
    ProfilingTimer drawTimer{120};     // CPU time of frame drawing
    ProfilingTimer gpuTimer{120};      // GPU time of each workload's command list
    ProfilingTimer matchTimer{120};    // CPU time of frame matching
    ProfilingTimer workloadTimer{120}; // CPU time of a whole workload
    std::array<FrameMatching, 2> frameMatchings;
    uint32_t previousMatching = 1;
    uint32_t currentMatching = 0;

    // Test and headless seams, set before `setup`: when set, the workload thread calls
    // `drawFrameHook` in place of drawFrame and `waitForPresentHook` in place of the
    // present queue's wait for the workload's present id.
    std::function<void(const DrawFrameArguments&)> drawFrameHook;
    std::function<void(uint64_t presentId)> waitForPresentHook;

    WorkloadQueue();
    ~WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;

    /// Copies the links (the shared resources are required), creates the compute stages,
    /// framebuffer map and timestamp pool on a device when there is one, and starts the
    /// workload thread, then the idle thread.
    void setup(const Links& newLinks);

    /// Publishes the filled slot at the write cursor; waits (spinning) while the
    /// next slot is the one the workload thread finished last.
    void advanceToNextWorkload();
    /// Makes the workload thread draw the newest slot again (a screen update).
    void repeatLastWorkload();
    uint32_t lastWorkloadIndex() const;
    /// Returns once no workload is being processed.
    void waitForIdle();
    /// Returns once the workload with this id has its first frame drawn, or the queue stops.
    void waitForWorkloadId(uint64_t id);
    /// Meant for a stopped queue.
    void reset();

    Workload& currentWorkload() { return workloads[static_cast<uint32_t>(writeCursor)]; }

    // Used by the workload thread.
    void publishProcessedWorkloadId(uint64_t id);
    void setIdleActive(bool active);

    /// Refreshes the parameters from the shared resources for a VI view of this size and
    /// applies pending configuration changes.
    void updateParameters(uint32_t viewWidth, uint32_t viewHeight, WorkloadParameters& parameters);
    /// Draws one display frame of the workloads of the current matching.
    void drawFrame(const DrawFrameArguments& arguments);
    /// Computes the targets and sizes of one framebuffer pair; false when the pair draws nothing.
    bool setupFramebufferPair(uint32_t pairIndex);

private:
    /// The framebuffer the present thread showed that this workload draws again.
    struct DisplayCandidate {
        RenderTargetKey key;
        int32_t pairIndex = -1; // -1: none, the workload is not interpolated
    };

    void threadLoop();
    void processWorkload(uint32_t index, WorkloadParameters& parameters, FramePacing& pacing);
    DisplayCandidate scanDisplayCandidate(const Workload& workload);
    void idleThreadLoop();
    /// One empty compute dispatch on the links' worker, waited for; nothing without a
    /// worker or an idle pipeline.
    void dispatchIdleCompute();
};

} // namespace Vexo
