// Command lists recorded on lavapipe with validation on: a scene of two triangles read
// back pixel by pixel, the lazy render pass and the barriers as the entry points see
// them, buffer copies of unequal sizes and the footprint rule of block-compressed copies.
#include <gtest/gtest.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "support/command_list_harness.h"
#include "vulkan_test_device.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_framebuffer.h"
#include "gfxapi/vulkan/vulkan_texture.h"
#include "vulkan_test_shaders.h"

#include <array>
#include <cstring>

namespace pravik {
namespace vulkan_command_list_test {
namespace {

// Edge length in pixels of the default test image. The read-back sizes, copy extents and expected
// patterns derive from it, and the triangle coordinates are tuned to it: pixel x has its centre at
// (x + 0.5) / 4 - 1 in clip space, so another value needs new vertices and new limits in the pixel
// checks.
constexpr uint32_t side = 8;

// Two packed floats, copied into the vertex buffer byte for byte. The layout must match the single
// R32G32_FLOAT element at offset 0, with sizeof(Vertex), 8 bytes, as the slot stride.
struct Vertex {
    float x, y;
};

// Lower-left and upper-right triangles; the pixel centres of the diagonal x + y = 7
// lie in neither, and none lies on an edge.
constexpr std::array<Vertex, 6> vertices = {{
    {-1.0f, -1.0f}, {0.9f, -1.0f}, {-1.0f, 0.9f},
    {1.0f, 1.0f}, {-0.9f, 1.0f}, {1.0f, -0.9f},
}};
// Opaque blue, distinct from both draw colours, so an uncovered pixel cannot pass for a drawn one.
// Its components are 0 or 1, which an 8-bit target stores exactly.
constexpr RenderColor clearValue = {0.0f, 0.0f, 1.0f, 1.0f};
// Red for the plain draw and green for the indexed one. Each entry is 16 bytes and fills the pixel
// stage's push-constant range exactly.
constexpr std::array<std::array<float, 4>, 2> drawColours = {{{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}}};

// Creates a buffer and sets its contents from the host. With data given, size bytes are read from
// it, so it must hold at least that many; with data null, every byte becomes fill. Read-back
// buffers are filled too, which gives bytes the GPU does not touch a known value to compare with.
std::unique_ptr<RenderBuffer> makeBuffer(RenderDevice& device, RenderHeapType heap, uint64_t size, uint32_t flags,
                                         const void* data, uint8_t fill = 0) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    std::unique_ptr<RenderBuffer> buffer = device.createBuffer(desc);
    auto* mapped = static_cast<uint8_t*>(buffer->map(0, nullptr));
    // ASSERT_NE returns without a value and does not compile in a function that returns one. The
    // failure is therefore only recorded, and the if below keeps the null pointer away from the
    // copy.
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        if (data != nullptr) {
            std::memcpy(mapped, data, size);
        } else {
            std::memset(mapped, fill, size);
        }
        buffer->unmap(0, nullptr);
    }
    return buffer;
}

// A 2D texture with one mip level and one layer, so whole-image copies and barriers concern a
// single subresource. The sample count is left at the descriptor's default; the multisampled
// target is described separately for that reason.
std::unique_ptr<RenderTexture> makeTexture(RenderDevice& device, RenderFormat format, uint32_t flags,
                                           uint32_t width = side, uint32_t height = side) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    return device.createTexture(desc);
}

// One colour attachment and no depth. The attachment array lives on this stack frame, so the
// descriptor is good only for the call below. Callers declare the texture before the framebuffer,
// and reverse destruction order then destroys the framebuffer first.
std::unique_ptr<RenderFramebuffer> makeFramebuffer(RenderDevice& device, const RenderTexture* colour) {
    const RenderTexture* attachments[] = {colour};
    RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentsCount = 1;
    return device.createFramebuffer(desc);
}

// Gives null when there is no test device. The tests assert on the result, so a machine without a
// usable device fails them instead of skipping them. A test that changes the device's fields has
// to put them back.
VulkanDevice* sharedDevice() {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    return testDevice != nullptr ? &testDevice->device() : nullptr;
}

// Rounds to the nearest 8-bit step: 1.0 gives 255.5, cut to 255, and 0.0 gives 0.5, cut to 0. The
// input must lie between 0 and 1, since nothing clamps it.
uint8_t unorm(float value) { return uint8_t(value * 255.0f + 0.5f); }

