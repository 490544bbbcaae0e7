// The vertex-modification pass (rspModify) on lavapipe: signed quarter-pixel x and y
// from the two halves of the value, z from the value / 65536, only the first
// modifyCount records applied, and a batch over two groups against a CPU reference.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "compute_fixture.h"
#include "renderer_spirv.h"
#include "shaders/rsp_compute_blocks.h"

namespace rsp_modify_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;

class RSPModify : public ::testing::Test {
protected:
    void SetUp() override {
        device = testDevice();
        ASSERT_NE(device, nullptr);
        setBuilder.begin();
        srcIndex = setBuilder.addFormattedBuffer(1);
        screenIndex = setBuilder.addReadWriteStructuredBuffer(2);
        setBuilder.end();
        pipeline = std::make_unique<ComputePipeline>(*device, spirv::rspModify_comp(), sizeof(RSPModifyCB),
                                                     std::initializer_list<const RenderDescriptorSetDesc*>{
                                                         &setBuilder.descriptorSetDesc});
    }

    std::vector<float> run(const std::vector<float>& screen, const std::vector<uint32_t>& records, uint32_t count) {
        std::unique_ptr<RenderBuffer> src = uploadVector(*device, RenderBufferFlag::FORMATTED, records);
        std::unique_ptr<RenderBufferFormattedView> view = src->createBufferFormattedView(RenderFormat::R32_UINT);
        std::unique_ptr<RenderBuffer> positions = readbackVector(*device, screen);
        std::unique_ptr<RenderDescriptorSet> set = device->createDescriptorSet(setBuilder.descriptorSetDesc);
        set->setBuffer(srcIndex, src.get(), 0, nullptr, view.get());
        const RenderBufferStructuredView view16{16, 0};
        set->setBuffer(screenIndex, positions.get(), 0, &view16, nullptr);
        const RSPModifyCB cb{count};
        Commands commands(*device);
        commands.run([&](RenderCommandList& list) {
            const RenderBufferBarrier writable{positions.get(), RenderBufferAccess::WRITE};
            list.barriers(RenderBarrierStage::COMPUTE, &writable, 1, nullptr, 0);
            list.setPipeline(pipeline->pipeline.get());
            list.setComputePipelineLayout(pipeline->layout.get());
            list.setComputePushConstants(0, &cb, 0, sizeof(cb));
            list.setComputeDescriptorSet(set.get(), 0);
            list.dispatch((count + 63) / 64, 1, 1);
            const RenderBufferBarrier readable{positions.get(), RenderBufferAccess::READ};
            list.barriers(RenderBarrierStage::COPY, &readable, 1, nullptr, 0);
        });
        return readBack<float>(*positions, screen.size());
    }

    RenderDevice* device = nullptr;
    RenderDescriptorSetBuilder setBuilder;
    uint32_t srcIndex = 0;
    uint32_t screenIndex = 0;
    std::unique_ptr<ComputePipeline> pipeline;
};

TEST_F(RSPModify, SetsSignedQuarterPixelsOrDepthOfTheNamedVertex) {
    const std::vector<float> screen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint32_t> records = {
        1 * 2 + 0, 0xFFFC0008, // vertex 1 x, y: high half 0xFFFC is -1.0, low half 8 is 2.0
        2 * 2 + 1, 0x00018000, // vertex 2 z: 1.5
        0 * 2 + 0, 0x00040004, // beyond modifyCount: not applied
    };
    const std::vector<float> out = run(screen, records, 2);
    const std::vector<float> expected = {1, 2, 3, 4, -1.0f, 2.0f, 7, 8, 9, 10, 1.5f, 12};
    EXPECT_EQ(out, expected);
}

TEST_F(RSPModify, BatchOverTwoGroupsMatchesTheReference) {
    std::mt19937 random(99);
    const uint32_t vertices = 80;
    std::vector<float> screen(4 * vertices);
    for (float& value : screen) {
        value = float(random() % 1000);
    }
    // One modification per vertex, so the order of the threads does not matter.
    std::vector<uint32_t> records;
    std::vector<float> expected = screen;
    for (uint32_t v = 0; v < 70; v++) {
        const uint32_t kind = random() & 1;
        const uint32_t value = random();
        records.push_back(v * 2 + kind);
        records.push_back(value);
        if (kind == 1) {
            expected[4 * v + 2] = float(value) / 65536.0f;
        } else {
            expected[4 * v] = float(int16_t(value >> 16)) * 0.25f;
            expected[4 * v + 1] = float(int16_t(value & 0xFFFF)) * 0.25f;
        }
    }
    EXPECT_EQ(run(screen, records, 70), expected);
}

} // namespace
} // namespace rsp_modify_test
