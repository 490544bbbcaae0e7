#pragma once
// Moves CPU-side arrays into GPU buffers without stalling the thread that records
// commands: the caller's thread (re)allocates the buffers and records the copies, the
// uploader's own thread writes the new data into the mapped staging buffers meanwhile.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gfxapi/render_interface.h"

namespace Vexo {

/// A destination's staging and GPU buffers; they persist across uploads and only grow.
struct UploadBuffers {
    std::unique_ptr<pravik::RenderBuffer> stagingBuffer; // upload heap
    std::unique_ptr<pravik::RenderBuffer> gpuBuffer;     // default heap
    std::vector<std::unique_ptr<pravik::RenderBufferFormattedView>> views;
    uint64_t capacity = 0; // bytes of both buffers
};

/// One array to upload; elements before `offset` are already in the GPU buffer.
struct BufferUpload {
    const void* source = nullptr; // null: nothing to upload
    uint64_t offset = 0;
    uint64_t count = 0;
    uint64_t stride = 0;
    uint32_t usageFlags = 0;
    std::vector<pravik::RenderFormat> formats; // one formatted view per entry
    UploadBuffers* destination = nullptr;

    bool hasPendingData() const { return source != nullptr && offset < count; }
};

class BufferUploader {
public:
    /// Starts the "Vexo Buffer" thread; a thread that cannot start throws std::system_error.
    explicit BufferUploader(pravik::RenderDevice* device);
    ~BufferUploader();
    BufferUploader(const BufferUploader&) = delete;
    BufferUploader& operator=(const BufferUploader&) = delete;

    /// Takes a copy of the list, grows the destinations on this thread and hands the copy
    /// of the data to the upload thread. The sources must stay valid until wait returns.
    void submit(pravik::RenderDevice* device, const std::vector<BufferUpload>& list);
    void recordBarriersBeforeCopy(pravik::RenderCommandList* commandList);
    void recordCopies(pravik::RenderCommandList* commandList);
    void recordBarriersAfterCopy(pravik::RenderCommandList* commandList);
    /// Returns once the data of the last submission is in the staging buffers.
    void wait();

    /// The capacity a destination gets when it must hold this many bytes.
    static uint64_t capacityFor(uint64_t bytes);

private:
    void prepareDestination(pravik::RenderDevice* device, BufferUpload& upload);
    void recordBarriers(pravik::RenderCommandList* commandList, uint32_t stages, uint32_t accessBits);
    void run();

    std::thread thread;
    std::atomic<bool> running{false};
    bool pending = false;
    std::mutex listMutex;
    std::mutex doneMutex;
    std::condition_variable workCondition;
    std::condition_variable doneCondition;
    pravik::RenderDevice* device = nullptr;
    std::vector<BufferUpload> uploads;
};

} // namespace Vexo
