#pragma once
// Translations of the render interface's enumerations into Vulkan values. The interface
// follows Direct3D 12's vocabulary; values outside the listed ones (which callers never
// pass) turn into Vulkan's zero value of the type unless a comment says otherwise.
#include "gfxapi/render_enums.h"

#include <volk.h>

namespace pravik {

// Samplers and views.
VkFilter toVkFilter(RenderFilter filter);
VkSamplerMipmapMode toVkMipmapMode(RenderMipmapMode mode);
VkSamplerAddressMode toVkAddressMode(RenderTextureAddressMode mode);
VkCompareOp toVkCompareOp(RenderComparisonFunction function);
VkBorderColor toVkBorderColor(RenderBorderColor color);
// Values above 6 act as identity.
VkComponentSwizzle toVkSwizzle(uint8_t swizzle);

// Descriptors.
VkDescriptorType toVkDescriptorType(RenderDescriptorRangeType type);
// UNKNOWN and every value outside the list give VK_IMAGE_LAYOUT_UNDEFINED.
VkImageLayout toVkImageLayout(RenderTextureLayout layout);
// A bit set of RenderShaderStageFlag; the unassigned 0x100 maps to nothing.
VkShaderStageFlags toVkShaderStages(uint32_t stageFlags);

// Fixed-function state of graphics pipelines.
VkPrimitiveTopology toVkTopology(RenderPrimitiveTopology topology);
VkCullModeFlags toVkCullMode(RenderCullMode mode);
// Only COUNTER_CLOCKWISE is counter-clockwise; every other value is clockwise.
VkFrontFace toVkFrontFace(RenderFrontFace face);
VkVertexInputRate toVkInputRate(RenderInputSlotClassification classification);
VkBlendFactor toVkBlendFactor(RenderBlend blend);
VkBlendOp toVkBlendOp(RenderBlendOperation operation);
VkLogicOp toVkLogicOp(RenderLogicOperation operation);
VkStencilOp toVkStencilOp(RenderStencilOp operation);

} // namespace pravik
