#pragma once
#include "gfxapi/render_interface.h"

#include <volk.h>

namespace pravik {

struct VulkanDevice;

// The Vulkan create information of a sampler description (normalised coordinates; the
// shader visibility is not used).
VkSamplerCreateInfo vulkanSamplerInfo(const RenderSamplerDesc& desc);

struct VulkanSampler : RenderSampler {
    VkSampler vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc);
    ~VulkanSampler() override;
};

} // namespace pravik
