// The vertex depth test (rspVertexTestZ, and rspVertexTestZMS on a 4-sample depth
// texture) on lavapipe: the background depth under the vertex, at its screen position
// times the resolution scale, collapses the draw's indices onto the vertex when it is
// in front of or level with the vertex, and copies them otherwise. The multisampled
// test reads sample 0 of samples that each hold their own depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute_fixture.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/rsp_compute_blocks.h"
#include "renderer_test_shaders.h"
#include "support/shader_gpu.h"

namespace rsp_vertex_test_z_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;

constexpr uint32_t side = 8;
constexpr uint32_t sentinel = 0xEEEEEEEE;

struct Case {
    const char* what;
    float x, y, z; // screen position of the tested vertex
    bool collapses;
};

// The depth texture holds 0.5, with 0.2 in its left half (x < 4). The resolution
// scale is 2: screen (1.9, 3) reads texel (3, 6).
const Case cases[] = {
    {"behind the background", 3.0f, 1.0f, 0.6f, true},
    {"in front of the background", 3.0f, 1.0f, 0.4f, false},
    {"level with the background", 3.0f, 1.0f, 0.5f, true},
    {"behind the nearer left half", 1.9f, 3.0f, 0.3f, true},
    {"in front of the nearer left half", 1.9f, 3.0f, 0.1f, false},
    {"outside the texture reads depth 0", -1.0f, 1.0f, 0.0f, true},
    {"outside the texture, vertex nearer than 0", 9.0f, 1.0f, -0.1f, false},
};

// Tests vertex 2 at screen (x, y, z) against the depth set: the draw's six indices
// start at 3 in the source and are written from 1 on, between untouched entries.
// True when they collapsed onto the vertex; fails the test when they are neither
// collapsed nor copied.
bool collapses(RenderDevice* device, Commands& commands, const ShaderRecord& record,
               FramebufferDescriptorSet& depthSet, float scale, float x, float y, float z) {
    std::vector<float> screen(4 * 4, 0.0f);
    screen[8] = x;
    screen[9] = y;
    screen[10] = z;
    const std::vector<uint32_t> srcIndices = {90, 91, 92, 10, 11, 12, 13, 14, 15, 93};
    std::unique_ptr<RenderBuffer> screenBuffer = uploadVector(*device, RenderBufferFlag::STORAGE, screen);
    std::unique_ptr<RenderBuffer> srcBuffer = uploadVector(*device, RenderBufferFlag::STORAGE, srcIndices);
    std::unique_ptr<RenderBuffer> dstBuffer = readbackVector(*device, std::vector<uint32_t>(9, sentinel));
    RSPVertexTestZDescriptorSet set(device);
    const RenderBufferStructuredView view16{16, 0};
    const RenderBufferStructuredView view4{4, 0};
    set.descriptorSet->setBuffer(set.screenPos, screenBuffer.get(), 0, &view16, nullptr);
    set.descriptorSet->setBuffer(set.srcFaceIndices, srcBuffer.get(), 0, &view4, nullptr);
    set.descriptorSet->setBuffer(set.dstFaceIndices, dstBuffer.get(), 0, &view4, nullptr);
    const RSPVertexTestZCB cb{{scale, scale}, 2, 3, 1, 6};
    commands.run([&](RenderCommandList& list) {
        const RenderBufferBarrier writable{dstBuffer.get(), RenderBufferAccess::WRITE};
        list.barriers(RenderBarrierStage::COMPUTE, &writable, 1, nullptr, 0);
        list.setPipeline(record.pipeline.get());
        list.setComputePipelineLayout(record.pipelineLayout.get());
        list.setComputePushConstants(0, &cb, 0, sizeof(cb));
        list.setComputeDescriptorSet(set.descriptorSet.get(), 0);
        list.setComputeDescriptorSet(depthSet.descriptorSet.get(), 1);
        list.dispatch(1, 1, 1);
        const RenderBufferBarrier readable{dstBuffer.get(), RenderBufferAccess::READ};
        list.barriers(RenderBarrierStage::COPY, &readable, 1, nullptr, 0);
    });
    const std::vector<uint32_t> collapsed = {sentinel, 2, 2, 2, 2, 2, 2, sentinel, sentinel};
    const std::vector<uint32_t> copied = {sentinel, 10, 11, 12, 13, 14, 15, sentinel, sentinel};
    const std::vector<uint32_t> written = readBack<uint32_t>(*dstBuffer, 9);
    EXPECT_TRUE(written == collapsed || written == copied) << "indices neither collapsed nor copied";
    return written == collapsed;
}

