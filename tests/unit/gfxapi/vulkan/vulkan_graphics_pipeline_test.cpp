// A graphics pipeline from glslc-compiled SPIR-V drawing into a framebuffer of a colour
// and a depth texture: two triangles with per-vertex and per-instance input, push
// constants for both stages, a texture with a sampler, additive blending, depth
// testing and a float specialisation constant. Colour and depth are read back and
// compared with a CPU rasterisation of the same triangles.
#include <gtest/gtest.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "support/one_shot_commands.h"
#include "support/test_resources.h"
#include "vulkan_test_device.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_framebuffer.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_texture.h"
#include "vulkan_test_shaders.h"

#include <array>
#include <bit>
#include <cstring>

namespace pravik {
namespace vulkan_graphics_pipeline_test {
namespace {

// Builds graphics pipelines through the render device, records Vulkan commands that draw with
// them, and checks every pixel read back against values worked out on the CPU. The tests share the
// triangles, the instance tints and the coverage function; one helper draws the coloured scene
// with or without a geometry stage, while the depth test records its own shorter sequence. Data
// travels from upload buffers through images to readback buffers, and the target images must pass
// through their layouts in the order clear, draw, copy. Results are mapped after the submitted
// work has finished. Colours are small whole steps of 1/255 whose sums stay below 255, so they can
// be compared for equality.
constexpr uint32_t side = 8;

// Copied byte for byte into the vertex buffer. The input elements read x and y at offset 0 and
// depth at offset 8, with sizeof(Vertex), 12 bytes, as the stride, so a change of members or their
// order must be carried over to both pipelines' element tables.
struct Vertex {
    float x, y, depth;
};

// Triangle A in front (drawn first), triangle B behind it; no pixel centre lies on an
// edge, so the coverage is the same under every fill rule.
constexpr std::array<Vertex, 6> vertices = {{
    {-1.0f, -1.0f, 0.25f}, {0.9f, -1.0f, 0.25f}, {-1.0f, 0.9f, 0.25f},
    {-0.3f, -0.45f, 0.75f}, {1.0f, -0.45f, 0.75f}, {1.0f, 1.0f, 0.75f},
}};
// B is drawn shifted right by a sixteenth of the target through push constants.
constexpr float shiftB = 0.125f;

// In 8-bit steps. The clear divides by 255, so the UNORM target stores these same integers and the
// comparison can start its sum from them.
constexpr std::array<uint8_t, 4> clearColour = {10, 20, 30, 40};
// One row per draw, read as a per-instance attribute: the first belongs to triangle A, the second
// to B.
constexpr std::array<std::array<uint8_t, 4>, 2> tints = {{{5, 0, 10, 1}, {0, 20, 3, 2}}};
// A whole number on purpose of the arithmetic: a tint of 5 becomes exactly 10 steps, with no
// fraction to round.
constexpr float tintScale = 2.0f;
// One row per draw, handed to the shaders as push constants after division by 255.
constexpr std::array<std::array<uint8_t, 4>, 2> adds = {{{1, 2, 3, 4}, {7, 0, 5, 0}}};

// Fills the texture and also predicts the result, so both sides agree by construction. The
// remainder keeps values in 0 to 59, which leaves room for the other terms: channel 1 can reach at
// most 20 + 59 + 40 + 2 = 121. Example: x = 7, y = 7, channel 3 gives 35 + 21 + 33 = 89, stored as
// 29.
uint8_t patternTexel(uint32_t x, uint32_t y, uint32_t channel) {
    return uint8_t((x * 5 + y * 3 + channel * 11) % 60);
}

// Takes the cross product of each edge with the vector to the point; the point is inside when all
// three have the same sign, so either winding works. For triangle A and the centre of pixel (0,0),
// at (-0.875, -0.875), the products are about 0.24, 3.14 and 0.24, all positive, hence inside. A
// point exactly on an edge counts as outside.
bool inside(const Vertex* triangle, float shift, double px, double py) {
    // Zero stands for "no edge seen yet"; the first edge sets the sign that the others must match.
    double sign = 0.0;
    for (int e = 0; e < 3; e++) {
        const Vertex& a = triangle[e];
        const Vertex& b = triangle[(e + 1) % 3];
        // The shift is added to a.x alone: in b.x - a.x it would cancel out.
        const double edge = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - (a.x + shift));
        if (edge == 0.0 || (sign != 0.0 && (edge > 0.0) != (sign > 0.0))) {
            return false;
        }
        sign = edge;
    }
    return true;
}

// Draws the scene, with a pass-through geometry stage when asked, and compares.
void drawAndCompare(VulkanDevice& device, bool geometryStage) {
    const std::span<const uint32_t> vertexCode = vulkan_test_shaders::tinted_triangle_vert();
    const std::span<const uint32_t> pixelCode = vulkan_test_shaders::tinted_triangle_frag();
    std::unique_ptr<RenderShader> vertexShader =
        device.createShader(vertexCode.data(), vertexCode.size_bytes(), "main", RenderShaderFormat::SPIRV);
    std::unique_ptr<RenderShader> pixelShader =
        device.createShader(pixelCode.data(), pixelCode.size_bytes(), "main", RenderShaderFormat::SPIRV);
    // The geometry module is made in both modes; whether it takes part is decided in the pipeline
    // description below.
    const std::span<const uint32_t> geometryCode = vulkan_test_shaders::tinted_triangle_geom();
    std::unique_ptr<RenderShader> geometryShader =
        device.createShader(geometryCode.data(), geometryCode.size_bytes(), "main", RenderShaderFormat::SPIRV);

    RenderSamplerDesc samplerDesc;
    // Nearest filtering returns a texel unmixed. The comparison expects texel (x, y) at pixel (x,
    // y) as an exact integer, which blending with neighbours would spoil.
    samplerDesc.minFilter = samplerDesc.magFilter = RenderFilter::NEAREST;
    samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = RenderTextureAddressMode::WRAP;
    std::unique_ptr<RenderSampler> sampler = device.createSampler(samplerDesc);

    RenderDescriptorSetBuilder setBuilder;
    setBuilder.begin();
    // The returned indices are kept because setTexture and setSampler address the entries by them
    // later.
    const uint32_t patternIndex = setBuilder.addTexture(0);
    const uint32_t samplerIndex = setBuilder.addSampler(1);
    setBuilder.end();
    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin(false, true);
    // The 32 bytes must match the push struct in the draw loop: 16 for the colour, 8 for the shift
    // and 8 of padding.
    layoutBuilder.addPushConstant(0, 0, 0, 32, RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL);
    layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc);
    layoutBuilder.end();
    std::unique_ptr<RenderPipelineLayout> layout = device.createPipelineLayout(layoutBuilder.pipelineLayoutDesc);

