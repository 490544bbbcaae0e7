// The vertex-modification pass (rspModify) on lavapipe: signed quarter-pixel x and y
// from the two halves of the value, z from the value / 65536, only the first
// modifyCount records applied, and a batch over two groups against a CPU reference.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "compute_fixture.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/rsp_compute_blocks.h"

namespace rsp_modify_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;

class RSPModify : public ::testing::Test {
protected:
    void SetUp() override {
        device = testDevice();
        ASSERT_NE(device, nullptr);
        library = &sharedShaderLibrary();
    }

    std::vector<float> run(const std::vector<float>& screen, const std::vector<uint32_t>& records, uint32_t count) {
        std::unique_ptr<RenderBuffer> src = uploadVector(*device, RenderBufferFlag::FORMATTED, records);
        std::unique_ptr<RenderBufferFormattedView> view = src->createBufferFormattedView(RenderFormat::R32_UINT);
        std::unique_ptr<RenderBuffer> positions = readbackVector(*device, screen);
        RSPModifyDescriptorSet set(device);
        set.descriptorSet->setBuffer(set.srcModifyPos, src.get(), 0, nullptr, view.get());
        const RenderBufferStructuredView view16{16, 0};
        set.descriptorSet->setBuffer(set.screenPos, positions.get(), 0, &view16, nullptr);
        const RSPModifyCB cb{count};
        Commands commands(*device);
        commands.run([&](RenderCommandList& list) {
            const RenderBufferBarrier writable{positions.get(), RenderBufferAccess::WRITE};
            list.barriers(RenderBarrierStage::COMPUTE, &writable, 1, nullptr, 0);
            list.setPipeline(library->rspModify.pipeline.get());
            list.setComputePipelineLayout(library->rspModify.pipelineLayout.get());
            list.setComputePushConstants(0, &cb, 0, sizeof(cb));
            list.setComputeDescriptorSet(set.descriptorSet.get(), 0);
            list.dispatch((count + 63) / 64, 1, 1);
            const RenderBufferBarrier readable{positions.get(), RenderBufferAccess::READ};
            list.barriers(RenderBarrierStage::COPY, &readable, 1, nullptr, 0);
        });
        return readBack<float>(*positions, screen.size());
    }

    RenderDevice* device = nullptr;
    const ShaderLibrary* library = nullptr;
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
