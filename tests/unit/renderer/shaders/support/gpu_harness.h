/*
 * Gives a test blocking GPU operations: each one records into the single command list, submits it
 * and returns once the fence has signalled. Because run() waits, staging buffers and framebuffers
 * can be locals of the method that uses them, and results can be mapped straight afterwards. A
 * typical test makes a target with texture(), fills inputs with upload(), draws with
 * drawFullScreen() and compares the bytes from readBack(). The transfer and draw methods first
 * move their texture to the layout they need, so they can follow one another without barriers from
 * the caller. Nothing here works unless ready() is true.
 */
#pragma once
// What the built-in shader tests share on the process's lavapipe device: one command
// list on a direct queue submitted and waited for, small 2-D textures filled from and
// read back into host memory, buffers, and full-screen draws into one target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_command_list.h"
#include "gfxapi/vulkan/vulkan_texture.h"
#include "vulkan_test_device.h"

namespace Vexo::test {

// Owns its queue, fence and list, but only borrows the device. It is meant for one thread at a
// time, since the operations share that one list and fence.
class Gpu {
public:
    Gpu() {
        pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
        // Without a device the pointers stay null and the constructor still succeeds, so the
        // caller has to ask ready() before anything else.
        if (shared == nullptr) {
            return;
        }
        renderInterface = &shared->renderInterface();
        device = &shared->device();
        queue = device->createCommandQueue(pravik::RenderCommandListType::DIRECT);
        fence = device->createCommandFence();
        list = queue->createCommandList();
    }
    // The list was made from the queue, so it goes first and the queue last. The member order
    // gives the same sequence; keep both in step if a member is added.
    ~Gpu() {
        list.reset();
        fence.reset();
        queue.reset();
    }

    // LibraryOnDevice asserts this in SetUp, so without a device its tests fail there and their
    // bodies, which would dereference null, do not run.
    bool ready() const { return device != nullptr; }