// The scene through the interface alone: a clear, a plain draw and an indexed draw, but for the read-back copy, which the
// interface has no call for.
TEST(VulkanCommandList, TwoTrianglesInOnePassReadBackAsExpected) {
    // Records one pass holding the clear and both draws, then checks it twice: through the counted
    // Vulkan calls, which show the pass and barrier structure, and through the pixels, which show
    // that the bound state reached the draws.
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    const std::span<const uint32_t> vertexCode = vulkan_test_shaders::solid_triangle_vert();
    const std::span<const uint32_t> pixelCode = vulkan_test_shaders::solid_triangle_frag();
    std::unique_ptr<RenderShader> vertexShader =
        device->createShader(vertexCode.data(), vertexCode.size_bytes(), "main", RenderShaderFormat::SPIRV);
    std::unique_ptr<RenderShader> pixelShader =
        device->createShader(pixelCode.data(), pixelCode.size_bytes(), "main", RenderShaderFormat::SPIRV);
    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin(false, true);
    // Sixteen bytes for the four floats of one colour, visible to the pixel stage only.
    layoutBuilder.addPushConstant(0, 0, 0, 16, RenderShaderStageFlag::PIXEL);
    layoutBuilder.end();
    std::unique_ptr<RenderPipelineLayout> layout = device->createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
    const RenderInputSlot slot = {0, sizeof(Vertex), RenderInputSlotClassification::PER_VERTEX_DATA};
    const RenderInputElement element = {"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0};
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.vertexShader = vertexShader.get();
    desc.pixelShader = pixelShader.get();
    desc.depthClipEnabled = true;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    // Without culling the coverage depends neither on the winding of the triangles nor on the
    // direction of the y axis.
    desc.cullMode = RenderCullMode::NONE;
    desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    // The read-back compares four channels, alpha included, so each of them must be writable.
    desc.renderTargetBlend[0].renderTargetWriteMask = RenderColorWriteEnable::ALL;
    desc.renderTargetCount = 1;
    desc.inputSlots = &slot;
    desc.inputSlotsCount = 1;
    desc.inputElements = &element;
    desc.inputElementsCount = 1;
    std::unique_ptr<RenderPipeline> pipeline = device->createGraphicsPipeline(desc);

    std::unique_ptr<RenderTexture> colour =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, colour.get());
    std::unique_ptr<RenderBuffer> vertexBuffer = makeBuffer(*device, RenderHeapType::UPLOAD, sizeof(vertices),
                                                            RenderBufferFlag::VERTEX, vertices.data());
    // Selects the second triangle through the index buffer, with a base vertex of 0. Had the draw
    // ignored the indices, it would have painted vertices 0 to 2 green, and the pixels with x + y
    // <= 6 would fail.
    const std::array<uint16_t, 3> indices = {3, 4, 5};
    std::unique_ptr<RenderBuffer> indexBuffer = makeBuffer(*device, RenderHeapType::UPLOAD, sizeof(indices),
                                                           RenderBufferFlag::INDEX, indices.data());
    // 8 * 8 * 4 = 256 bytes, rows packed without padding, which is what the copy region below
    // writes when its row length stays 0.
    std::unique_ptr<RenderBuffer> readback =
        makeBuffer(*device, RenderHeapType::READBACK, side * side * 4, RenderBufferFlag::NONE, nullptr);

    // Declared after the resources the list refers to, so it is destroyed before them.
    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
    ASSERT_NE(list.commandBuffer, VK_NULL_HANDLE);
    test::CountedRecording counted;
    list.begin();
    // The image starts in the undefined layout and has to be in the attachment layout before the
    // clear opens a render pass on it.
    const RenderTextureBarrier toTarget = {colour.get(), RenderTextureLayout::COLOR_WRITE};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
    list.setFramebuffer(framebuffer.get());
    list.setPipeline(pipeline.get());
    list.setGraphicsPipelineLayout(layout.get());
    const RenderViewport viewport = {0.0f, 0.0f, float(side), float(side), 0.0f, 1.0f};
    list.setViewports(&viewport, 1);
    const RenderRect scissor = {0, 0, int32_t(side), int32_t(side)};
    list.setScissors(&scissor, 1);
    const RenderVertexBufferView vertexView = {{vertexBuffer.get(), 0}, uint32_t(sizeof(vertices))};
    list.setVertexBuffers(0, &vertexView, 1, &slot);
    const RenderIndexBufferView indexView = {{indexBuffer.get(), 0}, uint32_t(sizeof(indices)),
                                             RenderFormat::R16_UINT};
    list.setIndexBuffer(&indexView);
    // The first command that needs the render pass, and so the one that opens it. The draws that
    // follow must continue in the same pass, which the count of one begin further down confirms.
    list.clearColor(0, clearValue, nullptr, 0);
    // Offset and size are both 0, yet the pixel check expects four floats to arrive, so the test
    // relies on a zero size covering the whole declared range.
    list.setGraphicsPushConstants(0, drawColours[0].data(), 0, 0);
    list.drawInstanced(3, 1, 0, 0);
    // Push constants may change inside a pass. A draw uses the values current when it is recorded,
    // so the first triangle stays red.
    list.setGraphicsPushConstants(0, drawColours[1].data(), 0, 0);
    list.drawIndexedInstanced(3, 1, 0, 0, 0);
    const RenderTextureBarrier toSource = {colour.get(), RenderTextureLayout::COPY_SOURCE};
    const RenderBufferBarrier readbackBarrier = {readback.get(), RenderBufferAccess::WRITE};
    // Also ends the render pass, which must happen before the copy: Vulkan allows no
    // image-to-buffer copy inside one. By the time end is called there is no pass left to close,
    // hence one end in total.
    list.barriers(RenderBarrierStage::COPY, &readbackBarrier, 1, &toSource, 1);
    VkBufferImageCopy region = {};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {side, side, 1};
    // Recorded straight on the command buffer, so the list does nothing on its behalf. The barrier
    // above has to have closed the pass and moved the image to the transfer source layout named
    // here.
    vkCmdCopyImageToBuffer(list.commandBuffer, static_cast<const VulkanTexture&>(*colour).vk,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, static_cast<const VulkanBuffer&>(*readback).vk, 1,
                           &region);
    // Copy writes, then made visible to the host.
    list.barriers(RenderBarrierStage::COPY, &readbackBarrier, 1, nullptr, 0);
    list.end();
    // A successful end drops the recording state, so the next recording has to set its framebuffer
    // and layouts again.
    EXPECT_EQ(list.targetFramebuffer, nullptr);
    EXPECT_EQ(list.activeGraphicsPipelineLayout, nullptr);
    queued.submitAndWait();

    const test::RecordedCalls& calls = counted.recorded();
    EXPECT_EQ(calls.beginRenderPass, 1);
    EXPECT_EQ(calls.endRenderPass, 1);
    // One call for each batch: to the attachment layout, to the copy source together with the
    // read-back buffer, and the final one for the buffer alone. The last has no image entry, so
    // only its stages are checked.
    ASSERT_EQ(calls.barriers.size(), 3u);
    ASSERT_EQ(calls.barriers[0].images.size(), 1u);
    EXPECT_EQ(calls.barriers[0].images[0].oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(calls.barriers[0].images[0].newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // An undefined image has no earlier work to wait for, so the source stage is compared for
    // equality. The later checks test single bits, because those masks may hold further stages.
    EXPECT_EQ(calls.barriers[0].sourceStages, VkPipelineStageFlags(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT));
    EXPECT_EQ(calls.barriers[0].images[0].subresourceRange.aspectMask, VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT));
    EXPECT_EQ(calls.barriers[1].images[0].oldLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    EXPECT_NE(calls.barriers[1].sourceStages & VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0u);
    EXPECT_NE(calls.barriers[1].destinationStages & VK_PIPELINE_STAGE_TRANSFER_BIT, 0u);
    // The read-back buffer's second barrier starts from the copy stages of its first.
    EXPECT_NE(calls.barriers[2].sourceStages & VK_PIPELINE_STAGE_TRANSFER_BIT, 0u);
    EXPECT_EQ(static_cast<const VulkanTexture&>(*colour).textureLayout, RenderTextureLayout::COPY_SOURCE);

    const auto* pixels = static_cast<const uint8_t*>(readback->map(0, nullptr));
    ASSERT_NE(pixels, nullptr);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            // The clear colour is left only where x + y is 7. Pixel (3, 4) has its centre at
            // (-0.125, 0.125), sum 0, between the slanted edges at sums -0.1 and 0.1. Pixel (3, 3)
            // has the sum -0.25 and lies in the first triangle; (4, 4) has 0.25 and lies in the
            // second.
            std::array<float, 4> expected = {clearValue.r, clearValue.g, clearValue.b, clearValue.a};
            if (x + y <= 6) {
                expected = drawColours[0];
            } else if (x + y >= 8) {
                expected = drawColours[1];
            }
            for (uint32_t c = 0; c < 4; c++) {
                // Four bytes per pixel in tight rows: channel 0 of pixel (2, 1) is byte (1 * 8 +
                // 2) * 4 = 40.
                EXPECT_EQ(pixels[(y * side + x) * 4 + c], unorm(expected[c]))
                    << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
    readback->unmap(0, nullptr);
}

// Follows the counts of pass begins and ends after single calls, so a failure points at the call
// that opened or closed a pass at the wrong moment. Clears stand in for draws, since they need an
// open pass but no pipeline.
TEST(VulkanCommandList, RenderPassOpensLazilyAndClosesWhereVulkanNeedsIt) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<RenderTexture> first =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderTexture> second =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderFramebuffer> firstFramebuffer = makeFramebuffer(*device, first.get());
    std::unique_ptr<RenderFramebuffer> secondFramebuffer = makeFramebuffer(*device, second.get());
    std::unique_ptr<RenderBuffer> source =
        makeBuffer(*device, RenderHeapType::UPLOAD, 16, RenderBufferFlag::NONE, nullptr, 1);
    std::unique_ptr<RenderBuffer> destination =
        makeBuffer(*device, RenderHeapType::READBACK, 16, RenderBufferFlag::NONE, nullptr, 0);

    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
    test::CountedRecording counted;
    // A reference, not a copy: the expectations between the calls read the counters as they stand
    // at that point of the recording.
    const test::RecordedCalls& calls = counted.recorded();
    list.begin();
    const RenderTextureBarrier toTargets[] = {{first.get(), RenderTextureLayout::COLOR_WRITE},
                                              {second.get(), RenderTextureLayout::COLOR_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toTargets, 2);
    list.setFramebuffer(firstFramebuffer.get());
    EXPECT_EQ(calls.beginRenderPass, 0) << "setting a framebuffer opens nothing";
    // Covers the left four of eight columns. A clear of a rectangle and a clear of the whole
    // target must share one pass, so two clears give one begin.
    const RenderRect half = {0, 0, 4, 8};
    list.clearColor(0, clearValue, &half, 1);
    list.clearColor(0, clearValue, nullptr, 0);
    EXPECT_EQ(calls.beginRenderPass, 1);
    EXPECT_NE(list.activeRenderPass, VK_NULL_HANDLE);
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, nullptr, 0);
    // The one entry is the first batch, which moved both targets in a single call.
    EXPECT_EQ(calls.barriers.size(), 1u) << "an empty batch records no barrier";
    EXPECT_EQ(calls.endRenderPass, 0) << "and leaves the pass open";
    // The switch ends the open pass at once and does not wait for the next clear. The pass belongs
    // to the old framebuffer, and a later clear must not land there.
    list.setFramebuffer(secondFramebuffer.get());
    EXPECT_EQ(calls.endRenderPass, 1);
    list.clearColor(0, clearValue, nullptr, 0);
    EXPECT_EQ(calls.beginRenderPass, 2);
    const RenderBufferBarrier copyBarriers[] = {{source.get(), RenderBufferAccess::READ},
                                                {destination.get(), RenderBufferAccess::WRITE}};
    // The batch names buffers only, no attachment of the open pass, and still has to close it.
    list.barriers(RenderBarrierStage::COPY, copyBarriers, 2, nullptr, 0);
    EXPECT_EQ(calls.endRenderPass, 2) << "a batch of barriers closes the pass";
    // The framebuffer stays set when a barrier or a copy closes the pass, so a clear reopens a
    // pass on the second target without another setFramebuffer.
    list.clearColor(0, clearValue, nullptr, 0);
    EXPECT_EQ(calls.beginRenderPass, 3);
    list.copyBuffer(destination.get(), source.get());
    EXPECT_EQ(calls.endRenderPass, 3) << "a copy closes the pass";
    // Leaves a fourth pass open on purpose, so that end has one to close.
    list.clearColor(0, clearValue, nullptr, 0);
    list.end();
    EXPECT_EQ(calls.beginRenderPass, 4);
    EXPECT_EQ(calls.endRenderPass, 4) << "end closes the pass";
    EXPECT_EQ(list.activeRenderPass, VK_NULL_HANDLE);
    queued.submitAndWait();

    // The list records again after a reset.
    list.begin();
    // The earlier end dropped the framebuffer, so it is set again. No barrier is needed: the first
    // target was left in the colour attachment layout by the submission just waited for. The
    // counters run on, from 4 begins to 5.
    list.setFramebuffer(firstFramebuffer.get());
    list.clearColor(0, clearValue, nullptr, 0);
    list.end();
    EXPECT_EQ(calls.beginRenderPass, 5);
    queued.submitAndWait();
}

// Vulkan wants both aspects named when a combined depth-stencil image changes layout, and refuses
// the stencil aspect on a format that has none. The third case is a colour format of the same
// 32-bit float width, which must not be taken for depth.
TEST(VulkanCommandList, DepthBarriersCoverStencilOnlyForTheStencilFormat) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    struct Case {
        RenderFormat format;
        uint32_t flags;
        VkImageAspectFlags aspect;
    };
    const Case cases[] = {
        {RenderFormat::D32_FLOAT_S8_UINT, RenderTextureFlag::DEPTH_TARGET,
         VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT},
        {RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, VK_IMAGE_ASPECT_DEPTH_BIT},
        {RenderFormat::R32_FLOAT, RenderTextureFlag::NONE, VK_IMAGE_ASPECT_COLOR_BIT},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RenderTexture> texture = makeTexture(*device, c.format, c.flags);
        test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
        test::CountedRecording counted;
        list.begin();
        // Picks a first layout that fits the usage the texture was created with. The second
        // transition, to the copy source, is the same in the three cases.
        const RenderTextureLayout target =
            (c.flags & RenderTextureFlag::DEPTH_TARGET) != 0 ? RenderTextureLayout::DEPTH_WRITE
                                                             : RenderTextureLayout::SHADER_READ;
        const RenderTextureBarrier first = {texture.get(), target};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &first, 1);
        const RenderTextureBarrier second = {texture.get(), RenderTextureLayout::COPY_SOURCE};
        list.barriers(RenderBarrierStage::COPY, nullptr, 0, &second, 1);
        list.end();
        queued.submitAndWait();
        const test::RecordedCalls& calls = counted.recorded();
        ASSERT_EQ(calls.barriers.size(), 2u);
        // Both transitions are checked, the one out of the undefined layout and the one out of a
        // known layout.
        for (const auto& barrier : calls.barriers) {
            EXPECT_EQ(barrier.images[0].subresourceRange.aspectMask, c.aspect) << unsigned(c.format);
        }
        EXPECT_EQ(calls.barriers[0].sourceStages, VkPipelineStageFlags(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT));
        // The second barrier must start from the layout the first one left, which shows that the
        // layout is tracked between batches.
        EXPECT_EQ(calls.barriers[1].images[0].oldLayout, calls.barriers[0].images[0].newLayout);
    }
}

