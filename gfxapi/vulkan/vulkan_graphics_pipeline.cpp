/*
 * Translates a render-interface pipeline description into a Vulkan graphics pipeline. The
 * constructor fills one Vulkan state structure after another, using the helpers above it for
 * viewport count, rasterization, dynamic states and sample positions, then makes a render pass
 * from the target formats and creates the pipeline against it. The structures point into
 * per-thread scratch arrays and at locals, so these must stay untouched until the create call
 * returns. Failures are reported and leave a null pipeline handle.
 */
#include "gfxapi/vulkan/vulkan_pipeline.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_format.h"
#include "gfxapi/vulkan/vulkan_mapping.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_result.h"
#include "gfxapi/vulkan/vulkan_shader.h"

#include <cmath>

namespace pravik {

// One viewport for each colour target, so 3 targets give 3. A depth-only pipeline gets 1, and one
// with no target at all gets 0.
uint32_t vulkanViewportCount(const RenderGraphicsPipelineDesc& desc) {
    if (desc.renderTargetCount > 0) {
        return desc.renderTargetCount;
    }
    return desc.depthTargetFormat != RenderFormat::UNKNOWN ? 1 : 0;
}

// Depth bias has three outcomes: dynamic, with the factors left at zero here; fixed, with the
// factors from the description; or off, when all three fixed factors are zero.
VkPipelineRasterizationStateCreateInfo vulkanRasterizationState(const RenderGraphicsPipelineDesc& desc) {
    VkPipelineRasterizationStateCreateInfo state = {};
    state.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    // Vulkan's clamp is the reverse of the clip flag: turning clamping on also stops primitives
    // from being clipped at the near and far planes.
    state.depthClampEnable = desc.depthClipEnabled ? VK_FALSE : VK_TRUE;
    state.rasterizerDiscardEnable = VK_FALSE;
    state.polygonMode = VK_POLYGON_MODE_FILL;
    state.cullMode = toVkCullMode(desc.cullMode);
    state.frontFace = toVkFrontFace(desc.frontFace);
    // Any other width needs the wideLines feature.
    state.lineWidth = 1.0f;
    if (desc.dynamicDepthBiasEnabled) {
        // The factors come from the command list's setDepthBias.
        state.depthBiasEnable = VK_TRUE;
    } else {
        // A NaN factor is not 0.0, so it enables the bias as well.
        const bool clamp = !(desc.depthBiasClamp == 0.0f);
        const bool slope = !(desc.slopeScaledDepthBias == 0.0f);
        // One non-zero factor is enough, and then all three are copied. A depthBias of 0 with a
        // slope of 1.5 enables the bias with a constant factor of 0.
        if (desc.depthBias != 0 || clamp || slope) {
            state.depthBiasEnable = VK_TRUE;
            state.depthBiasConstantFactor = static_cast<float>(desc.depthBias);
            state.depthBiasClamp = desc.depthBiasClamp;
            state.depthBiasSlopeFactor = desc.slopeScaledDepthBias;
        }
    }
    return state;
}

// A state listed here is ignored in the pipeline and must be set on the command buffer before a
// draw. Depth bias is listed under the same flag that makes vulkanRasterizationState leave its
// factors out, so the two functions have to change together.
void vulkanDynamicStates(const RenderGraphicsPipelineDesc& desc, std::vector<VkDynamicState>& states) {
    states.clear();
    states.push_back(VK_DYNAMIC_STATE_VIEWPORT);
    states.push_back(VK_DYNAMIC_STATE_SCISSOR);
    if (desc.dynamicDepthBiasEnabled) {
        states.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
    }
}

// Maps the positions -8 to 7 evenly onto the device's coordinate range. With a range of 0 to
// 0.9375, -8 gives 0, 0 gives 8 * 0.9375 / 15 = 0.5, and 7 gives 0.9375. The addition is done in
// int, so it can't overflow the 8-bit type.
float vulkanSampleCoordinate(int8_t position, const float coordinateRange[2]) {
    const float low = coordinateRange[0];
    const float high = coordinateRange[1];
    return float(position + 8) * (high - low) / 15.0f + low;
}

namespace {

// Operations and the compare function come from the face; the two masks and the reference come
// from the pipeline description, so front and back share them.
VkStencilOpState stencilFace(const RenderStencilFaceDesc& face, const RenderGraphicsPipelineDesc& desc) {
    VkStencilOpState state = {};
    state.failOp = toVkStencilOp(face.failOp);
    state.passOp = toVkStencilOp(face.passOp);
    state.depthFailOp = toVkStencilOp(face.depthFailOp);
    state.compareOp = toVkCompareOp(face.compareFunction);
    state.compareMask = desc.stencilReadMask;
    state.writeMask = desc.stencilWriteMask;
    state.reference = desc.stencilReference;
    return state;
}

// Scratch arrays of one thread's pipeline and render-pass creation; each call empties
// them first, so creating many pipelines allocates nothing after the first.
struct GraphicsScratch {
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkVertexInputBindingDescription> bindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    std::vector<VkSampleLocationEXT> sampleLocations;
    std::vector<VkPipelineColorBlendAttachmentState> blendAttachments;
    std::vector<VkDynamicState> dynamicStates;
    std::vector<VkFormat> renderTargetFormats;
};

// Kept apart from GraphicsScratch because createRenderPass runs while the constructor's arrays are
// still in use, one of them as its input.
struct RenderPassScratch {
    std::vector<VkAttachmentDescription> attachments;
    std::vector<VkAttachmentReference> colorReferences;
};

// A null shader adds no stage, which is how optional stages such as geometry are left out. The
// name pointer borrows the shader's string, so the shader must live until the pipeline has been
// created.
void addStage(std::vector<VkPipelineShaderStageCreateInfo>& stages, const RenderShader* shader,
              VkShaderStageFlagBits stageBit, const VkSpecializationInfo* specialization) {
    if (shader == nullptr) {
        return;
    }
    const auto* vulkanShader = static_cast<const VulkanShader*>(shader);
    VkPipelineShaderStageCreateInfo stage = {};
    stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stage.stage = stageBit;
    stage.module = vulkanShader->vk;
    stage.pName = vulkanShader->entryPointName.c_str();
    stage.pSpecializationInfo = specialization;
    stages.push_back(stage);
}

} // namespace

VulkanGraphicsPipeline::VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc)
    : VulkanPipeline(device, RenderPipelineType::GRAPHICS) {
    thread_local GraphicsScratch scratch;
    thread_local VulkanSpecialization specialization;
    // Filled once before the stages are added, since each stage stores the pointer that get()
    // returns. Every stage receives the same constants.
    specialization.fill(desc.specConstants, desc.specConstantsCount);

    scratch.stages.clear();
    addStage(scratch.stages, desc.vertexShader, VK_SHADER_STAGE_VERTEX_BIT, specialization.get());
    addStage(scratch.stages, desc.geometryShader, VK_SHADER_STAGE_GEOMETRY_BIT, specialization.get());
    addStage(scratch.stages, desc.pixelShader, VK_SHADER_STAGE_FRAGMENT_BIT, specialization.get());

    scratch.bindings.clear();
    // The slot's index becomes the Vulkan binding number, and the elements below refer to it
    // through slotIndex. An element whose slot is not in this list would name a binding that
    // doesn't exist.
    for (uint32_t i = 0; i < desc.inputSlotsCount; i++) {
        const RenderInputSlot& slot = desc.inputSlots[i];
        scratch.bindings.push_back({slot.index, slot.stride, toVkInputRate(slot.classification)});
    }
    scratch.attributes.clear();
    for (uint32_t i = 0; i < desc.inputElementsCount; i++) {
        const RenderInputElement& element = desc.inputElements[i];
        scratch.attributes.push_back(
            {element.location, element.slotIndex, toVk(element.format), element.alignedByteOffset});
    }
    VkPipelineVertexInputStateCreateInfo vertexInput = {};
    vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(scratch.bindings.size());
    vertexInput.pVertexBindingDescriptions = scratch.bindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(scratch.attributes.size());
    vertexInput.pVertexAttributeDescriptions = scratch.attributes.data();

    VkPipelineInputAssemblyStateCreateInfo inputAssembly = {};
    inputAssembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    inputAssembly.topology = toVkTopology(desc.primitiveTopology);
    // Restart is on for strips only: there an index with all bits set ends the strip and starts a
    // new one. Core Vulkan does not allow it for list topologies.
    inputAssembly.primitiveRestartEnable = desc.primitiveTopology == RenderPrimitiveTopology::LINE_STRIP ||
                                           desc.primitiveTopology == RenderPrimitiveTopology::TRIANGLE_STRIP;

    VkPipelineViewportStateCreateInfo viewport = {};
    viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    // Only the counts are fixed here. The rectangles stay null because viewport and scissor are
    // dynamic states, and Vulkan wants the two counts to be equal.
    viewport.viewportCount = vulkanViewportCount(desc);
    viewport.scissorCount = viewport.viewportCount;

    const VkPipelineRasterizationStateCreateInfo rasterization = vulkanRasterizationState(desc);

    const uint32_t sampleCount = desc.multisampling.sampleCount;
    VkPipelineMultisampleStateCreateInfo multisample = {};
    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    // Sample-count bits equal their counts, so 4 becomes VK_SAMPLE_COUNT_4_BIT. The render pass
    // below is given the same value, as Vulkan requires the two to agree.
    multisample.rasterizationSamples = static_cast<VkSampleCountFlagBits>(sampleCount);
    multisample.alphaToCoverageEnable = desc.alphaToCoverageEnabled ? VK_TRUE : VK_FALSE;
    // Declared outside the block because multisample.pNext may point at it until the pipeline is
    // created.
    VkPipelineSampleLocationsStateCreateInfoEXT sampleLocationsState = {};
    // Custom positions exist only on a device with the sample-locations extension.
    if (desc.multisampling.sampleLocationsEnabled && device->capabilities.sampleLocations) {
        // The two floats are the low and high limit of a coordinate, and they hold for both axes,
        // so x and y are mapped with the same range.
        const float* rangeX = device->sampleLocationProperties.sampleLocationCoordinateRange;
        scratch.sampleLocations.clear();
        for (uint32_t i = 0; i < sampleCount && i < 16; i++) {
            const RenderSampleLocation& location = desc.multisampling.sampleLocations[i];
            scratch.sampleLocations.push_back(
                {vulkanSampleCoordinate(location.x, rangeX), vulkanSampleCoordinate(location.y, rangeX)});
        }
        sampleLocationsState.sType = VK_STRUCTURE_TYPE_PIPELINE_SAMPLE_LOCATIONS_STATE_CREATE_INFO_EXT;
        sampleLocationsState.sampleLocationsEnable = VK_TRUE;
        VkSampleLocationsInfoEXT& info = sampleLocationsState.sampleLocationsInfo;
        info.sType = VK_STRUCTURE_TYPE_SAMPLE_LOCATIONS_INFO_EXT;
        info.sampleLocationsPerPixel = static_cast<VkSampleCountFlagBits>(sampleCount);
        // The same pattern repeats in each pixel. Vulkan expects samples per pixel times grid
        // width times grid height locations, so 4 samples need 4 * 1 * 1 = 4 entries.
        info.sampleLocationGridSize = {1, 1};
        info.sampleLocationsCount = static_cast<uint32_t>(scratch.sampleLocations.size());
        info.pSampleLocations = scratch.sampleLocations.data();
        multisample.pNext = &sampleLocationsState;
    }

    VkPipelineDepthStencilStateCreateInfo depthStencil = {};
    depthStencil.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    depthStencil.depthTestEnable = desc.depthEnabled ? VK_TRUE : VK_FALSE;
    // Vulkan writes no depth while the depth test is off, so this flag counts only together with
    // depthEnabled.
    depthStencil.depthWriteEnable = desc.depthWriteEnabled ? VK_TRUE : VK_FALSE;
    depthStencil.depthCompareOp = toVkCompareOp(desc.depthFunction);
    // With the bounds test off, the minimum and maximum set below are not used.
    depthStencil.depthBoundsTestEnable = VK_FALSE;
    depthStencil.stencilTestEnable = desc.stencilEnabled ? VK_TRUE : VK_FALSE;
    depthStencil.front = stencilFace(desc.stencilFrontFace, desc);
    depthStencil.back = stencilFace(desc.stencilBackFace, desc);
    depthStencil.minDepthBounds = 0.0f;
    depthStencil.maxDepthBounds = 1.0f;

    scratch.blendAttachments.clear();
    // The bound is the same as in the format loop further down, so there are as many blend states
    // as colour attachments in the render pass, which Vulkan requires.
    for (uint32_t i = 0; i < desc.renderTargetCount && i < RenderGraphicsPipelineDesc::MAX_RENDER_TARGETS; i++) {
        const RenderBlendDesc& blend = desc.renderTargetBlend[i];
        VkPipelineColorBlendAttachmentState attachment = {};
        attachment.blendEnable = blend.blendEnabled ? VK_TRUE : VK_FALSE;
        attachment.srcColorBlendFactor = toVkBlendFactor(blend.srcBlend);
        attachment.dstColorBlendFactor = toVkBlendFactor(blend.dstBlend);
        attachment.colorBlendOp = toVkBlendOp(blend.blendOp);
        attachment.srcAlphaBlendFactor = toVkBlendFactor(blend.srcBlendAlpha);
        attachment.dstAlphaBlendFactor = toVkBlendFactor(blend.dstBlendAlpha);
        attachment.alphaBlendOp = toVkBlendOp(blend.blendOpAlpha);
        attachment.colorWriteMask = blend.renderTargetWriteMask; // the same four bits
        scratch.blendAttachments.push_back(attachment);
    }
    VkPipelineColorBlendStateCreateInfo colorBlend = {};
    colorBlend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    // When the logic operation is enabled, Vulkan applies it in place of blending on all targets.
    colorBlend.logicOpEnable = desc.logicOpEnabled ? VK_TRUE : VK_FALSE;
    colorBlend.logicOp = toVkLogicOp(desc.logicOp);
    colorBlend.attachmentCount = static_cast<uint32_t>(scratch.blendAttachments.size());
    colorBlend.pAttachments = scratch.blendAttachments.data();

    vulkanDynamicStates(desc, scratch.dynamicStates);
    VkPipelineDynamicStateCreateInfo dynamic = {};
    dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamic.dynamicStateCount = static_cast<uint32_t>(scratch.dynamicStates.size());
    dynamic.pDynamicStates = scratch.dynamicStates.data();

    // An array of its own is needed because the description holds render-interface formats while
    // createRenderPass takes Vulkan ones.
    scratch.renderTargetFormats.clear();
    for (uint32_t i = 0; i < desc.renderTargetCount && i < RenderGraphicsPipelineDesc::MAX_RENDER_TARGETS; i++) {
        scratch.renderTargetFormats.push_back(toVk(desc.renderTargetFormat[i]));
    }
    // This pass exists to create the pipeline against. Vulkan lets the pipeline be used in any
    // compatible pass, where formats and sample counts must match but load and store operations
    // and layouts may differ, as with a read-only depth attachment.
    renderPass = createRenderPass(device, scratch.renderTargetFormats.data(),
                                  static_cast<uint32_t>(scratch.renderTargetFormats.size()),
                                  toVk(desc.depthTargetFormat), static_cast<VkSampleCountFlagBits>(sampleCount));
    // createRenderPass has already reported the failure; vk is not created.
    if (renderPass == VK_NULL_HANDLE) {
        return;
    }

    VkGraphicsPipelineCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    info.stageCount = static_cast<uint32_t>(scratch.stages.size());
    info.pStages = scratch.stages.data();
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &inputAssembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &rasterization;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depthStencil;
    info.pColorBlendState = &colorBlend;
    info.pDynamicState = &dynamic;
    // The layout is read without a check, so a description must always carry one.
    info.layout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout)->vk;
    info.renderPass = renderPass;
    info.subpass = 0;
    // No base pipeline is used: -1 is the value for none.
    info.basePipelineIndex = -1;
    // No pipeline cache is passed, so nothing is shared through one between calls.
    const VkResult result = vkCreateGraphicsPipelines(device->vk, VK_NULL_HANDLE, 1, &info, nullptr, &vk);
    // The render pass is kept even now and is freed by the destructor.
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateGraphicsPipelines", result);
        vk = VK_NULL_HANDLE;
    }
}

