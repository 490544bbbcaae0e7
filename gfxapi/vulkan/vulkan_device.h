#pragma once
// The Vulkan render device: it chooses a physical device, enables the required and
// the available optional extensions with their features, picks the queue families
// for graphics, compute and copy work, creates the logical device with its queues
// and memory allocator, and fills the capabilities the renderer chooses its paths
// by. It is the factory of every other Vulkan object.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <volk.h>

#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/memory/vulkan_memory_allocator.h"
#include "gfxapi/vulkan/vulkan_interface.h"
#include "gfxapi/vulkan/vulkan_queue_family.h"

namespace pravik {

struct VulkanDevice : RenderDevice {
    VkDevice vk = VK_NULL_HANDLE;
    VulkanInterface* renderInterface = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties physicalDeviceProperties{};
    std::unique_ptr<VulkanMemoryAllocator> allocator;
    std::array<uint32_t, 3> queueFamilyIndices{}; // graphics, compute, copy
    std::vector<VulkanQueueFamily> queueFamilies;  // one per family of the physical device
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR rtPipelineProperties{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR};
    VkPhysicalDeviceSampleLocationsPropertiesEXT sampleLocationProperties{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SAMPLE_LOCATIONS_PROPERTIES_EXT};
    std::unique_ptr<RenderBuffer> nullBuffer; // bound to empty vertex slots without null descriptors
    bool loadStoreOpNone = false;
    bool storeOpNone = false; // render passes may leave an attachment unwritten at their end
    bool nullDescriptor = false;

    VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName,
                 const VulkanDeviceOptions& options = {});
    ~VulkanDevice() override;
    VulkanDevice(const VulkanDevice&) = delete;
    VulkanDevice& operator=(const VulkanDevice&) = delete;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const RenderPipeline* pipeline, RenderDescriptorSet** descriptorSets) override;
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const RenderDeviceDescription& getDescription() const override { return description; }
    uint32_t getSampleCountsSupported(RenderFormat format) const override;
    bool reservedOperationA() override { return false; }
    bool reservedOperationB() override { return false; }

    bool isValid() const { return vk != VK_NULL_HANDLE; }
    /// Releases the null buffer, the allocator and the device, clearing the handles.
    void release();

private:
    void create(const std::string& preferredDeviceName, const VulkanDeviceOptions& options);
};

} // namespace pravik
