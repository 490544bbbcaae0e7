// The translation tables of the Vulkan back end: formats, sampler and descriptor
// vocabulary, and the usage and view choices of buffers and textures.
#include <gtest/gtest.h>

#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_format.h"
#include "gfxapi/vulkan/vulkan_mapping.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_sampler.h"
#include "gfxapi/vulkan/vulkan_texture.h"

namespace pravik {
namespace vulkan_mapping_test {
namespace {

TEST(VulkanFormat, EachRuleOfTheTableGivesItsVulkanFormat) {
    struct Case {
        RenderFormat format;
        VkFormat expected;
    };
    // Each row pairs a format with the exact Vulkan format expected. Typeless formats need a
    // concrete choice because Vulkan has no typeless formats, so several rows can share one
    // result: BC6H_TYPELESS and BC6H_UF16 both give the unsigned float block format.
    const Case cases[] = {
        // Typeless formats: float for the 32- and 16-bit layouts, unsigned normalised
        // for the 8-bit layouts and the blocks, unsigned float for BC6H.
        {RenderFormat::R32G32B32A32_TYPELESS, VK_FORMAT_R32G32B32A32_SFLOAT},
        {RenderFormat::R32G32B32_TYPELESS, VK_FORMAT_R32G32B32_SFLOAT},
        {RenderFormat::R16G16B16A16_TYPELESS, VK_FORMAT_R16G16B16A16_SFLOAT},
        {RenderFormat::R32G32_TYPELESS, VK_FORMAT_R32G32_SFLOAT},
        {RenderFormat::R16G16_TYPELESS, VK_FORMAT_R16G16_SFLOAT},
        {RenderFormat::R32_TYPELESS, VK_FORMAT_R32_SFLOAT},
        {RenderFormat::R16_TYPELESS, VK_FORMAT_R16_SFLOAT},
        {RenderFormat::R8G8B8A8_TYPELESS, VK_FORMAT_R8G8B8A8_UNORM},
        {RenderFormat::R8G8_TYPELESS, VK_FORMAT_R8G8_UNORM},
        {RenderFormat::R8_TYPELESS, VK_FORMAT_R8_UNORM},
        {RenderFormat::BC1_TYPELESS, VK_FORMAT_BC1_RGBA_UNORM_BLOCK},
        {RenderFormat::BC4_TYPELESS, VK_FORMAT_BC4_UNORM_BLOCK},
        {RenderFormat::BC6H_TYPELESS, VK_FORMAT_BC6H_UFLOAT_BLOCK},
        {RenderFormat::BC7_TYPELESS, VK_FORMAT_BC7_UNORM_BLOCK},
        // Float, sRGB and the BC6H pair.
        {RenderFormat::R16_FLOAT, VK_FORMAT_R16_SFLOAT},
        {RenderFormat::BC3_UNORM_SRGB, VK_FORMAT_BC3_SRGB_BLOCK},
        {RenderFormat::BC1_UNORM_SRGB, VK_FORMAT_BC1_RGBA_SRGB_BLOCK},
        {RenderFormat::BC6H_UF16, VK_FORMAT_BC6H_UFLOAT_BLOCK},
        {RenderFormat::BC6H_SF16, VK_FORMAT_BC6H_SFLOAT_BLOCK},
        // Depth and the formats the renderer names.
        {RenderFormat::D32_FLOAT, VK_FORMAT_D32_SFLOAT},
        {RenderFormat::D32_FLOAT_S8_UINT, VK_FORMAT_D32_SFLOAT_S8_UINT},
        {RenderFormat::D16_UNORM, VK_FORMAT_D16_UNORM},
        {RenderFormat::R16G16B16A16_UNORM, VK_FORMAT_R16G16B16A16_UNORM},
        {RenderFormat::R8G8B8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM},
        {RenderFormat::B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM},
        {RenderFormat::R32_UINT, VK_FORMAT_R32_UINT},
        {RenderFormat::R16_UINT, VK_FORMAT_R16_UINT},
        {RenderFormat::R8_UINT, VK_FORMAT_R8_UINT},
        {RenderFormat::R32G32_UINT, VK_FORMAT_R32G32_UINT},
        {RenderFormat::R32G32_SINT, VK_FORMAT_R32G32_SINT},
        {RenderFormat::R8G8_SNORM, VK_FORMAT_R8G8_SNORM},
        {RenderFormat::R16G16B16A16_SINT, VK_FORMAT_R16G16B16A16_SINT},
        {RenderFormat::BC5_SNORM, VK_FORMAT_BC5_SNORM_BLOCK},
        // Nothing for UNKNOWN and past the last format.
        {RenderFormat::UNKNOWN, VK_FORMAT_UNDEFINED},
        {static_cast<RenderFormat>(75), VK_FORMAT_UNDEFINED},
        {static_cast<RenderFormat>(0xFFFFFFFF), VK_FORMAT_UNDEFINED},
    };
    for (const Case& c : cases) {
        // The number is printed because it identifies the failing row of the table.
        EXPECT_EQ(toVk(c.format), c.expected) << "format " << static_cast<uint32_t>(c.format);
    }
    // The table above checks exact results for selected formats, while this loop only asks that no
    // format from 1 to 74 is left without a translation. A new format appended to the enumeration
    // needs this bound and the out-of-range row for 75 moved along with it.
    for (uint32_t value = 1; value <= 74; value++) {
        EXPECT_NE(toVk(static_cast<RenderFormat>(value)), VK_FORMAT_UNDEFINED) << "format " << value;
    }
}

TEST(VulkanMapping, SamplerVocabularyAndBorderColours) {
    // Neighbouring fields get different values, such as linear against nearest filters and three
    // different address modes, so a translation that mixes up two fields fails.
    RenderSamplerDesc desc;
    desc.minFilter = RenderFilter::LINEAR;
    desc.magFilter = RenderFilter::NEAREST;
    desc.mipmapMode = RenderMipmapMode::LINEAR;
    desc.addressU = RenderTextureAddressMode::MIRROR;
    desc.addressV = RenderTextureAddressMode::BORDER;
    desc.addressW = RenderTextureAddressMode::MIRROR_ONCE;
    desc.mipLODBias = -0.5f;
    // Anisotropy is an integer in the description and a float in Vulkan, so 8 must arrive as 8.0.
    desc.maxAnisotropy = 8;
    desc.anisotropyEnabled = true;
    desc.comparisonFunc = RenderComparisonFunction::GREATER_EQUAL;
    desc.comparisonEnabled = true;
    desc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    desc.minLOD = 1.0f;
    desc.maxLOD = 3.5f;
    const VkSamplerCreateInfo info = vulkanSamplerInfo(desc);
    EXPECT_EQ(info.minFilter, VK_FILTER_LINEAR);
    EXPECT_EQ(info.magFilter, VK_FILTER_NEAREST);
    EXPECT_EQ(info.mipmapMode, VK_SAMPLER_MIPMAP_MODE_LINEAR);
    EXPECT_EQ(info.addressModeU, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT);
    EXPECT_EQ(info.addressModeV, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER);
    // MIRROR_ONCE mirrors a single time and then clamps to the edge, unlike MIRROR on the U axis,
    // which repeats.
    EXPECT_EQ(info.addressModeW, VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE);
    EXPECT_EQ(info.mipLodBias, -0.5f);
    EXPECT_EQ(info.anisotropyEnable, VK_TRUE);
    EXPECT_EQ(info.maxAnisotropy, 8.0f);
    EXPECT_EQ(info.compareEnable, VK_TRUE);
    EXPECT_EQ(info.compareOp, VK_COMPARE_OP_GREATER_OR_EQUAL);
    EXPECT_EQ(info.borderColor, VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE);
    EXPECT_EQ(info.minLod, 1.0f);
    EXPECT_EQ(info.maxLod, 3.5f);
    // The test sets nothing for this field. Texture coordinates are expected to stay normalised.
    EXPECT_EQ(info.unnormalizedCoordinates, VK_FALSE);

    // The sampler above used three of the address modes and one border colour. The remaining ones
    // are checked directly here.
    EXPECT_EQ(toVkAddressMode(RenderTextureAddressMode::WRAP), VK_SAMPLER_ADDRESS_MODE_REPEAT);
    EXPECT_EQ(toVkAddressMode(RenderTextureAddressMode::CLAMP), VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE);
    EXPECT_EQ(toVkBorderColor(RenderBorderColor::TRANSPARENT_BLACK), VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK);
    EXPECT_EQ(toVkBorderColor(RenderBorderColor::OPAQUE_BLACK), VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK);
    // The array lists the results for the enumerators 1 to 8, so entry i belongs to the value i +
    // 1. The order matches Vulkan's own, shifted by one: LESS is 2 here and VK_COMPARE_OP_LESS is
    // 1.
    const VkCompareOp compareOps[] = {VK_COMPARE_OP_NEVER,   VK_COMPARE_OP_LESS,      VK_COMPARE_OP_EQUAL,
                                      VK_COMPARE_OP_LESS_OR_EQUAL, VK_COMPARE_OP_GREATER, VK_COMPARE_OP_NOT_EQUAL,
                                      VK_COMPARE_OP_GREATER_OR_EQUAL, VK_COMPARE_OP_ALWAYS};
    for (uint32_t i = 0; i < 8; i++) {
        // Printing i + 1 names the enumerator value rather than the array position.
        EXPECT_EQ(toVkCompareOp(static_cast<RenderComparisonFunction>(i + 1)), compareOps[i]) << i + 1;
    }
}

TEST(VulkanMapping, SwizzlesPastTheChannelsActAsIdentity) {
    // Unlike the one-based tables in this file, swizzle numbers start at 0, so the array is
    // indexed by the value itself: 0 is identity, 3 is red and 6 is alpha.
    const VkComponentSwizzle expected[] = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_ZERO,
                                           VK_COMPONENT_SWIZZLE_ONE,      VK_COMPONENT_SWIZZLE_R,
                                           VK_COMPONENT_SWIZZLE_G,        VK_COMPONENT_SWIZZLE_B,
                                           VK_COMPONENT_SWIZZLE_A};
    for (uint8_t i = 0; i < 7; i++) {
        EXPECT_EQ(toVkSwizzle(i), expected[i]);
    }
    // 7 is the first number past the table and 255 the largest an 8-bit value can hold. Both must
    // fall back to identity, which leaves the channel as it is.
    EXPECT_EQ(toVkSwizzle(7), VK_COMPONENT_SWIZZLE_IDENTITY);
    EXPECT_EQ(toVkSwizzle(9), VK_COMPONENT_SWIZZLE_IDENTITY);
    EXPECT_EQ(toVkSwizzle(255), VK_COMPONENT_SWIZZLE_IDENTITY);
}

TEST(VulkanMapping, DescriptorTypesLayoutsAndStages) {
    using T = RenderDescriptorRangeType;
    // Formatted buffers become texel buffers, and the read-write kind chooses storage over
    // uniform, just as read-write textures become storage images.
    EXPECT_EQ(toVkDescriptorType(T::CONSTANT_BUFFER), VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    EXPECT_EQ(toVkDescriptorType(T::FORMATTED_BUFFER), VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER);
    EXPECT_EQ(toVkDescriptorType(T::READ_WRITE_FORMATTED_BUFFER), VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER);
    EXPECT_EQ(toVkDescriptorType(T::TEXTURE), VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    EXPECT_EQ(toVkDescriptorType(T::READ_WRITE_TEXTURE), VK_DESCRIPTOR_TYPE_STORAGE_IMAGE);
    EXPECT_EQ(toVkDescriptorType(T::SAMPLER), VK_DESCRIPTOR_TYPE_SAMPLER);
    // Structured and byte-address buffers, read-only or writable, share one descriptor type,
    // because Vulkan does not separate these cases at descriptor level. This is also why pool
    // sizes for such ranges can be added together.
    for (T type : {T::STRUCTURED_BUFFER, T::READ_WRITE_STRUCTURED_BUFFER, T::BYTE_ADDRESS_BUFFER,
                   T::READ_WRITE_BYTE_ADDRESS_BUFFER}) {
        EXPECT_EQ(toVkDescriptorType(type), VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    }
    EXPECT_EQ(toVkDescriptorType(T::ACCELERATION_STRUCTURE), VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR);

    using L = RenderTextureLayout;
    // UNKNOWN maps to the undefined layout. Vulkan may discard the contents of an image that is
    // transitioned from that layout, so it does not suit an image whose data is still needed.
    EXPECT_EQ(toVkImageLayout(L::UNKNOWN), VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(toVkImageLayout(L::GENERAL), VK_IMAGE_LAYOUT_GENERAL);
    EXPECT_EQ(toVkImageLayout(L::SHADER_READ), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(toVkImageLayout(L::COLOR_WRITE), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(toVkImageLayout(L::DEPTH_WRITE), VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(toVkImageLayout(L::DEPTH_READ), VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL);
    EXPECT_EQ(toVkImageLayout(L::COPY_SOURCE), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    // Resolves use the same transfer layouts as copies, so two different layouts on the renderer's
    // side can be one and the same layout in Vulkan.
    EXPECT_EQ(toVkImageLayout(L::RESOLVE_SOURCE), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    EXPECT_EQ(toVkImageLayout(L::COPY_DEST), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(toVkImageLayout(L::RESOLVE_DEST), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(toVkImageLayout(L::PRESENT), VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    // A value that none of the enumerators above uses takes the same result as UNKNOWN.
    EXPECT_EQ(toVkImageLayout(static_cast<L>(11)), VK_IMAGE_LAYOUT_UNDEFINED);

    // Vertex and pixel stages of one push-constant range; 0x100 is unassigned.
    RenderPushConstantRange range;
    // VkPushConstantRange has only stages, an offset and a size. The binding and set have nowhere
    // to go, and their values differ from the offset and size, so a mix-up would show.
    range.binding = 3;
    range.set = 2;
    range.offset = 16;
    range.size = 32;
    range.stageFlags = RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL;
    const VkPushConstantRange vulkanRange = vulkanPushConstantRange(range);
    // PIXEL becomes Vulkan's fragment stage. The cast gives both sides the flags type, since
    // OR-ing the enumerators yields a plain integer.
    EXPECT_EQ(vulkanRange.stageFlags, VkShaderStageFlags(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));
    EXPECT_EQ(vulkanRange.offset, 16u);
    EXPECT_EQ(vulkanRange.size, 32u);
    // A bit without a translation is dropped, so a mask made only of such bits gives 0.
    EXPECT_EQ(toVkShaderStages(0x100), 0u);
    // Vertex and pixel were covered by the range above, and these are the remaining seven flags.
    // Passing them together shows that each one adds its own bit without disturbing the others.
    EXPECT_EQ(toVkShaderStages(RenderShaderStageFlag::GEOMETRY | RenderShaderStageFlag::COMPUTE |
                               RenderShaderStageFlag::RAYGEN | RenderShaderStageFlag::ANY_HIT |
                               RenderShaderStageFlag::CLOSEST_HIT | RenderShaderStageFlag::MISS |
                               RenderShaderStageFlag::CALLABLE),
              VkShaderStageFlags(VK_SHADER_STAGE_GEOMETRY_BIT | VK_SHADER_STAGE_COMPUTE_BIT |
                                 VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_ANY_HIT_BIT_KHR |
                                 VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR | VK_SHADER_STAGE_MISS_BIT_KHR |
                                 VK_SHADER_STAGE_CALLABLE_BIT_KHR));
}

TEST(VulkanMapping, FixedFunctionTables) {
    // Entry i is the expected result for the blend value i + 1. The order differs from Vulkan's:
    // source alpha is the fifth entry here, while VK_BLEND_FACTOR_SRC_ALPHA has the value 6.
    // Subtracting one from the enumerator would therefore pick wrong factors, and an explicit
    // translation is needed.
    const VkBlendFactor factors[] = {
        VK_BLEND_FACTOR_ZERO,          VK_BLEND_FACTOR_ONE,
        VK_BLEND_FACTOR_SRC_COLOR,     VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA,     VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
        VK_BLEND_FACTOR_DST_ALPHA,     VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
        VK_BLEND_FACTOR_DST_COLOR,     VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA_SATURATE, VK_BLEND_FACTOR_CONSTANT_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR, VK_BLEND_FACTOR_SRC1_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR, VK_BLEND_FACTOR_SRC1_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA,
    };
    // The bound is written out and has to match the length of the array. An entry added to the
    // array is not checked until the bound grows with it.
    for (uint32_t i = 0; i < 17; i++) {
        EXPECT_EQ(toVkBlendFactor(static_cast<RenderBlend>(i + 1)), factors[i]) << "blend " << i + 1;
    }
    // The blend operations do follow Vulkan's order, shifted by one: ADD is 1 here and 0 in
    // Vulkan.
    const VkBlendOp ops[] = {VK_BLEND_OP_ADD, VK_BLEND_OP_SUBTRACT, VK_BLEND_OP_REVERSE_SUBTRACT, VK_BLEND_OP_MIN,
                             VK_BLEND_OP_MAX};
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(toVkBlendOp(static_cast<RenderBlendOperation>(i + 1)), ops[i]);
    }
    // Logic operations are ordered differently from Vulkan as well. SET is the second entry here,
    // but it has the last value, 15, in Vulkan, so a shift by one would not do.
    const VkLogicOp logicOps[] = {
        VK_LOGIC_OP_CLEAR,       VK_LOGIC_OP_SET,          VK_LOGIC_OP_COPY,       VK_LOGIC_OP_COPY_INVERTED,
        VK_LOGIC_OP_NO_OP,       VK_LOGIC_OP_INVERT,       VK_LOGIC_OP_AND,        VK_LOGIC_OP_NAND,
        VK_LOGIC_OP_OR,          VK_LOGIC_OP_NOR,          VK_LOGIC_OP_XOR,        VK_LOGIC_OP_EQUIVALENT,
        VK_LOGIC_OP_AND_REVERSE, VK_LOGIC_OP_AND_INVERTED, VK_LOGIC_OP_OR_REVERSE, VK_LOGIC_OP_OR_INVERTED,
    };
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(toVkLogicOp(static_cast<RenderLogicOperation>(i + 1)), logicOps[i]) << "logic op " << i + 1;
    }
    // The clamping and the wrapping forms of increment and decrement are separate entries.
    // Swapping them would go unnoticed until a stencil value reached 0 or its maximum.
    const VkStencilOp stencilOps[] = {
        VK_STENCIL_OP_KEEP,   VK_STENCIL_OP_ZERO,  VK_STENCIL_OP_REPLACE, VK_STENCIL_OP_INCREMENT_AND_CLAMP,
        VK_STENCIL_OP_DECREMENT_AND_CLAMP, VK_STENCIL_OP_INVERT, VK_STENCIL_OP_INCREMENT_AND_WRAP,
        VK_STENCIL_OP_DECREMENT_AND_WRAP,
    };
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(toVkStencilOp(static_cast<RenderStencilOp>(i + 1)), stencilOps[i]);
    }
    // Values 1 to 6 run from point lists to triangle fans. A wrong entry would still make a valid
    // pipeline, but one that assembles the same vertices into different primitives.
    const VkPrimitiveTopology topologies[] = {
        VK_PRIMITIVE_TOPOLOGY_POINT_LIST,    VK_PRIMITIVE_TOPOLOGY_LINE_LIST,      VK_PRIMITIVE_TOPOLOGY_LINE_STRIP,
        VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN,
    };
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(toVkTopology(static_cast<RenderPrimitiveTopology>(i + 1)), topologies[i]);
    }
    // toVkCullMode gives a flags mask rather than a single enumerator, hence the casts on the
    // expected values.
    EXPECT_EQ(toVkCullMode(RenderCullMode::NONE), VkCullModeFlags(VK_CULL_MODE_NONE));
    EXPECT_EQ(toVkCullMode(RenderCullMode::FRONT), VkCullModeFlags(VK_CULL_MODE_FRONT_BIT));
    EXPECT_EQ(toVkCullMode(RenderCullMode::BACK), VkCullModeFlags(VK_CULL_MODE_BACK_BIT));
    // Every front face but COUNTER_CLOCKWISE is clockwise, UNKNOWN included.
    EXPECT_EQ(toVkFrontFace(RenderFrontFace::COUNTER_CLOCKWISE), VK_FRONT_FACE_COUNTER_CLOCKWISE);
    EXPECT_EQ(toVkFrontFace(RenderFrontFace::CLOCKWISE), VK_FRONT_FACE_CLOCKWISE);
    EXPECT_EQ(toVkFrontFace(RenderFrontFace::UNKNOWN), VK_FRONT_FACE_CLOCKWISE);
    EXPECT_EQ(toVkInputRate(RenderInputSlotClassification::PER_VERTEX_DATA), VK_VERTEX_INPUT_RATE_VERTEX);
    EXPECT_EQ(toVkInputRate(RenderInputSlotClassification::PER_INSTANCE_DATA), VK_VERTEX_INPUT_RATE_INSTANCE);
}

TEST(VulkanMapping, BufferUsageFollowsFlagsHeapAndDeviceAddresses) {
    RenderBufferDesc desc;
    // An unknown heap type adds no transfer bits, so the following results show what the buffer
    // flags contribute on their own.
    desc.heapType = RenderHeapType::UNKNOWN;
    desc.flags = RenderBufferFlag::STORAGE | RenderBufferFlag::FORMATTED;
    // STORAGE and FORMATTED together also allow the storage texel usage. FORMATTED alone, checked
    // next, gives just the uniform texel usage.
    EXPECT_EQ(vulkanBufferUsage(desc, false),
              VkBufferUsageFlags(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT |
                                 VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT));
    desc.flags = RenderBufferFlag::FORMATTED;
    EXPECT_EQ(vulkanBufferUsage(desc, false), VkBufferUsageFlags(VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT));
    // UNORDERED_ACCESS is Direct3D 12's bit.
    desc.flags = RenderBufferFlag::UNORDERED_ACCESS;
    // The result stays 0 even with device addresses enabled, so the address bit is not added
    // unconditionally but depends on the flags.
    EXPECT_EQ(vulkanBufferUsage(desc, true), 0u);

    desc.flags = RenderBufferFlag::CONSTANT;
    EXPECT_EQ(vulkanBufferUsage(desc, false), VkBufferUsageFlags(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT));
    // The second argument says whether device addresses are available. It adds the address bit for
    // constant buffers, but not for the vertex and index buffers that follow.
    EXPECT_EQ(vulkanBufferUsage(desc, true),
              VkBufferUsageFlags(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT));
    desc.flags = RenderBufferFlag::VERTEX | RenderBufferFlag::INDEX;
    EXPECT_EQ(vulkanBufferUsage(desc, true),
              VkBufferUsageFlags(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT));
    // Scratch memory has no usage bit of its own in Vulkan. It is a storage buffer, and
    // acceleration structure builds receive it by device address, so both bits are needed.
    desc.flags = RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH;
    EXPECT_EQ(vulkanBufferUsage(desc, true),
              VkBufferUsageFlags(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT));

    // With no flags set, the remaining results come from the heap type alone.
    desc.flags = RenderBufferFlag::NONE;
    const VkBufferUsageFlags both = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    desc.heapType = RenderHeapType::DEFAULT;
    EXPECT_EQ(vulkanBufferUsage(desc, false), both);
    desc.heapType = RenderHeapType::GPU_UPLOAD;
    EXPECT_EQ(vulkanBufferUsage(desc, false), both);
    // An upload buffer is only a source of GPU copies and a readback buffer only a destination.
    // The default and GPU upload heaps above allow both directions.
    desc.heapType = RenderHeapType::UPLOAD;
    EXPECT_EQ(vulkanBufferUsage(desc, false), VkBufferUsageFlags(VK_BUFFER_USAGE_TRANSFER_SRC_BIT));
    desc.heapType = RenderHeapType::READBACK;
    EXPECT_EQ(vulkanBufferUsage(desc, false), VkBufferUsageFlags(VK_BUFFER_USAGE_TRANSFER_DST_BIT));
}

TEST(VulkanMapping, TextureUsageFlagsAndViewTypes) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    // Six layers are the faces of one cube, the smallest number a cube view can have.
    desc.arraySize = 6;
    desc.flags = RenderTextureFlag::CUBE | RenderTextureFlag::RENDER_TARGET | RenderTextureFlag::UNORDERED_ACCESS;
    // Every texture in this test is expected to have these three usages, whatever its flags, so
    // the checks below add only what the flags contribute.
    const VkImageUsageFlags base =
        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    // UNORDERED_ACCESS adds nothing here, just as for buffers. Storage usage comes from the
    // STORAGE flag, which the depth texture below sets.
    EXPECT_EQ(vulkanTextureUsage(desc), base | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT);
    EXPECT_EQ(vulkanTextureCreateFlags(desc), VkImageCreateFlags(VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT));
    // A cube-compatible texture's default view is a 2D array.
    EXPECT_EQ(vulkanDefaultViewType(desc), VK_IMAGE_VIEW_TYPE_2D_ARRAY);
    // The count is in layers, not cubes: 6 layers make a single cube, and 12 make two and so need
    // the array type.
    EXPECT_EQ(vulkanViewType(RenderTextureViewDimension::TEXTURE_CUBE, 6), VK_IMAGE_VIEW_TYPE_CUBE);
    EXPECT_EQ(vulkanViewType(RenderTextureViewDimension::TEXTURE_CUBE, 12), VK_IMAGE_VIEW_TYPE_CUBE_ARRAY);

    // Assigning the flags replaces the cube and render target bits, so the colour attachment usage
    // and the cube creation flag must disappear again.
    desc.flags = RenderTextureFlag::DEPTH_TARGET | RenderTextureFlag::STORAGE;
    desc.arraySize = 1;
    EXPECT_EQ(vulkanTextureUsage(desc),
              base | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_STORAGE_BIT);
    EXPECT_EQ(vulkanTextureCreateFlags(desc), 0u);
    // The creation flags were 0 just before, so the new bit comes from this setting alone. The
    // depth target flag is still set, and the Vulkan bit concerns depth images used with custom
    // sample locations.
    desc.multisampling.sampleLocationsEnabled = true;
    EXPECT_EQ(vulkanTextureCreateFlags(desc),
              VkImageCreateFlags(VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT));
    // With a single layer and no cube flag the default view is plain 2D, in contrast to the array
    // view of the six-layer texture above.
    EXPECT_EQ(vulkanDefaultViewType(desc), VK_IMAGE_VIEW_TYPE_2D);

    desc.dimension = RenderTextureDimension::TEXTURE_1D;
    EXPECT_EQ(vulkanDefaultViewType(desc), VK_IMAGE_VIEW_TYPE_1D);
    // A second layer is enough to turn the default view into an array view.
    desc.arraySize = 2;
    EXPECT_EQ(vulkanDefaultViewType(desc), VK_IMAGE_VIEW_TYPE_1D_ARRAY);
    desc.dimension = RenderTextureDimension::TEXTURE_3D;
    // The layer count goes back to 1, because a 3D image in Vulkan has depth but no array layers.
    desc.arraySize = 1;
    EXPECT_EQ(vulkanDefaultViewType(desc), VK_IMAGE_VIEW_TYPE_3D);
    // For explicit views the layer count passed in makes the same choice between plain and array
    // types as the texture's array size does for default views.
    EXPECT_EQ(vulkanViewType(RenderTextureViewDimension::TEXTURE_2D, 1), VK_IMAGE_VIEW_TYPE_2D);
    EXPECT_EQ(vulkanViewType(RenderTextureViewDimension::TEXTURE_2D, 2), VK_IMAGE_VIEW_TYPE_2D_ARRAY);
    EXPECT_EQ(vulkanViewType(RenderTextureViewDimension::TEXTURE_1D, 3), VK_IMAGE_VIEW_TYPE_1D_ARRAY);
    EXPECT_EQ(vulkanViewType(RenderTextureViewDimension::TEXTURE_3D, 1), VK_IMAGE_VIEW_TYPE_3D);
}

} // namespace
} // namespace vulkan_mapping_test
} // namespace pravik
