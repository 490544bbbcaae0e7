// Buffers, textures, views, samplers, pools and framebuffers made on the device, with
// the validation layer watching every creation.
#include <gtest/gtest.h>

#include "vulkan_test_device.h"
#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "gfxapi/vulkan/memory/vulkan_memory_allocator.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_framebuffer.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_pool.h"
#include "gfxapi/vulkan/vulkan_sampler.h"
#include "gfxapi/vulkan/vulkan_shader.h"
#include "gfxapi/vulkan/vulkan_texture.h"
#include "vulkan_test_shaders.h"

#include <cstring>

namespace pravik {
namespace vulkan_resources_test {
namespace {

// Creates each kind of resource through the abstract device interface, then casts the result to
// its Vulkan class to inspect handles, allocation data and back pointers. The casts are unchecked
// and hold because the objects come from a VulkanDevice or from a pool it made. This helper
// describes a plain 2D texture with one level and one layer, and tests that need mips or cube
// faces change the returned copy. The tests share one test device, so allocator counters are
// compared with a value read beforehand. A creation that fails still yields an object, which has
// to stay harmless to use.
RenderTextureDesc textureDesc(RenderFormat format, uint32_t width, uint32_t height, uint32_t flags) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    return desc;
}

TEST(VulkanBuffer, HeapsMapAndShareDeviceMemory) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    // Taken before the first buffer, because the allocator may already hold blocks from other
    // users of the shared device.
    const uint32_t memoryBefore = device.allocator->statistics().deviceMemoryCount;
    std::vector<std::unique_ptr<RenderBuffer>> buffers;
    for (RenderHeapType heap : {RenderHeapType::DEFAULT, RenderHeapType::UPLOAD, RenderHeapType::READBACK}) {
        for (int i = 0; i < 6; i++) {
            RenderBufferDesc desc;
            // Six different sizes per heap, from 256 to 576 bytes, all small enough to share a
            // block.
            desc.size = 256 + 64 * i;
            desc.heapType = heap;
            desc.flags = RenderBufferFlag::STORAGE | RenderBufferFlag::VERTEX;
            buffers.push_back(device.createBuffer(desc));
            const auto& buffer = static_cast<const VulkanBuffer&>(*buffers.back());
            ASSERT_NE(buffer.vk, VK_NULL_HANDLE);
            EXPECT_EQ(buffer.desc.size, desc.size);
            // A buffer made by the device itself has no owning pool; the pool test below expects
            // the opposite.
            EXPECT_EQ(buffer.pool, nullptr);
            // No barrier has been recorded for the buffer yet, so its tracked stages start out
            // empty.
            EXPECT_EQ(buffer.barrierStages, 0u);
        }
    }
    // Eighteen buffers sub-allocate: at most one new memory block per heap.
    EXPECT_LE(device.allocator->statistics().deviceMemoryCount, memoryBefore + 3);

    // Written through one mapping, read through another.
    auto* upload = static_cast<uint8_t*>(buffers[6]->map(0, nullptr));
    // Index 6 is the first UPLOAD buffer: the outer loop put the DEFAULT ones at 0 to 5, UPLOAD at
    // 6 to 11 and READBACK at 12 to 17.
    ASSERT_NE(upload, nullptr);
    // 256 bytes fill this buffer exactly, as it was made with i = 0 and so has the smallest size.
    // A different index or size formula would need another bound here.
    for (int i = 0; i < 256; i++) {
        upload[i] = uint8_t(i * 7);
    }
    buffers[6]->unmap(0, nullptr);
    const auto* again = static_cast<const uint8_t*>(buffers[6]->map(0, nullptr));
    ASSERT_NE(again, nullptr);
    // 200 * 7 is 1400, which wraps to 120 in a byte. The value has to survive the unmap and the
    // second map.
    EXPECT_EQ(again[200], uint8_t(200 * 7));
    buffers[6]->unmap(0, nullptr);

