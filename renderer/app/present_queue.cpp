#include "renderer/app/present_queue.h"

#include <algorithm>

#include "renderer/app/film_roll.h"
#include "renderer/app/frame_presentation.h"
#include "renderer/app/overlay_host.h"
#include "renderer/app/vi_renderer.h"
#include "renderer/common/render_worker.h"
#include "renderer/common/thread_helpers.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

PresentQueue::PresentQueue() : rollComposite(std::make_unique<FilmRollComposite>()) {}

PresentQueue::~PresentQueue() {
    running.exchange(false);
    // Taking the mutex before notifying makes sure a thread between its predicate test
    // and its wait cannot miss the stop.
    {
        std::lock_guard lock(cursorMutex);
    }
    cursorChanged.notify_all();
    barrierChanged.notify_all();
    if (thread != nullptr) {
        thread->join();
        thread.reset();
    }
    {
        // A released waiter still takes presentIdMutex to leave its wait: the mutex and the
        // condition variable must outlive every waiter the stop released.
        std::unique_lock lock(presentIdMutex);
        presentIdChanged.notify_all();
        presentIdChanged.wait(lock, [&] { return presentIdWaiters == 0; });
    }
    // The GPU objects go before the pools and records, in the order they were made last.
    rollComposite.reset();
    inspector.reset();
    viRenderer.reset();
    presentSemaphores.clear();
    acquireSemaphore.reset();
    swapChainFramebuffers.clear();
}

void PresentQueue::setup(const External& external) {
    ext = external;
    viRenderer = std::make_unique<VIRenderer>();
    running.exchange(true);
    thread = std::make_unique<std::thread>(&PresentQueue::threadLoop, this);
}

void PresentQueue::advanceToNextPresent() {
    const int32_t next = (writeCursor + 1) & 3;
    // The slot after the one just filled is unfinished while the barrier stands on it.
    // MENDED: the wait sleeps until the present thread finishes a record; it spun on yield,
    // and the present thread is behind when the GPU is, so the spin took a core from the
    // driver's raster threads (on lavapipe) for up to two game frames.
    {
        std::unique_lock lock(cursorMutex);
        barrierChanged.wait(lock, [&] { return barrier != next || !running; });
        writeCursor = next;
    }
    cursorChanged.notify_all();
}

void PresentQueue::repeatLastPresent() {
    {
        std::lock_guard lock(cursorMutex);
        cursor = writeCursor == 0 ? 3 : writeCursor - 1;
    }
    cursorChanged.notify_all();
}

int32_t PresentQueue::lastPresentIndex() {
    std::lock_guard lock(cursorMutex);
    return writeCursor == 0 ? 3 : writeCursor - 1;
}

void PresentQueue::waitForIdle() {
    std::lock_guard lock(presentMutex);
}

void PresentQueue::waitForPresentId(uint64_t id) {
    std::unique_lock lock(presentIdMutex);
    ++presentIdWaiters;
    presentIdChanged.wait(lock, [&] { return presentedId >= id || !running; });
    --presentIdWaiters;
    if (!running && presentIdWaiters == 0) {
        presentIdChanged.notify_all(); // the destructor waits for the last one to leave
    }
}

void PresentQueue::publishPresentId(uint64_t id) {
    {
        std::lock_guard lock(presentIdMutex);
        presentedId = id;
    }
    presentIdChanged.notify_all();
}

void PresentQueue::createPresentSemaphores() {
    if (ext.device == nullptr || ext.swapChain == nullptr) {
        return;
    }
    while (presentSemaphores.size() < ext.swapChain->getTextureCount()) {
        presentSemaphores.push_back(ext.device->createCommandSemaphore());
    }
}