// A larger destination must not make the copy read past the source; a smaller one
// takes what fits.
TEST(VulkanCommandList, BufferCopiesNeverExceedEitherBuffer) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    struct Case {
        uint64_t sourceSize;
        uint64_t destinationSize;
    };
    // A larger destination, a larger source and equal sizes. The copied sizes are 64, 48 and 32
    // bytes, the smaller of the two in each case.
    for (const Case c : {Case{64, 128}, Case{128, 48}, Case{32, 32}}) {
        std::vector<uint8_t> pattern(c.sourceSize);
        for (size_t i = 0; i < pattern.size(); i++) {
            // Neighbouring bytes differ by 7 modulo 256, so data shifted by a few bytes does not
            // match. The pattern first reaches the destination's fill value 0xEE at i = 107 (107 *
            // 7 + 1 = 750 = 512 + 238), beyond the 64 bytes copied at most, so a copied byte
            // cannot be mistaken for an untouched one.
            pattern[i] = uint8_t(i * 7 + 1);
        }
        std::unique_ptr<RenderBuffer> source =
            makeBuffer(*device, RenderHeapType::UPLOAD, c.sourceSize, RenderBufferFlag::NONE, pattern.data());
        std::unique_ptr<RenderBuffer> destination =
            makeBuffer(*device, RenderHeapType::READBACK, c.destinationSize, RenderBufferFlag::NONE, nullptr, 0xEE);
        test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
        test::CountedRecording counted;
        list.begin();
        const RenderBufferBarrier barriers[] = {{source.get(), RenderBufferAccess::READ},
                                                {destination.get(), RenderBufferAccess::WRITE}};
        list.barriers(RenderBarrierStage::COPY, barriers, 2, nullptr, 0);
        list.copyBuffer(destination.get(), source.get());
        // Only the destination is named again: its copy writes have to be finished and visible
        // before the host maps it, while the source was only read.
        list.barriers(RenderBarrierStage::COPY, &barriers[1], 1, nullptr, 0);
        list.end();
        queued.submitAndWait();

        const uint64_t copied = std::min(c.sourceSize, c.destinationSize);
        ASSERT_EQ(counted.recorded().bufferCopies.size(), 1u);
        // Checks the recorded size as well as the bytes. A copy that runs past a buffer could
        // still leave the right bytes in the range the host looks at.
        EXPECT_EQ(counted.recorded().bufferCopies[0].size, copied);
        const auto* bytes = static_cast<const uint8_t*>(destination->map(0, nullptr));
        ASSERT_NE(bytes, nullptr);
        for (uint64_t i = 0; i < c.destinationSize; i++) {
            // Past the copied size the fill must survive. In the first case bytes 64 to 127 stay
            // 0xEE.
            EXPECT_EQ(bytes[i], i < copied ? pattern[i] : 0xEE) << "byte " << i;
        }
        destination->unmap(0, nullptr);
    }
}

