#include "gfxapi/d3d12/d3d12_format.h"

#include <array>

namespace pravik {

namespace {

// DXGI_FORMAT by RenderFormat value. Most runs keep DXGI's own order; DXGI's sRGB and
// packed formats between them are skipped by the render interface.
constexpr std::array<DXGI_FORMAT, 75> makeTable() {
    std::array<DXGI_FORMAT, 75> table{};
    auto run = [&table](uint32_t firstRender, uint32_t lastRender, uint32_t firstDxgi) {
        for (uint32_t value = firstRender; value <= lastRender; value++) {
            table[value] = static_cast<DXGI_FORMAT>(firstDxgi + (value - firstRender));
        }
    };
    run(0, 18, 0);   // UNKNOWN, R32G32B32A32 … R32G32_SINT
    run(19, 20, 27); // R8G8B8A8_TYPELESS, _UNORM (DXGI's _UNORM_SRGB is skipped)
    run(21, 23, 30); // R8G8B8A8_UINT, _SNORM, _SINT
    run(24, 24, 87); // B8G8R8A8_UNORM
    run(25, 32, 33); // R16G16_TYPELESS … D32_FLOAT
    run(33, 33, 19); // D32_FLOAT_S8_UINT as R32G8X24_TYPELESS
    run(34, 36, 41); // R32_FLOAT, _UINT, _SINT
    run(37, 53, 48); // R8G8_TYPELESS … R8_SINT
    run(54, 68, 70); // BC1_TYPELESS … BC5_SNORM
    run(69, 74, 94); // BC6H_TYPELESS … BC7_UNORM_SRGB
    return table;
}

constexpr std::array<DXGI_FORMAT, 75> dxgiFormats = makeTable();

} // namespace

DXGI_FORMAT toDXGI(RenderFormat format) {
    const auto value = static_cast<uint32_t>(format);
    return value < dxgiFormats.size() ? dxgiFormats[value] : DXGI_FORMAT_INVALID;
}

DXGI_FORMAT toDXGIShaderResource(DXGI_FORMAT format) {
    switch (format) {
    case DXGI_FORMAT_D32_FLOAT:
        return DXGI_FORMAT_R32_FLOAT;
    case DXGI_FORMAT_R32G8X24_TYPELESS:
        return DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS;
    default:
        return format;
    }
}

DXGI_FORMAT toDXGIDepthStencil(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_R32G8X24_TYPELESS ? DXGI_FORMAT_D32_FLOAT_S8X24_UINT : format;
}

bool isBlockCompressed(RenderFormat format) {
    const auto value = static_cast<uint32_t>(format);
    return value >= static_cast<uint32_t>(RenderFormat::BC1_TYPELESS) &&
           value <= static_cast<uint32_t>(RenderFormat::BC7_UNORM_SRGB);
}

D3D12_HEAP_TYPE toD3D12(RenderHeapType heapType) {
    switch (heapType) {
    case RenderHeapType::DEFAULT:
        return D3D12_HEAP_TYPE_DEFAULT;
    case RenderHeapType::UPLOAD:
        return D3D12_HEAP_TYPE_UPLOAD;
    case RenderHeapType::READBACK:
        return D3D12_HEAP_TYPE_READBACK;
    case RenderHeapType::GPU_UPLOAD:
        return D3D12_HEAP_TYPE_GPU_UPLOAD_VALUE;
    default:
        return D3D12_HEAP_TYPE_DEFAULT;
    }
}

} // namespace pravik
