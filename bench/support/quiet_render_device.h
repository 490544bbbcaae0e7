/*
 * Stands in for a GPU device by handing out a new host-side object for each create call, owned by
 * the caller through the returned pointer. Buffers are the one kind with real storage, and they
 * are the same type whether the device or one of its pools makes them. The objects hold no link
 * back to the device or to each other, so nothing written to a buffer travels further.
 */
#pragma once
// A render device for the texture cache's benchmarks that records nothing: textures and
// descriptor sets that do nothing, queues that execute nothing, fences that are
// reached at once, and buffers in host memory of the size asked for, so the CPU side
// of every upload (staging writes included) is what gets measured.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "null_render_device.h"

namespace bench {

struct QuietTexture : pravik::RenderTexture {
    // Callers get null here, so a view can be passed on to QuietSet, which ignores it, but not
    // dereferenced.
    std::unique_ptr<pravik::RenderTextureView> createTextureView(const pravik::RenderTextureViewDesc&) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
};

struct QuietBuffer : test::NullBuffer {
    // Zero-filled at construction and not resized by this struct, so repeated maps give the same
    // pointer.
    std::vector<uint8_t> bytes;
    explicit QuietBuffer(uint64_t size) : bytes(size) {}
    // The subresource and range are ignored: the pointer is to byte 0 even when the range starts
    // at 256, so the caller adds its own offset.
    void* map(uint32_t, const pravik::RenderRange*) override { return bytes.data(); }
};

struct QuietSet : pravik::RenderDescriptorSet {
    void setBuffer(uint32_t, const pravik::RenderBuffer*, uint64_t, const pravik::RenderBufferStructuredView*,
                   const pravik::RenderBufferFormattedView*) override {}
    void setTexture(uint32_t, const pravik::RenderTexture*, pravik::RenderTextureLayout,
                    const pravik::RenderTextureView*) override {}
    void setSampler(uint32_t, const pravik::RenderSampler*) override {}
    void setAccelerationStructure(uint32_t, const pravik::RenderAccelerationStructure*) override {}
};

struct QuietQueue : test::NullCommandQueue {
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override {
        return std::make_unique<test::NullCommandList>();
    }
};

struct QuietPool : pravik::RenderPool {
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        return std::make_unique<QuietBuffer>(desc.size);
    }
    // Unlike the device's own createTexture, a pool yields null.
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc&) override { return nullptr; }
};

struct QuietDevice : test::NullRenderDevice {
    struct Fence : pravik::RenderCommandFence {};
    struct Semaphore : pravik::RenderCommandSemaphore {};
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc&) override {
        return std::make_unique<QuietTexture>();
    }
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        return std::make_unique<QuietBuffer>(desc.size);
    }
    std::unique_ptr<pravik::RenderDescriptorSet> createDescriptorSet(const pravik::RenderDescriptorSetDesc&) override {
        return std::make_unique<QuietSet>();
    }
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        return std::make_unique<QuietQueue>();
    }
    // The description is dropped, so pools of every heap type give mappable host memory.
    std::unique_ptr<pravik::RenderPool> createPool(const pravik::RenderPoolDesc&) override {
        return std::make_unique<QuietPool>();
    }
    std::unique_ptr<pravik::RenderCommandFence> createCommandFence() override { return std::make_unique<Fence>(); }
    std::unique_ptr<pravik::RenderCommandSemaphore> createCommandSemaphore() override {
        return std::make_unique<Semaphore>();
    }
};

} // namespace bench