TEST(VulkanCommandList, BufferRegionCopiesUseBothOffsets) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    std::array<uint8_t, 32> pattern;
    for (size_t i = 0; i < pattern.size(); i++) {
        // Values 100 to 131 fit a byte and are never 0, the fill of the destination, so copied and
        // untouched bytes are told apart.
        pattern[i] = uint8_t(100 + i);
    }
    std::unique_ptr<RenderBuffer> source =
        makeBuffer(*device, RenderHeapType::UPLOAD, pattern.size(), RenderBufferFlag::NONE, pattern.data());
    std::unique_ptr<RenderBuffer> destination =
        makeBuffer(*device, RenderHeapType::READBACK, 32, RenderBufferFlag::NONE, nullptr, 0);
    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
    list.begin();
    const RenderBufferBarrier barriers[] = {{source.get(), RenderBufferAccess::READ},
                                            {destination.get(), RenderBufferAccess::WRITE}};
    list.barriers(RenderBarrierStage::COPY, barriers, 2, nullptr, 0);
    // Destination first, then source: eight bytes from offset 4 go to offset 20. The two offsets
    // differ, so swapping them or dropping one changes the result.
    list.copyBufferRegion({destination.get(), 20}, {source.get(), 4}, 8);
    list.barriers(RenderBarrierStage::COPY, &barriers[1], 1, nullptr, 0);
    list.end();
    queued.submitAndWait();
    const auto* bytes = static_cast<const uint8_t*>(destination->map(0, nullptr));
    ASSERT_NE(bytes, nullptr);
    for (uint32_t i = 0; i < 32; i++) {
        // Destination byte i comes from source byte i - 20 + 4 = i - 16: byte 20 holds pattern[4]
        // = 104 and byte 27 holds pattern[11] = 111. The bytes around them stay 0.
        EXPECT_EQ(bytes[i], i >= 20 && i < 28 ? pattern[i - 16] : 0) << "byte " << i;
    }
    destination->unmap(0, nullptr);
}

