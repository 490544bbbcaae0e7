/*
 * Gives shader tests lazily built, process-wide shader libraries and helpers that hand back
 * pipelines, buffers and textures owned by the caller. A typical test makes its resources,
 * constructs a Commands, which starts recording at once, and then records uploads, draws or
 * dispatches and read-backs in the order they should run. submitAndWait runs that list and blocks
 * until it is done, and after that readWords can copy results out of the mapped buffers. Staging
 * and read-back buffers belong to the Commands object, so results are read before it goes out of
 * scope.
 */
#pragma once
// What the shader tests share on the process's one lavapipe device: the shader library
// built on it, pipelines of the tests' own shaders, small buffers and textures, and one
// command list that uploads, runs and reads back, submitted and waited for.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "gfxapi/render_interface.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_command_list.h"
#include "gfxapi/vulkan/vulkan_texture.h"
#include "renderer/shaders/shader_library.h"
#include "vulkan_test_device.h"

namespace shader_gpu {

using namespace pravik;

// Null when the process has no test device, so a test checks the result before using it.
inline RenderDevice* sharedDevice() {
    pravik::test::VulkanTestDevice* testDevice = pravik::test::VulkanTestDevice::get();
    return testDevice != nullptr ? &testDevice->device() : nullptr;
}

// The process's shader libraries, one per colour precision and sample count (1 or 4),
// set up on the shared device. A test environment registered after the device's own
// destroys them first, so no pipeline outlives the device.
inline std::array<std::unique_ptr<Vexo::ShaderLibrary>, 4>& sharedLibraries() {
    // A static local of an inline function is one object for the whole program, so test files that
    // include this header share the same four slots. They start null and are filled on demand by
    // sharedLibrary.
    static std::array<std::unique_ptr<Vexo::ShaderLibrary>, 4> libraries;
    return libraries;
}

class SharedLibrariesTearDown : public ::testing::Environment {
public:
    void TearDown() override {
        for (std::unique_ptr<Vexo::ShaderLibrary>& library : sharedLibraries()) {
            // Resetting leaves a null slot in the array, which sharedLibrary takes as not yet
            // built.
            library.reset();
        }
    }
};

// `sampleCount` is the multisampling the library's multisampling records are built for.
inline Vexo::ShaderLibrary* sharedLibrary(bool usesHDR = false, uint32_t sampleCount = 4) {
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    // There are just two slots per colour precision, so a count such as 2 or 8 gets null instead
    // of another count's library.
    if (shared == nullptr || (sampleCount != 1 && sampleCount != 4)) {
        return nullptr;
    }
    static bool tearDownRegistered = false;
    // GoogleTest tears environments down in reverse order of registration, so this one is added
    // after the device has been fetched above. It also takes ownership of the object, and the flag
    // keeps further calls from adding a second one.
    if (!tearDownRegistered) {
        ::testing::AddGlobalTestEnvironment(new SharedLibrariesTearDown);
        tearDownRegistered = true;
    }
    // HDR adds 2 and four samples add 1: standard colour with 4 samples is slot 1, HDR with 1
    // sample is slot 2, HDR with 4 samples is slot 3.
    std::unique_ptr<Vexo::ShaderLibrary>& library = sharedLibraries()[(usesHDR ? 2 : 0) + (sampleCount == 4 ? 1 : 0)];
    if (library == nullptr) {
        library = std::make_unique<Vexo::ShaderLibrary>(usesHDR, false);
        library->setup(&shared->renderInterface(), &shared->device());
        RenderMultisampling multisampling;
        multisampling.sampleCount = sampleCount;
        library->setupMultisampling(&shared->renderInterface(), &shared->device(), multisampling);
    }
    // The array keeps ownership; the pointer is good until the teardown empties the slot.
    return library.get();
}

// The list is given raw pointers, so the record has to stay alive until the recorded work has
// finished.
inline void bindCompute(RenderCommandList& list, const Vexo::ShaderRecord& record) {
    list.setPipeline(record.pipeline.get());
    list.setComputePipelineLayout(record.pipelineLayout.get());
}

inline void bindGraphics(RenderCommandList& list, const Vexo::ShaderRecord& record) {
    list.setPipeline(record.pipeline.get());
    list.setGraphicsPipelineLayout(record.pipelineLayout.get());
}

// The size is passed in bytes, not words: 300 words of SPIR-V go in as 1200. The entry name must
// match an entry point in the module.
inline std::unique_ptr<RenderShader> makeShader(RenderDevice& device, std::span<const uint32_t> code,
                                                const char* entry = "main") {
    return device.createShader(code.data(), code.size_bytes(), entry, RenderShaderFormat::SPIRV);
}

// Members are destroyed in reverse order, so the pipeline goes before the layout it was created
// with.
struct Pipeline {
    std::unique_ptr<RenderPipelineLayout> layout;
    std::unique_ptr<RenderPipeline> pipeline;
};

// Descriptor sets are added in the order listed, after at most one push constant range, which
// starts at offset 0 and is visible to the given stage.
inline std::unique_ptr<RenderPipelineLayout> makeLayout(RenderDevice& device,
                                                        std::initializer_list<const RenderDescriptorSetDesc*> sets,
                                                        uint32_t pushSize, uint32_t stage) {
    RenderPipelineLayoutBuilder builder;
    builder.begin();
    // Vulkan does not allow an empty push constant range, so a size of 0 adds none.
    if (pushSize > 0) {
        builder.addPushConstant(0, 0, 0, pushSize, stage);
    }
    for (const RenderDescriptorSetDesc* set : sets) {
        builder.addDescriptorSet(*set);
    }
    builder.end();
    return device.createPipelineLayout(builder.pipelineLayoutDesc);
}

// Describes the attachments a pipeline will draw to. Format and sample count have to agree with
// the textures of the framebuffer used at draw time.
struct GraphicsTargets {
    RenderFormat color = RenderFormat::R8G8B8A8_UNORM;
    RenderFormat depth = RenderFormat::UNKNOWN; // none
    uint32_t samples = 1;
};

// A full-screen pass of the tests' own shaders: one triangle, no vertex input.
inline Pipeline graphicsPipeline(RenderDevice& device, std::span<const uint32_t> vertexCode,
                                 std::span<const uint32_t> pixelCode,
                                 std::initializer_list<const RenderDescriptorSetDesc*> sets, uint32_t pushSize,
                                 const GraphicsTargets& targets) {
    Pipeline result;
    // Push constants are declared for the pixel stage alone, so the vertex shader cannot read
    // them.
    result.layout = makeLayout(device, sets, pushSize, RenderShaderStageFlag::PIXEL);
    // Both shaders are needed just while the pipeline is being created and are released on return;
    // the layout is handed back because binding needs it later.
    std::unique_ptr<RenderShader> vertexShader = makeShader(device, vertexCode);
    std::unique_ptr<RenderShader> pixelShader = makeShader(device, pixelCode);
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = result.layout.get();
    desc.vertexShader = vertexShader.get();
    desc.pixelShader = pixelShader.get();
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.cullMode = RenderCullMode::NONE;
    desc.renderTargetFormat[0] = targets.color;
    desc.renderTargetBlend[0].renderTargetWriteMask = RenderColorWriteEnable::ALL;
    desc.renderTargetCount = 1;
    desc.multisampling.sampleCount = targets.samples;
    if (targets.depth != RenderFormat::UNKNOWN) {
        desc.depthTargetFormat = targets.depth;
        desc.depthEnabled = true;
        desc.depthWriteEnabled = true;
        // Vulkan writes depth only while the depth test is enabled, so the test stays on with a
        // comparison that passes whatever the buffer held.
        desc.depthFunction = RenderComparisonFunction::ALWAYS;
    }
    result.pipeline = device.createGraphicsPipeline(desc);
    return result;
}

// The contents are written through a mapping, so the heap must be one the CPU can map, such as
// UPLOAD or READBACK. Null data gives a zeroed buffer; otherwise data must hold at least size
// bytes.
inline std::unique_ptr<RenderBuffer> makeBuffer(RenderDevice& device, RenderHeapType heap, uint32_t flags,
                                                const void* data, uint64_t size) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    std::unique_ptr<RenderBuffer> buffer = device.createBuffer(desc);
    void* mapped = buffer->map(0, nullptr);
    // An ASSERT macro would not compile in a function that returns a value. A failed mapping
    // therefore fails the test, skips the fill and still returns the buffer.
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        if (data != nullptr) {
            std::memcpy(mapped, data, size);
        } else {
            std::memset(mapped, 0, size);
        }
        buffer->unmap(0, nullptr);
    }
    return buffer;
}

