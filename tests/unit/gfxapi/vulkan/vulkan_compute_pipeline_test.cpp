// A compute pipeline from glslc-compiled SPIR-V, run on the device with one descriptor
// of every kind, its results read back and compared with the same computation on the
// CPU. The descriptor indices run in a different order from the bindings, and the
// texture range is the set's unbounded one.
#include <gtest/gtest.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "support/one_shot_commands.h"
#include "support/test_resources.h"
#include "vulkan_test_device.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_texture.h"
#include "vulkan_test_shaders.h"

#include <array>
#include <cstring>

namespace pravik {
namespace vulkan_compute_pipeline_test {
namespace {

// Sends known numbers through one compute dispatch and checks all 16 cells of two outputs. The
// helper formulas below fill the uploads and are used again for the expected values, so both sides
// change together. Indices handed out by the set builder link the layout to the later descriptor
// writes. One command buffer then uploads the images, dispatches, and copies the written image to
// a host-readable buffer. The results are mapped only after that work has been submitted and
// waited for.
constexpr uint32_t side = 4;
constexpr uint32_t cells = side * side;
constexpr uint32_t imageCount = 4;
constexpr uint32_t multiplier = 3;
constexpr uint32_t addend = 1000;
constexpr uint32_t bias = 7;
constexpr uint32_t paramX = 500;
constexpr uint32_t skippedInputs = 4; // the structured view starts past these

// Differs in each cell, from 5 at cell 0 to 170 at cell 15, and is never zero, so a read from the
// wrong place shows up in the comparison.
uint32_t inputValue(uint32_t i) { return 11 * i + 5; }
uint32_t texelValue(uint32_t i) { return 0x100 * i + 9; }
// The largest value is 3 * 50 + 3 * 4 + 3 * 3 + 1 = 172, so the cast to a byte loses nothing.
// Within an image the offsets reach only 22, less than the step of 50 between images, so no two
// images share a value. Raising side or imageCount needs this checked again.
uint8_t imageRed(uint32_t image, uint32_t x, uint32_t y) { return uint8_t(image * 50 + y * 4 + x * 3 + 1); }

// The readback heap is what lets the test map the buffer on the CPU after the dispatch. The flags
// add the usage: the shader writes one such buffer directly, the other only receives a copy.
std::unique_ptr<RenderBuffer> readbackBuffer(RenderDevice& device, uint32_t flags, uint64_t size) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = RenderHeapType::READBACK;
    desc.flags = flags;
    return device.createBuffer(desc);
}

TEST(VulkanComputePipeline, RunsWithEveryDescriptorKindAndMatchesTheCpu) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    const std::span<const uint32_t> code = vulkan_test_shaders::descriptor_mix_comp();
    // The size is given in bytes although the span holds 32-bit words.
    std::unique_ptr<RenderShader> shader =
        device.createShader(code.data(), code.size_bytes(), "main", RenderShaderFormat::SPIRV);

    RenderSamplerDesc samplerDesc;
    // The results are compared for equality, so a sample must return one texel's own value. Linear
    // filtering could blend neighbouring texels.
    samplerDesc.minFilter = samplerDesc.magFilter = RenderFilter::NEAREST;
    samplerDesc.mipmapMode = RenderMipmapMode::NEAREST;
    samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = RenderTextureAddressMode::CLAMP;
    std::unique_ptr<RenderSampler> sampler = device.createSampler(samplerDesc);
    // The sampler becomes part of the set layout, so no descriptor write for it follows. It has to
    // outlive the layout and the set, which its earlier declaration ensures, since locals are
    // destroyed in reverse order.
    const RenderSampler* immutable[] = {sampler.get()};

    RenderDescriptorSetBuilder setBuilder;
    setBuilder.begin();
    // The returned indices, not the binding numbers, are what setBuffer and setTexture take
    // further down. The bindings are added as 0, 5, 1, 2, 4, 3, 6, so mixing up the two would
    // write the wrong descriptor.
    const uint32_t outputIndex = setBuilder.addReadWriteStructuredBuffer(0);
    const uint32_t paramsIndex = setBuilder.addConstantBuffer(5);
    const uint32_t inputIndex = setBuilder.addStructuredBuffer(1);
    const uint32_t texelIndex = setBuilder.addFormattedBuffer(2);
    const uint32_t outImageIndex = setBuilder.addReadWriteTexture(4);
    setBuilder.addImmutableSampler(3, immutable);
    // 8192 is only the declared upper bound. The index returned is that of the first element, and
    // image n is written at imagesIndex + n.
    const uint32_t imagesIndex = setBuilder.addTexture(6, 8192);
    // Gives the last range its real size for this set, 4 descriptors. Vulkan allows a variable
    // count only on the binding with the highest number, here 6.
    setBuilder.end(true, imageCount);

    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin();
    layoutBuilder.addPushConstant(0, 0, 0, sizeof(uint32_t), RenderShaderStageFlag::COMPUTE);
    layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc);
    layoutBuilder.end();
    std::unique_ptr<RenderPipelineLayout> layout = device.createPipelineLayout(layoutBuilder.pipelineLayoutDesc);