// A 6 × 6 BC1 texture from a footprint of 6 × 6 texels: the buffer rows and height are
// whole blocks (8), the copied extent stays the texture's.
TEST(VulkanCommandList, BlockCompressedFootprintsRoundRowsAndHeightToBlocks) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    VkFormatProperties properties = {};
    vkGetPhysicalDeviceFormatProperties(device->physicalDevice, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, &properties);
    // BC1 support is optional in Vulkan, and the image is a copy target here, so the transfer
    // destination bit for optimal tiling decides whether the test can run.
    if ((properties.optimalTilingFeatures & VK_FORMAT_FEATURE_TRANSFER_DST_BIT) == 0) {
        GTEST_SKIP() << "the device has no BC1 images";
    }
    std::unique_ptr<RenderTexture> texture = makeTexture(*device, RenderFormat::BC1_UNORM, RenderTextureFlag::NONE, 6, 6);
    // Two by two blocks of eight bytes.
    std::unique_ptr<RenderBuffer> source =
        makeBuffer(*device, RenderHeapType::UPLOAD, 2 * 2 * 8, RenderBufferFlag::NONE, nullptr, 0x5A);
    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
    test::CountedRecording counted;
    list.begin();
    const RenderTextureBarrier toDestination = {texture.get(), RenderTextureLayout::COPY_DEST};
    const RenderBufferBarrier sourceBarrier = {source.get(), RenderBufferAccess::READ};
    list.barriers(RenderBarrierStage::COPY, &sourceBarrier, 1, &toDestination, 1);
    RenderTextureCopyLocation destinationLocation;
    destinationLocation.texture = texture.get();
    destinationLocation.type = RenderTextureCopyType::SUBRESOURCE;
    destinationLocation.subresource = {0, 0};
    RenderTextureCopyLocation sourceLocation;
    sourceLocation.buffer = source.get();
    sourceLocation.type = RenderTextureCopyType::PLACED_FOOTPRINT;
    // The footprint counts texels, not bytes or blocks. Six texels need two blocks of four, so a
    // row occupies 8 texels in the buffer, and the height rounds the same way.
    sourceLocation.placedFootprint = {RenderFormat::BC1_UNORM, 6, 6, 1, 6, 0};
    list.copyTextureRegion(destinationLocation, sourceLocation, 0, 0, 0, nullptr);
    list.end();
    queued.submitAndWait();
    const auto& copies = counted.recorded().bufferImageCopies;
    ASSERT_EQ(copies.size(), 1u);
    // Vulkan takes a buffer row length and image height for block-compressed formats only in
    // multiples of the block size, so 6 would be refused.
    EXPECT_EQ(copies[0].bufferRowLength, 8u);
    EXPECT_EQ(copies[0].bufferImageHeight, 8u);
    // The extent may end inside a block only because it reaches the edge of the image. Rounding it
    // to 8 as well would run past the 6 by 6 texture.
    EXPECT_EQ(copies[0].imageExtent.width, 6u);
    EXPECT_EQ(copies[0].imageExtent.height, 6u);
}

