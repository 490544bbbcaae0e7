/*
 * Checks the translation of render formats and heap types to DXGI and Direct3D 12 values, together
 * with the test for block compression. The main table is indexed by the numeric value of the
 * render format, so its order is part of what is checked. Smaller tables and loops cover the
 * format changes for shader and depth views and the values outside the enumerations.
 */
#include <gtest/gtest.h>

#include "gfxapi/d3d12/d3d12_format.h"

namespace d3d12_format_test {
namespace {

using namespace pravik;

struct FormatPair {
    RenderFormat render;
    DXGI_FORMAT dxgi;
    const char* name;
};

// Every render format beside the DXGI format of the same name, spelled out by name so
// that the table checks the translation's numeric runs independently.
#define SAME(name) {RenderFormat::name, DXGI_FORMAT_##name, #name}
// Row n must hold the render format whose value is n. The depth-stencil format is written out by
// hand because it maps to a typeless format, which lets one resource have both a depth view and a
// shader view.
const FormatPair formatPairs[] = {
    SAME(UNKNOWN),
    SAME(R32G32B32A32_TYPELESS), SAME(R32G32B32A32_FLOAT), SAME(R32G32B32A32_UINT), SAME(R32G32B32A32_SINT),
    SAME(R32G32B32_TYPELESS), SAME(R32G32B32_FLOAT), SAME(R32G32B32_UINT), SAME(R32G32B32_SINT),
    SAME(R16G16B16A16_TYPELESS), SAME(R16G16B16A16_FLOAT), SAME(R16G16B16A16_UNORM), SAME(R16G16B16A16_UINT),
    SAME(R16G16B16A16_SNORM), SAME(R16G16B16A16_SINT),
    SAME(R32G32_TYPELESS), SAME(R32G32_FLOAT), SAME(R32G32_UINT), SAME(R32G32_SINT),
    SAME(R8G8B8A8_TYPELESS), SAME(R8G8B8A8_UNORM), SAME(R8G8B8A8_UINT), SAME(R8G8B8A8_SNORM), SAME(R8G8B8A8_SINT),
    SAME(B8G8R8A8_UNORM),
    SAME(R16G16_TYPELESS), SAME(R16G16_FLOAT), SAME(R16G16_UNORM), SAME(R16G16_UINT), SAME(R16G16_SNORM),
    SAME(R16G16_SINT),
    SAME(R32_TYPELESS), SAME(D32_FLOAT),
    {RenderFormat::D32_FLOAT_S8_UINT, DXGI_FORMAT_R32G8X24_TYPELESS, "D32_FLOAT_S8_UINT"},
    SAME(R32_FLOAT), SAME(R32_UINT), SAME(R32_SINT),
    SAME(R8G8_TYPELESS), SAME(R8G8_UNORM), SAME(R8G8_UINT), SAME(R8G8_SNORM), SAME(R8G8_SINT),
    SAME(R16_TYPELESS), SAME(R16_FLOAT), SAME(D16_UNORM), SAME(R16_UNORM), SAME(R16_UINT), SAME(R16_SNORM),
    SAME(R16_SINT),
    SAME(R8_TYPELESS), SAME(R8_UNORM), SAME(R8_UINT), SAME(R8_SNORM), SAME(R8_SINT),
    SAME(BC1_TYPELESS), SAME(BC1_UNORM), SAME(BC1_UNORM_SRGB), SAME(BC2_TYPELESS), SAME(BC2_UNORM),
    SAME(BC2_UNORM_SRGB), SAME(BC3_TYPELESS), SAME(BC3_UNORM), SAME(BC3_UNORM_SRGB), SAME(BC4_TYPELESS),
    SAME(BC4_UNORM), SAME(BC4_SNORM), SAME(BC5_TYPELESS), SAME(BC5_UNORM), SAME(BC5_SNORM),
    SAME(BC6H_TYPELESS), SAME(BC6H_UF16), SAME(BC6H_SF16), SAME(BC7_TYPELESS), SAME(BC7_UNORM),
    SAME(BC7_UNORM_SRGB),
};
#undef SAME

TEST(D3D12Format, EveryRenderFormatBecomesTheDxgiFormatOfItsName) {
    // The loop indexes the table up to 74, so a missing row has to stop the test here before it
    // reads past the end.
    ASSERT_EQ(std::size(formatPairs), 75u); // every value 0..74 once
    for (uint32_t value = 0; value < 75; value++) {
        const FormatPair& pair = formatPairs[value];
        // Fatal, because one row out of place shifts those after it and would fill the output with
        // misleading mismatches.
        ASSERT_EQ(static_cast<uint32_t>(pair.render), value) << pair.name;
        EXPECT_EQ(toDXGI(pair.render), pair.dxgi) << pair.name;
    }
}

TEST(D3D12Format, ValuesPastTheLastFormatAreInvalid) {
    // The invalid result is all ones and not DXGI_FORMAT_UNKNOWN, which is 0, so a bad value stays
    // distinguishable from UNKNOWN.
    EXPECT_EQ(uint32_t(toDXGI(static_cast<RenderFormat>(75))), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(toDXGI(static_cast<RenderFormat>(0xFFFFFFFFu))), 0xFFFFFFFFu);
    // The neighbours of this format translate to 32 and 33, so 87 interrupts a numeric run and is
    // worth checking as a number.
    EXPECT_EQ(uint32_t(toDXGI(RenderFormat::B8G8R8A8_UNORM)), 87u);
    EXPECT_EQ(uint32_t(toDXGI(RenderFormat::D32_FLOAT_S8_UINT)), 19u);
}

// Views need a typed format, so the typeless depth-stencil format becomes one that exposes depth
// to shaders and another with both parts for the depth view. D16_UNORM passes through unchanged in
// both directions.
TEST(D3D12Format, UseAdjustmentsChangeOnlyTheDepthFormats) {
    struct Case {
        DXGI_FORMAT in, shaderResource, depthStencil;
    };
    const Case cases[] = {
        {DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_FLOAT, DXGI_FORMAT_D32_FLOAT},
        {DXGI_FORMAT_R32G8X24_TYPELESS, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS, DXGI_FORMAT_D32_FLOAT_S8X24_UINT},
        {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM},
        {DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_D16_UNORM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toDXGIShaderResource(c.in), c.shaderResource) << c.in;
        EXPECT_EQ(toDXGIDepthStencil(c.in), c.depthStencil) << c.in;
    }
}

TEST(D3D12Format, BlockCompressedAreExactlyTheBcFormats) {
    // BC1_TYPELESS is 54 and BC7_UNORM_SRGB is 74; running on to 79 shows that values past the
    // last format are not taken for compressed ones.
    for (uint32_t value = 0; value < 80; value++) {
        EXPECT_EQ(isBlockCompressed(static_cast<RenderFormat>(value)), value >= 54 && value <= 74) << value;
    }
}

TEST(D3D12Format, HeapTypes) {
    EXPECT_EQ(toD3D12(RenderHeapType::DEFAULT), D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(toD3D12(RenderHeapType::UPLOAD), D3D12_HEAP_TYPE_UPLOAD);
    EXPECT_EQ(toD3D12(RenderHeapType::READBACK), D3D12_HEAP_TYPE_READBACK);
    // Compared as a number, which needs no header that declares the GPU upload heap type by name.
    EXPECT_EQ(uint32_t(toD3D12(RenderHeapType::GPU_UPLOAD)), 5u);
    EXPECT_EQ(toD3D12(RenderHeapType::UNKNOWN), D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(toD3D12(static_cast<RenderHeapType>(9)), D3D12_HEAP_TYPE_DEFAULT);
}

} // namespace
} // namespace d3d12_format_test
