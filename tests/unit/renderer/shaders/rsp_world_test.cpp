// The world-space vertex pass (rspWorld) on lavapipe: positions at the current frame
// weight, normals through the inverse-transpose world matrix (a zero normal stays
// (0, 0, 0, 1)) and the velocity from the previous frame's position, against a CPU
// reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "compute_fixture.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/rsp_compute_blocks.h"
#include "rsp_vertex_math.h"

namespace rsp_world_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;
using namespace Vexo::rsp_math;

// An absolute allowance, whatever the size of the value.
constexpr float tolerance = 1e-5f;

TEST(RSPWorld, WorldPositionsNormalsAndVelocitiesMatchTheReference) {
    RenderDevice* device = testDevice();
    ASSERT_NE(device, nullptr);
    const ShaderLibrary& library = sharedShaderLibrary();

    const std::vector<float> pos = {1, 2, 3, -4, 0.5f, 2, 0, 0, 0, 7, -1, 3};
    // Vertex 1 stands still, so its output velocity comes from the change of its world matrix
    // alone.
    const std::vector<float> vel = {0.5f, 0, -1, 0, 0, 0, 1, 1, 1, -2, 0.25f, 0};
    // Vertex 2 has a zero normal; its fourth value is not part of it.
    const std::vector<int8_t> norm = {5, 5, 5, 0, 127, -20, 5, 0, 0, 0, 0, 77, -64, 64, 32, 0};
    // World of each vertex: vertices 1 and 2 use the turned one, vertex 3 the scaled one.
    const std::vector<uint16_t> indices = {0, 1, 1, 0};
    // World 0: scale 2 and a move; world 1: a turn about y and a move. The inverse
    // transposes are those of the 3 x 3 parts; previous worlds are moved a little.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    const std::vector<Mat4> worlds = {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1},
                                      {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, -1, 0, 5, 1}};
    // Scale 2 inverts to 0.5, and a rotation is its own inverse transpose. The moves are left out
    // because they must not affect normals.
    const std::vector<Mat4> inverseTransposes = {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1},
                                                 {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}};
    std::vector<Mat4> previous = worlds;
    // Elements 12 and 14 are the x and z moves. World 0 thus adds 0.5 to the x velocity of its
    // vertices and world 1 adds -1 to z, so vertex 1 ends with exactly that: (0, 0, -1, 0).
    previous[0][12] -= 0.5f;
    previous[1][14] += 1.0f;
    const float prevWeight = 0.25f;
    const float curWeight = 0.75f;

    // These own what the descriptors point at and must live until the dispatch has run.
    std::vector<std::unique_ptr<RenderBuffer>> buffers;
    std::vector<std::unique_ptr<RenderBufferFormattedView>> views;
    // The set's descriptors follow its bindings, 1 to 10.
    RSPWorldDescriptorSet layout(device);
    RenderDescriptorSet* set = layout.descriptorSet.get();
    // Each setBuffer call takes the next descriptor, so the inputs and then the outputs have to be
    // bound in exactly this order: four formatted buffers, three matrix lists, three outputs.
    uint32_t index = 0;
    auto formatted = [&](const void* data, size_t bytes, RenderFormat format) {
        buffers.push_back(uploadBuffer(*device, RenderBufferFlag::FORMATTED, data, bytes));
        views.push_back(buffers.back()->createBufferFormattedView(format));
        set->setBuffer(index++, buffers.back().get(), 0, nullptr, views.back().get());
    };
    const RenderBufferStructuredView view64{64, 0};
    const RenderBufferStructuredView view16{16, 0};
    auto matrices = [&](const std::vector<Mat4>& values) {
        buffers.push_back(uploadVector(*device, RenderBufferFlag::STORAGE, values));
        set->setBuffer(index++, buffers.back().get(), 0, &view64, nullptr);
    };
    formatted(pos.data(), pos.size() * 4, RenderFormat::R32_FLOAT);
    formatted(vel.data(), vel.size() * 4, RenderFormat::R32_FLOAT);
    // Four signed bytes a vertex, bound as raw integers and not scaled to -1..1; the reference
    // normalizes them later, so the scale cancels.
    formatted(norm.data(), norm.size(), RenderFormat::R8_SINT);
    formatted(indices.data(), indices.size() * 2, RenderFormat::R16_UINT);
    matrices(worlds);
    matrices(inverseTransposes);
    matrices(previous);
    const uint32_t n = 4;
    std::vector<std::unique_ptr<RenderBuffer>> outputs;
    // Position, normal and velocity in turn, each 4 floats a vertex and filled with -7 to reveal
    // untouched entries.
    for (int o = 0; o < 3; o++) {
        outputs.push_back(readbackVector(*device, std::vector<float>(4 * n, -7.0f)));
        set->setBuffer(index++, outputs.back().get(), 0, &view16, nullptr);
    }

    // Vertex 0 lies before vertexStart and is left alone.
    const RSPWorldCB cb{1, n - 1, prevWeight, curWeight};
    Commands commands(*device);
    commands.run([&](RenderCommandList& list) {
        const RenderBufferBarrier writable[] = {{outputs[0].get(), RenderBufferAccess::WRITE},
                                                {outputs[1].get(), RenderBufferAccess::WRITE},
                                                {outputs[2].get(), RenderBufferAccess::WRITE}};
        list.barriers(RenderBarrierStage::COMPUTE, writable, 3, nullptr, 0);
        list.setPipeline(library.rspWorld.pipeline.get());
        list.setComputePipelineLayout(library.rspWorld.pipelineLayout.get());
        list.setComputePushConstants(0, &cb, 0, sizeof(cb));
        list.setComputeDescriptorSet(set, 0);
        list.dispatch(1, 1, 1);
        const RenderBufferBarrier readable[] = {{outputs[0].get(), RenderBufferAccess::READ},
                                                {outputs[1].get(), RenderBufferAccess::READ},
                                                {outputs[2].get(), RenderBufferAccess::READ}};
        list.barriers(RenderBarrierStage::COPY, readable, 3, nullptr, 0);
    });
    const std::vector<float> dstPos = readBack<float>(*outputs[0], 4 * n);
    const std::vector<float> dstNorm = readBack<float>(*outputs[1], 4 * n);
    const std::vector<float> dstVel = readBack<float>(*outputs[2], 4 * n);

    // The first four floats belong to vertex 0, so a pass that ignored vertexStart would overwrite
    // them.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(dstPos[i], -7.0f);
        EXPECT_EQ(dstNorm[i], -7.0f);
    }
    for (uint32_t v = 1; v < n; v++) {
        const uint16_t m = indices[v];
        // Position at a given frame weight. Vertex 3 has x 7 and velocity -2, which gives 7.5 at
        // weight 0.75 and 8.5 at 0.25.
        auto at = [&](float weight) {
            return Vec4{pos[3 * v] - vel[3 * v] * (1 - weight), pos[3 * v + 1] - vel[3 * v + 1] * (1 - weight),
                        pos[3 * v + 2] - vel[3 * v + 2] * (1 - weight), 1.0f};
        };
        const Vec4 world = rowTimes(at(curWeight), worlds[m]);
        // The earlier point takes both the previous weight and the previous matrix. For vertex 3,
        // x goes from 8.5 x 2 + 0.5 = 17.5 to 7.5 x 2 + 1 = 16, a velocity of -1.5.
        const Vec4 before = rowTimes(at(prevWeight), previous[m]);
        const Vec3 nv{float(norm[4 * v]), float(norm[4 * v + 1]), float(norm[4 * v + 2])};
        Vec4 normal{0, 0, 0, 1};
        if (nv != Vec3{0, 0, 0}) {
            // The fourth component 0 keeps any move out. Vertex 3's (-64, 64, 32) is halved to
            // (-32, 32, 16), of length 48, and ends as (-2/3, 2/3, 1/3).
            const Vec4 turned = rowTimes({nv[0], nv[1], nv[2], 0}, inverseTransposes[m]);
            const Vec3 unit = normalizedIfLong({turned[0], turned[1], turned[2]});
            normal = {unit[0], unit[1], unit[2], 1};
        }
        // The fourth component is compared too: 1 for position and normal, and 1 - 1 = 0 for
        // velocity.
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(dstPos[4 * v + i], world[i], tolerance) << "vertex " << v << " position " << i;
            EXPECT_NEAR(dstNorm[4 * v + i], normal[i], tolerance) << "vertex " << v << " normal " << i;
            EXPECT_NEAR(dstVel[4 * v + i], world[i] - before[i], tolerance) << "vertex " << v << " velocity " << i;
        }
    }
    // The zero normal of vertex 2, exactly.
    EXPECT_EQ((std::vector<float>(dstNorm.begin() + 8, dstNorm.begin() + 12)), (std::vector<float>{0, 0, 0, 1}));
}

} // namespace
} // namespace rsp_world_test
