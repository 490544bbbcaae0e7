/*
 * Calls on the device and on the objects it creates end up in the single TextureCacheLog that the
 * device owns. A pool, queue, descriptor set or texture receives a reference to that log when it
 * is created, and a queue passes it on to its command lists. Entries are appended under the log's
 * mutex, since the upload thread and the test thread can both reach it. The device therefore has
 * to outlive everything created from it.
 */
#pragma once
// A render device for the texture cache without a GPU: textures, buffers, descriptor
// sets, queues and lists that write down what they were asked, into one log that the
// test reads after the cache's upload thread has finished a pass. Queues execute
// nothing; a fence wait returns at once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "null_render_device.h"
#include "renderer/common/render_worker.h"

namespace test {

// Entries are appended and not removed, so each vector keeps its own call order. Nothing records
// the order between two vectors, such as whether a barrier came before a copy.
struct TextureCacheLog {
    struct TextureRecord {
        pravik::RenderTextureDesc desc;
        std::string name;
        // A flag rather than an erase: removing the record would shift the indices held by
        // textureIndex and by live textures.
        bool destroyed = false;
    };
    struct Copy {
        const pravik::RenderTexture* destination = nullptr;
        const pravik::RenderBuffer* source = nullptr;
        uint32_t width = 0;
        uint32_t rowWidth = 0;
        // The source's bytes when the copy was recorded: a later pass reuses the buffer.
        std::vector<uint8_t> sourceBytes;
    };
    struct Dispatch {
        uint32_t x = 0, y = 0, z = 0;
        std::vector<uint32_t> pushConstants;
    };
    struct Execution {
        pravik::RenderCommandListType queue = pravik::RenderCommandListType::UNKNOWN;
        uint32_t waits = 0;
        uint32_t signals = 0;
        bool fence = false;
    };

    std::mutex mutex;
    std::map<const pravik::RenderTexture*, size_t> textureIndex;
    std::vector<TextureRecord> textures;
    std::vector<Copy> copies;
    std::vector<Dispatch> dispatches;
    std::vector<Execution> executions;
    std::vector<std::pair<const pravik::RenderTexture*, pravik::RenderTextureLayout>> barriers;
    std::vector<std::pair<uint32_t, const pravik::RenderTexture*>> descriptorWrites; // (index, texture)
    std::function<void()> onFenceWait; // runs on the waiting thread, outside the log's lock
    // Counts buffers created through a pool; the device's own createBuffer leaves it unchanged.
    size_t buffersCreated = 0;
    size_t descriptorSetsCreated = 0;

