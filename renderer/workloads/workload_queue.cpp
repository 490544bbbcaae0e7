#include "renderer/workloads/workload_queue.h"

#include "renderer/common/render_worker.h"
#include "renderer/common/thread_helpers.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/rsp_compute_stages.h"
#include "renderer/workloads/shared_resources.h"

namespace Vexo {

WorkloadQueue::WorkloadQueue() {
    // A constructed workload has no transform lists yet; the interpreter's first frame in
    // slot 0 starts without a reset and needs them.
    for (Workload& workload : workloads) {
        workload.reset();
    }
}

WorkloadQueue::~WorkloadQueue() {
    running.exchange(false);
    // Taking each mutex before notifying makes sure a thread between its predicate
    // test and its wait cannot miss the stop.
    {
        std::lock_guard lock(cursorMutex);
    }
    cursorCondition.notify_all();
    {
        std::lock_guard lock(idleMutex);
    }
    idleCondition.notify_all();
    // MENDED: a workload thread waiting for the present thread to show a frame is woken here, not left hung.
    if (links.sharedResources != nullptr) {
        {
            std::lock_guard lock(links.sharedResources->frameRecordMutex);
        }
        links.sharedResources->frameRecordChanged.notify_all();
    }
    if (workloadThread.joinable()) {
        workloadThread.join();
    }
    if (idleThread.joinable()) {
        idleThread.join();
    }
    // Waiters may still be inside `waitForWorkloadId`; the mutex and condition they use
    // must outlive them, so wait until the last one has left.
    std::unique_lock lock(idMutex);
    idCondition.notify_all();
    idCondition.wait(lock, [this] { return idWaiters == 0; });
}

void WorkloadQueue::setup(const Links& newLinks) {
    links = newLinks;
    if (links.device != nullptr) {
        rspProcess = std::make_unique<RSPProcess>(links.device);
        rspWorld = std::make_unique<RSPWorld>(links.device);
        framebufferMap = std::make_unique<RenderFramebufferManager>(links.device);
        timestampPool = links.device->createQueryPool(2);
    }
    running.exchange(true);
    workloadThread = std::thread(&WorkloadQueue::threadLoop, this);
    idleThread = std::thread(&WorkloadQueue::idleThreadLoop, this);
}

void WorkloadQueue::advanceToNextWorkload() {
    const int32_t next = (writeCursor + 1) & 3;
    for (;;) {
        int32_t processing;
        {
            std::lock_guard lock(cursorMutex);
            processing = processingCursor;
        }
        if (processing != next) {
            break;
        }
        // A full ring is short-lived; yielding keeps the workload thread running on
        // machines with few cores.
        std::this_thread::yield();
    }
    {
        std::lock_guard lock(cursorMutex);
        writeCursor = next;
    }
    cursorCondition.notify_all();
}

void WorkloadQueue::repeatLastWorkload() {
    {
        std::lock_guard lock(cursorMutex);
        readCursor = static_cast<int32_t>(lastWorkloadIndex());
    }
    cursorCondition.notify_all();
}

uint32_t WorkloadQueue::lastWorkloadIndex() const {
    return writeCursor <= 0 ? 3u : static_cast<uint32_t>(writeCursor - 1);
}

void WorkloadQueue::waitForIdle() {
    std::lock_guard lock(processingMutex);
}

void WorkloadQueue::waitForWorkloadId(uint64_t id) {
    std::unique_lock lock(idMutex);
    ++idWaiters;
    while (processedWorkloadId < id && running) {
        idCondition.wait(lock);
    }
    --idWaiters;
    // The destructor may be waiting for the last waiter to leave.
    if (idWaiters == 0 && !running) {
        idCondition.notify_all();
    }
}

void WorkloadQueue::reset() {
    for (Workload& workload : workloads) {
        workload.reset();
    }
    readCursor = 0;
    writeCursor = 0;
    processingCursor = 3;
    processedWorkloadId = 0;
    lastPresentId = 0;
}

void WorkloadQueue::publishProcessedWorkloadId(uint64_t id) {
    {
        std::lock_guard lock(idMutex);
        processedWorkloadId = id;
    }
    idCondition.notify_all();
}

void WorkloadQueue::setIdleActive(bool active) {
    // The idle dispatches keep a graphics card's clocks up between frames. A device that
    // draws on the processor has no clocks to keep up, and there each dispatch is a
    // submission on its one queue, behind the frames' work, that holds the worker the
    // next frame needs until the queue drains.
    const bool processorDevice = links.worker != nullptr && links.worker->device != nullptr &&
                                 links.worker->device->getDescription().type == pravik::RenderDeviceType::CPU;
    {
        std::lock_guard lock(idleMutex);
        idleActive = active && !processorDevice;
    }
    idleCondition.notify_all();
}

void WorkloadQueue::idleThreadLoop() {
    setCurrentThreadName("Vexo Idle");
    while (running) {
        {
            std::unique_lock lock(idleMutex);
            while (!idleActive && running) {
                idleCondition.wait(lock);
            }
        }
        if (!running) {
            return;
        }
        // Never wait for the workload thread: skip the dispatch while it draws.
        if (workerMutex.try_lock()) {
            dispatchIdleCompute();
            workerMutex.unlock();
        }
        sleepMilliseconds(1);
    }
}

void WorkloadQueue::dispatchIdleCompute() {
    const ShaderLibrary* library = links.shaderLibrary;
    if (links.worker == nullptr || library == nullptr || library->idleCompute.pipeline == nullptr) {
        return;
    }
    RenderWorkerScope scope(links.worker);
    pravik::RenderCommandList* list = links.worker->commandList.get();
    list->setPipeline(library->idleCompute.pipeline.get());
    list->setComputePipelineLayout(library->idleCompute.pipelineLayout.get());
    list->dispatch(1, 1, 1);
}

} // namespace Vexo
