// Descriptor-set creation on the Vulkan back end. Every set gets a layout and a pool
// of its own, so creating one is three native creations and an allocation; the
// baseline makes exactly those native calls from create information prepared once,
// and the ratios show what translating the description, the index maps and the
// pool sizing add on top.
//
// Runs on the machine's preferred Vulkan device (lavapipe where there is no GPU),
// without validation, so the figures are the back end's own.
#include <benchmark/benchmark.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace pravik {
namespace {

// A raster set of the renderer's shape: constants, two textures, a sampler and a
// structured buffer.
void rasterSet(RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addConstantBuffer(0);
    builder.addTexture(1);
    builder.addTexture(2);
    builder.addSampler(3);
    builder.addStructuredBuffer(4);
    builder.end();
}

// The shader library's texture array: 8192 declared, 300 really used.
void textureArraySet(RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addTexture(0, 8192);
    builder.end(true, 300);
}

void runBaseline(benchmark::State& state, void (*shape)(RenderDescriptorSetBuilder&)) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    RenderDescriptorSetBuilder builder;
    shape(builder);
    // The same native creations, their information prepared once.
    const VulkanDescriptorSetLayout prepared(builder.descriptorSetDesc, device->capabilities.descriptorIndexing);
    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo = {};
    flagsInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO;
    flagsInfo.bindingCount = static_cast<uint32_t>(prepared.setBindingFlags.size());
    flagsInfo.pBindingFlags = prepared.setBindingFlags.data();
    VkDescriptorSetLayoutCreateInfo layoutInfo = {};
    layoutInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    layoutInfo.pNext = prepared.hasVariableCount() ? &flagsInfo : nullptr;
    layoutInfo.flags = prepared.createFlags;
    layoutInfo.bindingCount = static_cast<uint32_t>(prepared.setBindings.size());
    layoutInfo.pBindings = prepared.setBindings.data();
    std::vector<VkDescriptorPoolSize> sizes;
    uint32_t variableCount = 0;
    countDescriptorPoolSizes(builder.descriptorSetDesc, sizes, variableCount);
    VkDescriptorPoolCreateInfo poolInfo = {};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    poolInfo.flags = prepared.hasVariableCount() ? VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT : 0;
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
    poolInfo.pPoolSizes = sizes.data();
    VkDescriptorSetVariableDescriptorCountAllocateInfo variableInfo = {};
    variableInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO;
    variableInfo.descriptorSetCount = 1;
    variableInfo.pDescriptorCounts = &variableCount;
    for (auto _ : state) {
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        VkDescriptorPool pool = VK_NULL_HANDLE;
        VkDescriptorSet set = VK_NULL_HANDLE;
        vkCreateDescriptorSetLayout(device->vk, &layoutInfo, nullptr, &layout);
        vkCreateDescriptorPool(device->vk, &poolInfo, nullptr, &pool);
        VkDescriptorSetAllocateInfo allocateInfo = {};
        allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
        allocateInfo.pNext = prepared.hasVariableCount() ? &variableInfo : nullptr;
        allocateInfo.descriptorPool = pool;
        allocateInfo.descriptorSetCount = 1;
        allocateInfo.pSetLayouts = &layout;
        vkAllocateDescriptorSets(device->vk, &allocateInfo, &set);
        benchmark::DoNotOptimize(set);
        vkDestroyDescriptorPool(device->vk, pool, nullptr);
        vkDestroyDescriptorSetLayout(device->vk, layout, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}

void runSets(benchmark::State& state, void (*shape)(RenderDescriptorSetBuilder&)) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    RenderDescriptorSetBuilder builder;
    shape(builder);
    for (auto _ : state) {
        std::unique_ptr<RenderDescriptorSet> set = device->createDescriptorSet(builder.descriptorSetDesc);
        benchmark::DoNotOptimize(set.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void rasterBaseline(benchmark::State& state) { runBaseline(state, rasterSet); }
void rasterSets(benchmark::State& state) { runSets(state, rasterSet); }
void textureArrayBaseline(benchmark::State& state) { runBaseline(state, textureArraySet); }
void textureArraySets(benchmark::State& state) { runSets(state, textureArraySet); }

BENCHMARK(rasterBaseline)->Name("descriptor_set_raster:baseline");
BENCHMARK(rasterSets)->Name("descriptor_set_raster:createDescriptorSet");
BENCHMARK(textureArrayBaseline)->Name("descriptor_set_texture_array:baseline");
BENCHMARK(textureArraySets)->Name("descriptor_set_texture_array:createDescriptorSet");

} // namespace
} // namespace pravik
