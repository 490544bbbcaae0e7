/*
 * Translates a sampler description field by field into Vulkan's create information and owns the
 * sampler made from it. The translation needs no device, while the constructor makes the native
 * call and leaves a null handle after reporting a failure.
 */
#include "gfxapi/vulkan/vulkan_sampler.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_mapping.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

VkSamplerCreateInfo vulkanSamplerInfo(const RenderSamplerDesc& desc) {
    VkSamplerCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = toVkFilter(desc.magFilter);
    info.minFilter = toVkFilter(desc.minFilter);
    info.mipmapMode = toVkMipmapMode(desc.mipmapMode);
    info.addressModeU = toVkAddressMode(desc.addressU);
    info.addressModeV = toVkAddressMode(desc.addressV);
    info.addressModeW = toVkAddressMode(desc.addressW);
    info.mipLodBias = desc.mipLODBias;
    // Vulkan ignores maxAnisotropy while this is false, and compareOp while compareEnable is
    // false, so both values are copied without a check.
    info.anisotropyEnable = desc.anisotropyEnabled ? VK_TRUE : VK_FALSE;
    info.maxAnisotropy = static_cast<float>(desc.maxAnisotropy);
    info.compareEnable = desc.comparisonEnabled ? VK_TRUE : VK_FALSE;
    info.compareOp = toVkCompareOp(desc.comparisonFunc);
    info.minLod = desc.minLOD;
    info.maxLod = desc.maxLOD;
    info.borderColor = toVkBorderColor(desc.borderColor);
    // Texture coordinates run from 0 to 1 across the image, whatever its size.
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}

VulkanSampler::VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc) : device(device) {
    const VkSamplerCreateInfo info = vulkanSamplerInfo(desc);
    const VkResult result = vkCreateSampler(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateSampler", result);
        // The destructor relies on null to mean that there is nothing to destroy.
        vk = VK_NULL_HANDLE;
    }
}

VulkanSampler::~VulkanSampler() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySampler(device->vk, vk, nullptr);
    }
}

} // namespace pravik