void runCases(bool multisampled) {
    RenderDevice* device = testDevice();
    ASSERT_NE(device, nullptr);
    const ShaderLibrary& library = sharedShaderLibrary();
    const ShaderRecord& record = multisampled ? library.rspVertexTestZMS : library.rspVertexTestZ;

    const uint32_t samples = multisampled ? 4 : 1;
    std::unique_ptr<RenderTexture> depth = texture(*device, RenderTextureDimension::TEXTURE_2D, side, side,
                                                   RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, samples);
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.depthAttachment = depth.get();
    std::unique_ptr<RenderFramebuffer> framebuffer = device->createFramebuffer(framebufferDesc);
    FramebufferDescriptorSet depthSet(device);
    depthSet.descriptorSet->setTexture(depthSet.gBackgroundDepth, depth.get(), RenderTextureLayout::SHADER_READ,
                                       nullptr);
    Commands commands(*device);
    commands.run([&](RenderCommandList& list) {
        const RenderTextureBarrier toWrite{depth.get(), RenderTextureLayout::DEPTH_WRITE};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
        list.setFramebuffer(framebuffer.get());
        list.clearDepth(true, false, 0.5f, 0, nullptr, 0);
        const RenderRect leftHalf{0, 0, int32_t(side / 2), int32_t(side)};
        list.clearDepth(true, false, 0.2f, 0, &leftHalf, 1);
        list.setFramebuffer(nullptr);
        const RenderTextureBarrier toRead{depth.get(), RenderTextureLayout::SHADER_READ};
        list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toRead, 1);
    });

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (multisampled ? " (4 samples)" : ""));
        EXPECT_EQ(collapses(device, commands, record, depthSet, 2.0f, c.x, c.y, c.z), c.collapses);
    }
}

TEST(RSPVertexTestZ, CollapsesOrCopiesTheDrawsIndicesBySingleSampleDepth) {
    runCases(false);
}

TEST(RSPVertexTestZ, CollapsesOrCopiesTheDrawsIndicesByFourSampleDepth) {
    runCases(true);
}

// Every sample of the 4-sample depth texture gets its own depth, (pixel x 4 + rank + 1)
// / 512 with rank = (sample + x + 2y) mod 4. At texel (1, 0) sample 0 holds 6/512 and
// the others 7/512, 8/512 and 5/512: a vertex at 6/512 collapses only by sample 0 or 3,
// one at 5.5/512 is copied only by sample 0, 1 or 2.
TEST(RSPVertexTestZ, TheMultisampledTestReadsSampleZero) {
    RenderDevice* device = testDevice();
    ASSERT_NE(device, nullptr);
    const ShaderLibrary& library = sharedShaderLibrary();
    constexpr uint32_t samples = 4;
    std::unique_ptr<RenderTexture> depth = texture(*device, RenderTextureDimension::TEXTURE_2D, side, side,
                                                   RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, samples);
    std::unique_ptr<RenderTexture> color =
        texture(*device, RenderTextureDimension::TEXTURE_2D, side, side, RenderFormat::R8G8B8A8_UNORM,
                RenderTextureFlag::RENDER_TARGET, samples);
    std::unique_ptr<RenderFramebuffer> framebuffer = shader_gpu::makeFramebuffer(*device, color.get(), depth.get());
    const shader_gpu::Pipeline fill = shader_gpu::graphicsPipeline(
        *device, renderer_test_shaders::fill_screen_vert(), renderer_test_shaders::per_sample_depth_frag(), {}, 8,
        {RenderFormat::R8G8B8A8_UNORM, RenderFormat::D32_FLOAT, samples});
    FramebufferDescriptorSet depthSet(device);
    depthSet.descriptorSet->setTexture(depthSet.gBackgroundDepth, depth.get(), RenderTextureLayout::SHADER_READ,
                                       nullptr);
    Commands commands(*device);
    commands.run([&](RenderCommandList& list) {
        const RenderTextureBarrier toTargets[] = {{color.get(), RenderTextureLayout::COLOR_WRITE},
                                                  {depth.get(), RenderTextureLayout::DEPTH_WRITE}};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toTargets, 2);
        list.setPipeline(fill.pipeline.get());
        list.setGraphicsPipelineLayout(fill.layout.get());
        const uint32_t fillConstants[] = {side, samples};
        list.setGraphicsPushConstants(0, fillConstants, 0, sizeof(fillConstants));
        shader_gpu::drawFullScreen(list, *framebuffer, side, side);
        list.setFramebuffer(nullptr);
        const RenderTextureBarrier toRead{depth.get(), RenderTextureLayout::SHADER_READ};
        list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toRead, 1);
    });
    EXPECT_TRUE(collapses(device, commands, library.rspVertexTestZMS, depthSet, 1.0f, 1.5f, 0.5f, 6.0f / 512));
    EXPECT_FALSE(collapses(device, commands, library.rspVertexTestZMS, depthSet, 1.0f, 1.5f, 0.5f, 5.5f / 512));
}

} // namespace
} // namespace rsp_vertex_test_z_test