// A four-sample target cleared in two colours, resolved, then copied whole and in part
// into textures that are read back.
TEST(VulkanCommandList, ResolvesAndTextureCopiesMoveThePixels) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    RenderTextureDesc multisampledDesc;
    multisampledDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    multisampledDesc.width = side;
    multisampledDesc.height = side;
    multisampledDesc.depth = 1;
    multisampledDesc.mipLevels = 1;
    multisampledDesc.arraySize = 1;
    // A resolve needs a multisampled source and a single-sampled destination; the textures it is
    // copied into below come from makeTexture.
    multisampledDesc.multisampling.sampleCount = 4;
    multisampledDesc.format = RenderFormat::R8G8B8A8_UNORM;
    multisampledDesc.flags = RenderTextureFlag::RENDER_TARGET;
    std::unique_ptr<RenderTexture> multisampled = device->createTexture(multisampledDesc);
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, multisampled.get());
    std::unique_ptr<RenderTexture> resolved = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, 0);
    std::unique_ptr<RenderTexture> whole = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, 0);
    std::unique_ptr<RenderTexture> part = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, 0);
    // Serves only to have a pass open when the resolve is recorded. Its contents are not read
    // back.
    std::unique_ptr<RenderTexture> other =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderFramebuffer> otherFramebuffer = makeFramebuffer(*device, other.get());
    constexpr uint64_t imageBytes = side * side * 4;
    // Background for the partly copied texture. A new image has undefined contents, so the columns
    // outside the copied box must be written before they can be compared.
    std::unique_ptr<RenderBuffer> zeros =
        makeBuffer(*device, RenderHeapType::UPLOAD, imageBytes, RenderBufferFlag::NONE, nullptr, 0);
    // Holds two images one after the other: the whole copy at byte 0 and the partial one at byte
    // 256.
    std::unique_ptr<RenderBuffer> readback =
        makeBuffer(*device, RenderHeapType::READBACK, 2 * imageBytes, RenderBufferFlag::NONE, nullptr);
    const RenderColor left = {1.0f, 0.0f, 0.0f, 1.0f};

    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
    list.begin();
    const RenderTextureBarrier toTargets[] = {{multisampled.get(), RenderTextureLayout::COLOR_WRITE},
                                              {other.get(), RenderTextureLayout::COLOR_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toTargets, 2);
    list.setFramebuffer(framebuffer.get());
    list.clearColor(0, clearValue, nullptr, 0);
    const RenderRect leftHalf = {0, 0, int32_t(side / 2), int32_t(side)};
    // Must come after the full clear, which would otherwise wipe it out. Columns 0 to 3 end up red
    // and 4 to 7 blue.
    list.clearColor(0, left, &leftHalf, 1);

    const RenderTextureBarrier toResolve[] = {{multisampled.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                              {resolved.get(), RenderTextureLayout::RESOLVE_DEST},
                                              {part.get(), RenderTextureLayout::COPY_DEST}};
    const RenderBufferBarrier zerosBarrier = {zeros.get(), RenderBufferAccess::READ};
    // Closes the pass with the two clears before their result is resolved. The copy stage serves
    // the resolve too, since Vulkan counts resolves as transfer work.
    list.barriers(RenderBarrierStage::COPY, &zerosBarrier, 1, toResolve, 3);
    // A pass open on another target when the resolve comes: the resolve closes it.
    list.setFramebuffer(otherFramebuffer.get());
    list.clearColor(0, clearValue, nullptr, 0);
    // Without an open pass the expectation after the resolve would hold trivially, so the test
    // stops here if the clear opened none.
    ASSERT_NE(list.activeRenderPass, VK_NULL_HANDLE);
    list.resolveTexture(resolved.get(), multisampled.get());
    EXPECT_EQ(list.activeRenderPass, VK_NULL_HANDLE);
    // The part's background, through the footprint path.
    RenderTextureCopyLocation partLocation;
    partLocation.texture = part.get();
    partLocation.type = RenderTextureCopyType::SUBRESOURCE;
    partLocation.subresource = {0, 0};
    RenderTextureCopyLocation zerosLocation;
    zerosLocation.buffer = zeros.get();
    zerosLocation.type = RenderTextureCopyType::PLACED_FOOTPRINT;
    zerosLocation.placedFootprint = {RenderFormat::R8G8B8A8_UNORM, side, side, 1, side, 0};
    list.copyTextureRegion(partLocation, zerosLocation, 0, 0, 0, nullptr);

    // The partial texture keeps its layout but is named again, because two copies write it: the
    // box copy must come after the zero fill, and Vulkan does not order them without a dependency.
    const RenderTextureBarrier toCopy[] = {{resolved.get(), RenderTextureLayout::COPY_SOURCE},
                                           {whole.get(), RenderTextureLayout::COPY_DEST},
                                           {part.get(), RenderTextureLayout::COPY_DEST}};
    list.barriers(RenderBarrierStage::COPY, nullptr, 0, toCopy, 3);
    list.copyTexture(whole.get(), resolved.get());
    // Columns 1 to 4 of the resolved image land at column 3 of the part.
    RenderTextureCopyLocation resolvedLocation;
    resolvedLocation.texture = resolved.get();
    resolvedLocation.type = RenderTextureCopyType::SUBRESOURCE;
    resolvedLocation.subresource = {0, 0};
    // The right and bottom edges are exclusive, so 1 to 5 is four columns. The box straddles the
    // border between red and blue at column 4, which makes a shift by one column visible.
    const RenderBox box = {1, 0, 0, 5, int32_t(side), 1};
    list.copyTextureRegion(partLocation, resolvedLocation, 3, 0, 0, &box);

    const RenderTextureBarrier toRead[] = {{whole.get(), RenderTextureLayout::COPY_SOURCE},
                                           {part.get(), RenderTextureLayout::COPY_SOURCE}};
    const RenderBufferBarrier readbackBarrier = {readback.get(), RenderBufferAccess::WRITE};
    list.barriers(RenderBarrierStage::COPY, &readbackBarrier, 1, toRead, 2);
    VkBufferImageCopy region = {};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {side, side, 1};
    const VkBuffer readbackBuffer = static_cast<const VulkanBuffer&>(*readback).vk;
    vkCmdCopyImageToBuffer(list.commandBuffer, static_cast<const VulkanTexture&>(*whole).vk,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readbackBuffer, 1, &region);
    // The second image goes behind the first. The two copies write separate halves of the buffer
    // and need no barrier between them.
    region.bufferOffset = imageBytes;
    vkCmdCopyImageToBuffer(list.commandBuffer, static_cast<const VulkanTexture&>(*part).vk,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readbackBuffer, 1, &region);
    list.barriers(RenderBarrierStage::COPY, &readbackBarrier, 1, nullptr, 0);
    list.end();
    queued.submitAndWait();

    const auto* pixels = static_cast<const uint8_t*>(readback->map(0, nullptr));
    ASSERT_NE(pixels, nullptr);
    const std::array<float, 4> background = {clearValue.r, clearValue.g, clearValue.b, clearValue.a};
    const std::array<float, 4> red = {left.r, left.g, left.b, left.a};
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const std::array<float, 4> wholeExpected = x < side / 2 ? red : background;
            std::array<float, 4> partExpected = {0.0f, 0.0f, 0.0f, 0.0f};
            if (x >= 3 && x < 7) {
                // Part column x comes from resolved column x - 3 + 1 = x - 2. Columns 3, 4 and 5
                // take 1, 2 and 3, which are red; column 6 takes 4, which is blue. The other
                // columns keep the zero fill, alpha included.
                partExpected = x - 2 < side / 2 ? red : background;
            }
            for (uint32_t c = 0; c < 4; c++) {
                EXPECT_EQ(pixels[(y * side + x) * 4 + c], unorm(wholeExpected[c])) << "whole " << x << "," << y;
                EXPECT_EQ(pixels[imageBytes + (y * side + x) * 4 + c], unorm(partExpected[c]))
                    << "part " << x << "," << y;
            }
        }
    }
    readback->unmap(0, nullptr);
}

