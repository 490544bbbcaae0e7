/*
 * Wraps SPIR-V code in a shader module and keeps the entry-point name for the pipelines. A failed
 * creation is reported and leaves the handle null.
 */
#include "gfxapi/vulkan/vulkan_shader.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

VulkanShader::VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                           RenderShaderFormat format)
    : entryPointName(entryPointName != nullptr ? entryPointName : ""), device(device), format(format) {
    VkShaderModuleCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // Vulkan takes the size in bytes, although the code is read as 32-bit words.
    info.codeSize = static_cast<size_t>(size);
    info.pCode = static_cast<const uint32_t*>(data);
    const VkResult result = vkCreateShaderModule(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateShaderModule", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanShader::~VulkanShader() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyShaderModule(device->vk, vk, nullptr);
    }
}

void VulkanShader::setName(const std::string&) {}

} // namespace pravik
