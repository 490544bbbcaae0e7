#pragma once
// Runs the built-in compute shaders on the test process's lavapipe device through the
// render interface and the shader library: small upload and readback buffers, textures
// filled from bytes, one command list executed and waited for, and the output image
// read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/shaders/shader_library.h"
#include "support/shader_gpu.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_command_list.h"
#include "gfxapi/vulkan/vulkan_texture.h"
#include "vulkan_test_device.h"

namespace Vexo::shader_test {

using namespace pravik;

inline RenderDevice* testDevice() {
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    return shared == nullptr ? nullptr : &shared->device();
}

/// The process's shared 8-bit, four-sample shader library; callers have checked that
/// the device exists.
inline const ShaderLibrary& sharedShaderLibrary() {
    return *shader_gpu::sharedLibrary(false, 4);
}

inline std::unique_ptr<RenderBuffer> uploadBuffer(RenderDevice& device, uint32_t flags, const void* data,
                                                  uint64_t size) {
    // A zero-sized buffer cannot be made; the shaders never read past what the test wrote.
    const uint64_t bytes = size == 0 ? 16 : size;
    std::unique_ptr<RenderBuffer> buffer = device.createBuffer({bytes, RenderHeapType::UPLOAD, flags, false});
    void* mapped = buffer->map(0, nullptr);
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        std::memset(mapped, 0, bytes);
        if (size != 0) {
            std::memcpy(mapped, data, size);
        }
        buffer->unmap(0, nullptr);
    }
    return buffer;
}

template <typename T>
std::unique_ptr<RenderBuffer> uploadVector(RenderDevice& device, uint32_t flags, const std::vector<T>& values) {
    return uploadBuffer(device, flags, values.data(), values.size() * sizeof(T));
}

/// A buffer that shaders write and the test reads, filled with the given bytes first.
template <typename T>
std::unique_ptr<RenderBuffer> readbackVector(RenderDevice& device, const std::vector<T>& initial) {
    std::unique_ptr<RenderBuffer> buffer =
        device.createBuffer({initial.size() * sizeof(T), RenderHeapType::READBACK,
                             RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS, false});
    void* mapped = buffer->map(0, nullptr);
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        std::memcpy(mapped, initial.data(), initial.size() * sizeof(T));
        buffer->unmap(0, nullptr);
    }
    return buffer;
}

template <typename T>
std::vector<T> readBack(RenderBuffer& buffer, size_t count) {
    std::vector<T> values(count);
    const void* mapped = buffer.map(0, nullptr);
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        std::memcpy(values.data(), mapped, count * sizeof(T));
        buffer.unmap(0, nullptr);
    }
    return values;
}

/// One command list on a direct queue, executed and waited for by run.
class Commands {
public:
    explicit Commands(RenderDevice& device)
        : queue(device.createCommandQueue(RenderCommandListType::DIRECT)), list(queue->createCommandList()),
          fence(device.createCommandFence()) {}

    void run(const std::function<void(RenderCommandList&)>& record) {
        list->begin();
        record(*list);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

private:
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
};

inline std::unique_ptr<RenderTexture> texture(RenderDevice& device, RenderTextureDimension dimension, uint32_t width,
                                              uint32_t height, RenderFormat format, uint32_t flags,
                                              uint32_t samples = 1) {
    RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    desc.multisampling.sampleCount = samples;
    return device.createTexture(desc);
}

/// Records the copy of tightly packed texels from an upload buffer into a texture and
/// leaves the texture ready for shader reads.
inline void recordTextureFill(RenderCommandList& list, RenderTexture& target, RenderBuffer& source,
                              RenderFormat format, uint32_t width, uint32_t height) {
    const RenderTextureBarrier toCopy{&target, RenderTextureLayout::COPY_DEST};
    list.barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    RenderTextureCopyLocation dst;
    dst.texture = &target;
    dst.type = RenderTextureCopyType::SUBRESOURCE;
    dst.subresource = {0, 0};
    RenderTextureCopyLocation src;
    src.buffer = &source;
    src.type = RenderTextureCopyType::PLACED_FOOTPRINT;
    src.placedFootprint = {format, width, height, 1, width, 0};
    list.copyTextureRegion(dst, src, 0, 0, 0, nullptr);
    const RenderTextureBarrier toRead{&target, RenderTextureLayout::SHADER_READ};
    list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toRead, 1);
}

/// Records the copy of a 2-D colour texture into a readback buffer; the render interface
/// copies only towards textures, so this one step goes through the Vulkan command buffer.
inline void recordTextureReadback(RenderCommandList& list, RenderTexture& source, RenderBuffer& target,
                                  uint32_t width, uint32_t height) {
    const RenderTextureBarrier toCopy{&source, RenderTextureLayout::COPY_SOURCE};
    list.barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    VkBufferImageCopy region = {};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyImageToBuffer(static_cast<VulkanCommandList&>(list).commandBuffer,
                           static_cast<VulkanTexture&>(source).vk, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           static_cast<VulkanBuffer&>(target).vk, 1, &region);
    const RenderBufferBarrier done{&target, RenderBufferAccess::READ};
    list.barriers(RenderBarrierStage::COPY, &done, 1, nullptr, 0);
}

} // namespace Vexo::shader_test