    // The ids leave a gap on purpose of coverage: a constant matched by its position in the array
    // instead of by its id would miss the addend.
    const RenderSpecConstant constants[] = {{0, multiplier}, {7, addend}};
    RenderComputePipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = layout.get();
    pipelineDesc.computeShader = shader.get();
    pipelineDesc.specConstants = constants;
    pipelineDesc.specConstantsCount = 2;
    std::unique_ptr<RenderPipeline> pipeline = device.createComputePipeline(pipelineDesc);
    const auto& vulkanPipeline = static_cast<const VulkanComputePipeline&>(*pipeline);
    ASSERT_NE(vulkanPipeline.vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanPipeline.type, RenderPipelineType::COMPUTE);
    EXPECT_EQ(pipeline->getProgram("main").programIndex, 0u);

    // Buffers.
    std::array<uint32_t, skippedInputs + cells> inputs{};
    std::array<uint32_t, cells> texels{};
    for (uint32_t i = 0; i < cells; i++) {
        // The first four inputs stay zero. If the view's offset were ignored, cell 0 would read 0
        // instead of 5.
        inputs[skippedInputs + i] = inputValue(i);
        texels[i] = texelValue(i);
    }
    // Only the first word enters the expected value.
    const std::array<uint32_t, 4> params = {paramX, 0xDEAD, 0xBEEF, 0};
    std::unique_ptr<RenderBuffer> paramsBuffer =
        test::uploadBuffer(device, RenderBufferFlag::CONSTANT, params.data(), sizeof(params));
    std::unique_ptr<RenderBuffer> inputBuffer =
        test::uploadBuffer(device, RenderBufferFlag::STORAGE, inputs.data(), sizeof(inputs));
    std::unique_ptr<RenderBuffer> texelBuffer =
        test::uploadBuffer(device, RenderBufferFlag::FORMATTED, texels.data(), sizeof(texels));
    // R32_UINT hands the words over as integers without conversion, so the texel values arrive
    // exactly as uploaded.
    std::unique_ptr<RenderBufferFormattedView> texelView = texelBuffer->createBufferFormattedView(RenderFormat::R32_UINT);
    std::unique_ptr<RenderBuffer> outputBuffer =
        readbackBuffer(device, RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS, cells * 4);
    std::unique_ptr<RenderBuffer> imageReadback = readbackBuffer(device, RenderBufferFlag::NONE, cells * 4);

    // Textures: four to sample, one to write.
    std::vector<uint8_t> pixels(imageCount * cells * 4);
    for (uint32_t image = 0; image < imageCount; image++) {
        for (uint32_t y = 0; y < side; y++) {
            for (uint32_t x = 0; x < side; x++) {
                // Images lie one after another, four bytes to a texel. Image 1 at x 3, y 2 starts
                // at byte (16 + 8 + 3) * 4 = 108.
                uint8_t* texel = &pixels[(image * cells + y * side + x) * 4];
                texel[0] = imageRed(image, x, y);
                // Green, blue and alpha are the same in all texels, and only red takes part in the
                // expected sum.
                texel[1] = 0x80;
                texel[2] = 0x40;
                texel[3] = 0xFF;
            }
        }
    }
    std::unique_ptr<RenderBuffer> staging =
        test::uploadBuffer(device, RenderBufferFlag::NONE, pixels.data(), pixels.size());
    std::vector<std::unique_ptr<RenderTexture>> images;
    for (uint32_t image = 0; image < imageCount; image++) {
        images.push_back(test::squareTexture(device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::NONE, side));
    }
    std::unique_ptr<RenderTexture> outImage =
        test::squareTexture(device, RenderFormat::R32_UINT,
            RenderTextureFlag::STORAGE | RenderTextureFlag::UNORDERED_ACCESS, side);

    // The set, written through the flat indices.
    std::unique_ptr<RenderDescriptorSet> set = device.createDescriptorSet(setBuilder.descriptorSetDesc);
    const auto& vulkanSet = static_cast<const VulkanDescriptorSet&>(*set);
    ASSERT_NE(vulkanSet.vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanSet.variableCount, imageCount);
    if (!device.capabilities.descriptorIndexing) {
        // Without descriptor indexing the unbounded range is exactly what the set gets.
        EXPECT_EQ(vulkanSet.setLayout->setBindings.back().descriptorCount, imageCount);
        EXPECT_FALSE(vulkanSet.setLayout->hasVariableCount());
    }
    // The stride is 4 bytes and the first element is 4, so the view starts at byte 16. With the 64
    // bytes passed to setBuffer it ends at byte 80, the end of the input buffer.
    const RenderBufferStructuredView inputView = {4, skippedInputs};
    set->setBuffer(outputIndex, outputBuffer.get(), 0, nullptr, nullptr);
    set->setBuffer(paramsIndex, paramsBuffer.get(), 0, nullptr, nullptr);
    set->setBuffer(inputIndex, inputBuffer.get(), cells * 4, &inputView, nullptr);
    set->setBuffer(texelIndex, texelBuffer.get(), 0, nullptr, texelView.get());
    set->setTexture(outImageIndex, outImage.get(), RenderTextureLayout::GENERAL, nullptr);
    for (uint32_t image = 0; image < imageCount; image++) {
        set->setTexture(imagesIndex + image, images[image].get(), RenderTextureLayout::SHADER_READ, nullptr);
    }
    // Past the descriptors the set got: not written (the validation layer would
    // report a write past the binding).
    set->setTexture(imagesIndex + imageCount, images[0].get(), RenderTextureLayout::SHADER_READ, nullptr);
    // Beyond even the declared bound of 8192, while the call before it is within that bound but
    // past the 4 descriptors of this set.
    set->setTexture(imagesIndex + 9000, images[0].get(), RenderTextureLayout::SHADER_READ, nullptr);
    // The expected sum still counts image 0, so this null write must leave the descriptor written
    // in the loop as it was.
    set->setTexture(imagesIndex, nullptr, RenderTextureLayout::SHADER_READ, nullptr);

