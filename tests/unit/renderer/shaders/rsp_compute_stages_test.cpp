// The RSP compute stages on lavapipe with real parts: a workload's vertices recorded in
// its lists, uploaded through buffer uploaders, bound by RSPProcess and run with the
// shader library's pipelines; the outputs are read back. The frame has no fog, light or
// look-at records, whose bindings then stay empty without a validation message. A
// second update takes only the vertices added since.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compute_fixture.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/frame_interpolators.h"
#include "renderer/workloads/rsp_compute_stages.h"
#include "renderer/workloads/workload.h"

namespace rsp_compute_stages_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;

// Appends vertices from up to but not including to. Each per-vertex list gets one entry per
// vertex, so they stay the same length, and from has to be the current vertex count for the values
// to match the index that expectVertex derives them from.
void addVertices(Workload& workload, uint32_t from, uint32_t to) {
    VertexLists& v = workload.vertexLists;
    for (uint32_t i = from; i < to; i++) {
        v.positions.push_back({float(i), float(2 * i), 0.5f});
        // With no velocity a vertex stays in place whatever the frame weights are, so the expected
        // positions follow from the index alone.
        v.velocities.push_back({});
        v.textureCoordinates.push_back({float(i), -float(i)});
        v.textureCoordinateVelocities.push_back({});
        v.colors.push_back({uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 200});
        v.viewProjIndices.push_back(0);
        v.worldIndices.push_back(0);
        v.fogIndices.push_back(0);
        v.lightIndices.push_back(0);
        v.lightCounts.push_back(0);
        v.lookAtIndices.push_back(0);
    }
}

// A row vector times a row-major matrix, the translation in its last row.
float4 timesMatrix(const float4& v, const float4x4& m) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int c = 0; c < 4; c++) {
        // The fourth input element scales the last row: 1 adds the translation, as for a position,
        // and 0 leaves it out, as for a normal.
        for (int r = 0; r < 4; r++) {
            out[c] += in[r] * m[r][c];
        }
    }
    return {out[0], out[1], out[2], out[3]};
}

// Holds the workload, its GPU data and the uploaders across calls, so a test can add vertices and
// run the same stage again. Draw data and transforms go through an uploader each.
class RSPComputeStages : public ::testing::Test {
protected:
    void SetUp() override {
        device = testDevice();
        // A fatal failure here keeps the test body from running, so the tests can use the device
        // without checking it again.
        ASSERT_NE(device, nullptr);
        worker = std::make_unique<RenderWorker>(device, "RSP stages", pravik::RenderCommandListType::DIRECT);
        drawUploader = std::make_unique<BufferUploader>(device);
        transformUploader = std::make_unique<BufferUploader>(device);
        workload.reset();
    }

    // The interpreter's end of frame, then the workload thread's copies, passes and a
    // read-back of the three outputs.
    void uploadAndRun(RSPProcess& stage, const ShaderLibrary& library) {
        const DrawLists lists = drawListsOf(workload);
        data.updateDrawRanges(lists);
        data.uploadDrawData(device, *drawUploader, lists);
        data.ensureOutputBuffers(device, lists[6].count, workload.indexCount);
        transformUploader->submit(device, data.transformUploads(lists));
        stage.update({worker.get(), &lists, &data, 0.0f, 1.0f});
        data.markDrawDataUploaded();
        // Both uploads have to be finished before their copies are recorded below.
        drawUploader->wait();
        transformUploader->wait();

        const uint64_t vertices = lists[6].count;
        readbacks.clear();
        // The copy loop further down indexes readbacks and outputBuffers with the same 0 to 2, so
        // these three slots must have those numbers in this order.
        for (uint32_t slot : {OutputSlot::screenPositions, OutputSlot::textureCoordinates, OutputSlot::colors}) {
            const uint64_t bytes = vertices * (slot == OutputSlot::textureCoordinates ? 8 : 16);
            readbacks.push_back(device->createBuffer({bytes, RenderHeapType::READBACK, RenderBufferFlag::NONE, false}));
        }
        {
            // The inner block ends this scope before the read-back buffers are read; the results
            // are there only once the recorded work has run.
            RenderWorkerScope scope(worker.get());
            RenderCommandList* list = worker->commandList.get();
            for (BufferUploader* uploader : {drawUploader.get(), transformUploader.get()}) {
                // The copies stand between their barriers and ahead of the passes, because the
                // shaders read the buffers that these copies fill.
                uploader->recordBarriersBeforeCopy(list);
                uploader->recordCopies(list);
                uploader->recordBarriersAfterCopy(list);
            }
            stage.recordPasses(worker.get(), library, data);
            for (uint32_t slot = 0; slot < 3; slot++) {
                // The passes have just written this buffer, so it has to be made readable for the
                // copy stage first.
                const RenderBufferBarrier toCopy{data.outputBuffers[slot].buffer.get(), RenderBufferAccess::READ};
                list->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
                const uint64_t bytes = vertices * (slot == OutputSlot::textureCoordinates ? 8 : 16);
                list->copyBufferRegion({readbacks[slot].get(), 0}, {data.outputBuffers[slot].buffer.get(), 0}, bytes);
            }
        }
        positions = readBack<float>(*readbacks[0], vertices * 4);
        texcoords = readBack<float>(*readbacks[1], vertices * 2);
        colors = readBack<float>(*readbacks[2], vertices * 4);
    }