    // Records with `record` between begin and end, submits and waits.
    void run(const std::function<void(pravik::RenderCommandList&)>& record) {
        // The list is reused on every call, which is sound only because the previous call waited
        // for its fence. For the same reason `record` must not call run() itself: it would begin
        // the list that is still being recorded.
        list->begin();
        record(*list);
        list->end();
        const pravik::RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

    // One mip level and one layer, matching subresource(), which addresses only the first of each.
    // `flags` must allow the later uses, such as being a render target.
    std::unique_ptr<pravik::RenderTexture> texture(pravik::RenderFormat format, uint32_t width, uint32_t height,
                                                   uint32_t flags, uint32_t sampleCount = 1) {
        pravik::RenderTextureDesc desc;
        desc.dimension = pravik::RenderTextureDimension::TEXTURE_2D;
        desc.width = width;
        desc.height = height;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.multisampling.sampleCount = sampleCount;
        desc.format = format;
        desc.flags = flags;
        return device->createTexture(desc);
    }

    // With `data`, the heap must be one the host can map, and `data` must hold at least `size`
    // bytes. If mapping fails, the test is marked failed and the buffer is returned unfilled.
    // EXPECT is used because the ASSERT macros need a function returning void.
    std::unique_ptr<pravik::RenderBuffer> buffer(pravik::RenderHeapType heap, uint64_t size, uint32_t flags,
                                                 const void* data = nullptr) {
        pravik::RenderBufferDesc desc;
        desc.size = size;
        desc.heapType = heap;
        desc.flags = flags;
        std::unique_ptr<pravik::RenderBuffer> made = device->createBuffer(desc);
        if (data != nullptr) {
            void* mapped = made->map(0, nullptr);
            EXPECT_NE(mapped, nullptr);
            if (mapped != nullptr) {
                std::memcpy(mapped, data, size);
                made->unmap(0, nullptr);
            }
        }
        return made;
    }

    // Fills a texture (rows of width x texelBytes bytes) and leaves it ready for shaders to read.
    void upload(pravik::RenderTexture& target, pravik::RenderFormat format, uint32_t width, uint32_t height,
                const void* texels, uint32_t texelBytes) {
        std::unique_ptr<pravik::RenderBuffer> staging =
            buffer(pravik::RenderHeapType::UPLOAD, uint64_t(width) * height * texelBytes, 0, texels);
        run([&](pravik::RenderCommandList& commands) {
            const pravik::RenderTextureBarrier toCopy = {&target, pravik::RenderTextureLayout::COPY_DEST};
            commands.barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
            commands.copyTextureRegion(subresource(target), footprint(*staging, format, width, height), 0, 0, 0,
                                       nullptr);
            const pravik::RenderTextureBarrier toRead = {&target, pravik::RenderTextureLayout::SHADER_READ};
            // Both stages are named, so a following draw or dispatch can read the texture without
            // a further barrier.
            commands.barriers(pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE, nullptr, 0,
                              &toRead, 1);
        });
    }

    // The texture's texels, rows of width x texelBytes bytes.
    std::vector<uint8_t> readBack(pravik::RenderTexture& source, uint32_t width,
                                  uint32_t height, uint32_t texelBytes) {
        // Reads a single-sampled colour texture, as Vulkan does not copy multisampled images to
        // buffers and the region below names the colour aspect. The texture is left in the copy
        // source layout.
        const uint64_t size = uint64_t(width) * height * texelBytes;
        std::unique_ptr<pravik::RenderBuffer> readback = buffer(pravik::RenderHeapType::READBACK, size, 0);
        run([&](pravik::RenderCommandList& commands) {
            const pravik::RenderTextureBarrier toCopy = {&source, pravik::RenderTextureLayout::COPY_SOURCE};
            const pravik::RenderBufferBarrier written = {readback.get(), pravik::RenderBufferAccess::WRITE};
            commands.barriers(pravik::RenderBarrierStage::COPY, &written, 1, &toCopy, 1);
            // The interface copies only into textures; the read-back goes to Vulkan directly.
            auto& vulkanList = static_cast<pravik::VulkanCommandList&>(commands);
            // Zeroed row length and image height tell Vulkan that the buffer is tightly packed,
            // which is what makes `size` and the caller's row arithmetic right.
            VkBufferImageCopy region = {};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {width, height, 1};
            // The raw call bypasses the interface, so the layout given here must be the one the
            // barrier above has put the image in.
            vkCmdCopyImageToBuffer(vulkanList.commandBuffer, static_cast<const pravik::VulkanTexture&>(source).vk,
                                   VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                   static_cast<const pravik::VulkanBuffer&>(*readback).vk, 1, &region);
            commands.barriers(pravik::RenderBarrierStage::COPY, &written, 1, nullptr, 0);
        });
        return mapped(*readback, size);
    }

    // Copies the first `size` bytes, so the source must be at least that long and have been
    // created with flags that allow copying from it.
    std::vector<uint8_t> readBack(pravik::RenderBuffer& source, uint64_t size) {
        std::unique_ptr<pravik::RenderBuffer> readback = buffer(pravik::RenderHeapType::READBACK, size, 0);
        run([&](pravik::RenderCommandList& commands) {
            const pravik::RenderBufferBarrier barriers[] = {{&source, pravik::RenderBufferAccess::READ},
                                                            {readback.get(), pravik::RenderBufferAccess::WRITE}};
            commands.barriers(pravik::RenderBarrierStage::COPY, barriers, 2, nullptr, 0);
            commands.copyBufferRegion({readback.get(), 0}, {&source, 0}, size);
            commands.barriers(pravik::RenderBarrierStage::COPY, &barriers[1], 1, nullptr, 0);
        });
        return mapped(*readback, size);
    }

    // One full-screen triangle of a library record into `target` (viewport and scissor
    // the whole target), with the set bound as set 0 and the push block; the target is
    // first cleared to grey unless `keep` is set.
    void drawFullScreen(pravik::RenderTexture& target, uint32_t width, uint32_t height,
                        const pravik::RenderPipeline& pipeline, const pravik::RenderPipelineLayout& layout,
                        pravik::RenderDescriptorSet* set, const void* pushBlock, uint32_t pushBytes,
                        bool keep = false) {
        const pravik::RenderTexture* attachments[] = {&target};
        pravik::RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        // Holds one colour attachment and no depth, so the pipeline must have been made for such a
        // target, with the same format and sample count.
        std::unique_ptr<pravik::RenderFramebuffer> framebuffer = device->createFramebuffer(framebufferDesc);
        run([&](pravik::RenderCommandList& commands) {
            const pravik::RenderTextureBarrier toTarget = {&target, pravik::RenderTextureLayout::COLOR_WRITE};
            commands.barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
            commands.setFramebuffer(framebuffer.get());
            if (!keep) {
                commands.clearColor(0, pravik::RenderColor{0.5f, 0.5f, 0.5f, 0.5f}, nullptr, 0);
            }
            commands.setPipeline(&pipeline);
            commands.setGraphicsPipelineLayout(&layout);
            // A null set or zero `pushBytes` skips the binding, for pipelines that use neither;
            // `pushBlock` may then be null too.
            if (set != nullptr) {
                commands.setGraphicsDescriptorSet(set, 0);
            }
            if (pushBytes > 0) {
                commands.setGraphicsPushConstants(0, pushBlock, 0, pushBytes);
            }
            const pravik::RenderViewport viewport = {0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
            commands.setViewports(&viewport, 1);
            const pravik::RenderRect scissor = {0, 0, int32_t(width), int32_t(height)};
            commands.setScissors(&scissor, 1);
            // No vertex buffer is bound, so the vertex shader has to work out the three corners by
            // itself, for instance from the vertex index.
            commands.setVertexBuffers(0, nullptr, 0, nullptr);
            commands.drawInstanced(3, 1, 0, 0);
            commands.setFramebuffer(nullptr);
        });
    }

    // Borrowed from the shared test device and public so that tests can set up their own objects
    // on it, as LibraryOnDevice does for its ShaderLibrary. Both are null when ready() is false.
    pravik::RenderInterface* renderInterface = nullptr;
    pravik::RenderDevice* device = nullptr;

private:
    static pravik::RenderTextureCopyLocation subresource(const pravik::RenderTexture& texture) {
        pravik::RenderTextureCopyLocation location;
        location.texture = &texture;
        location.type = pravik::RenderTextureCopyType::SUBRESOURCE;
        location.subresource = {0, 0};
        return location;
    }
    static pravik::RenderTextureCopyLocation footprint(const pravik::RenderBuffer& buffer, pravik::RenderFormat format,
                                                       uint32_t width, uint32_t height) {
        pravik::RenderTextureCopyLocation location;
        location.buffer = &buffer;
        location.type = pravik::RenderTextureCopyType::PLACED_FOOTPRINT;
        // The second width is the row length in texels: rows follow one another without padding,
        // as upload() sizes its staging buffer.
        location.placedFootprint = {format, width, height, 1, width, 0};
        return location;
    }
    static std::vector<uint8_t> mapped(pravik::RenderBuffer& buffer, uint64_t size) {
        // Starts as zeros, so if mapping fails the caller still gets `size` bytes to compare, and
        // the test has already been marked failed. Call it only after run() has returned, when the
        // GPU has finished writing.
        std::vector<uint8_t> bytes(size);
        const pravik::RenderRange range = {0, size};
        const void* data = buffer.map(0, &range);
        EXPECT_NE(data, nullptr);
        if (data != nullptr) {
            std::memcpy(bytes.data(), data, size);
            buffer.unmap(0, nullptr);
        }
        return bytes;
    }

    std::unique_ptr<pravik::RenderCommandQueue> queue;
    std::unique_ptr<pravik::RenderCommandFence> fence;
    std::unique_ptr<pravik::RenderCommandList> list;
};

} // namespace Vexo::test
