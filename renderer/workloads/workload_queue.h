#pragma once
// The ring of four workloads between the display-list interpreter, which fills the
// workload at the write cursor, and the workload thread, which draws finished ones;
// plus the idle thread that keeps the GPU awake while the user asks for it.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "gfxapi/render_interface.h"
#include "workloads/workload.h"

namespace Vexo {

struct RenderWorker;
class BufferUploader;
struct PresentQueue;
struct SharedResources;
struct RasterShaderCache;
class TextureCache;
struct ShaderLibrary;

struct WorkloadQueue {
    static constexpr uint32_t Size = 4;

    /// Borrowed objects shared with the rest of the renderer; the queue frees none.
    struct Links {
        pravik::RenderDevice* device = nullptr;
        RenderWorker* worker = nullptr; // "Workload Graphics"
        BufferUploader* matchingUploader = nullptr;
        BufferUploader* tileUploader = nullptr;
        PresentQueue* presentQueue = nullptr;
        SharedResources* sharedResources = nullptr;
        RasterShaderCache* rasterShaderCache = nullptr;
        TextureCache* textureCache = nullptr;
        ShaderLibrary* shaderLibrary = nullptr;
        uint32_t graphicsApi = 0; // 0 D3D12, 1 Vulkan

        // Until frame drawing and the idle compute pipeline are in the renderer, the
        // application hands the queue's threads their GPU work here. `drawWorkload`
        // runs with the slot taken and `processingMutex` held, publishes the
        // workload id after its first frame and returns whether it was a replay;
        // `idleDispatch` runs with `workerMutex` held.
        std::function<bool(WorkloadQueue& queue, uint32_t index)> drawWorkload;
        std::function<void()> idleDispatch;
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
    uint32_t previousMatching = 1;
    uint32_t currentMatching = 0;

    WorkloadQueue();
    ~WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;

    /// Copies the links and starts the workload thread, then the idle thread.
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

private:
    void threadLoop();
    void idleThreadLoop();
};

} // namespace Vexo