// Two pieces of one push-constant range, a descriptor set and a dispatch, with barriers
// before the shader writes and before the host reads.
TEST(VulkanCommandList, DispatchWritesThroughTheBoundSetAndPushConstants) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    const std::span<const uint32_t> code = vulkan_test_shaders::numbered_cells_comp();
    std::unique_ptr<RenderShader> shader =
        device->createShader(code.data(), code.size_bytes(), "main", RenderShaderFormat::SPIRV);
    RenderDescriptorSetBuilder setBuilder;
    setBuilder.begin();
    // The builder hands back the index under which the set expects this buffer; setBuffer below
    // has to use the same one.
    const uint32_t cellsIndex = setBuilder.addReadWriteStructuredBuffer(0);
    setBuilder.end();
    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin();
    // Eight bytes for two 32-bit values, the base at offset 0 and the scale at offset 4.
    layoutBuilder.addPushConstant(0, 0, 0, 8, RenderShaderStageFlag::COMPUTE);
    layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc);
    layoutBuilder.end();
    std::unique_ptr<RenderPipelineLayout> layout = device->createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
    RenderComputePipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = layout.get();
    pipelineDesc.computeShader = shader.get();
    std::unique_ptr<RenderPipeline> pipeline = device->createComputePipeline(pipelineDesc);
    constexpr uint32_t cellCount = 8;
    // The shader writes straight into memory the host can map, so no copy is needed for the
    // read-back. The buffer starts as zeros, and a cell the dispatch missed would read 0 instead
    // of at least 1000.
    std::unique_ptr<RenderBuffer> cells =
        makeBuffer(*device, RenderHeapType::READBACK, cellCount * 4,
                   RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS, nullptr, 0);
    std::unique_ptr<RenderDescriptorSet> set = device->createDescriptorSet(setBuilder.descriptorSetDesc);
    set->setBuffer(cellsIndex, cells.get(), 0, nullptr, nullptr);
    // A pass left open by a clear before the dispatch and before a query reset.
    std::unique_ptr<RenderTexture> target =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, target.get());
    std::unique_ptr<RenderQueryPool> queries = device->createQueryPool(2);

    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
    list.begin();
    const RenderBufferBarrier cellsBarrier = {cells.get(), RenderBufferAccess::WRITE};
    const RenderTextureBarrier toTarget = {target.get(), RenderTextureLayout::COLOR_WRITE};
    // One batch serves two users, the compute shader that writes the cells and the clear that
    // writes the target, hence both stages.
    list.barriers(RenderBarrierStage::COMPUTE | RenderBarrierStage::GRAPHICS, &cellsBarrier, 1, &toTarget, 1);
    list.setFramebuffer(framebuffer.get());
    list.clearColor(0, clearValue, nullptr, 0);
    // Vulkan allows a query reset only outside a render pass, so the list has to close the one the
    // clear left open.
    list.resetQueryPool(queries.get(), 0, 2);
    EXPECT_EQ(list.activeRenderPass, VK_NULL_HANDLE);
    // Opens a pass again, so that the dispatch, which is not allowed inside one either, meets the
    // same situation.
    list.clearColor(0, clearValue, nullptr, 0);
    ASSERT_NE(list.activeRenderPass, VK_NULL_HANDLE);
    list.setPipeline(pipeline.get());
    list.setComputePipelineLayout(layout.get());
    list.setComputeDescriptorSet(set.get(), 0);
    const uint32_t base = 1000;
    const uint32_t scale = 7;
    list.setComputePushConstants(0, &base, 0, 4);
    // The second piece must leave the first in place. If its offset were lost, the scale would
    // overwrite the base and cell 0 would not read 1000.
    list.setComputePushConstants(0, &scale, 4, 4);
    // Two groups for eight cells, so the expected values rest on the shader filling four cells per
    // group.
    list.dispatch(cellCount / 4, 1, 1);
    EXPECT_EQ(list.activeRenderPass, VK_NULL_HANDLE);
    list.barriers(RenderBarrierStage::COPY, &cellsBarrier, 1, nullptr, 0);
    list.end();
    EXPECT_EQ(list.activeComputePipelineLayout, nullptr);
    queued.submitAndWait();

    const auto* values = static_cast<const uint32_t*>(cells->map(0, nullptr));
    ASSERT_NE(values, nullptr);
    for (uint32_t i = 0; i < cellCount; i++) {
        // Cell 0 holds 1000, cell 3 holds 1021 and cell 7 holds 1049.
        EXPECT_EQ(values[i], base + i * scale) << "cell " << i;
    }
    cells->unmap(0, nullptr);
}

// 8-bit indices are bound only where the device has the feature on; elsewhere the binding
// is refused with a line in the log. The validation layer fails a binding it forbids.
TEST(VulkanCommandList, EightBitIndexBuffersBindOnlyWhereTheDeviceSupportsThem) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    const std::array<uint8_t, 4> indices = {0, 1, 2, 0};
    std::unique_ptr<RenderBuffer> indexBuffer = makeBuffer(*device, RenderHeapType::UPLOAD, sizeof(indices),
                                                           RenderBufferFlag::INDEX, indices.data());
    const RenderIndexBufferView view = {{indexBuffer.get(), 0}, uint32_t(sizeof(indices)), RenderFormat::R8_UINT};
    // Kept so that the device, which other tests use too, gets its own value back after the loop.
    const bool reported = device->capabilities.indexTypeUint8;
    // The first round takes the device as it is, the second forces the refusal. Where the feature
    // is missing, both rounds expect it.
    for (const bool supported : {reported, false}) {
        device->capabilities.indexTypeUint8 = supported;
        test::ListOnQueue queued(*device);
        VulkanCommandList& list = queued.list();
        // Captures only what the recording prints. The capture ends before the submission, so
        // output from that does not reach the compared text.
        testing::internal::CaptureStderr();
        list.begin();
        list.setIndexBuffer(&view);
        list.end();
        const std::string log = testing::internal::GetCapturedStderr();
        queued.submitAndWait();
        // The log line must appear exactly when the feature is off. An expectation, not an
        // assertion: returning from here would leave the changed capability on the shared device.
        EXPECT_EQ(log.find("8-bit index buffers are not supported") != std::string::npos, !supported) << log;
    }
    device->capabilities.indexTypeUint8 = reported;
}

