// The framebuffer records of the multisampling build on a recording device: the order
// their layouts are made in, which holds even when the per-count copies are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "renderer/shaders/shader_library.h"
#include "support/recording_device.h"

namespace framebuffer_pipeline_rows_test {
namespace {

using namespace Vexo;

// Sets the multisampling build up on a device that only logs, then reads the creation order of
// layouts and the sample counts of pipelines from that log. A layout's position is found by its
// pointer; one that was never logged fails the expectation and yields the log's length, one past
// the last valid position.
size_t layoutPosition(const test::DeviceLog& log, const ShaderRecord& record) {
    const auto found = std::find(log.layouts.begin(), log.layouts.end(), record.pipelineLayout.get());
    EXPECT_NE(found, log.layouts.end());
    return size_t(found - log.layouts.begin());
}

TEST(FramebufferPipelineRows, ChangeDrawingsThenTheFourCopyLayoutsInOrderWhateverTheSampleCount) {
    for (uint32_t sampleCount : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(sampleCount) + " samples");
        // A new device and library for each count keep the log to a single setup.
        test::RecordingInterface renderInterface(pravik::RenderShaderFormat::SPIRV);
        test::RecordingDevice device;
        ShaderLibrary library(false, false);
        library.setupMultisampling(&renderInterface, &device, {.sampleCount = sampleCount});
        const std::vector<const ShaderRecord*> order = {
            &library.fbChangesDrawColor,   &library.fbChangesDrawDepth, &library.rtCopyDepthToColor,
            &library.rtCopyDepthToColorMS, &library.rtCopyColorToDepth, &library.rtCopyColorToDepthMS,
        };
        // Strictly rising neighbours are enough to order all six layouts.
        for (size_t i = 1; i < order.size(); i++) {
            EXPECT_LT(layoutPosition(device.log, *order[i - 1]), layoutPosition(device.log, *order[i]))
                << "layout " << i;
        }
        // At one sample these two records have a logged layout but no pipeline.
        EXPECT_EQ(library.rtCopyDepthToColorMS.pipeline != nullptr, sampleCount == 4);
        EXPECT_EQ(library.rtCopyColorToDepthMS.pipeline != nullptr, sampleCount == 4);
        // Stops the test before a null pipeline is used as a key, since at() throws for a missing
        // one.
        ASSERT_NE(library.rtCopyDepthToColor.pipeline, nullptr);
        EXPECT_EQ(device.log.graphicsDescOf.at(library.rtCopyDepthToColor.pipeline.get()).multisampling.sampleCount,
                  1u)
            << "the single-sample copy draws into single-sample targets";
        ASSERT_NE(library.fbChangesDrawColor.pipeline, nullptr);
        EXPECT_EQ(device.log.graphicsDescOf.at(library.fbChangesDrawColor.pipeline.get()).multisampling.sampleCount,
                  sampleCount);
    }
}

} // namespace
} // namespace framebuffer_pipeline_rows_test