// Either handle may be null after a failed creation, so each is checked by itself. The GPU must
// have finished with the pipeline before this runs.
VulkanGraphicsPipeline::~VulkanGraphicsPipeline() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipeline(device->vk, vk, nullptr);
    }
    if (renderPass != VK_NULL_HANDLE) {
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
    }
}

// Builds a one-subpass pass with the colours at attachments 0 to colorCount - 1 and the depth, if
// there is one, right after them. Returns a null handle after reporting a failure; otherwise the
// caller owns the pass and has to destroy it.
VkRenderPass VulkanGraphicsPipeline::createRenderPass(VulkanDevice* device, const VkFormat* colorFormats,
                                                      uint32_t colorCount, VkFormat depthFormat,
                                                      VkSampleCountFlagBits samples) {
    thread_local RenderPassScratch scratch;
    scratch.attachments.clear();
    scratch.colorReferences.clear();
    for (uint32_t i = 0; i < colorCount; i++) {
        VkAttachmentDescription attachment = {};
        attachment.format = colorFormats[i];
        attachment.samples = samples;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        // Equal layouts at both ends mean that the pass itself changes none.
        attachment.initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        scratch.attachments.push_back(attachment);
        scratch.colorReferences.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    }
    VkAttachmentReference depthReference = {};
    // An undefined format means no depth attachment; toVk gives it for RenderFormat::UNKNOWN.
    if (depthFormat != VK_FORMAT_UNDEFINED) {
        VkAttachmentDescription attachment = {};
        attachment.format = depthFormat;
        attachment.samples = samples;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        // Stencil contents are kept across the pass like the depth. For a format without stencil
        // these operations have no effect.
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.initialLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        attachment.finalLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        // The depth is pushed after all colours, so its index equals their count: with two colours
        // it is attachment 2.
        depthReference = {colorCount, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
        scratch.attachments.push_back(attachment);
    }
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = colorCount;
    subpass.pColorAttachments = scratch.colorReferences.data();
    // Null when there is no depth, because the zeroed reference would otherwise point at
    // attachment 0.
    subpass.pDepthStencilAttachment = depthFormat != VK_FORMAT_UNDEFINED ? &depthReference : nullptr;

    VkRenderPassCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    info.attachmentCount = static_cast<uint32_t>(scratch.attachments.size());
    info.pAttachments = scratch.attachments.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    const VkResult result = vkCreateRenderPass(device->vk, &info, nullptr, &renderPass);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateRenderPass", result);
        return VK_NULL_HANDLE;
    }
    return renderPass;
}

} // namespace pravik
