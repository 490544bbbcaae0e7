// Sets, layouts and pipelines made on several threads at once: each thread builds from
// scratch arrays of its own, so no thread sees another's bindings, pool sizes or
// pipeline state; a set of the wrong shape or a validation message fails the test.
#include <gtest/gtest.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "vulkan_test_device.h"
#include "vulkan_test_shaders.h"

#include <atomic>
#include <thread>
#include <vector>

namespace pravik {
namespace vulkan_threads_test {
namespace {

// Four threads each create a descriptor set, a pipeline layout and a graphics pipeline 25 times on
// one shared device. Each thread has its own number of bindings, and odd threads add a depth
// target, so state leaking between threads would show as a wrong shape, a missing handle or a
// validation message. The device and the two shaders are shared; builders and descriptions are
// local to a thread. Threads only count mistakes in an atomic, and the main thread checks the
// total after joining them.
TEST(VulkanObjectsOnThreads, EachThreadGetsTheShapesItAskedFor) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    const std::span<const uint32_t> vertexCode = vulkan_test_shaders::tinted_triangle_vert();
    const std::span<const uint32_t> pixelCode = vulkan_test_shaders::tinted_triangle_frag();
    std::unique_ptr<RenderShader> vertexShader =
        device.createShader(vertexCode.data(), vertexCode.size_bytes(), "main", RenderShaderFormat::SPIRV);
    std::unique_ptr<RenderShader> pixelShader =
        device.createShader(pixelCode.data(), pixelCode.size_bytes(), "main", RenderShaderFormat::SPIRV);

    constexpr int threadCount = 4;
    constexpr int rounds = 25;
    // Atomic because several threads may increment it at the same time.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; t++) {
        // t is copied because the loop changes it while threads run. The rest is captured by
        // reference, which holds because the threads are joined before those locals go away.
        threads.emplace_back([&, t] {
            // Thread t: 1 + t ranges of 1 + t structured buffers after the texture and
            // sampler, and a depth target on odd threads.
            RenderDescriptorSetBuilder setBuilder;
            setBuilder.begin();
            setBuilder.addTexture(0);
            setBuilder.addSampler(1);
            // Runs t + 1 times. Thread 2 adds bindings 2, 3 and 4 with three buffers each.
            for (int extra = 0; extra <= t; extra++) {
                setBuilder.addStructuredBuffer(2 + extra, 1 + t);
            }
            setBuilder.end();
            RenderPipelineLayoutBuilder layoutBuilder;
            layoutBuilder.begin(false, true);
            layoutBuilder.addPushConstant(0, 0, 0, 32, RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL);
            layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc);
            layoutBuilder.end();
            // The strides match the elements below: slot 0 holds two floats and one more at offset
            // 8, 12 bytes in all, and slot 1 a four-byte colour that advances per instance.
            const RenderInputSlot slots[] = {{0, 12, RenderInputSlotClassification::PER_VERTEX_DATA},
                                             {1, 4, RenderInputSlotClassification::PER_INSTANCE_DATA}};
            const RenderInputElement elements[] = {
                {"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0},
                {"POSITION", 1, 1, RenderFormat::R32_FLOAT, 0, 8},
                {"COLOR", 0, 2, RenderFormat::R8G8B8A8_UNORM, 1, 0},
            };
            // The descriptions are reused, while the objects are destroyed at the end of each
            // round, so creation on one thread can overlap destruction on another.
            for (int round = 0; round < rounds; round++) {
                std::unique_ptr<RenderDescriptorSet> set = device.createDescriptorSet(setBuilder.descriptorSetDesc);
                const auto& vulkanSet = static_cast<const VulkanDescriptorSet&>(*set);
                // Texture, sampler and t + 1 ranges make 3 + t bindings: thread 2 expects five,
                // the last with three descriptors. A binding taken over from another thread would
                // change one of these numbers.
                if (vulkanSet.vk == VK_NULL_HANDLE || vulkanSet.setLayout->setBindings.size() != size_t(3 + t) ||
                    vulkanSet.setLayout->setBindings.back().descriptorCount != uint32_t(1 + t)) {
                    wrong++;
                }
                // Declared before the pipeline that uses it, so it is destroyed after it.
                std::unique_ptr<RenderPipelineLayout> layout =
                    device.createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
                RenderGraphicsPipelineDesc desc;
                desc.pipelineLayout = layout.get();
                desc.vertexShader = vertexShader.get();
                desc.pixelShader = pixelShader.get();
                desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
                desc.cullMode = RenderCullMode::NONE;
                desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
                desc.renderTargetBlend[0].renderTargetWriteMask = RenderColorWriteEnable::ALL;
                desc.renderTargetCount = 1;
                // Threads 1 and 3 test depth while 0 and 2 have no depth target, so pipelines with
                // different state are built side by side.
                if (t % 2 == 1) {
                    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
                    desc.depthEnabled = true;
                    desc.depthFunction = RenderComparisonFunction::LESS;
                }
                desc.inputSlots = slots;
                desc.inputSlotsCount = 2;
                desc.inputElements = elements;
                desc.inputElementsCount = 3;
                std::unique_ptr<RenderPipeline> pipeline = device.createGraphicsPipeline(desc);
                if (static_cast<const VulkanGraphicsPipeline&>(*pipeline).vk == VK_NULL_HANDLE) {
                    wrong++;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // A std::thread must be joined before its destruction, or the program terminates. Joining
        // also makes the counter final before it is read.
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace vulkan_threads_test
} // namespace pravik
