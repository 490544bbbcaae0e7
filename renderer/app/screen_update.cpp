// The screen update: once per VI tick, decide whether the VI shows anything new and,
// only then, write a present record for the present thread.
#include <xxhash.h>

#include <algorithm>
#include <cstring>

#include "renderer/app/present_queue.h"
#include "renderer/common/configuration.h"
#include "renderer/common/rdram_access.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

void fillRecord(State& state, PresentQueue::Present& record, const VI& vi) {
    PresentStamp stamp;
    state.stampPresent(stamp, false);
    record.vi = vi;
    record.presentId = stamp.presentId;
    record.workloadId = stamp.workloadId;
    record.repeat = false;
    record.viewFramebufferAddress = static_cast<int32_t>(stamp.selectedFramebufferAddress);
    record.viewFramebufferEnabled = stamp.hasSelectedFramebuffer;
}

// While rendering is paused every tick shows the last frame again with new ids, so
// the developer tools drawn over it stay live.
void handOverPause(State& state) {
    WorkloadQueue& workloadQueue = *state.core.workloadQueue;
    PresentQueue& presentQueue = *state.core.presentQueue;
    workloadQueue.waitForWorkloadId(state.workloadId);
    presentQueue.waitForPresentId(state.presentId);
    workloadQueue.waitForIdle();
    presentQueue.waitForIdle();

    Workload& workload = workloadQueue.workloads[workloadQueue.lastWorkloadIndex()];
    PresentQueue::Present& record = presentQueue.presents[static_cast<size_t>(presentQueue.lastPresentIndex())];
    state.stampWorkload(workload, true);
    PresentStamp stamp;
    state.stampPresent(stamp, true);
    record.presentId = stamp.presentId;
    record.workloadId = stamp.workloadId;
    record.repeat = true;
    record.viewFramebufferAddress = static_cast<int32_t>(stamp.selectedFramebufferAddress);
    record.viewFramebufferEnabled = stamp.hasSelectedFramebuffer;
    workloadQueue.repeatLastWorkload();
    presentQueue.repeatLastPresent();
}

// Brings a framebuffer that the game rewrote with the CPU back into its render target.
// Returns whether an upload was made.
bool uploadCPUChanges(State& state, PresentQueue& queue, PresentQueue::Present& record, Framebuffer& framebuffer) {
    // Only the bytes the GPU drew are tracked; a framebuffer none drew has no target to update.
    if (framebuffer.hashedBytes == 0 || state.core.worker == nullptr || state.core.workloadQueue == nullptr) {
        return false;
    }
    const uint32_t address = framebuffer.addressStart;
    const uint32_t length =
        address < RDRAMSize ? std::min(framebuffer.hashedBytes, RDRAMSize - address) : 0;
    const uint64_t hash = XXH3_64bits(state.rdram + std::min(address, RDRAMSize), length);
    if (hash == framebuffer.ramHash) {
        return false;
    }
    const ShaderLibrary* shaderLibrary = state.core.workloadQueue->links.shaderLibrary;
    std::vector<uint32_t> discards;
    {
        RenderWorkerScope scope(state.core.worker);
        std::lock_guard lock(queue.storageMutex);
        state.framebufferManager.uploadRAMChanges(state.core.worker, {&framebuffer}, queue.operationsStorage,
                                                  state.rdram, false, record.framebufferOperations, discards,
                                                  shaderLibrary);
        if (!record.framebufferOperations.empty()) {
            std::vector<RenderTarget*> resized;
            state.framebufferManager.processOperations(state.core.worker, queue.operationsStorage, RAMSnapshotStore{},
                                                       shaderLibrary, state.core.textureCache,
                                                       record.framebufferOperations, state.renderTargetManager, 0, 0,
                                                       {1.0f, 1.0f}, resized);
        }
    }
    if (record.framebufferOperations.empty() ||
        record.framebufferOperations.front().type != FramebufferOperationType::WriteChanges) {
        record.framebufferOperations.clear();
        return false;
    }
    framebuffer.ramHash = hash;
    return true;
}

} // namespace

void PresentQueue::presentNow(State& state, const VI& vi) {
    state.updateScreen(vi, true);
}

void State::updateScreen(const VI& vi, bool fromDisplayList) {
    if (!fromDisplayList && (renderingPaused != 0 || repeatOnScreenUpdate != 0)) {
        // While the inspector pauses rendering the editor is drawn before each hand-over,
        // so the window stays live over the repeated frame.
        if (renderingPaused != 0 && core.userConfig != nullptr && core.userConfig->developerMode) {
            drawGameEditor();
        }
        handOverPause(*this);
        return;
    }

    PresentQueue& queue = *core.presentQueue;
    PresentQueue::Present& record = queue.presents[static_cast<size_t>(queue.writeCursor)];
    record.framebufferOperations.clear();
    // The copy is emptied below when nothing is copied; kept otherwise, so that a tick
    // of the same size overwrites it without filling it first.

    const bool presentEarly = !queue.ignoreFramebuffers &&
                              core.enhancementConfig != nullptr &&
                              core.enhancementConfig->presentationMode == PresentationMode::PresentEarly;

    const uint32_t address = vi.fbAddress();
    const ViewSize view = vi.viewRectangle();
    const uint8_t siz = vi.fbSiz();
    const bool visible = vi.visible();

    bool changed = false;
    if (!fromDisplayList) {
        changed = vi.differs(lastScreenVI);
        lastScreenVI = vi;
        if (visible && changed) {
            viChangeTimer.logInterval();
            viHistory.push(vi, view.width);
            viHistory.pushFieldCount(fieldCounter + 1);
            fieldCounter = 0;
        } else if (visible) {
            ++fieldCounter;
        }
        // With Present Early the frames are presented from the display list only.
        if (presentEarly) {
            return;
        }
    }

    screenUpdateTimer.start();

    bool uploaded = false;
    if (visible) {
        Framebuffer* framebuffer = framebufferManager.find(address);
        if (framebuffer != nullptr && framebuffer->width == view.width && framebuffer->siz == siz) {
            uploaded = uploadCPUChanges(*this, queue, record, *framebuffer);
        }
    }

    bool rdramChanged = false;
    if (siz >= 2) {
        const size_t bytes = (size_t{view.width} * view.height) << (siz - 1);
        record.rdramCopy.resize(bytes);
        // Bytes past the end of RDRAM read as zero.
        const size_t inside = address < RDRAMSize ? std::min<size_t>(bytes, RDRAMSize - address) : 0;
        if (inside != 0) {
            std::memcpy(record.rdramCopy.data(), rdram + address, inside);
        }
        std::fill(record.rdramCopy.begin() + static_cast<ptrdiff_t>(inside), record.rdramCopy.end(), uint8_t{0});
        const uint64_t hash = XXH3_64bits(record.rdramCopy.data(), record.rdramCopy.size());
        rdramChanged = hash != lastRdramHash;
        lastRdramHash = hash;
    } else {
        record.rdramCopy.clear();
    }

    if (fromDisplayList || changed || uploaded || rdramChanged) {
        fillRecord(*this, record, vi);
        queue.advanceToNextPresent();
        if (!fromDisplayList && !changed && !uploaded) {
            // A framebuffer rewritten in place by the CPU counts as a new game frame.
            viHistory.pushFieldCount(fieldCounter);
            fieldCounter = 0;
        }
    }

    screenUpdateTimer.end();
}

} // namespace Vexo
