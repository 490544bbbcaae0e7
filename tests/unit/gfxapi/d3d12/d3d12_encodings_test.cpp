/*
 * Pins down small translations from render-side descriptions to Direct3D 12 values: texture
 * component mappings, sampler descriptions and root constant writes. Tables of inputs go through
 * the conversion functions and the results are compared field by field. Where enumerations are
 * involved, the tables include unknown and out-of-range values, which must land on a defined
 * fallback. Nothing here needs a device, and the one sampler object is built with a null one.
 */
#include <gtest/gtest.h>

#include "gfxapi/d3d12/d3d12_component_mapping.h"
#include "gfxapi/d3d12/d3d12_push_constants.h"
#include "gfxapi/d3d12/d3d12_sampler.h"

namespace d3d12_encodings_test {
namespace {

using namespace pravik;
using S = RenderSwizzle;

// Each channel's source takes three bits, red lowest, and bit 12 is set in every encoding. For R,
// G, B, A the sources 0, 1, 2, 3 give 0 + 8 + 128 + 1536 = 0x688, and bit 12 makes that 0x1688.
// IDENTITY depends on its position: in the third place it encodes 2, the blue channel, while ZERO
// and ONE are 4 and 5 anywhere.
TEST(D3D12ComponentMapping, EncodingByTable) {
    struct Case {
        RenderComponentMapping mapping;
        UINT expected;
    };
    // The expected values come from the DirectX headers' own encoder.
    const Case cases[] = {
        {{S::IDENTITY, S::IDENTITY, S::IDENTITY, S::IDENTITY}, D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING},
        {{S::R, S::G, S::B, S::A}, 0x1688},
        {{S::A, S::B, S::G, S::R}, D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(3, 2, 1, 0)},
        {{S::ZERO, S::ONE, S::IDENTITY, S::R}, D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(4, 5, 2, 0)},
        {{S::R, S::R, S::R, S::ONE}, D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(0, 0, 0, 5)},
        // Out-of-range swizzles read the channel itself.
        {{static_cast<S>(7), static_cast<S>(200), S::ZERO, static_cast<S>(9)},
         D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(0, 1, 4, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeComponentMapping(c.mapping), c.expected)
            << int(c.mapping.r) << "," << int(c.mapping.g) << "," << int(c.mapping.b) << "," << int(c.mapping.a);
    }
    // A mapping nobody filled in has to read the channels in order, exactly as four IDENTITY
    // entries do.
    EXPECT_EQ(encodeComponentMapping({}), 0x1688u);
}

// Anisotropy overrides the three separate filter modes, so a row with all of them NEAREST still
// gives an anisotropic filter. Comparison then picks the comparison variant of whichever filter
// results, and unknown modes count as point filtering.
TEST(D3D12SamplerDesc, FilterByTable) {
    struct Case {
        bool anisotropy, comparison;
        RenderFilter min, mag;
        RenderMipmapMode mip;
        uint32_t filter;
    };
    using F = RenderFilter;
    using M = RenderMipmapMode;
    const Case cases[] = {
        {false, false, F::NEAREST, F::NEAREST, M::NEAREST, D3D12_FILTER_MIN_MAG_MIP_POINT},
        {false, false, F::LINEAR, F::LINEAR, M::LINEAR, D3D12_FILTER_MIN_MAG_MIP_LINEAR},
        {false, false, F::LINEAR, F::NEAREST, M::NEAREST, D3D12_FILTER_MIN_LINEAR_MAG_MIP_POINT},
        {false, false, F::NEAREST, F::LINEAR, M::NEAREST, D3D12_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT},
        {false, false, F::NEAREST, F::NEAREST, M::LINEAR, D3D12_FILTER_MIN_MAG_POINT_MIP_LINEAR},
        {false, true, F::LINEAR, F::LINEAR, M::NEAREST, D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT},
        {false, false, F::UNKNOWN, F::UNKNOWN, M::UNKNOWN, D3D12_FILTER_MIN_MAG_MIP_POINT},
        {true, false, F::NEAREST, F::NEAREST, M::NEAREST, D3D12_FILTER_ANISOTROPIC},
        {true, true, F::LINEAR, F::LINEAR, M::LINEAR, D3D12_FILTER_COMPARISON_ANISOTROPIC},
    };
    for (const Case& c : cases) {
        RenderSamplerDesc desc;
        desc.anisotropyEnabled = c.anisotropy;
        desc.comparisonEnabled = c.comparison;
        desc.minFilter = c.min;
        desc.magFilter = c.mag;
        desc.mipmapMode = c.mip;
        // Set for all rows, also those without anisotropy, so the last check shows that 8 is
        // passed on when anisotropy is enabled and replaced by 1 otherwise.
        desc.maxAnisotropy = 8;
        const D3D12_SAMPLER_DESC sampler = toD3D12SamplerDesc(desc);
        EXPECT_EQ(uint32_t(sampler.Filter), c.filter);
        EXPECT_EQ(sampler.MaxAnisotropy, c.anisotropy ? 8u : 1u);
    }
}

TEST(D3D12SamplerDesc, AddressComparisonBorderAndLevels) {
    using A = RenderTextureAddressMode;
    const std::pair<A, D3D12_TEXTURE_ADDRESS_MODE> addressModes[] = {
        {A::UNKNOWN, D3D12_TEXTURE_ADDRESS_MODE_WRAP},         {A::WRAP, D3D12_TEXTURE_ADDRESS_MODE_WRAP},
        {A::MIRROR, D3D12_TEXTURE_ADDRESS_MODE_MIRROR},        {A::CLAMP, D3D12_TEXTURE_ADDRESS_MODE_CLAMP},
        {A::BORDER, D3D12_TEXTURE_ADDRESS_MODE_BORDER},        {A::MIRROR_ONCE, D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE},
        {static_cast<A>(6), D3D12_TEXTURE_ADDRESS_MODE_WRAP},
    };
    // One mode is set on all three axes, so a single table covers U, V and W. Value 6 matches no
    // listed mode and wraps, as UNKNOWN does.
    for (const auto& [mode, expected] : addressModes) {
        RenderSamplerDesc desc;
        desc.addressU = mode;
        desc.addressV = mode;
        desc.addressW = mode;
        const D3D12_SAMPLER_DESC sampler = toD3D12SamplerDesc(desc);
        EXPECT_EQ(sampler.AddressU, expected) << int(mode);
        EXPECT_EQ(sampler.AddressV, expected) << int(mode);
        EXPECT_EQ(sampler.AddressW, expected) << int(mode);
    }

    using C = RenderComparisonFunction;
    struct CompareCase {
        bool enabled;
        C func;
        D3D12_COMPARISON_FUNC expected;
    };
    // A function that is set but not enabled must not leak through: LESS with the comparison
    // disabled gives NEVER, the same result as an unknown function.
    const CompareCase compares[] = {
        {true, C::LESS, D3D12_COMPARISON_FUNC_LESS},        {true, C::ALWAYS, D3D12_COMPARISON_FUNC_ALWAYS},
        {true, C::GREATER_EQUAL, D3D12_COMPARISON_FUNC_GREATER_EQUAL},
        {true, C::NEVER, D3D12_COMPARISON_FUNC_NEVER},      {true, C::UNKNOWN, D3D12_COMPARISON_FUNC_NEVER},
        {true, static_cast<C>(9), D3D12_COMPARISON_FUNC_NEVER}, {false, C::LESS, D3D12_COMPARISON_FUNC_NEVER},
    };
    for (const CompareCase& c : compares) {
        RenderSamplerDesc desc;
        desc.comparisonEnabled = c.enabled;
        desc.comparisonFunc = c.func;
        EXPECT_EQ(toD3D12SamplerDesc(desc).ComparisonFunc, c.expected) << int(c.func) << " " << c.enabled;
    }

    using B = RenderBorderColor;
    struct BorderCase {
        B border;
        // Heap samplers take the border as four floats, whereas static samplers in a root
        // signature choose from a fixed list, so both forms are checked for each colour.
        float rgba[4];
        D3D12_STATIC_BORDER_COLOR staticColor;
    };
    const BorderCase borders[] = {
        {B::TRANSPARENT_BLACK, {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
        {B::OPAQUE_BLACK, {0, 0, 0, 1}, D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK},
        {B::OPAQUE_WHITE, {1, 1, 1, 1}, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE},
        {B::UNKNOWN, {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
        {static_cast<B>(4), {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
    };
    for (const BorderCase& c : borders) {
        RenderSamplerDesc desc;
        desc.borderColor = c.border;
        const D3D12_SAMPLER_DESC sampler = toD3D12SamplerDesc(desc);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(sampler.BorderColor[i], c.rgba[i]) << int(c.border) << " channel " << i;
        }
        EXPECT_EQ(toD3D12StaticBorderColor(c.border), c.staticColor) << int(c.border);
    }

    RenderSamplerDesc desc;
    // These values are exact in binary and differ from one another, so plain equality works and
    // swapped fields would show.
    desc.mipLODBias = -0.5f;
    desc.minLOD = 1.0f;
    desc.maxLOD = 7.5f;
    desc.borderColor = B::OPAQUE_WHITE;
    desc.shaderVisibility = RenderShaderVisibility::PIXEL;
    const D3D12Sampler sampler(nullptr, desc);
    EXPECT_EQ(sampler.samplerDesc.MipLODBias, -0.5f);
    EXPECT_EQ(sampler.samplerDesc.MinLOD, 1.0f);
    EXPECT_EQ(sampler.samplerDesc.MaxLOD, 7.5f);
    // The sampler keeps these two beside the translated description because D3D12_SAMPLER_DESC has
    // no visibility and holds the border as floats, while a static sampler needs a visibility and
    // a listed border colour.
    EXPECT_EQ(sampler.borderColor, B::OPAQUE_WHITE);
    EXPECT_EQ(sampler.shaderVisibility, RenderShaderVisibility::PIXEL);
}

// The fallback is the widest visibility, so an unrecognised value cannot hide a sampler from a
// stage that reads it.
TEST(D3D12SamplerDesc, StaticSamplerVisibility) {
    using V = RenderShaderVisibility;
    const std::pair<V, D3D12_SHADER_VISIBILITY> cases[] = {
        {V::VERTEX, D3D12_SHADER_VISIBILITY_VERTEX}, {V::GEOMETRY, D3D12_SHADER_VISIBILITY_GEOMETRY},
        {V::PIXEL, D3D12_SHADER_VISIBILITY_PIXEL},   {V::ALL, D3D12_SHADER_VISIBILITY_ALL},
        {V::UNKNOWN, D3D12_SHADER_VISIBILITY_ALL},   {static_cast<V>(5), D3D12_SHADER_VISIBILITY_ALL},
    };
    for (const auto& [visibility, expected] : cases) {
        EXPECT_EQ(toD3D12ShaderVisibility(visibility), expected) << int(visibility);
    }
}

// Callers give bytes but root constants are written as 32-bit values, so offset and size are each
// rounded up to whole values and the count is then cut to what the range still holds. Offset 60
// with size 8 asks for values 15 and 16 of a 16-value range, so one value is written.
TEST(D3D12PushConstants, WritesByTable) {
    struct Case {
        uint32_t rangeSize, offset, size;
        uint32_t count, destinationOffset;
    };
    // The last row guards the rounding against overflow. Adding 3 to 0xFFFFFFFF in 32 bits would
    // wrap to 2 and give value 0, placing the write at the start of the range; the correct result
    // is value 0x40000000 with nothing to write.
    const Case cases[] = {
        {64, 0, 0, 16, 0},  // size 0 sends the whole range
        {6, 0, 0, 2, 0},    // a 6-byte range is two values
        {64, 8, 16, 4, 2},
        {64, 6, 4, 1, 2},   // byte offset 6 rounds up to value 2
        {64, 0, 3, 1, 0},
        {64, 32, 0, 8, 8},  // the whole range from value 8 is limited to what is left
        {64, 60, 8, 1, 15}, // a write running past the range is cut at its end
        {64, 64, 4, 0, 16}, // an offset at the end writes nothing
        {64, 0xFFFFFFFFu, 4, 0, 0x40000000u},
    };
    for (const Case& c : cases) {
        RenderPushConstantRange range;
        range.size = c.rangeSize;
        const D3D12RootConstantsWrite write = pushConstantsWrite(range, c.offset, c.size);
        EXPECT_EQ(write.count, c.count) << c.rangeSize << " " << c.offset << " " << c.size;
        EXPECT_EQ(write.destinationOffset, c.destinationOffset) << c.rangeSize << " " << c.offset << " " << c.size;
    }
}

} // namespace
} // namespace d3d12_encodings_test
