/*
 * Converts the render interface's enumerations to Vulkan values through functions that hold no
 * state and do not depend on each other. Most are switches in which the fallback shares its return
 * with one named case, so an unlisted value behaves like that case. Some results are valid in
 * Vulkan only when the device has the matching feature or extension enabled; nothing here checks
 * that, so it is up to the code that uses the result.
 */
#include "gfxapi/vulkan/vulkan_mapping.h"

namespace pravik {

// Anything but LINEAR samples the nearest texel.
VkFilter toVkFilter(RenderFilter filter) {
    return filter == RenderFilter::LINEAR ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
}

// Chooses between blending two mip levels and picking one; it is independent of the filter used
// within a level.
VkSamplerMipmapMode toVkMipmapMode(RenderMipmapMode mode) {
    return mode == RenderMipmapMode::LINEAR ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
}

// WRAP shares the fallback, so an unlisted mode repeats the texture.
VkSamplerAddressMode toVkAddressMode(RenderTextureAddressMode mode) {
    switch (mode) {
    case RenderTextureAddressMode::MIRROR: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case RenderTextureAddressMode::CLAMP: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    case RenderTextureAddressMode::BORDER: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    // Mirrors once around zero and then clamps to the edge. Vulkan allows this mode only with the
    // samplerMirrorClampToEdge feature or the extension that preceded it.
    case RenderTextureAddressMode::MIRROR_ONCE: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    case RenderTextureAddressMode::WRAP:
    default: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    }
}

// The incoming value is the left operand: LESS passes when the new depth or reference is below the
// stored one, so 0.3 passes against 0.5. An unlisted function fails the comparison every time.
VkCompareOp toVkCompareOp(RenderComparisonFunction function) {
    switch (function) {
    case RenderComparisonFunction::LESS: return VK_COMPARE_OP_LESS;
    case RenderComparisonFunction::EQUAL: return VK_COMPARE_OP_EQUAL;
    case RenderComparisonFunction::LESS_EQUAL: return VK_COMPARE_OP_LESS_OR_EQUAL;
    case RenderComparisonFunction::GREATER: return VK_COMPARE_OP_GREATER;
    case RenderComparisonFunction::NOT_EQUAL: return VK_COMPARE_OP_NOT_EQUAL;
    case RenderComparisonFunction::GREATER_EQUAL: return VK_COMPARE_OP_GREATER_OR_EQUAL;
    case RenderComparisonFunction::ALWAYS: return VK_COMPARE_OP_ALWAYS;
    case RenderComparisonFunction::NEVER:
    default: return VK_COMPARE_OP_NEVER;
    }
}

// These are the floating-point border colours, which do not suit integer image formats. They
// matter only where an address mode is clamp to border, which toVkAddressMode gives for BORDER.
VkBorderColor toVkBorderColor(RenderBorderColor color) {
    switch (color) {
    case RenderBorderColor::OPAQUE_BLACK: return VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
    case RenderBorderColor::OPAQUE_WHITE: return VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    case RenderBorderColor::TRANSPARENT_BLACK:
    default: return VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    }
}

// For example 3 selects red and 6 alpha, while 7 falls back to identity. The cast relies on both
// numberings staying equal, so a change to the interface's numbers needs a real table here.
VkComponentSwizzle toVkSwizzle(uint8_t swizzle) {
    // The interface's swizzle numbers are Vulkan's: identity, zero, one, r, g, b, a.
    return swizzle <= 6 ? static_cast<VkComponentSwizzle>(swizzle) : VK_COMPONENT_SWIZZLE_IDENTITY;
}

// The type chosen here has to match both the descriptor set layout and the writes into it, so a
// changed case affects both sides.
VkDescriptorType toVkDescriptorType(RenderDescriptorRangeType type) {
    switch (type) {
    case RenderDescriptorRangeType::CONSTANT_BUFFER: return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    // Formatted buffers become texel buffers, which are bound through a VkBufferView that carries
    // the format, unlike the plain storage buffers below.
    case RenderDescriptorRangeType::FORMATTED_BUFFER: return VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER;
    case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER: return VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
    case RenderDescriptorRangeType::TEXTURE: return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    case RenderDescriptorRangeType::READ_WRITE_TEXTURE: return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    // Structured and byte-address buffers share one Vulkan type whether or not they are writable;
    // Vulkan expresses read-only access in the shader, not in the descriptor type.
    case RenderDescriptorRangeType::STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER: return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    case RenderDescriptorRangeType::ACCELERATION_STRUCTURE: return VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR;
    case RenderDescriptorRangeType::SAMPLER:
    default: return VK_DESCRIPTOR_TYPE_SAMPLER;
    }
}

// The result describes the state an image is in or moves to; it performs no transition itself.
VkImageLayout toVkImageLayout(RenderTextureLayout layout) {
    switch (layout) {
    case RenderTextureLayout::GENERAL: return VK_IMAGE_LAYOUT_GENERAL;
    case RenderTextureLayout::SHADER_READ: return VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    case RenderTextureLayout::COLOR_WRITE: return VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    case RenderTextureLayout::DEPTH_WRITE: return VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    case RenderTextureLayout::DEPTH_READ: return VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
    // Resolves share the transfer layouts with copies because vkCmdResolveImage accepts them for
    // its source and destination.
    case RenderTextureLayout::COPY_SOURCE:
    case RenderTextureLayout::RESOLVE_SOURCE: return VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    case RenderTextureLayout::COPY_DEST:
    case RenderTextureLayout::RESOLVE_DEST: return VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    case RenderTextureLayout::PRESENT: return VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    // As the old layout of a barrier, UNDEFINED lets the driver discard the image's contents;
    // Vulkan does not accept it as the new layout.
    default: return VK_IMAGE_LAYOUT_UNDEFINED;
    }
}

// Each flag is translated separately, so the two bit sets need not share positions. VERTEX | PIXEL
// gives 0x1 | 0x10 = 0x11, and bits without a pair are dropped. An input of 0 gives 0.
VkShaderStageFlags toVkShaderStages(uint32_t stageFlags) {
    struct Pair {
        uint32_t flag;
        VkShaderStageFlagBits stage;
    };
    static constexpr Pair pairs[] = {
        {RenderShaderStageFlag::VERTEX, VK_SHADER_STAGE_VERTEX_BIT},
        {RenderShaderStageFlag::GEOMETRY, VK_SHADER_STAGE_GEOMETRY_BIT},
        {RenderShaderStageFlag::PIXEL, VK_SHADER_STAGE_FRAGMENT_BIT},
        {RenderShaderStageFlag::COMPUTE, VK_SHADER_STAGE_COMPUTE_BIT},
        {RenderShaderStageFlag::RAYGEN, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
        {RenderShaderStageFlag::ANY_HIT, VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
        {RenderShaderStageFlag::CLOSEST_HIT, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
        {RenderShaderStageFlag::MISS, VK_SHADER_STAGE_MISS_BIT_KHR},
        {RenderShaderStageFlag::CALLABLE, VK_SHADER_STAGE_CALLABLE_BIT_KHR},
    };
    VkShaderStageFlags stages = 0;
    for (const Pair& pair : pairs) {
        if (stageFlags & pair.flag) {
            stages |= pair.stage;
        }
    }
    return stages;
}

// Strips and fans share vertices between neighbouring primitives while lists do not: six vertices
// make two triangles as a list but four as a strip.
VkPrimitiveTopology toVkTopology(RenderPrimitiveTopology topology) {
    switch (topology) {
    case RenderPrimitiveTopology::LINE_LIST: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case RenderPrimitiveTopology::LINE_STRIP: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case RenderPrimitiveTopology::TRIANGLE_LIST: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    case RenderPrimitiveTopology::TRIANGLE_STRIP: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    case RenderPrimitiveTopology::TRIANGLE_FAN: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN;
    case RenderPrimitiveTopology::POINT_LIST:
    default: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    }
}

// Names the side that is discarded. Which side counts as front depends on toVkFrontFace, so the
// two settings must be changed together.
VkCullModeFlags toVkCullMode(RenderCullMode mode) {
    switch (mode) {
    case RenderCullMode::FRONT: return VK_CULL_MODE_FRONT_BIT;
    case RenderCullMode::BACK: return VK_CULL_MODE_BACK_BIT;
    case RenderCullMode::NONE:
    default: return VK_CULL_MODE_NONE;
    }
}

// The fallback is clockwise, whose Vulkan value is 1, so it is not the type's zero value.
VkFrontFace toVkFrontFace(RenderFrontFace face) {
    return face == RenderFrontFace::COUNTER_CLOCKWISE ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
}

// Per-instance data advances once per instance, everything else once per vertex.
VkVertexInputRate toVkInputRate(RenderInputSlotClassification classification) {
    return classification == RenderInputSlotClassification::PER_INSTANCE_DATA ? VK_VERTEX_INPUT_RATE_INSTANCE
                                                                               : VK_VERTEX_INPUT_RATE_VERTEX;
}

// The same function can serve colour and alpha factors. The SRC1 factors read a second fragment
// output and need the dualSrcBlend feature.
VkBlendFactor toVkBlendFactor(RenderBlend blend) {
    switch (blend) {
    case RenderBlend::ONE: return VK_BLEND_FACTOR_ONE;
    case RenderBlend::SRC_COLOR: return VK_BLEND_FACTOR_SRC_COLOR;
    case RenderBlend::INV_SRC_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case RenderBlend::SRC_ALPHA: return VK_BLEND_FACTOR_SRC_ALPHA;
    case RenderBlend::INV_SRC_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case RenderBlend::DEST_ALPHA: return VK_BLEND_FACTOR_DST_ALPHA;
    case RenderBlend::INV_DEST_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case RenderBlend::DEST_COLOR: return VK_BLEND_FACTOR_DST_COLOR;
    case RenderBlend::INV_DEST_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    // The colour factor is the smaller of source alpha and one minus destination alpha: with 0.75
    // and 0.5 it is 0.5. For alpha the factor is 1.
    case RenderBlend::SRC_ALPHA_SAT: return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
    // The constant is the pipeline's blend constant. In an alpha equation this factor uses the
    // constant's alpha component.
    case RenderBlend::BLEND_FACTOR: return VK_BLEND_FACTOR_CONSTANT_COLOR;
    case RenderBlend::INV_BLEND_FACTOR: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    case RenderBlend::SRC1_COLOR: return VK_BLEND_FACTOR_SRC1_COLOR;
    case RenderBlend::INV_SRC1_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR;
    case RenderBlend::SRC1_ALPHA: return VK_BLEND_FACTOR_SRC1_ALPHA;
    case RenderBlend::INV_SRC1_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA;
    case RenderBlend::ZERO:
    default: return VK_BLEND_FACTOR_ZERO;
    }
}

// SUBTRACT is source minus destination and REV_SUBTRACT the opposite: weighted terms of 0.75 and
// 0.25 give 0.5 and -0.5. MIN and MAX ignore the blend factors.
VkBlendOp toVkBlendOp(RenderBlendOperation operation) {
    switch (operation) {
    case RenderBlendOperation::SUBTRACT: return VK_BLEND_OP_SUBTRACT;
    case RenderBlendOperation::REV_SUBTRACT: return VK_BLEND_OP_REVERSE_SUBTRACT;
    case RenderBlendOperation::MIN: return VK_BLEND_OP_MIN;
    case RenderBlendOperation::MAX: return VK_BLEND_OP_MAX;
    case RenderBlendOperation::ADD:
    default: return VK_BLEND_OP_ADD;
    }
}

// Vulkan needs the logicOp feature to apply these, and enabling a logic operation turns blending
// off for the colour attachments.
VkLogicOp toVkLogicOp(RenderLogicOperation operation) {
    switch (operation) {
    case RenderLogicOperation::SET: return VK_LOGIC_OP_SET;
    case RenderLogicOperation::COPY: return VK_LOGIC_OP_COPY;
    case RenderLogicOperation::COPY_INVERTED: return VK_LOGIC_OP_COPY_INVERTED;
    case RenderLogicOperation::NOOP: return VK_LOGIC_OP_NO_OP;
    case RenderLogicOperation::INVERT: return VK_LOGIC_OP_INVERT;
    case RenderLogicOperation::AND: return VK_LOGIC_OP_AND;
    case RenderLogicOperation::NAND: return VK_LOGIC_OP_NAND;
    case RenderLogicOperation::OR: return VK_LOGIC_OP_OR;
    case RenderLogicOperation::NOR: return VK_LOGIC_OP_NOR;
    case RenderLogicOperation::XOR: return VK_LOGIC_OP_XOR;
    case RenderLogicOperation::EQUIV: return VK_LOGIC_OP_EQUIVALENT;
    // REVERSE inverts the destination, INVERTED the source. With source 1100 and destination 1010,
    // AND_REVERSE gives 0100 and AND_INVERTED 0010.
    case RenderLogicOperation::AND_REVERSE: return VK_LOGIC_OP_AND_REVERSE;
    case RenderLogicOperation::AND_INVERTED: return VK_LOGIC_OP_AND_INVERTED;
    case RenderLogicOperation::OR_REVERSE: return VK_LOGIC_OP_OR_REVERSE;
    case RenderLogicOperation::OR_INVERTED: return VK_LOGIC_OP_OR_INVERTED;
    case RenderLogicOperation::CLEAR:
    default: return VK_LOGIC_OP_CLEAR;
    }
}

// The clamping and wrapping variants differ only at the ends of the range: in an 8-bit buffer,
// incrementing 255 stays at 255 with clamp and becomes 0 with wrap.
VkStencilOp toVkStencilOp(RenderStencilOp operation) {
    switch (operation) {
    case RenderStencilOp::ZERO: return VK_STENCIL_OP_ZERO;
    case RenderStencilOp::REPLACE: return VK_STENCIL_OP_REPLACE;
    case RenderStencilOp::INCREMENT_AND_CLAMP: return VK_STENCIL_OP_INCREMENT_AND_CLAMP;
    case RenderStencilOp::DECREMENT_AND_CLAMP: return VK_STENCIL_OP_DECREMENT_AND_CLAMP;
    case RenderStencilOp::INVERT: return VK_STENCIL_OP_INVERT;
    case RenderStencilOp::INCREMENT_AND_WRAP: return VK_STENCIL_OP_INCREMENT_AND_WRAP;
    case RenderStencilOp::DECREMENT_AND_WRAP: return VK_STENCIL_OP_DECREMENT_AND_WRAP;
    case RenderStencilOp::KEEP:
    default: return VK_STENCIL_OP_KEEP;
    }
}

} // namespace pravik