    // A committed buffer gets memory of its own.
    RenderBufferDesc committed;
    committed.size = 1024;
    committed.heapType = RenderHeapType::DEFAULT;
    committed.flags = RenderBufferFlag::CONSTANT;
    // At 1024 bytes the buffer is not large, so it is this flag that has to bring about the
    // dedicated allocation counted below.
    committed.committed = true;
    const uint32_t dedicatedBefore = device.allocator->statistics().dedicatedCount;
    std::unique_ptr<RenderBuffer> own = device.createBuffer(committed);
    EXPECT_NE(static_cast<const VulkanBuffer&>(*own).vk, VK_NULL_HANDLE);
    EXPECT_EQ(device.allocator->statistics().dedicatedCount, dedicatedBefore + 1);
    // A device address exists only with the capability; without it the getter must answer 0 rather
    // than ask the driver.
    if (device.capabilities.bufferDeviceAddress) {
        EXPECT_NE(own->getDeviceAddress(), 0u);
    } else {
        EXPECT_EQ(own->getDeviceAddress(), 0u);
    }
}

TEST(VulkanPool, LinearPoolPlacesBuffersAndTexturesInOneBlock) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::UPLOAD;
    poolDesc.minBlockCount = 1;
    // With the minimum and maximum both at one block the pool cannot grow, so the eight buffers of
    // 4096 bytes, 32 KiB together, have to fit in a single block.
    poolDesc.maxBlockCount = 1;
    poolDesc.useLinearAlgorithm = true;
    // Declared before the buffers, which point back to it: locals are destroyed in reverse order,
    // so the buffers go first and the pool last.
    std::unique_ptr<RenderPool> pool = device.createPool(poolDesc);
    const auto& vulkanPool = static_cast<const VulkanPool&>(*pool);
    ASSERT_NE(vulkanPool.vk, nullptr);
    std::vector<std::unique_ptr<RenderBuffer>> buffers;
    for (int i = 0; i < 8; i++) {
        RenderBufferDesc desc;
        desc.size = 4096;
        desc.heapType = RenderHeapType::UPLOAD;
        desc.flags = RenderBufferFlag::CONSTANT;
        buffers.push_back(pool->createBuffer(desc));
        const auto& buffer = static_cast<const VulkanBuffer&>(*buffers.back());
        ASSERT_NE(buffer.vk, VK_NULL_HANDLE);
        EXPECT_EQ(buffer.pool, &vulkanPool);
        // Compares with the first buffer's memory object; on the first round the buffer is
        // compared with itself.
        EXPECT_EQ(buffer.allocationInfo.deviceMemory,
                  static_cast<const VulkanBuffer&>(*buffers.front()).allocationInfo.deviceMemory);
    }
    // One after another in the block.
    for (size_t i = 1; i < buffers.size(); i++) {
        // The vector keeps the earlier buffers alive, so no space is freed in between and a linear
        // pool can only move forward. The check asks for rising offsets, not adjacent ones, which
        // leaves room for alignment gaps.
        EXPECT_GT(static_cast<const VulkanBuffer&>(*buffers[i]).allocationInfo.offset,
                  static_cast<const VulkanBuffer&>(*buffers[i - 1]).allocationInfo.offset);
    }
    EXPECT_EQ(vulkanPool.vk->blockCount(), 1u);

    RenderPoolDesc texturePoolDesc;
    // Only the heap is set here; block counts and algorithm keep their defaults, and one small
    // texture should still need just one block.
    texturePoolDesc.heapType = RenderHeapType::DEFAULT;
    std::unique_ptr<RenderPool> texturePool = device.createPool(texturePoolDesc);
    std::unique_ptr<RenderTexture> texture =
        texturePool->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, 16, 16, RenderTextureFlag::NONE));
    const auto& vulkanTexture = static_cast<const VulkanTexture&>(*texture);
    EXPECT_NE(vulkanTexture.vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanTexture.pool, &static_cast<const VulkanPool&>(*texturePool));
    EXPECT_EQ(static_cast<const VulkanPool&>(*texturePool).vk->blockCount(), 1u);
}

