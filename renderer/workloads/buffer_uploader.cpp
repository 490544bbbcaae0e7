/*
 * Staged uploads run in a fixed order around one shared list. submit copies the caller's list,
 * grows the destinations and wakes the worker; the record methods then read that same list to emit
 * the barriers and copies, while run fills the staging buffers. Recorded copies may execute on the
 * GPU only after wait has returned, since until then the staging bytes may be incomplete.
 * listMutex covers the list during submission and filling, doneMutex the completion signal.
 */
#include "renderer/workloads/buffer_uploader.h"

#include <algorithm>
#include <cstring>

#include "platform/thread_name.h"

namespace Vexo {

namespace {

constexpr uint64_t bufferAlignment = 256;
constexpr uint32_t copyStage = 4;
constexpr uint32_t graphicsComputeAndCopyStages = 7;
constexpr uint32_t copyDestinationAccess = 2;
constexpr uint32_t readAccess = 1;

} // namespace

BufferUploader::BufferUploader(pravik::RenderDevice* device) : device(device) {
    // Set before the thread starts, because run leaves its loop as soon as it reads false.
    running = true;
    thread = std::thread(&BufferUploader::run, this);
}

BufferUploader::~BufferUploader() {
    running.exchange(false);
    {
        // Taking the lock orders the flag change with the thread's predicate check.
        std::lock_guard lock(listMutex);
    }
    workCondition.notify_all();
    {
        // Same ordering for wait: a waiter that has just tested its predicate is asleep before the
        // notification goes out.
        std::lock_guard lock(doneMutex);
    }
    doneCondition.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
    uploads.clear();
}

// Adds half again as headroom, then rounds up to the alignment: 1000 bytes become 1500, then 1536.
// Zero bytes still give 256, so no buffer is created empty.
uint64_t BufferUploader::capacityFor(uint64_t bytes) {
    const uint64_t wanted = std::max<uint64_t>(bufferAlignment, (bytes * 3) / 2);
    return (wanted + bufferAlignment - 1) / bufferAlignment * bufferAlignment;
}

void BufferUploader::prepareDestination(pravik::RenderDevice* device, BufferUpload& upload) {
    UploadBuffers* destination = upload.destination;
    if (destination == nullptr) {
        return;
    }
    const uint64_t bytes = upload.count * upload.stride;
    // Without pending data an existing buffer is kept whatever its size, but a missing one is
    // created even for an empty upload, so its views exist.
    if (destination->gpuBuffer != nullptr && (!upload.hasPendingData() || destination->capacity >= bytes)) {
        return;
    }
    // The views refer to the buffer replaced below, so they go first. The old buffers are freed
    // here too, so the GPU must have finished with them.
    destination->views.clear();
    const uint64_t capacity = capacityFor(bytes);
    destination->stagingBuffer = device->createBuffer({capacity, pravik::RenderHeapType::UPLOAD, 0, false});
    destination->gpuBuffer = device->createBuffer({capacity, pravik::RenderHeapType::DEFAULT, upload.usageFlags, false});
    destination->capacity = capacity;
    if (destination->gpuBuffer != nullptr) {
        for (pravik::RenderFormat format : upload.formats) {
            destination->views.push_back(destination->gpuBuffer->createBufferFormattedView(format));
        }
    }
    // The new buffers hold nothing yet.
    upload.offset = 0;
}

void BufferUploader::submit(pravik::RenderDevice* workerDevice, const std::vector<BufferUpload>& list) {
    {
        std::lock_guard lock(listMutex);
        // Growing a buffer resets the offset in this copy only; the caller's list keeps its old
        // value.
        uploads = list;
        for (BufferUpload& upload : uploads) {
            prepareDestination(workerDevice, upload);
        }
        pending = true;
    }
    workCondition.notify_all();
}

void BufferUploader::recordBarriers(pravik::RenderCommandList* commandList, uint32_t stages, uint32_t accessBits) {
    thread_local std::vector<pravik::RenderBufferBarrier> barriers;
    barriers.clear();
    for (const BufferUpload& upload : uploads) {
        if (upload.hasPendingData() && upload.destination != nullptr && upload.destination->gpuBuffer != nullptr) {
            barriers.push_back({upload.destination->gpuBuffer.get(), accessBits});
        }
    }
    if (!barriers.empty()) {
        commandList->barriers(stages, barriers.data(), static_cast<uint32_t>(barriers.size()), nullptr, 0);
    }
}

void BufferUploader::recordBarriersBeforeCopy(pravik::RenderCommandList* commandList) {
    recordBarriers(commandList, copyStage, copyDestinationAccess);
}

void BufferUploader::recordCopies(pravik::RenderCommandList* commandList) {
    for (const BufferUpload& upload : uploads) {
        if (!upload.hasPendingData() || upload.destination == nullptr || upload.destination->gpuBuffer == nullptr ||
            upload.destination->stagingBuffer == nullptr) {
            continue;
        }
        // Staging and GPU buffers share one layout, so the same offset serves both. With stride
        // 16, offset 10 and count 25, 240 bytes are copied from byte 160.
        const uint64_t start = upload.offset * upload.stride;
        const uint64_t size = (upload.count - upload.offset) * upload.stride;
        commandList->copyBufferRegion({upload.destination->gpuBuffer.get(), start},
                                      {upload.destination->stagingBuffer.get(), start}, size);
    }
}

void BufferUploader::recordBarriersAfterCopy(pravik::RenderCommandList* commandList) {
    recordBarriers(commandList, graphicsComputeAndCopyStages, readAccess);
}

void BufferUploader::wait() {
    std::unique_lock lock(doneMutex);
    // Returns at once if nothing was submitted. Shutdown also ends the wait, and then the data may
    // not have been written.
    doneCondition.wait(lock, [this] { return !pending || !running; });
}

void BufferUploader::run() {
    platform::set_current_thread_name("Vexo Buffer");
    while (running) {
        // Held until the whole list is written, so a submit arriving meanwhile blocks instead of
        // replacing buffers in use.
        std::unique_lock listLock(listMutex);
        workCondition.wait(listLock, [this] { return !running || pending; });
        // Shutdown takes precedence over a pending list, which is then dropped.
        if (!running) {
            break;
        }
        for (const BufferUpload& upload : uploads) {
            if (!upload.hasPendingData() || upload.destination == nullptr ||
                upload.destination->stagingBuffer == nullptr) {
                continue;
            }
            pravik::RenderBuffer* staging = upload.destination->stagingBuffer.get();
            auto* mapped = static_cast<uint8_t*>(staging->map(0, nullptr));
            if (mapped == nullptr) {
                continue;
            }
            const uint64_t start = upload.offset * upload.stride;
            const uint64_t end = upload.count * upload.stride;
            std::memcpy(mapped + start, static_cast<const uint8_t*>(upload.source) + start, end - start);
            const pravik::RenderRange written{start, end};
            staging->unmap(0, &written);
        }
        {
            // Clearing the flag under the lock that wait holds while testing it keeps the
            // notification from being missed.
            std::lock_guard doneLock(doneMutex);
            pending = false;
        }
        doneCondition.notify_all();
    }
}

} // namespace Vexo