void PresentQueue::upkeepSwapChain(bool& swapChainValid, uint32_t& cachedSwapChainRate, bool displayTiming) {
    pravik::RenderSwapChain* swapChain = ext.swapChain;
    if (swapChain == nullptr) {
        return;
    }
    if (swapChain->needsResize() || !swapChainValid) {
        // Nothing may be in flight on the textures the resize replaces.
        if (RenderWorker* worker = ext.presentGraphicsWorker; worker != nullptr) {
            worker->commandList->begin();
            worker->commandList->end();
            worker->execute();
            worker->wait();
        }
        swapChainValid = swapChain->resize();
        swapChainFramebuffers.clear();
        if (swapChainValid) {
            storeSwapChainSize(ext.sharedResources, swapChain->getWidth(), swapChain->getHeight());
            createPresentSemaphores();
        }
        storeDetectedRefreshRate(ext.appWindow, ext.sharedResources, cachedSwapChainRate);
    } else if (windowMoved(ext.appWindow)) {
        storeDetectedRefreshRate(ext.appWindow, ext.sharedResources, cachedSwapChainRate);
    }

    if (displayTiming) {
        uint32_t rate = swapChain->getRefreshRate();
        if (rate == 0) {
            rate = 0xFFFFFFFF;
        }
        if (rate != cachedSwapChainRate) {
            storeSwapChainRate(ext.sharedResources, std::min(rate, windowRefreshRate(ext.appWindow)));
            cachedSwapChainRate = rate;
        }
    }
}

void PresentQueue::threadLoop() {
    setCurrentThreadName("Vexo Present");
    bool displayTiming = false;
    if (ext.device != nullptr) {
        acquireSemaphore = ext.device->createCommandSemaphore();
        createPresentSemaphores();
        waitBeforePresent = ext.device->getCapabilities().presentWait;
        displayTiming = ext.device->getCapabilities().displayTiming;
    }
    bool swapChainValid = ext.swapChain == nullptr || !ext.swapChain->needsResize();
    uint32_t cachedSwapChainRate = 0xFFFFFFFF;

    while (running) {
        int32_t index = -1;
        bool morePending = false;
        {
            std::unique_lock lock(cursorMutex);
            cursorChanged.wait(lock, [&] { return writeCursor != cursor || !running; });
            if (running) {
                index = cursor;
                cursor = (cursor + 1) & 3;
                morePending = writeCursor != cursor;
            }
        }
        if (index < 0) {
            continue;
        }

        std::lock_guard presentLock(presentMutex);
        upkeepSwapChain(swapChainValid, cachedSwapChainRate, displayTiming);

        Present& record = presents[static_cast<size_t>(index)];
        const bool skip = morePending || (ext.swapChain != nullptr && ext.swapChain->isEmpty());
        if (ext.workloadQueue != nullptr) {
            ext.workloadQueue->waitForWorkloadId(record.workloadId);
        }
        if (!running) {
            break;
        }
        if (skip) {
            // Newer records wait: this one is dropped to catch up, but its id still counts
            // as presented for everyone who waits on it.
            markFrameRecordPresented(ext.sharedResources);
            publishPresentId(record.presentId);
        } else if (presentOverride) {
            presentOverride(record, swapChainValid);
            publishPresentId(record.presentId);
        } else {
            presentFrame(record, swapChainValid);
        }

        if (!record.repeat) {
            if (!record.framebufferOperations.empty()) {
                std::lock_guard lock(storageMutex);
                releaseOperationTextures(operationsStorage, record.framebufferOperations);
                record.framebufferOperations.clear();
            }
            {
                std::lock_guard lock(cursorMutex);
                barrier = (barrier + 1) & 3;
            }
            barrierChanged.notify_all();
        }
    }

    parkSwapChainTexture();
}

// At shut-down the swap chain's next texture is left in the colour-target layout, so
// that whoever owns the window next finds it in a known state; it is not presented.
void PresentQueue::parkSwapChainTexture() {
    pravik::RenderSwapChain* swapChain = ext.swapChain;
    RenderWorker* worker = ext.presentGraphicsWorker;
    if (swapChain == nullptr || worker == nullptr || acquireSemaphore == nullptr || swapChain->isEmpty()) {
        return;
    }
    uint32_t textureIndex = 0;
    if (!swapChain->acquireTexture(acquireSemaphore.get(), &textureIndex)) {
        return;
    }
    pravik::RenderCommandList* list = worker->commandList.get();
    list->begin();
    const pravik::RenderTextureBarrier barrier{swapChain->getTexture(textureIndex),
                                               pravik::RenderTextureLayout::COLOR_WRITE};
    list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
    list->end();
    const pravik::RenderCommandList* lists[] = {list};
    pravik::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
    worker->commandQueue->executeCommandLists(lists, 1, waits, 1, nullptr, 0, worker->commandFence.get());
    worker->wait();
}

} // namespace Vexo