TEST(VulkanTexture, ViewsClampLevelsAndLayersAndCubesViewAsCubes) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    RenderTextureDesc desc = textureDesc(RenderFormat::R8G8B8A8_UNORM, 16, 16, RenderTextureFlag::NONE);
    // Four levels of a 16 by 16 image measure 16, 8, 4 and 2; a full chain would have a fifth.
    desc.mipLevels = 4;
    std::unique_ptr<RenderTexture> mipped = device.createTexture(desc);
    const auto& vulkanMipped = static_cast<const VulkanTexture&>(*mipped);
    ASSERT_NE(vulkanMipped.vk, VK_NULL_HANDLE);
    // The texture comes with a default view of its own, separate from those made by
    // createTextureView.
    EXPECT_NE(vulkanMipped.imageView, VK_NULL_HANDLE);
    EXPECT_TRUE(vulkanMipped.ownsImage);
    // A new image has no known layout, so it needs a transition before its first use.
    EXPECT_EQ(vulkanMipped.textureLayout, RenderTextureLayout::UNKNOWN);
    EXPECT_EQ(vulkanMipped.format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(vulkanMipped.imageSubresourceRange.aspectMask, VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT));
    EXPECT_EQ(vulkanMipped.imageSubresourceRange.levelCount, 4u);

    // Five levels from level 2 of four: two (the validation layer rejects more).
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipSlice = 2;
    viewDesc.mipLevels = 5;
    // The swizzle is cast from a bare number. The checks below cover that a view is made, not what
    // its channels return.
    viewDesc.componentMapping.r = static_cast<RenderSwizzle>(9);
    viewDesc.componentMapping.a = RenderSwizzle::ONE;
    std::unique_ptr<RenderTextureView> view = mipped->createTextureView(viewDesc);
    EXPECT_NE(static_cast<const VulkanTextureView&>(*view).vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<const VulkanTextureView&>(*view).texture, &vulkanMipped);
    // Every level and layer from the first when left at their defaults.
    std::unique_ptr<RenderTextureView> whole = mipped->createTextureView(RenderTextureViewDesc{
        RenderFormat::R8G8B8A8_TYPELESS, RenderTextureViewDimension::TEXTURE_2D});
    // Vulkan has no typeless formats, so the requested one must be turned into a concrete format
    // before a view can exist.
    EXPECT_NE(static_cast<const VulkanTextureView&>(*whole).vk, VK_NULL_HANDLE);

    RenderTextureDesc cubeDesc = textureDesc(RenderFormat::R8G8B8A8_UNORM, 8, 8, RenderTextureFlag::CUBE);
    // Twelve layers are two cubes of six faces each.
    cubeDesc.arraySize = 12;
    std::unique_ptr<RenderTexture> cubes = device.createTexture(cubeDesc);
    ASSERT_NE(static_cast<const VulkanTexture&>(*cubes).imageView, VK_NULL_HANDLE);
    RenderTextureViewDesc cubeView;
    cubeView.format = RenderFormat::R8G8B8A8_UNORM;
    cubeView.dimension = RenderTextureViewDimension::TEXTURE_CUBE;
    cubeView.arraySize = 6;
    // Starts at the first face of the second cube, so the view covers layers 6 to 11. It is a
    // single cube and needs no cube array support.
    cubeView.arrayIndex = 6;
    std::unique_ptr<RenderTextureView> cube = cubes->createTextureView(cubeView);
    EXPECT_NE(static_cast<const VulkanTextureView&>(*cube).vk, VK_NULL_HANDLE);
    VkPhysicalDeviceFeatures features = {};
    vkGetPhysicalDeviceFeatures(device.physicalDevice, &features);
    // From layer 0 the remaining twelve layers form an array of two cubes, a view type that Vulkan
    // ties to the imageCubeArray feature.
    if (features.imageCubeArray) {
        cubeView.arraySize = RenderTextureViewDesc::ALL_REMAINING;
        cubeView.arrayIndex = 0;
        std::unique_ptr<RenderTextureView> cubeArray = cubes->createTextureView(cubeView);
        EXPECT_NE(static_cast<const VulkanTextureView&>(*cubeArray).vk, VK_NULL_HANDLE);
    }

    // Two-channel 32-bit integers, and a linear-tiled texture.
    std::unique_ptr<RenderTexture> pairs =
        device.createTexture(textureDesc(RenderFormat::R32G32_UINT, 4, 4, RenderTextureFlag::NONE));
    EXPECT_EQ(static_cast<const VulkanTexture&>(*pairs).format, VK_FORMAT_R32G32_UINT);
    std::unique_ptr<RenderTextureView> pairView =
        pairs->createTextureView({RenderFormat::R32G32_UINT, RenderTextureViewDimension::TEXTURE_2D});
    EXPECT_NE(static_cast<const VulkanTextureView&>(*pairView).vk, VK_NULL_HANDLE);
}