    // Takes no lock, so call it when no other thread is recording, or with the mutex held. The
    // reference points into a vector, and a later createTexture can invalidate it. A texture this
    // log has not seen makes `at` throw.
    const TextureRecord& of(const pravik::RenderTexture* texture) { return textures.at(textureIndex.at(texture)); }
};

struct LoggedTexture : pravik::RenderTexture {
    TextureCacheLog& log;
    // An index stays valid when log.textures grows and moves its records; a pointer to the record
    // would not.
    size_t index;
    LoggedTexture(TextureCacheLog& log, size_t index) : log(log), index(index) {}
    // Locks the log, so releasing a texture while holding log.mutex would deadlock.
    ~LoggedTexture() override {
        std::lock_guard lock(log.mutex);
        log.textures[index].destroyed = true;
    }
    std::unique_ptr<pravik::RenderTextureView> createTextureView(const pravik::RenderTextureViewDesc&) override {
        return nullptr;
    }
    void setName(const std::string& name) override {
        std::lock_guard lock(log.mutex);
        log.textures[index].name = name;
    }
};

struct HostBuffer : NullBuffer {
    std::vector<uint8_t> bytes;
    explicit HostBuffer(uint64_t size) : bytes(size, 0) {}
    // The subresource and range are ignored: the pointer is always to the first byte, and it stays
    // valid for the buffer's life because the vector is not resized.
    void* map(uint32_t, const pravik::RenderRange*) override { return bytes.data(); }
};

struct LoggedDescriptorSet : pravik::RenderDescriptorSet {
    TextureCacheLog& log;
    explicit LoggedDescriptorSet(TextureCacheLog& log) : log(log) {}
    void setBuffer(uint32_t, const pravik::RenderBuffer*, uint64_t, const pravik::RenderBufferStructuredView*,
                   const pravik::RenderBufferFormattedView*) override {}
    // Writes from every set go into the same vector without naming the set, so equal indices in
    // two sets are told apart only by order.
    void setTexture(uint32_t index, const pravik::RenderTexture* texture, pravik::RenderTextureLayout,
                    const pravik::RenderTextureView*) override {
        std::lock_guard lock(log.mutex);
        log.descriptorWrites.push_back({index, texture});
    }
    void setSampler(uint32_t, const pravik::RenderSampler*) override {}
    void setAccelerationStructure(uint32_t, const pravik::RenderAccelerationStructure*) override {}
};

struct LoggedCommandList : NullCommandList {
    TextureCacheLog& log;
    std::vector<uint32_t> pushConstants;
    explicit LoggedCommandList(TextureCacheLog& log) : log(log) {}
    // Buffer barriers are dropped; one entry is added per texture barrier, in the order given.
    void barriers(uint32_t, const pravik::RenderBufferBarrier*, uint32_t, const pravik::RenderTextureBarrier* list,
                  uint32_t count) override {
        std::lock_guard lock(log.mutex);
        for (uint32_t i = 0; i < count; i++) {
            log.barriers.push_back({list[i].texture, list[i].layout});
        }
    }
    void setComputePushConstants(uint32_t, const void* data, uint32_t, uint32_t size) override {
        // `size` is in bytes and the stored values are 32-bit words, so 16 bytes become 4 entries.
        // Each call replaces the whole set, whatever its offset. No lock is needed because the
        // vector belongs to this list and not to the log.
        pushConstants.assign(static_cast<const uint32_t*>(data), static_cast<const uint32_t*>(data) + size / 4);
    }
    void dispatch(uint32_t x, uint32_t y, uint32_t z) override {
        std::lock_guard lock(log.mutex);
        // Copies the constants in force now, so two dispatches after one set call both carry them,
        // and a later change leaves earlier entries alone.
        log.dispatches.push_back({x, y, z, pushConstants});
    }
    void copyTextureRegion(const pravik::RenderTextureCopyLocation& destination,
                           const pravik::RenderTextureCopyLocation& source, uint32_t, uint32_t, uint32_t,
                           const pravik::RenderBox*) override {
        std::lock_guard lock(log.mutex);
        // Gives null when the source has no buffer or one of another type; the copy is then still
        // logged, with empty sourceBytes. Otherwise the whole buffer is captured, not just the
        // region copied.
        const auto* host = dynamic_cast<const HostBuffer*>(source.buffer);
        log.copies.push_back({destination.texture, source.buffer, source.placedFootprint.width,
                              source.placedFootprint.rowWidth,
                              host != nullptr ? host->bytes : std::vector<uint8_t>{}});
    }
};

struct LoggedQueue : NullCommandQueue {
    TextureCacheLog& log;
    pravik::RenderCommandListType type;
    LoggedQueue(TextureCacheLog& log, pravik::RenderCommandListType type) : log(log), type(type) {}
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override {
        return std::make_unique<LoggedCommandList>(log);
    }
    void executeCommandLists(const pravik::RenderCommandList**, uint32_t, pravik::RenderCommandSemaphore**,
                             uint32_t waits, pravik::RenderCommandSemaphore**, uint32_t signals,
                             pravik::RenderCommandFence* fence) override {
        std::lock_guard lock(log.mutex);
        // One entry per submission, however many lists it carries; semaphores are kept only as
        // counts.
        log.executions.push_back({type, waits, signals, fence != nullptr});
    }
    void waitForCommandFence(pravik::RenderCommandFence*) override {
        // Called without the mutex so that the hook can lock the log itself. Set the hook before
        // work starts, as it is read here unlocked.
        if (log.onFenceWait) {
            log.onFenceWait();
        }
    }
};

struct LoggedPool : pravik::RenderPool {
    TextureCacheLog& log;
    explicit LoggedPool(TextureCacheLog& log) : log(log) {}
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        std::lock_guard lock(log.mutex);
        log.buffersCreated++;
        return std::make_unique<HostBuffer>(desc.size);
    }
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc&) override { return nullptr; }
};

struct TextureCacheDevice : NullRenderDevice {
    TextureCacheLog log;
    struct Fence : pravik::RenderCommandFence {};
    struct Semaphore : pravik::RenderCommandSemaphore {};

    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc& desc) override {
        std::lock_guard lock(log.mutex);
        log.textures.push_back({desc, "", false});
        // The record is pushed first, so the new texture's index is size - 1: 0 for the first, 1
        // for the second. One lock covers both steps, keeping another thread's texture from
        // slipping in between.
        auto texture = std::make_unique<LoggedTexture>(log, log.textures.size() - 1);
        // If a new texture lands at a destroyed one's address, this entry moves to the new record;
        // the old one remains reachable by index.
        log.textureIndex[texture.get()] = log.textures.size() - 1;
        return texture;
    }
    // Staging buffers of replacement images and low-mip caches.
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        return std::make_unique<HostBuffer>(desc.size);
    }
    std::unique_ptr<pravik::RenderDescriptorSet> createDescriptorSet(const pravik::RenderDescriptorSetDesc&) override {
        std::lock_guard lock(log.mutex);
        log.descriptorSetsCreated++;
        return std::make_unique<LoggedDescriptorSet>(log);
    }
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType type) override {
        // The type is stamped on each execution, which is how a test tells direct submissions from
        // copy ones.
        return std::make_unique<LoggedQueue>(log, type);
    }
    std::unique_ptr<pravik::RenderPool> createPool(const pravik::RenderPoolDesc&) override {
        return std::make_unique<LoggedPool>(log);
    }
    std::unique_ptr<pravik::RenderCommandFence> createCommandFence() override { return std::make_unique<Fence>(); }
    std::unique_ptr<pravik::RenderCommandSemaphore> createCommandSemaphore() override {
        return std::make_unique<Semaphore>();
    }
};

/// The two workers a texture cache runs on, over one logging device.
struct TextureCacheWorkers {
    // Declared before the workers because they take its address: members are built in this order
    // and destroyed in reverse, so the device outlasts both.
    TextureCacheDevice device;
    Vexo::RenderWorker direct{&device, "Texture Direct", pravik::RenderCommandListType::DIRECT};
    Vexo::RenderWorker copy{&device, "Texture Copy", pravik::RenderCommandListType::COPY};
};

} // namespace test
