// The vertex depth test (rspVertexTestZ, and rspVertexTestZMS on a 4-sample depth
// texture) on lavapipe: the background depth under the vertex, at its screen position
// times the resolution scale, collapses the draw's indices onto the vertex when it is
// in front of or level with the vertex, and copies them otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute_fixture.h"
#include "shaders/descriptor_sets.h"
#include "shaders/rsp_compute_blocks.h"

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
        // Vertex 2 is tested; the draw's six indices start at 3 in the source and are
        // written from 1 on, between untouched entries.
        std::vector<float> screen(4 * 4, 0.0f);
        screen[8] = c.x;
        screen[9] = c.y;
        screen[10] = c.z;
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
        const RSPVertexTestZCB cb{{2.0f, 2.0f}, 2, 3, 1, 6};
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
        const std::vector<uint32_t> expected =
            c.collapses ? std::vector<uint32_t>{sentinel, 2, 2, 2, 2, 2, 2, sentinel, sentinel}
                        : std::vector<uint32_t>{sentinel, 10, 11, 12, 13, 14, 15, sentinel, sentinel};
        EXPECT_EQ(readBack<uint32_t>(*dstBuffer, 9), expected);
    }
}

TEST(RSPVertexTestZ, CollapsesOrCopiesTheDrawsIndicesBySingleSampleDepth) {
    runCases(false);
}

TEST(RSPVertexTestZ, CollapsesOrCopiesTheDrawsIndicesByFourSampleDepth) {
    runCases(true);
}

} // namespace
} // namespace rsp_vertex_test_z_test
