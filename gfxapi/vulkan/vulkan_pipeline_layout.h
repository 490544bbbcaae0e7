#pragma once
// Pipeline layouts of the Vulkan back end: one set layout per set number and the
// push-constant ranges in the order of the description.
#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"

#include <volk.h>

#include <memory>
#include <vector>

namespace pravik {

struct VulkanDevice;

// The Vulkan range of a push-constant range (binding and set are not used).
VkPushConstantRange vulkanPushConstantRange(const RenderPushConstantRange& range);

struct VulkanPipelineLayout : RenderPipelineLayout {
    VkPipelineLayout vk = VK_NULL_HANDLE;
    std::vector<VkPushConstantRange> pushConstantRanges;
    std::vector<std::unique_ptr<VulkanDescriptorSetLayout>> descriptorSetLayouts; // by set number
    VulkanDevice* device = nullptr;

    // Root descriptors and the local and input-layout flags matter to Direct3D 12 alone.
    VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& layoutDesc);
    ~VulkanPipelineLayout() override;
};

} // namespace pravik