// Formatted buffers of 32-bit words that shaders read.
inline std::unique_ptr<RenderBuffer> wordBuffer(RenderDevice& device, const std::vector<uint32_t>& words) {
    return makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::FORMATTED, words.data(),
                      words.size() * sizeof(uint32_t));
}

// A buffer shaders write and the test reads, filled with the given words first.
inline std::unique_ptr<RenderBuffer> writtenBuffer(RenderDevice& device, uint32_t flags,
                                                   const std::vector<uint32_t>& initial) {
    // The initial words also set the size: 16 words make a 64-byte buffer, so a test passes as
    // many as the shader will write. The read-back heap lets readWords map it without a copy.
    return makeBuffer(device, RenderHeapType::READBACK,
                      flags | RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS, initial.data(),
                      initial.size() * sizeof(uint32_t));
}

// The count is in elements of T, and count * sizeof(T) must fit in the buffer. Call it after the
// GPU work has finished. If mapping fails, the test fails and the result is count
// value-initialised elements.
template <typename T>
std::vector<T> readWords(RenderBuffer& buffer, size_t count) {
    std::vector<T> values(count);
    const void* mapped = buffer.map(0, nullptr);
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        std::memcpy(values.data(), mapped, count * sizeof(T));
        buffer.unmap(0, nullptr);
    }
    return values;
}