    // Identity transforms and the unit viewport: screen = (x, -y, z), w = 1.
    void expectVertex(uint32_t i, float x, float y, float z) {
        EXPECT_EQ(positions[4 * i], x) << "vertex " << i;
        EXPECT_EQ(positions[4 * i + 1], y) << "vertex " << i;
        EXPECT_EQ(positions[4 * i + 2], z) << "vertex " << i;
        EXPECT_EQ(positions[4 * i + 3], 1.0f) << "vertex " << i;
        EXPECT_EQ(texcoords[2 * i], float(i)) << "vertex " << i;
        EXPECT_EQ(texcoords[2 * i + 1], -float(i)) << "vertex " << i;
        EXPECT_NEAR(colors[4 * i], uint8_t(i) / 255.0f, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(colors[4 * i + 2], uint8_t(3 * i) / 255.0f, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(colors[4 * i + 3], 200 / 255.0f, 1e-6f) << "vertex " << i;
    }

    // Not owned by the fixture; testDevice hands out a plain pointer.
    RenderDevice* device = nullptr;
    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<BufferUploader> drawUploader;
    std::unique_ptr<BufferUploader> transformUploader;
    Workload workload;
    DrawData data;
    std::vector<std::unique_ptr<RenderBuffer>> readbacks;
    // Flat floats of the last run: four per vertex for positions and colours, two for texture
    // coordinates.
    std::vector<float> positions, texcoords, colors;
};

TEST_F(RSPComputeStages, TransformsEveryVertexAppliesModificationsThenOnlyNewVertices) {
    const ShaderLibrary& library = sharedShaderLibrary();
    RSPProcess stage(device);

    // 65 vertices take two groups; vertex 3 gets x, y and vertex 5 z written directly.
    addVertices(workload, 0, 65);
    // The first word is twice the vertex plus 0 for x and y or 1 for z. In 0xFFFC0008 the high
    // half is -4 quarter pixels, so x is -1, and the low half is 8, so y is 2. In the next record
    // 0x00018000 / 65536 gives a z of 1.5.
    workload.vertexLists.screenOverrides.push_back({3 * 2 + 0, 0xFFFC0008});
    workload.vertexLists.screenOverrides.push_back({5 * 2 + 1, 0x00018000});
    uploadAndRun(stage, library);
    EXPECT_EQ(stage.processConstants.vertexStart, 0u);
    EXPECT_EQ(stage.processConstants.vertexCount, 65u);
    EXPECT_EQ(stage.modifyConstants.modifyCount, 2u);
    EXPECT_EQ(data.outputBuffers[OutputSlot::screenPositions].usedBytes, 65u * 16);
    EXPECT_EQ(data.outputBuffers[OutputSlot::textureCoordinates].usedBytes, 65u * 8);
    EXPECT_EQ(data.outputBuffers[OutputSlot::colors].usedBytes, 65u * 16);
    for (uint32_t i = 0; i < 65; i++) {
        if (i != 3 && i != 5) {
            expectVertex(i, float(i), -2.0f * float(i), 0.5f);
        }
    }
    // Each override leaves the other components as transformed: vertex 3 keeps its z of 0.5,
    // vertex 5 its x and y of 5 and -10.
    expectVertex(3, -1.0f, 2.0f, 0.5f);
    expectVertex(5, 5.0f, -10.0f, 1.5f);

    // Ten more vertices: the outputs are big enough, so only those ten are processed.
    addVertices(workload, 65, 75);
    uploadAndRun(stage, library);
    EXPECT_EQ(stage.processConstants.vertexStart, 65u);
    EXPECT_EQ(stage.processConstants.vertexCount, 10u);
    EXPECT_EQ(data.outputBuffers[OutputSlot::screenPositions].usedBytes, 75u * 16);
    for (uint32_t i = 65; i < 75; i++) {
        expectVertex(i, float(i), -2.0f * float(i), 0.5f);
    }
    // The last vertex of the first run must still hold its result, which shows that the ten new
    // ones were written behind it.
    expectVertex(64, 64.0f, -128.0f, 0.5f);
}

TEST(RSPWorldStage, OwnsItsDescriptorSet) {
    RenderDevice* device = testDevice();
    ASSERT_NE(device, nullptr);
    RSPWorld world(device);
    ASSERT_NE(world.worldSet, nullptr);
    EXPECT_NE(world.worldSet->descriptorSet, nullptr);
    // Such members are the descriptor indices given to setBuffer, so a change in the set's
    // numbering shows up here.
    EXPECT_EQ(world.worldSet->dstVel, 9u);
}

// The world-space pass through its stage: 65 vertices over two world transforms (two
// groups of 64), with velocities and one zero normal, bound by update and recorded by
// recordPass, against the pass's formula computed here.
TEST_F(RSPComputeStages, TheWorldPassMovesVerticesToTheDisplayFramesInstant) {
    const ShaderLibrary& library = sharedShaderLibrary();
    RSPWorld stage(device);
    addVertices(workload, 0, 65);
    VertexLists& v = workload.vertexLists;
    for (uint32_t i = 0; i < 65; i++) {
        // The pattern repeats every six vertices, so neighbours differ and a result written to the
        // wrong vertex is noticed.
        v.velocities[i] = {0.25f * float(i % 3), -0.5f, float(i % 2)};
        // The colour bytes serve as a signed normal here: -20 is stored as 236 and read back
        // through int8_t. Every fifth vertex has zero x and z but still y = -20, so it can be
        // normalised.
        v.colors[i] = {uint8_t(int8_t(i % 5 == 0 ? 0 : 100)), uint8_t(int8_t(-20)), uint8_t(int8_t(i % 5 == 0 ? 0 : 7)),
                       0};
        // Vertices 40 to 64 use the second transform, so the change falls inside the first group
        // and the second group holds vertex 64 alone.
        v.worldIndices[i] = uint16_t(i < 40 ? 0 : 1);
    }
    v.colors[10] = {0, 0, 0, 99}; // a zero normal; the fourth value is not part of it
    v.worldTransforms.push_back(float4x4::identity());
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    // The first scales by 2 and moves by (1, 2, 3); the second turns by 0.4 radians about z and
    // moves by (-4, 0, 5).
    const std::vector<float4x4> worlds = {
        {{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}}},
        {{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {-4, 0, 5, 1}}}},
    };
    std::vector<float4x4> previous = worlds;
    // Only the translations differ. As both weights are 0.5, the velocity offset cancels out of
    // the motion, leaving (1, 0, 0) for vertices of the first world and (0, 0, -2) for those of
    // the second.
    previous[0][3][0] -= 1.0f;
    previous[1][3][2] += 2.0f;
    std::vector<float4x4> inverses;
    for (const float4x4& world : worlds) {
        // Normals go through the inverse transpose instead of the world matrix, which keeps them
        // perpendicular to the surface under uneven scaling.
        inverses.push_back(inverseTranspose(world));
    }
    const float prevWeight = 0.5f, curWeight = 0.5f; // one display frame's start and end alike

