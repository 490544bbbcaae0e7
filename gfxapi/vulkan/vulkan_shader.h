#pragma once
#include "gfxapi/render_interface.h"

#include <volk.h>

#include <string>

namespace pravik {

struct VulkanDevice;

// A shader module; pipelines pass its entry-point name as the stage's entry point.
struct VulkanShader : RenderShader {
    VkShaderModule vk = VK_NULL_HANDLE;
    std::string entryPointName; // empty when none was given
    VulkanDevice* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN; // only stored

    VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                 RenderShaderFormat format);
    ~VulkanShader() override;
    void setName(const std::string& name) override;
};

} // namespace pravik