// A height of 0 asks for a 1D texture: width 256 and height 0 give a 1D texture of 256 texels,
// described with height 1. The contents are undefined until something is uploaded or drawn.
inline std::unique_ptr<RenderTexture> makeTexture(RenderDevice& device, RenderFormat format, uint32_t width,
                                                  uint32_t height, uint32_t flags, uint32_t samples = 1) {
    RenderTextureDesc desc;
    desc.dimension = height == 0 ? RenderTextureDimension::TEXTURE_1D : RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height == 0 ? 1 : height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.multisampling.sampleCount = samples;
    desc.format = format;
    desc.flags = flags;
    return device.createTexture(desc);
}

inline constexpr uint32_t storageFlags = RenderTextureFlag::STORAGE | RenderTextureFlag::UNORDERED_ACCESS;

// The description points at a local array, which lasts just for the creation call. The framebuffer
// does not own the textures, so the caller keeps them alive while it is in use.
inline std::unique_ptr<RenderFramebuffer> makeFramebuffer(RenderDevice& device, const RenderTexture* color,
                                                          const RenderTexture* depth = nullptr) {
    const RenderTexture* attachments[] = {color};
    RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentsCount = 1;
    desc.depthAttachment = depth;
    return device.createFramebuffer(desc);
}

// One command list on its own queue, begun at construction.
class Commands {
public:
    explicit Commands(RenderDevice& device)
        : device(device), queue(device.createCommandQueue(RenderCommandListType::DIRECT)),
          fence(device.createCommandFence()), commandList(queue->createCommandList()) {
        commandList->begin();
    }

    // Work recorded here shares one list with upload and readBack, so the order of calls is the
    // order of commands.
    RenderCommandList& list() { return *commandList; }