    const DrawLists lists = drawListsOf(workload);
    data.updateDrawRanges(lists);
    data.uploadDrawData(device, *drawUploader, lists);
    data.ensureOutputBuffers(device, lists[6].count, workload.indexCount);
    // The current, previous and inverse matrices are uploaded by hand, two of 64 bytes each, so
    // the pass reads exactly the values that the reference below uses.
    transformUploader->submit(device, {{worlds.data(), 0, 2, 64, 4, {}, &data.drawBuffers[17]},
                                       {previous.data(), 0, 2, 64, 4, {}, &data.previousWorldBuffers},
                                       {inverses.data(), 0, 2, 64, 4, {}, &data.inverseWorldBuffers}});
    // Comes before update, which then starts at vertex 0 and sets the used size to 65 * 16 = 1040
    // bytes.
    data.clearWorldOutputUse();
    stage.update({worker.get(), &lists, &data, curWeight, prevWeight});
    EXPECT_EQ(stage.worldConstants.vertexStart, 0u);
    EXPECT_EQ(stage.worldConstants.vertexCount, 65u);
    EXPECT_EQ(data.outputBuffers[OutputSlot::worldVelocities].usedBytes, 65u * 16);
    drawUploader->wait();
    transformUploader->wait();

    // Declared outside the scope below, because the copies write into these buffers and they are
    // read after it ends.
    std::vector<std::unique_ptr<RenderBuffer>> outputs;
    {
        RenderWorkerScope scope(worker.get());
        RenderCommandList* list = worker->commandList.get();
        for (BufferUploader* uploader : {drawUploader.get(), transformUploader.get()}) {
            uploader->recordBarriersBeforeCopy(list);
            uploader->recordCopies(list);
            uploader->recordBarriersAfterCopy(list);
        }
        stage.recordPass(worker.get(), library, data);
        // Relies on the three world outputs having consecutive slots, in the order positions,
        // normals, velocities; outputs is indexed in that order afterwards.
        for (uint32_t slot = OutputSlot::worldPositions; slot <= OutputSlot::worldVelocities; slot++) {
            outputs.push_back(device->createBuffer({65 * 16, RenderHeapType::READBACK, RenderBufferFlag::NONE, false}));
            const RenderBufferBarrier toCopy{data.outputBuffers[slot].buffer.get(), RenderBufferAccess::READ};
            list->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
            list->copyBufferRegion({outputs.back().get(), 0}, {data.outputBuffers[slot].buffer.get(), 0}, 65 * 16);
        }
    }
    const std::vector<float> positions = readBack<float>(*outputs[0], 65 * 4);
    const std::vector<float> normals = readBack<float>(*outputs[1], 65 * 4);
    const std::vector<float> motion = readBack<float>(*outputs[2], 65 * 4);