    // The copies and the dispatch share one command buffer, so this queue family has to support
    // compute.
    test::OneShotCommands commands(device.vk, device.queueFamilyIndices[0]);
    const VkCommandBuffer cb = commands.buffer();
    const auto& outTexture = static_cast<const VulkanTexture&>(*outImage);
    for (uint32_t image = 0; image < imageCount; image++) {
        const VkImage vkImage = static_cast<const VulkanTexture&>(*images[image]).vk;
        // Starting from UNDEFINED discards the old contents, which is fine because the copy fills
        // the whole image.
        commands.imageBarrier(vkImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                              VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                              VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
        VkBufferImageCopy region = {};
        // 64 bytes per image, so image 3 starts at byte 192, matching the layout of the pixels
        // array.
        region.bufferOffset = image * cells * 4;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {side, side, 1};
        vkCmdCopyBufferToImage(cb, static_cast<const VulkanBuffer&>(*staging).vk, vkImage,
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        // Makes the copied texels visible to the shader and moves the image to the read-only
        // layout its descriptor is meant for. Without it the dispatch could sample before the copy
        // is done.
        commands.imageBarrier(vkImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                              VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                              VK_ACCESS_SHADER_READ_BIT);
    }
    // Storage images are written in the GENERAL layout, the one given to setTexture above.
    commands.imageBarrier(outTexture.vk, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL,
                          VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                          VK_ACCESS_SHADER_WRITE_BIT);
    const auto& vulkanLayout = static_cast<const VulkanPipelineLayout&>(*layout);
    vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_COMPUTE, vulkanPipeline.vk);
    vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_COMPUTE, vulkanLayout.vk, 0, 1, &vulkanSet.vk, 0, nullptr);
    // The stage flags come from the layout because Vulkan requires them to match the range being
    // pushed.
    vkCmdPushConstants(cb, vulkanLayout.vk, vulkanLayout.pushConstantRanges[0].stageFlags, 0, sizeof(bias), &bias);
    // A single workgroup has to fill all 16 cells, so side cannot grow beyond what the shader
    // covers in one group.
    vkCmdDispatch(cb, 1, 1, 1);
    commands.imageBarrier(outTexture.vk, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_GENERAL,
                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                          VK_ACCESS_SHADER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_READ_BIT);
    commands.copyImageToBuffer(outTexture.vk, VK_IMAGE_ASPECT_COLOR_BIT,
                               static_cast<const VulkanBuffer&>(*imageReadback).vk, side, side);
    // Covers both results: the shader wrote the output buffer and the transfer wrote the image
    // copy. Waiting for the queue alone does not make device writes visible to host reads.
    commands.memoryBarrier(VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                           VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_HOST_BIT,
                           VK_ACCESS_HOST_READ_BIT);
    commands.submitAndWait();

    const auto* outputs = static_cast<const uint32_t*>(outputBuffer->map(0, nullptr));
    const auto* written = static_cast<const uint32_t*>(imageReadback->map(0, nullptr));
    ASSERT_NE(outputs, nullptr);
    ASSERT_NE(written, nullptr);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const uint32_t i = y * side + x;
            // For cell 0 this is 5 * 3 + 1000 + 7 + 500 + 9 = 1531, one term or factor from each
            // source except the sampled images.
            const uint32_t value = inputValue(i) * multiplier + addend + bias + paramX + texelValue(i);
            uint32_t red = 0;
            for (uint32_t image = 0; image < imageCount; image++) {
                // The weights 1 to 4 make the order of the images matter. At x 0, y 0 the sum is 1
                // * 1 + 51 * 2 + 101 * 3 + 151 * 4 = 1010.
                red += imageRed(image, x, y) * (image + 1);
            }
            // The buffer holds the sum and the image the exclusive or of the same two numbers, so
            // one result cannot pass for the other. Cell 0 gives 2541 in the buffer and 1545 in
            // the image.
            EXPECT_EQ(outputs[i], value + red) << "cell " << x << "," << y;
            EXPECT_EQ(written[i], value ^ red) << "cell " << x << "," << y;
        }
    }
    outputBuffer->unmap(0, nullptr);
    imageReadback->unmap(0, nullptr);
}

} // namespace
} // namespace vulkan_compute_pipeline_test
} // namespace pravik
