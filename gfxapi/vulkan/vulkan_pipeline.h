#pragma once
// Compute, graphics and ray-tracing pipelines of the Vulkan back end. The graphics
// pipeline translates the interface's fixed-function state (Direct3D 12's vocabulary)
// and builds a render pass of its own only for Vulkan's render-pass compatibility; the
// framebuffer's pass has the same attachments, so the pipeline draws in it.
#include "gfxapi/render_interface.h"

#include <volk.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace pravik {

struct VulkanDevice;

// Specialisation constants of one stage: constant ID = index, 4 bytes each, packed in
// list order.
struct VulkanSpecialization {
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<uint32_t> data;
    VkSpecializationInfo info = {};

    void fill(const RenderSpecConstant* constants, uint32_t count);
    // Null without constants, so that the stage gets no specialisation information.
    const VkSpecializationInfo* get() const { return entries.empty() ? nullptr : &info; }
};

struct VulkanPipeline : RenderPipeline {
    VulkanDevice* device = nullptr;
    RenderPipelineType type = RenderPipelineType::UNKNOWN;

    VulkanPipeline(VulkanDevice* device, RenderPipelineType type) : device(device), type(type) {}
    void setName(const std::string& name) override;
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

struct VulkanComputePipeline : VulkanPipeline {
    VkPipeline vk = VK_NULL_HANDLE;

    VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc);
    ~VulkanComputePipeline() override;
};

struct VulkanGraphicsPipeline : VulkanPipeline {
    VkPipeline vk = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE; // the compatible pass built at construction

    VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc);
    ~VulkanGraphicsPipeline() override;

    // A one-subpass pass that loads and stores every attachment and keeps each in its
    // attachment layout; the depth attachment (when depthFormat is not undefined) comes
    // last. VK_NULL_HANDLE after reporting a failure.
    static VkRenderPass createRenderPass(VulkanDevice* device, const VkFormat* colorFormats, uint32_t colorCount,
                                         VkFormat depthFormat, VkSampleCountFlagBits samples);
};

// The parts of graphics pipeline creation that are decided by the description alone.
// One viewport and scissor per render target; one for a depth target alone; else none.
uint32_t vulkanViewportCount(const RenderGraphicsPipelineDesc& desc);
VkPipelineRasterizationStateCreateInfo vulkanRasterizationState(const RenderGraphicsPipelineDesc& desc);
// Viewport and scissor always, depth bias when it comes from the command list.
void vulkanDynamicStates(const RenderGraphicsPipelineDesc& desc, std::vector<VkDynamicState>& states);
// A sample position in sixteenths of a pixel (-8 to 7) spread over the device's
// coordinate range.
float vulkanSampleCoordinate(int8_t position, const float coordinateRange[2]);

struct VulkanRaytracingPipeline : VulkanPipeline {
    VkPipeline vk = VK_NULL_HANDLE;
    std::unordered_map<std::string, RenderPipelineProgram> nameProgramMap;
    uint32_t groupCount = 0; // set only when creation succeeded

    // `previousPipeline` of the device's factory is not passed on.
    VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc);
    ~VulkanRaytracingPipeline() override;

    // The map lookup; program 0 for a name that is not in the map.
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

// The shader stages and groups of a ray-tracing description, and the programs its
// names get: raygen and miss symbols get a general group each, hit groups a triangles
// group, callable symbols only a stage. A name given twice keeps its last value.
struct VulkanRaytracingLayout {
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkRayTracingShaderGroupCreateInfoKHR> groups;
    std::vector<VulkanSpecialization> specializations; // one per stage
    std::unordered_map<std::string, RenderPipelineProgram> programs;

    void build(const RenderRaytracingPipelineDesc& desc);
};

} // namespace pravik
