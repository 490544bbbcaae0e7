/*
 * Turns a pipeline layout description into a VkPipelineLayout. The constructor first translates
 * the push-constant ranges, then creates one set layout per described set, and finally passes both
 * lists to Vulkan in the order given, so an index in the description is the set number that
 * shaders use. The object owns its set layouts. A failed creation is reported and leaves a null
 * handle, which the destructor checks for.
 */
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_mapping.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

VkPushConstantRange vulkanPushConstantRange(const RenderPushConstantRange& range) {
    VkPushConstantRange vulkanRange = {};
    vulkanRange.stageFlags = toVkShaderStages(range.stageFlags);
    vulkanRange.offset = range.offset;
    vulkanRange.size = range.size;
    return vulkanRange;
}

VulkanPipelineLayout::VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& layoutDesc)
    : device(device) {
    pushConstantRanges.reserve(layoutDesc.pushConstantRangesCount);
    for (uint32_t i = 0; i < layoutDesc.pushConstantRangesCount; i++) {
        pushConstantRanges.push_back(vulkanPushConstantRange(layoutDesc.pushConstantRanges[i]));
    }

    // Scratch list of raw handles, kept per thread to reuse its storage, so it has to be cleared
    // of the previous layout's handles first.
    thread_local std::vector<VkDescriptorSetLayout> setLayoutHandles;
    setLayoutHandles.clear();
    descriptorSetLayouts.reserve(layoutDesc.descriptorSetDescsCount);
    for (uint32_t i = 0; i < layoutDesc.descriptorSetDescsCount; i++) {
        descriptorSetLayouts.push_back(
            std::make_unique<VulkanDescriptorSetLayout>(device, layoutDesc.descriptorSetDescs[i]));
        setLayoutHandles.push_back(descriptorSetLayouts.back()->vk);
    }

    VkPipelineLayoutCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    info.setLayoutCount = static_cast<uint32_t>(setLayoutHandles.size());
    info.pSetLayouts = setLayoutHandles.data();
    info.pushConstantRangeCount = static_cast<uint32_t>(pushConstantRanges.size());
    info.pPushConstantRanges = pushConstantRanges.data();
    const VkResult result = vkCreatePipelineLayout(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreatePipelineLayout", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanPipelineLayout::~VulkanPipelineLayout() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipelineLayout(device->vk, vk, nullptr);
    }
    // The set layouts are released only after the pipeline layout built from them.
    descriptorSetLayouts.clear();
}

} // namespace pravik