    // Fills a whole texture from tightly packed texels; the staging buffer lives as
    // long as this list.
    void upload(RenderTexture& texture, RenderFormat format, uint32_t width, uint32_t height, const void* data,
                uint64_t size) {
        staging.push_back(makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::NONE, data, size));
        const RenderTextureBarrier toDestination = {&texture, RenderTextureLayout::COPY_DEST};
        const RenderBufferBarrier source = {staging.back().get(), RenderBufferAccess::READ};
        // The copy needs the texture in the copy destination layout. It is left in that layout, so
        // the caller records a transition before a shader reads it.
        commandList->barriers(RenderBarrierStage::COPY, &source, 1, &toDestination, 1);
        RenderTextureCopyLocation destination;
        destination.texture = &texture;
        destination.type = RenderTextureCopyType::SUBRESOURCE;
        destination.subresource = {0, 0};
        RenderTextureCopyLocation from;
        from.buffer = staging.back().get();
        from.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        // The row width equals the texture width and the offset is 0, so rows follow each other
        // without padding. For a 4 x 2 RGBA8 texture the second row starts at byte 16 and size is
        // 32.
        from.placedFootprint = {format, width, height, 1, width, 0};
        commandList->copyTextureRegion(destination, from, 0, 0, 0, nullptr);
    }

    // Copies a whole single-sample 2D texture into a new read-back buffer; the interface
    // has no call for it, so this records Vulkan's own copy.
    RenderBuffer& readBack(RenderTexture& texture, uint32_t width, uint32_t height, uint32_t texelBytes) {
        // Widening the first factor makes the whole product 64-bit, so large textures do not
        // overflow. A 4 x 2 texture of 4-byte texels needs 32 bytes.
        readbacks.push_back(makeBuffer(device, RenderHeapType::READBACK, RenderBufferFlag::NONE, nullptr,
                                       uint64_t(width) * height * texelBytes));
        // The vector holds pointers, so this reference survives later read-backs that make it
        // grow. The bytes are the texture's only after submitAndWait.
        RenderBuffer& buffer = *readbacks.back();
        const RenderTextureBarrier toSource = {&texture, RenderTextureLayout::COPY_SOURCE};
        const RenderBufferBarrier destination = {&buffer, RenderBufferAccess::WRITE};
        // Puts the texture in the layout that the copy below names. It stays there afterwards, so
        // further use in another layout needs its own barrier.
        commandList->barriers(RenderBarrierStage::COPY, &destination, 1, &toSource, 1);
        // These casts hold only for objects of the Vulkan backend, which the shared test device
        // provides.
        const auto& vulkanTexture = static_cast<const VulkanTexture&>(texture);
        // Zeroed row length and image height mean tightly packed rows to Vulkan, matching the
        // buffer's size. The copy covers mip 0 and layer 0.
        VkBufferImageCopy region = {};
        region.imageSubresource = {vulkanTextureAspect(vulkanTexture), 0, 0, 1};
        region.imageExtent = {width, height, 1};
        vkCmdCopyImageToBuffer(static_cast<VulkanCommandList&>(*commandList).commandBuffer, vulkanTexture.vk,
                               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, static_cast<const VulkanBuffer&>(buffer).vk, 1,
                               &region);
        commandList->barriers(RenderBarrierStage::COPY, &destination, 1, nullptr, 0);
        return buffer;
    }

    // Can be used once per object, because the list is begun only in the constructor. The fence
    // wait is what allows the buffers to be mapped, and the resources to be released, once this
    // returns.
    void submitAndWait() {
        commandList->end();
        const RenderCommandList* lists[] = {commandList.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

private:
    RenderDevice& device;
    // Declaration order matters: the list is created from the queue, so the queue is initialised
    // first and destroyed after it.
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderCommandList> commandList;
    // The GPU reads these when the list executes, not when the copy is recorded, so they cannot be
    // freed at the end of upload.
    std::vector<std::unique_ptr<RenderBuffer>> staging;
    std::vector<std::unique_ptr<RenderBuffer>> readbacks;
};

// Draws the full-screen triangle into the framebuffer over its whole size.
inline void drawFullScreen(RenderCommandList& list, const RenderFramebuffer& framebuffer, uint32_t width,
                           uint32_t height) {
    list.setFramebuffer(&framebuffer);
    const RenderViewport viewport = {0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
    list.setViewports(&viewport, 1);
    const RenderRect scissor = {0, 0, int32_t(width), int32_t(height)};
    list.setScissors(&scissor, 1);
    // No vertex buffer is bound here, so the vertex shader has to derive the three positions from
    // the vertex index. The caller binds the pipeline and its layout beforehand.
    list.drawInstanced(3, 1, 0, 0);
}

} // namespace shader_gpu