TEST(VulkanSamplerAndShader, AreCreatedAndKeepTheirEntryPoint) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    RenderSamplerDesc samplerDesc;
    samplerDesc.minFilter = samplerDesc.magFilter = RenderFilter::LINEAR;
    samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = RenderTextureAddressMode::BORDER;
    samplerDesc.borderColor = RenderBorderColor::OPAQUE_BLACK;
    // Turns the sampler into a comparison sampler, where the fetched depth is compared using the
    // function set next.
    samplerDesc.comparisonEnabled = true;
    samplerDesc.comparisonFunc = RenderComparisonFunction::LESS_EQUAL;
    samplerDesc.maxLOD = 4.0f;
    std::unique_ptr<RenderSampler> sampler = device.createSampler(samplerDesc);
    EXPECT_NE(static_cast<const VulkanSampler&>(*sampler).vk, VK_NULL_HANDLE);

    const std::span<const uint32_t> code = vulkan_test_shaders::tinted_triangle_vert();
    // The size is passed in bytes, not in 32-bit words, hence size_bytes() rather than size().
    std::unique_ptr<RenderShader> shader =
        device.createShader(code.data(), code.size_bytes(), "main", RenderShaderFormat::SPIRV);
    const auto& vulkanShader = static_cast<const VulkanShader&>(*shader);
    EXPECT_NE(vulkanShader.vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanShader.entryPointName, "main");
    EXPECT_EQ(vulkanShader.format, RenderShaderFormat::SPIRV);
    // A null entry point name must be tolerated and end up as an empty name instead of being read
    // as a string.
    std::unique_ptr<RenderShader> unnamed =
        device.createShader(code.data(), code.size_bytes(), nullptr, RenderShaderFormat::SPIRV);
    EXPECT_EQ(static_cast<const VulkanShader&>(*unnamed).entryPointName, "");
}

TEST(VulkanFramebuffer, AttachmentsViewsAndSizes) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    std::unique_ptr<RenderTexture> colour0 =
        device.createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, 16, 8, RenderTextureFlag::RENDER_TARGET));
    std::unique_ptr<RenderTexture> colour1 =
        device.createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, 16, 8, RenderTextureFlag::RENDER_TARGET));
    // Deliberately smaller than the colour textures: the 8 by 4 size expected below can then only
    // come from the depth attachment.
    std::unique_ptr<RenderTexture> depth =
        device.createTexture(textureDesc(RenderFormat::D32_FLOAT, 8, 4, RenderTextureFlag::DEPTH_TARGET));
    std::unique_ptr<RenderTexture> depthStencil =
        device.createTexture(textureDesc(RenderFormat::D32_FLOAT_S8_UINT, 16, 8, RenderTextureFlag::DEPTH_TARGET));
    const auto& vulkanDepthStencil = static_cast<const VulkanTexture&>(*depthStencil);
    // A format with stencil has to cover both aspects, otherwise barriers and views would miss the
    // stencil part.
    EXPECT_EQ(vulkanDepthStencil.imageSubresourceRange.aspectMask,
              VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT));

    // Depth alone: its size and no colour attachment; a D32 depth uses the texture's view.
    RenderFramebufferDesc depthOnly;
    depthOnly.depthAttachment = depth.get();
    std::unique_ptr<RenderFramebuffer> depthFramebuffer = device.createFramebuffer(depthOnly);
    const auto& vulkanDepthFramebuffer = static_cast<const VulkanFramebuffer&>(*depthFramebuffer);
    EXPECT_NE(vulkanDepthFramebuffer.vk, VK_NULL_HANDLE);
    EXPECT_EQ(depthFramebuffer->getWidth(), 8u);
    EXPECT_EQ(depthFramebuffer->getHeight(), 4u);
    EXPECT_TRUE(vulkanDepthFramebuffer.colorAttachments.empty());
    EXPECT_EQ(vulkanDepthFramebuffer.depthAttachmentView, nullptr);

    // A view for entry 1 only: entry 0 is texture 0's default view. The depth with
    // stencil gets a view of the framebuffer's own, read-only here.
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    std::unique_ptr<RenderTextureView> view1 = colour1->createTextureView(viewDesc);
    const RenderTexture* colours[] = {colour0.get(), nullptr};
    // Runs parallel to the texture array: at each index one of the two is null and the other
    // supplies the attachment. Index 0 is given as a texture, index 1 as a view.
    const RenderTextureView* views[] = {nullptr, view1.get()};
    // Both modes are built from the same attachments, since the depth view must exist whether
    // depth is writable or read-only.
    for (bool readOnly : {false, true}) {
        RenderFramebufferDesc desc;
        desc.colorAttachments = colours;
        desc.colorAttachmentViews = views;
        desc.colorAttachmentsCount = 2;
        desc.depthAttachment = depthStencil.get();
        desc.depthAttachmentReadOnly = readOnly;
        std::unique_ptr<RenderFramebuffer> framebuffer = device.createFramebuffer(desc);
        const auto& vulkanFramebuffer = static_cast<const VulkanFramebuffer&>(*framebuffer);
        EXPECT_NE(vulkanFramebuffer.vk, VK_NULL_HANDLE);
        EXPECT_EQ(vulkanFramebuffer.depthAttachmentReadOnly, readOnly);
        ASSERT_EQ(vulkanFramebuffer.colorAttachments.size(), 2u);
        EXPECT_EQ(vulkanFramebuffer.colorAttachments[0], &static_cast<const VulkanTexture&>(*colour0));
        // Only the view was passed for this entry, so the framebuffer must have taken the texture
        // from the view.
        EXPECT_EQ(vulkanFramebuffer.colorAttachments[1], &static_cast<const VulkanTexture&>(*colour1));
        EXPECT_EQ(vulkanFramebuffer.depthAttachment, &vulkanDepthStencil);
        ASSERT_NE(vulkanFramebuffer.depthAttachmentView, nullptr);
        EXPECT_NE(vulkanFramebuffer.depthAttachmentView->vk, VK_NULL_HANDLE);
        // Must differ from the texture's default view, in contrast to the depth-only case, where
        // the framebuffer's own view stays null.
        EXPECT_NE(vulkanFramebuffer.depthAttachmentView->vk, vulkanDepthStencil.imageView);
        EXPECT_EQ(framebuffer->getWidth(), 16u);
        EXPECT_EQ(framebuffer->getHeight(), 8u);
        // Looks up the attachment that was given only through its view, which a search over the
        // passed textures alone would not find.
        EXPECT_TRUE(vulkanFramebuffer.contains(&static_cast<const VulkanTexture&>(*colour1)));
    }
}

