// The device's factories of the objects that live in files of their own.
#include "gfxapi/vulkan/vulkan_device.h"

#include <atomic>

#include "gfxapi/vulkan/vulkan_acceleration_structure.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_creation_counts.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_framebuffer.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_pool.h"
#include "gfxapi/vulkan/vulkan_query_pool.h"
#include "gfxapi/vulkan/vulkan_sampler.h"
#include "gfxapi/vulkan/vulkan_shader.h"
#include "gfxapi/vulkan/vulkan_texture.h"

namespace pravik {

namespace {

// Shared by all devices of the process. They only ever go up, so they count creation requests and
// not the objects alive now.
std::atomic<uint64_t> pipelinesCreated{0};
std::atomic<uint64_t> shaderModulesCreated{0};

} // namespace

// The two counters are read one after the other, so while another thread is creating objects the
// pair need not belong to a single moment.
VulkanCreationCounts vulkanCreationCounts() {
    return {pipelinesCreated.load(), shaderModulesCreated.load()};
}

// The result is never null, even if Vulkan refuses the pool or the set; the set then has a null
// handle, and its setters do nothing. It keeps a plain pointer to this device, so it has to be
// destroyed before the device is released.
std::unique_ptr<RenderDescriptorSet> VulkanDevice::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<VulkanDescriptorSet>(this, desc);
}

std::unique_ptr<RenderShader> VulkanDevice::createShader(const void* data, uint64_t size, const char* entryPointName,
                                                         RenderShaderFormat format) {
    // Counted before the constructor runs, so a request whose module cannot be built is included.
    // Relaxed order is enough because the counter guards no other data; only the additions
    // themselves must not get lost.
    shaderModulesCreated.fetch_add(1, std::memory_order_relaxed);
    return std::make_unique<VulkanShader>(this, data, size, entryPointName, format);
}

std::unique_ptr<RenderSampler> VulkanDevice::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<VulkanSampler>(this, desc);
}

// Compute, graphics and ray tracing pipelines all add to the same counter, so the total does not
// tell them apart.
std::unique_ptr<RenderPipeline> VulkanDevice::createComputePipeline(const RenderComputePipelineDesc& desc) {
    pipelinesCreated.fetch_add(1, std::memory_order_relaxed);
    return std::make_unique<VulkanComputePipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    pipelinesCreated.fetch_add(1, std::memory_order_relaxed);
    return std::make_unique<VulkanGraphicsPipeline>(this, desc);
}

// The previous pipeline is ignored and the new one is built from its description alone. This
// agrees with the raytracingStateUpdate capability, which create() sets to false.
std::unique_ptr<RenderPipeline> VulkanDevice::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                       const RenderPipeline*) {
    pipelinesCreated.fetch_add(1, std::memory_order_relaxed);
    return std::make_unique<VulkanRaytracingPipeline>(this, desc);
}

std::unique_ptr<RenderCommandQueue> VulkanDevice::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<VulkanCommandQueue>(this, type);
}

// Also called by create() for the null buffer, while the device is still being constructed.
// Whatever buffer creation needs from the device must therefore be set up before that point.
std::unique_ptr<RenderBuffer> VulkanDevice::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(this, nullptr, desc);
}

std::unique_ptr<RenderTexture> VulkanDevice::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(this, nullptr, desc);
}

std::unique_ptr<RenderAccelerationStructure> VulkanDevice::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<VulkanAccelerationStructure>(this, desc);
}

std::unique_ptr<RenderPool> VulkanDevice::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<VulkanPool>(this, desc);
}

std::unique_ptr<RenderPipelineLayout> VulkanDevice::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<VulkanPipelineLayout>(this, desc);
}

std::unique_ptr<RenderFramebuffer> VulkanDevice::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<VulkanFramebuffer>(this, desc);
}

std::unique_ptr<RenderQueryPool> VulkanDevice::createQueryPool(uint32_t queryCount) {
    return std::make_unique<VulkanQueryPool>(this, queryCount);
}

// Makes no object: the answer is written into the caller's buildInfo. The work is done by a free
// function that gets the device as an extra first argument, and the top-level and binding-table
// versions follow the same pattern.
void VulkanDevice::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                             const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                             bool preferFastBuild, bool preferFastTrace) {
    setVulkanBottomLevelASBuildInfo(this, buildInfo, meshes, meshCount, preferFastBuild, preferFastTrace);
}

void VulkanDevice::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                          const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                          bool preferFastBuild, bool preferFastTrace) {
    setVulkanTopLevelASBuildInfo(this, buildInfo, instances, instanceCount, preferFastBuild, preferFastTrace);
}

// Vulkan's shader binding tables take no descriptor sets.
void VulkanDevice::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                             const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                             RenderDescriptorSet**) {
    // The descriptor sets are dropped here, so passing null for them makes no difference.
    setVulkanShaderBindingTableInfo(this, tableInfo, groups, pipeline);
}

} // namespace pravik
