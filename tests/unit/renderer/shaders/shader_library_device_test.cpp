// The shader library and the descriptor-set classes on the lavapipe device with the
// validation layer: every record whose shader exists is created without a message,
// the multisampling records for the sample counts the device offers, and a set built
// with the device has the description and indices of one built without.
#include <gtest/gtest.h>

#include "descriptor_set_layouts.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "renderer/shaders/pipeline_catalogue.h"
#include "renderer/shaders/shader_library.h"
#include "vulkan_test_device.h"

namespace shader_library_device_test {
namespace {

using namespace Vexo;

// Creates the shader library and the descriptor sets on a real Vulkan device and checks that
// native handles exist and that no validation message was counted. The tests walk the pipeline
// catalogue, whose rows name a record of the library, and pick out the handle with the cast that
// fits the row's kind; static_cast does not check this, so a wrong kind would read the object as
// another type. The device and the message count are shared, and each test ends by expecting the
// count to be zero.
VkPipeline handleOf(const PipelineCatalogueEntry& row, const pravik::RenderPipeline& pipeline) {
    return row.kind == PipelineKind::Compute ? static_cast<const pravik::VulkanComputePipeline&>(pipeline).vk
                                             : static_cast<const pravik::VulkanGraphicsPipeline&>(pipeline).vk;
}

// A failed ASSERT leaves only this function, so the remaining rows are skipped while the calling
// test carries on.
void expectStageBuilt(const ShaderLibrary& library, PipelineStage stage) {
    for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
        if (row.stage != stage) {
            continue;
        }
        SCOPED_TRACE(row.name);
        // The row holds a pointer to member, which lets one catalogue serve any library instance.
        const ShaderRecord& record = library.*row.record;
        ASSERT_NE(record.pipeline, nullptr);
        ASSERT_NE(record.pipelineLayout, nullptr);
        EXPECT_NE(handleOf(row, *record.pipeline), VK_NULL_HANDLE);
        EXPECT_NE(static_cast<const pravik::VulkanPipelineLayout&>(*record.pipelineLayout).vk, VK_NULL_HANDLE);
    }
}

TEST(ShaderLibraryOnDevice, SetupAndMultisamplingCreateEveryRecordWithoutAMessage) {
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    pravik::RenderDevice& device = shared->device();
    // Counts are kept only if both the colour and the depth format support them, because a
    // multisampled pipeline may use both.
    const uint32_t offered = device.getSampleCountsSupported(pravik::RenderFormat::R8G8B8A8_UNORM) &
                             device.getSampleCountsSupported(pravik::RenderFormat::D32_FLOAT);
    for (bool usesHDR : {false, true}) {
        SCOPED_TRACE(usesHDR ? "high precision" : "8-bit");
        // The precision is fixed at construction, so each mode needs a library of its own. It is
        // released at the end of the pass, before the message count is read.
        ShaderLibrary library(usesHDR, false);
        library.setup(&shared->renderInterface(), &device);
        expectStageBuilt(library, PipelineStage::Setup);
        // 1 and 4 run here; 2 and 8 only where the device has them.
        for (uint32_t sampleCount : {4u, 1u, 2u, 8u}) {
            // A sample count is also its own flag bit. With 1 and 4 offered the mask is 5, so 2
            // and 8 are skipped.
            if ((offered & sampleCount) == 0) {
                continue;
            }
            SCOPED_TRACE(sampleCount);
            pravik::RenderMultisampling multisampling;
            multisampling.sampleCount = sampleCount;
            // The same library is set up again for each count. A run with one sample builds no
            // per-count pipelines and keeps those of the run before, so 4 must come ahead of 1 or
            // those records would still be null here.
            library.setupMultisampling(&shared->renderInterface(), &device, multisampling);
            expectStageBuilt(library, PipelineStage::Multisampling);
        }
    }
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

TEST(ShaderLibraryOnDevice, ALibraryNeverSetUpReleasesCleanly) {
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    { const ShaderLibrary library(false, false); }
    // The inner braces end the library's life first, so messages from its destruction are counted.
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

TEST(DescriptorSetsOnDevice, ASetBuiltWithTheDeviceDescribesWhatOneWithoutDoes) {
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    pravik::RenderDevice& device = shared->device();
    // Supplies the border sampler used below. It is declared before the pairs, so it outlives the
    // sets that borrow the sampler.
    ShaderLibrary library(false, false);
    library.setup(&shared->renderInterface(), &device);

    struct Pair {
        std::string name;
        Vexo::test::BuiltLayout withDevice;
        Vexo::test::BuiltLayout without;
    };
    std::vector<Pair> pairs;
    for (const Vexo::test::LayoutCase& layoutCase : Vexo::test::plainLayoutCases()) {
        // Without a device there is only the description and the indices, and no descriptor set.
        pairs.push_back({layoutCase.name, layoutCase.build(&device), layoutCase.build(nullptr)});
    }
    const pravik::RenderSampler* border = library.nearestSamplers.borderBorder.get();
    auto videoWith = std::make_unique<VideoInterfaceDescriptorSet>(&device, border);
    auto videoWithout = std::make_unique<VideoInterfaceDescriptorSet>(nullptr, border);
    // This set also takes a sampler, so it is added by hand. The indices are read while both
    // pointers still own their sets; moving the sets in first would leave null pointers to read
    // from.
    pairs.push_back({"VideoInterface", {nullptr, {videoWith->gInput, videoWith->gSampler}},
                     {nullptr, {videoWithout->gInput, videoWithout->gSampler}}});
    pairs.back().withDevice.set = std::move(videoWith);
    pairs.back().without.set = std::move(videoWithout);

    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const DescriptorSetLayout& with = *pair.withDevice.set;
        const DescriptorSetLayout& without = *pair.without.set;
        ASSERT_NE(with.descriptorSet, nullptr);
        EXPECT_NE(static_cast<const pravik::VulkanDescriptorSet&>(*with.descriptorSet).vk, VK_NULL_HANDLE);
        EXPECT_EQ(without.descriptorSet, nullptr);
        EXPECT_EQ(pair.withDevice.indices, pair.without.indices);
        // Must be fatal: the loop indexes both range arrays with one count.
        ASSERT_EQ(with.descriptorSetDesc.descriptorRangesCount, without.descriptorSetDesc.descriptorRangesCount);
        for (uint32_t i = 0; i < with.descriptorSetDesc.descriptorRangesCount; i++) {
            const pravik::RenderDescriptorRange& a = with.descriptorSetDesc.descriptorRanges[i];
            const pravik::RenderDescriptorRange& b = without.descriptorSetDesc.descriptorRanges[i];
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.binding, b.binding);
            EXPECT_EQ(a.count, b.count);
        }
    }
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

} // namespace
} // namespace shader_library_device_test