TEST(VulkanBuffer, AFailedCreationIsReportedAndLeavesNullHandles) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    // More memory than any heap of the device holds.
    RenderBufferDesc desc;
    // 2^46 bytes are 64 TiB. The value is widened to 64 bits before the shift, as a 32-bit one
    // could not hold it.
    desc.size = uint64_t(1) << 46;
    desc.heapType = RenderHeapType::UPLOAD;
    desc.flags = RenderBufferFlag::CONSTANT;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderBuffer> buffer = device.createBuffer(desc);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The device returns an object even though the creation failed, so the dereference is valid;
    // callers recognise the failure by the null handle.
    const auto& vulkanBuffer = static_cast<const VulkanBuffer&>(*buffer);
    EXPECT_EQ(vulkanBuffer.vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanBuffer.allocation, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The code's digits stay open because they depend on the driver.
    EXPECT_EQ(printed.rfind("vmaCreateBuffer failed with error code 0x", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
    // A second capture begins here to show that using the failed buffer prints nothing: map gives
    // null, unmap does nothing and the address is 0.
    testing::internal::CaptureStderr();
    EXPECT_EQ(buffer->map(0, nullptr), nullptr);
    buffer->unmap(0, nullptr);
    EXPECT_EQ(buffer->getDeviceAddress(), 0u);
    // Views of it are made without a handle and without a call.
    std::unique_ptr<RenderBufferFormattedView> view = buffer->createBufferFormattedView(RenderFormat::R32_UINT);
    EXPECT_EQ(static_cast<const VulkanBufferFormattedView&>(*view).vk, VK_NULL_HANDLE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(VulkanPipelineLayout, OneSetDescriptionServesTwoSetNumbers) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    RenderDescriptorSetBuilder setBuilder;
    setBuilder.begin();
    setBuilder.addTexture(0);
    setBuilder.addSampler(1);
    setBuilder.end();
    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin(false, true);
    layoutBuilder.addPushConstant(0, 0, 0, 32, RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL);
    // Adding the same description again returns the next set number, 0 and then 1, instead of the
    // earlier one.
    EXPECT_EQ(layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc), 0u);
    EXPECT_EQ(layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc), 1u);
    layoutBuilder.end();
    std::unique_ptr<RenderPipelineLayout> layout = device.createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
    const auto& vulkanLayout = static_cast<const VulkanPipelineLayout&>(*layout);
    ASSERT_NE(vulkanLayout.vk, VK_NULL_HANDLE);
    ASSERT_EQ(vulkanLayout.descriptorSetLayouts.size(), 2u);
    // Each set number gets its own layout object, even though both were built from equal
    // descriptions.
    EXPECT_NE(vulkanLayout.descriptorSetLayouts[0]->vk, vulkanLayout.descriptorSetLayouts[1]->vk);
    ASSERT_EQ(vulkanLayout.pushConstantRanges.size(), 1u);
    // One range carries both stages, and the interface's PIXEL stage becomes Vulkan's FRAGMENT
    // bit.
    EXPECT_EQ(vulkanLayout.pushConstantRanges[0].stageFlags,
              VkShaderStageFlags(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));
}

} // namespace
} // namespace vulkan_resources_test
} // namespace pravik