    for (uint32_t i = 0; i < 65; i++) {
        SCOPED_TRACE(i);
        const uint32_t j = v.worldIndices[i];
        const float3& p = v.positions[i];
        const float3& q = v.velocities[i];
        // The vertex is moved back along its velocity by the part of the frame still to come, then
        // transformed. Vertex 1 is at (1, 2, 0.5) with velocity (0.25, -0.5, 1): half a step back
        // is (0.875, 2.25, 0), and the first world makes that (2.75, 6.5, 3).
        const float4 now = timesMatrix(
            {p.x - q.x * (1 - curWeight), p.y - q.y * (1 - curWeight), p.z - q.z * (1 - curWeight), 1.0f}, worlds[j]);
        const float4 before = timesMatrix(
            {p.x - q.x * (1 - prevWeight), p.y - q.y * (1 - prevWeight), p.z - q.z * (1 - prevWeight), 1.0f},
            previous[j]);
        const float m[3] = {float(int8_t(v.colors[i][0])), float(int8_t(v.colors[i][1])), float(int8_t(v.colors[i][2]))};
        // The value expected for a zero normal, which has no length to divide by.
        float4 normal{0, 0, 0, 1};
        if (m[0] != 0 || m[1] != 0 || m[2] != 0) {
            // The w of 0 keeps translation out of x, y and z; the w that results is not used, and
            // 1 is stored in its place.
            const float4 n = timesMatrix({m[0], m[1], m[2], 0}, inverses[j]);
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            normal = {n.x / length, n.y / length, n.z / length, 1};
        }
        // The third row is the motion, this frame's position minus the previous one; its w is 1 -
        // 1 = 0.
        const float expected[3][4] = {{now.x, now.y, now.z, now.w},
                                      {normal.x, normal.y, normal.z, normal.w},
                                      {now.x - before.x, now.y - before.y, now.z - before.z, now.w - before.w}};
        const std::vector<float>* actual[3] = {&positions, &normals, &motion};
        for (int k = 0; k < 3; k++) {
            for (int e = 0; e < 4; e++) {
                EXPECT_NEAR((*actual[k])[4 * i + e], expected[k][e], 1e-4f) << "output " << k << " element " << e;
            }
        }
    }
    // Vertex 10 is the zero normal: it must come out as zeros with w = 1, not as the NaN of a
    // division by zero.
    EXPECT_EQ(normals[4 * 10 + 3], 1.0f);
    EXPECT_EQ(normals[4 * 10], 0.0f);

    // Nothing new: the next update leaves no vertices for a pass.
    stage.update({worker.get(), &lists, &data, 1.0f, 0.0f});
    EXPECT_EQ(stage.worldConstants.vertexCount, 0u);
}

} // namespace
} // namespace rsp_compute_stages_test