// An empty vertex slot gets the device's null buffer, or no buffer where null
// descriptors are on; offsets come from the references and binding starts at the slot.
TEST(VulkanCommandList, VertexSlotsBindFromTheStartSlotWithEmptySlotsFilled) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<RenderBuffer> vertices =
        makeBuffer(*device, RenderHeapType::UPLOAD, 64, RenderBufferFlag::VERTEX, nullptr, 0);
    struct Bound {
        uint32_t firstBinding = 0;
        std::vector<VkBuffer> buffers;
        std::vector<VkDeviceSize> offsets;
    };
    // A lambda without captures is the only kind that converts to a Vulkan function pointer, so
    // the state it writes has to be static. Statics outlive the test body, hence the reset before
    // use when the test is repeated in one process.
    static Bound bound;
    static PFN_vkCmdBindVertexBuffers realBind = nullptr;
    bound = {};
    realBind = vkCmdBindVertexBuffers;
    vkCmdBindVertexBuffers = [](VkCommandBuffer commandBuffer, uint32_t first, uint32_t count, const VkBuffer* buffers,
                                const VkDeviceSize* offsets) {
        bound.firstBinding = first;
        bound.buffers.assign(buffers, buffers + count);
        bound.offsets.assign(offsets, offsets + count);
        // Passes the call on, so the command is really recorded and the validation layer sees the
        // same arguments as the test.
        realBind(commandBuffer, first, count, buffers, offsets);
    };
    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();
    list.begin();
    // With start slot 1 the empty view belongs to binding 1 and the real one to binding 2. The
    // real view begins at byte 16 and spans 48, which is exactly the rest of the 64-byte buffer.
    const RenderVertexBufferView views[] = {{{nullptr, 0}, 0}, {{vertices.get(), 16}, 48}};
    list.setVertexBuffers(1, views, 2, nullptr);
    // An empty call must not reach Vulkan. The hook would replace the record with first binding 0
    // and no buffers, and the checks below would fail.
    list.setVertexBuffers(0, nullptr, 0, nullptr);
    list.end();
    // Put back before the submission. Nothing between the replacement and this line can return
    // early, so the hook does not leak into other tests.
    vkCmdBindVertexBuffers = realBind;
    queued.submitAndWait();

    const VkBuffer emptySlot = device->nullDescriptor || device->nullBuffer == nullptr
                                   ? VK_NULL_HANDLE
                                   : static_cast<const VulkanBuffer&>(*device->nullBuffer).vk;
    EXPECT_EQ(bound.firstBinding, 1u);
    EXPECT_EQ(bound.buffers, (std::vector<VkBuffer>{emptySlot, static_cast<const VulkanBuffer&>(*vertices).vk}));
    // Vulkan requires offset 0 for a null buffer handle, so the empty slot's offset matters as
    // well as its buffer.
    EXPECT_EQ(bound.offsets, (std::vector<VkDeviceSize>{0, 16}));
}

// A failed end keeps what the recording set, so the caller can see it.
TEST(VulkanCommandList, AFailedEndKeepsTheFramebufferAndLayouts) {
    VulkanDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<RenderTexture> target =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, target.get());
    RenderPipelineLayoutBuilder layoutBuilder;
    // An empty layout, without push constants or sets, is enough here: the test only looks at
    // whether the list still remembers it.
    layoutBuilder.begin();
    layoutBuilder.end();
    std::unique_ptr<RenderPipelineLayout> layout = device->createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
    test::ListOnQueue queued(*device);
    VulkanCommandList& list = queued.list();

    static PFN_vkEndCommandBuffer realEnd = nullptr;
    realEnd = vkEndCommandBuffer;
    // Really ends the command buffer and only reports a failure, so the buffer is in a proper
    // state for the second recording further down.
    vkEndCommandBuffer = [](VkCommandBuffer commandBuffer) {
        realEnd(commandBuffer);
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    };
    list.begin();
    // Setting a framebuffer opens no pass, so the target needs no barrier first. Neither recording
    // is submitted.
    list.setFramebuffer(framebuffer.get());
    list.setGraphicsPipelineLayout(layout.get());
    ::testing::internal::CaptureStderr();
    list.end();
    const std::string output = ::testing::internal::GetCapturedStderr();
    // Restored before the second recording, whose end has to succeed.
    vkEndCommandBuffer = realEnd;
    // VK_ERROR_OUT_OF_DEVICE_MEMORY is -2, which reads 0xFFFFFFFE as an unsigned 32-bit value.
    EXPECT_NE(output.find("vkEndCommandBuffer failed with error code 0xFFFFFFFE."), std::string::npos) << output;
    EXPECT_EQ(list.targetFramebuffer, framebuffer.get());
    EXPECT_NE(list.activeGraphicsPipelineLayout, nullptr);

    // The same list records again after the failure, which shows that the kept state does not
    // block a new begin.
    list.begin();
    list.setFramebuffer(framebuffer.get());
    list.end();
    EXPECT_EQ(list.targetFramebuffer, nullptr) << "a successful end forgets it";
}

} // namespace
} // namespace vulkan_command_list_test
} // namespace pravik