    // Slot 0 advances by one Vertex per vertex; slot 1 advances by 4 bytes, one row of tints, per
    // instance.
    const RenderInputSlot slots[] = {{0, sizeof(Vertex), RenderInputSlotClassification::PER_VERTEX_DATA},
                                     {1, 4, RenderInputSlotClassification::PER_INSTANCE_DATA}};
    // The two POSITION elements split one Vertex between locations 0 and 1. The tint's UNORM
    // format turns its bytes into fractions of 255, the same scale as the clear and the push
    // constants.
    const RenderInputElement elements[] = {
        {"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0},
        {"POSITION", 1, 1, RenderFormat::R32_FLOAT, 0, 8},
        {"COLOR", 0, 2, RenderFormat::R8G8B8A8_UNORM, 1, 0},
    };
    // Specialisation constants are passed as raw 32-bit words, so the float's bits are kept: 2.0f
    // travels as 0x40000000. A plain conversion would pass the integer 2, which read as a float is
    // almost zero.
    const RenderSpecConstant constants[] = {{1, std::bit_cast<uint32_t>(tintScale)}};
    RenderGraphicsPipelineDesc desc;
    // The description holds raw pointers to the layout, the shaders and the local arrays; their
    // owners have to stay alive until the pipeline has been created.
    desc.pipelineLayout = layout.get();
    desc.vertexShader = vertexShader.get();
    // Null leaves the stage out, so vertex output goes straight to rasterisation.
    desc.geometryShader = geometryStage ? geometryShader.get() : nullptr;
    desc.pixelShader = pixelShader.get();
    // Against the cleared depth of 1.0 both triangles pass. Where they overlap, B at 0.75 is not
    // less than A's 0.25 and is rejected, which lets the CPU side treat A as the winner.
    desc.depthFunction = RenderComparisonFunction::LESS;
    desc.depthClipEnabled = true;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    // With culling off the winding cannot remove a triangle, so coverage rests on the shape alone,
    // as it does in inside().
    desc.cullMode = RenderCullMode::NONE;
    desc.frontFace = RenderFrontFace::COUNTER_CLOCKWISE;
    desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    RenderBlendDesc& blend = desc.renderTargetBlend[0];
    blend.blendEnabled = true;
    // Source and destination both count in full, alpha included, so a drawn pixel is the shader's
    // output plus the clear colour. Any other factor would break the plain sum used as the
    // expected value.
    blend.srcBlend = blend.dstBlend = blend.srcBlendAlpha = blend.dstBlendAlpha = RenderBlend::ONE;
    blend.blendOp = blend.blendOpAlpha = RenderBlendOperation::ADD;
    blend.renderTargetWriteMask = RenderColorWriteEnable::ALL;
    desc.renderTargetCount = 1;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    desc.inputSlots = slots;
    // The counts here and below must match the arrays above; the description carries bare pointers
    // and cannot know their lengths.
    desc.inputSlotsCount = 2;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    desc.specConstants = constants;
    desc.specConstantsCount = 1;
    std::unique_ptr<RenderPipeline> pipeline = device.createGraphicsPipeline(desc);
    const auto& vulkanPipeline = static_cast<const VulkanGraphicsPipeline&>(*pipeline);
    ASSERT_NE(vulkanPipeline.vk, VK_NULL_HANDLE);
    // The pipeline has a render pass of its own, distinct from the framebuffer's; drawing needs
    // the two to be compatible, not identical.
    ASSERT_NE(vulkanPipeline.renderPass, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanPipeline.type, RenderPipelineType::GRAPHICS);

    // Colour, depth and pattern share one size, so a pixel and its texel have the same
    // coordinates.
    std::unique_ptr<RenderTexture> colour =
        test::squareTexture(device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET, side);
    std::unique_ptr<RenderTexture> depth =
        test::squareTexture(device, RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, side);
    std::unique_ptr<RenderTexture> pattern =
        test::squareTexture(device, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::NONE, side);
    const RenderTexture* colourAttachments[] = {colour.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = colourAttachments;
    framebufferDesc.colorAttachmentsCount = 1;
    framebufferDesc.depthAttachment = depth.get();
    std::unique_ptr<RenderFramebuffer> framebuffer = device.createFramebuffer(framebufferDesc);
    const auto& vulkanFramebuffer = static_cast<const VulkanFramebuffer&>(*framebuffer);
    ASSERT_NE(vulkanFramebuffer.vk, VK_NULL_HANDLE);
    EXPECT_EQ(framebuffer->getWidth(), side);
    EXPECT_EQ(framebuffer->getHeight(), side);
    EXPECT_TRUE(vulkanFramebuffer.contains(&static_cast<const VulkanTexture&>(*depth)));
    // The pattern matches the target in size and format but is not attached, so contains() has to
    // go by identity.
    EXPECT_FALSE(vulkanFramebuffer.contains(&static_cast<const VulkanTexture&>(*pattern)));

    // Made from the same description as the pipeline layout's set, which keeps it compatible when
    // it is bound as set 0.
    std::unique_ptr<RenderDescriptorSet> set = device.createDescriptorSet(setBuilder.descriptorSetDesc);
    // The layout named here is a promise about the time of the draw; the image reaches it through
    // the second pattern barrier below.
    set->setTexture(patternIndex, pattern.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set->setSampler(samplerIndex, sampler.get());

    std::vector<uint8_t> patternPixels(side * side * 4);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            for (uint32_t c = 0; c < 4; c++) {
                // Rows are tightly packed with 4 bytes per texel: x = 1, y = 2, channel 3 lands at
                // (2 * 8 + 1) * 4 + 3 = 71.
                patternPixels[(y * side + x) * 4 + c] = patternTexel(x, y, c);
            }
        }
    }
    std::unique_ptr<RenderBuffer> patternStaging =
        test::uploadBuffer(device, RenderBufferFlag::NONE, patternPixels.data(), patternPixels.size());
    std::unique_ptr<RenderBuffer> vertexBuffer =
        test::uploadBuffer(device, RenderBufferFlag::VERTEX, vertices.data(), sizeof(vertices));
    std::unique_ptr<RenderBuffer> instanceBuffer =
        test::uploadBuffer(device, RenderBufferFlag::VERTEX, tints.data(), sizeof(tints));
    RenderBufferDesc readbackDesc;
    // 256 bytes serve both readbacks, because an RGBA8 pixel and a 32-bit float depth each take 4
    // bytes.
    readbackDesc.size = side * side * 4;
    readbackDesc.heapType = RenderHeapType::READBACK;
    std::unique_ptr<RenderBuffer> colourReadback = device.createBuffer(readbackDesc);
    std::unique_ptr<RenderBuffer> depthReadback = device.createBuffer(readbackDesc);

    const VkImage colourImage = static_cast<const VulkanTexture&>(*colour).vk;
    const VkImage depthImage = static_cast<const VulkanTexture&>(*depth).vk;
    const VkImage patternImage = static_cast<const VulkanTexture&>(*pattern).vk;
    test::OneShotCommands commands(device.vk, device.queueFamilyIndices[0]);
    const VkCommandBuffer cb = commands.buffer();

    // Pattern upload, target clears, then every attachment in its attachment layout.
    commands.imageBarrier(patternImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                          VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    commands.copyBufferToImage(static_cast<const VulkanBuffer&>(*patternStaging).vk, patternImage,
                               VK_IMAGE_ASPECT_COLOR_BIT, side, side);
    // Makes the copied texels visible to the fragment shader and moves the image into the layout
    // that the descriptor set names; without it the draw could sample stale data.
    commands.imageBarrier(patternImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                          VK_ACCESS_SHADER_READ_BIT);
    // Starting from UNDEFINED lets the old contents be dropped, which costs nothing here since the
    // clear overwrites the whole image.
    commands.imageBarrier(colourImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                          VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    commands.imageBarrier(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                          VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    VkClearColorValue clear = {};
    for (int c = 0; c < 4; c++) {
        // 10 / 255 written to a UNORM channel is stored as 10 again.
        clear.float32[c] = clearColour[c] / 255.0f;
    }
    const VkImageSubresourceRange colourRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdClearColorImage(cb, colourImage, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &clear, 1, &colourRange);
    // 1.0 is the far end of the viewport's depth range, so both triangles pass against untouched
    // pixels. The stencil value has no effect, as the range selects the depth aspect alone.
    const VkClearDepthStencilValue clearDepth = {1.0f, 0};
    const VkImageSubresourceRange depthRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    vkCmdClearDepthStencilImage(cb, depthImage, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &clearDepth, 1, &depthRange);
    // Read access is needed beside write access because blending reads the cleared colour back
    // from the target.
    commands.imageBarrier(colourImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                          VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
    // Depth may be tested and written before or after the fragment shader, so both test stages
    // have to wait for the clear.
    commands.imageBarrier(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_WRITE_BIT,
                          VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                          VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT);

    // The framebuffer's own pass, in which the pipeline's compatible pass lets it draw.
    VkRenderPassBeginInfo passBegin = {};
    passBegin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    // No clear values are given, so the pass has to keep what the attachments hold: the clears
    // recorded above supply the starting colour and depth.
    passBegin.renderPass = vulkanFramebuffer.renderPass;
    passBegin.framebuffer = vulkanFramebuffer.vk;
    passBegin.renderArea = {{0, 0}, {side, side}};
    vkCmdBeginRenderPass(cb, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
    const auto& vulkanLayout = static_cast<const VulkanPipelineLayout&>(*layout);
    const auto& vulkanSet = static_cast<const VulkanDescriptorSet&>(*set);
    vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, vulkanPipeline.vk);
    vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, vulkanLayout.vk, 0, 1, &vulkanSet.vk, 0, nullptr);
    // The height is positive, so clip-space y = -1 is the top row; the pixel centres in the
    // comparison are computed the same way. The depth range 0 to 1 leaves the vertices' depth
    // unchanged.
    const VkViewport viewport = {0.0f, 0.0f, float(side), float(side), 0.0f, 1.0f};
    vkCmdSetViewport(cb, 0, 1, &viewport);
    const VkRect2D scissor = {{0, 0}, {side, side}};
    vkCmdSetScissor(cb, 0, 1, &scissor);
    const VkBuffer vertexBuffers[] = {static_cast<const VulkanBuffer&>(*vertexBuffer).vk,
                                      static_cast<const VulkanBuffer&>(*instanceBuffer).vk};
    const VkDeviceSize offsets[] = {0, 0};
    // The array order follows the input slots: vertices in binding 0, tints in binding 1.
    vkCmdBindVertexBuffers(cb, 0, 2, vertexBuffers, offsets);
    // A has to be drawn before B. In the other order the overlap would pass the depth test twice,
    // and blending would add both colours there.
    for (uint32_t draw = 0; draw < 2; draw++) {
        // Mirrors the 32-byte push constant range of the layout; the padding fills it, so the
        // whole range is written for each draw.
        struct {
            float add[4];
            float shift[2];
            float pad[2];
        } push = {};
        for (int c = 0; c < 4; c++) {
            push.add[c] = adds[draw][c] / 255.0f;
        }
        push.shift[0] = draw == 1 ? shiftB : 0.0f;
        // The stage flags come from the layout itself, since Vulkan requires a push to name the
        // stages of the range that it updates.
        vkCmdPushConstants(cb, vulkanLayout.vk, vulkanLayout.pushConstantRanges[0].stageFlags, 0, sizeof(push), &push);
        // The first vertex selects the triangle and the first instance selects the tint: draw 1
        // reads vertices 3 to 5 and row 1 of tints, as per-instance data is fetched starting from
        // the first instance.
        vkCmdDraw(cb, 3, 1, draw * 3, draw);
    }
    vkCmdEndRenderPass(cb);

    // Waits for the blended output to be written before the copy reads it, and changes to the
    // layout that the copy needs.
    commands.imageBarrier(colourImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                          VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_READ_BIT);
    // Late depth writes count too, so both test stages come before the copy.
    commands.imageBarrier(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                          VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                          VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_READ_BIT);
    commands.copyImageToBuffer(colourImage, VK_IMAGE_ASPECT_COLOR_BIT,
                               static_cast<const VulkanBuffer&>(*colourReadback).vk, side, side);
    commands.copyImageToBuffer(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT,
                               static_cast<const VulkanBuffer&>(*depthReadback).vk, side, side);
    // Waiting for the submission is not enough by itself: this barrier makes the copied bytes
    // visible to reads by the host.
    commands.memoryBarrier(VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_HOST_BIT,
                           VK_ACCESS_HOST_READ_BIT);
    // Blocks until the GPU is done; mapping the readback buffers earlier could show bytes that
    // have not been written yet.
    commands.submitAndWait();

    const auto* pixels = static_cast<const uint8_t*>(colourReadback->map(0, nullptr));
    const auto* depths = static_cast<const float*>(depthReadback->map(0, nullptr));
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(depths, nullptr);
    uint32_t coveredA = 0;
    uint32_t coveredOnlyB = 0;
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            // Pixel centres in clip space: with 8 pixels, x = 0 gives -0.875 and x = 7 gives
            // 0.875, in steps of 0.25.
            const double px = (2.0 * x + 1.0) / side - 1.0;
            const double py = (2.0 * y + 1.0) / side - 1.0;
            // -1 marks background; otherwise this is the draw index, which also selects the row of
            // tints and adds.
            int drawn = -1;
            // A is asked first because it wins the overlap. Pixel (4,2) lies in both triangles and
            // counts for A. In all A covers 28 pixels, B alone 13, and 23 stay background.
            if (inside(&vertices[0], 0.0f, px, py)) {
                drawn = 0;
                coveredA++;
            } else if (inside(&vertices[3], shiftB, px, py)) {
                drawn = 1;
                coveredOnlyB++;
            }
            // Depth is constant across a triangle, so its first vertex stands for every pixel:
            // index 0 holds 0.25, index 3 holds 0.75. These and 1.0 are exact in binary, which
            // permits the equality check.
            const float expectedDepth = drawn < 0 ? 1.0f : vertices[drawn * 3].depth;
            EXPECT_EQ(depths[y * side + x], expectedDepth) << "pixel " << x << "," << y;
            for (uint32_t c = 0; c < 4; c++) {
                uint32_t expected = clearColour[c];
                if (drawn >= 0) {
                    // Works in whole 8-bit steps, as the blend does. Pixel (4,2), channel 0,
                    // triangle A: 10 + 26 + 5 * 2 + 1 = 47. Pixel (7,2), channel 1, triangle B: 20
                    // + 52 + 20 * 2 + 0 = 112.
                    expected += patternTexel(x, y, c) + uint32_t(tints[drawn][c] * tintScale) + adds[drawn][c];
                }
                EXPECT_EQ(pixels[(y * side + x) * 4 + c], expected) << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
    // The scene really has pixels of each kind.
    EXPECT_GT(coveredA, 0u);
    EXPECT_GT(coveredOnlyB, 0u);
    // Some background must remain, or the clear values would go unchecked.
    EXPECT_LT(coveredA + coveredOnlyB, side * side);
    colourReadback->unmap(0, nullptr);
    depthReadback->unmap(0, nullptr);
}

// A pipeline without render targets and without a pixel stage draws into a framebuffer
// of a depth texture alone: its pass has no colour attachment and one viewport.
TEST(VulkanGraphicsPipeline, DepthAloneDrawsIntoADepthOnlyFramebuffer) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    const std::span<const uint32_t> vertexCode = vulkan_test_shaders::tinted_triangle_vert();
    std::unique_ptr<RenderShader> vertexShader =
        device.createShader(vertexCode.data(), vertexCode.size_bytes(), "main", RenderShaderFormat::SPIRV);
    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin(false, true);
    // The vertex shader is the one from the coloured scene, so the layout offers the same 32 bytes
    // although no pixel stage is set here.
    layoutBuilder.addPushConstant(0, 0, 0, 32, RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL);
    layoutBuilder.end();
    std::unique_ptr<RenderPipelineLayout> layout = device.createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
    const RenderInputSlot slots[] = {{0, sizeof(Vertex), RenderInputSlotClassification::PER_VERTEX_DATA},
                                     {1, 4, RenderInputSlotClassification::PER_INSTANCE_DATA}};
    // The tint stays declared because that vertex shader takes it as an input, even though no
    // colour is written.
    const RenderInputElement elements[] = {
        {"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0},
        {"POSITION", 1, 1, RenderFormat::R32_FLOAT, 0, 8},
        {"COLOR", 0, 2, RenderFormat::R8G8B8A8_UNORM, 1, 0},
    };
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.vertexShader = vertexShader.get();
    // Accepts equal depth as well; here 0.25 meets a cleared 1.0, so the triangle passes either
    // way.
    desc.depthFunction = RenderComparisonFunction::LESS_EQUAL;
    desc.depthClipEnabled = true;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    // Makes the bias part of the command buffer's state, so it has to be set before the draw.
    desc.dynamicDepthBiasEnabled = true;
    // Three vertices of a strip form a single triangle, the same one that a list would give.
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_STRIP;
    desc.cullMode = RenderCullMode::BACK; // triangle A faces the viewer (clockwise)
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    desc.inputSlots = slots;
    desc.inputSlotsCount = 2;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    std::unique_ptr<RenderPipeline> pipeline = device.createGraphicsPipeline(desc);
    const auto& vulkanPipeline = static_cast<const VulkanGraphicsPipeline&>(*pipeline);
    ASSERT_NE(vulkanPipeline.vk, VK_NULL_HANDLE);

    std::unique_ptr<RenderTexture> depth =
        test::squareTexture(device, RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, side);
    // The colour fields are left alone; depth is the sole attachment, in step with a pipeline that
    // names no render target.
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.depthAttachment = depth.get();
    std::unique_ptr<RenderFramebuffer> framebuffer = device.createFramebuffer(framebufferDesc);
    const auto& vulkanFramebuffer = static_cast<const VulkanFramebuffer&>(*framebuffer);
    ASSERT_NE(vulkanFramebuffer.vk, VK_NULL_HANDLE);
    std::unique_ptr<RenderBuffer> vertexBuffer =
        test::uploadBuffer(device, RenderBufferFlag::VERTEX, vertices.data(), sizeof(vertices));
    // Still bound because the pipeline declares slot 1; its contents cannot influence the depth
    // that is checked.
    std::unique_ptr<RenderBuffer> instanceBuffer =
        test::uploadBuffer(device, RenderBufferFlag::VERTEX, tints.data(), sizeof(tints));
    RenderBufferDesc readbackDesc;
    readbackDesc.size = side * side * 4;
    readbackDesc.heapType = RenderHeapType::READBACK;
    std::unique_ptr<RenderBuffer> depthReadback = device.createBuffer(readbackDesc);

    const VkImage depthImage = static_cast<const VulkanTexture&>(*depth).vk;
    test::OneShotCommands commands(device.vk, device.queueFamilyIndices[0]);
    const VkCommandBuffer cb = commands.buffer();
    commands.imageBarrier(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                          VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    const VkClearDepthStencilValue clearDepth = {1.0f, 0};
    const VkImageSubresourceRange depthRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    vkCmdClearDepthStencilImage(cb, depthImage, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &clearDepth, 1, &depthRange);
    // The barrier orders the clear before the depth test's reads and writes; otherwise the
    // triangle could be tested against undefined values.
    commands.imageBarrier(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_WRITE_BIT,
                          VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                          VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT);
    VkRenderPassBeginInfo passBegin = {};
    passBegin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    passBegin.renderPass = vulkanFramebuffer.renderPass;
    passBegin.framebuffer = vulkanFramebuffer.vk;
    passBegin.renderArea = {{0, 0}, {side, side}};
    vkCmdBeginRenderPass(cb, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
    // No descriptor set is bound afterwards, as the layout was built without one.
    vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, vulkanPipeline.vk);
    const VkViewport viewport = {0.0f, 0.0f, float(side), float(side), 0.0f, 1.0f};
    vkCmdSetViewport(cb, 0, 1, &viewport);
    const VkRect2D scissor = {{0, 0}, {side, side}};
    vkCmdSetScissor(cb, 0, 1, &scissor);
    // Zero bias keeps the written depth at exactly 0.25, which the equality check below relies on.
    vkCmdSetDepthBias(cb, 0.0f, 0.0f, 0.0f);
    // Eight zero floats fill the 32-byte range; the zero shift matches the 0.0f given to inside()
    // below.
    const float push[8] = {};
    // Both stages are named because the layout's range was declared for both, even though the
    // pipeline has no pixel stage.
    vkCmdPushConstants(cb, static_cast<const VulkanPipelineLayout&>(*layout).vk,
                       VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(push), push);
    const VkBuffer vertexBuffers[] = {static_cast<const VulkanBuffer&>(*vertexBuffer).vk,
                                      static_cast<const VulkanBuffer&>(*instanceBuffer).vk};
    const VkDeviceSize offsets[] = {0, 0};
    vkCmdBindVertexBuffers(cb, 0, 2, vertexBuffers, offsets);
    vkCmdDraw(cb, 3, 1, 0, 0);
    vkCmdEndRenderPass(cb);
    // Finishes the depth writes and makes the image readable for the copy into the readback
    // buffer.
    commands.imageBarrier(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                          VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                          VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_READ_BIT);
    commands.copyImageToBuffer(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT,
                               static_cast<const VulkanBuffer&>(*depthReadback).vk, side, side);
    commands.memoryBarrier(VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_HOST_BIT,
                           VK_ACCESS_HOST_READ_BIT);
    commands.submitAndWait();

    const auto* depths = static_cast<const float*>(depthReadback->map(0, nullptr));
    ASSERT_NE(depths, nullptr);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const double px = (2.0 * x + 1.0) / side - 1.0;
            const double py = (2.0 * y + 1.0) / side - 1.0;
            // Covered pixels hold the triangle's constant depth of 0.25, the others the cleared
            // 1.0. A culled triangle would leave 1.0 everywhere and fail at the 28 covered pixels.
            const float expected = inside(&vertices[0], 0.0f, px, py) ? vertices[0].depth : 1.0f;
            EXPECT_EQ(depths[y * side + x], expected) << "pixel " << x << "," << y;
        }
    }
    depthReadback->unmap(0, nullptr);
}

TEST(VulkanGraphicsPipeline, DrawsIntoAFramebufferAsTheCpuReferenceDoes) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    // A fatal assertion inside the helper returns from the helper alone, so code added after this
    // call would still run.
    drawAndCompare(testDevice->device(), false);
}

TEST(VulkanGraphicsPipeline, AGeometryStageBetweenVertexAndPixelStagesDrawsTheSame) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    // Skipped, not failed: the stage is optional in Vulkan, and a pipeline that uses it needs the
    // device feature.
    if (!testDevice->device().capabilities.geometryShader) {
        GTEST_SKIP() << "the device has no geometry shaders";
    }
    // The expected values do not depend on the flag, so a geometry stage that dropped, moved or
    // recoloured a triangle would show up as differing pixels.
    drawAndCompare(testDevice->device(), true);
}

} // namespace
} // namespace vulkan_graphics_pipeline_test
} // namespace pravik
