/*
 * Translates the renderer's sampler settings into Direct3D 12 terms, both for ordinary sampler
 * descriptions and for the pieces a static sampler needs. Constructing a sampler does the full
 * translation once and stores it; no native object is made here. Settings without a direct match
 * fall back to a fixed choice instead of failing.
 */
#include "gfxapi/d3d12/d3d12_sampler.h"

namespace pravik {

namespace {

D3D12_FILTER toD3D12Filter(const RenderSamplerDesc& desc) {
    // Anisotropic filtering replaces the separate minification, magnification and mip choices, so
    // those are ignored here.
    if (desc.anisotropyEnabled) {
        return desc.comparisonEnabled ? D3D12_FILTER_COMPARISON_ANISOTROPIC : D3D12_FILTER_ANISOTROPIC;
    }
    // Direct3D 12's filter is a bit field: comparison, minification, magnification, mip.
    uint32_t filter = 0;
    // Each term sets its own bit, so adding equals combining. Comparison with all three filters
    // linear gives 0x80 + 0x10 + 0x04 + 0x01 = 0x95; nearest everywhere without comparison gives
    // 0.
    filter += desc.comparisonEnabled ? 0x80u : 0u;
    filter += desc.minFilter == RenderFilter::LINEAR ? 0x10u : 0u;
    filter += desc.magFilter == RenderFilter::LINEAR ? 0x04u : 0u;
    filter += desc.mipmapMode == RenderMipmapMode::LINEAR ? 0x01u : 0u;
    return static_cast<D3D12_FILTER>(filter);
}

D3D12_TEXTURE_ADDRESS_MODE toD3D12AddressMode(RenderTextureAddressMode mode) {
    switch (mode) {
    case RenderTextureAddressMode::MIRROR:
        return D3D12_TEXTURE_ADDRESS_MODE_MIRROR;
    case RenderTextureAddressMode::CLAMP:
        return D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    case RenderTextureAddressMode::BORDER:
        return D3D12_TEXTURE_ADDRESS_MODE_BORDER;
    case RenderTextureAddressMode::MIRROR_ONCE:
        return D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE;
    // Any other mode, including an unknown one, wraps.
    default:
        return D3D12_TEXTURE_ADDRESS_MODE_WRAP;
    }
}

D3D12_COMPARISON_FUNC toD3D12ComparisonFunc(const RenderSamplerDesc& desc) {
    // The number is passed through only inside the checked range. A disabled comparison, or a
    // value outside 2 to 8, ends as NEVER, so an invalid enum value does not reach the native
    // description.
    const auto value = static_cast<uint32_t>(desc.comparisonFunc);
    // LESS to ALWAYS carry Direct3D 12's own numbers.
    if (desc.comparisonEnabled && value >= 2 && value <= 8) {
        return static_cast<D3D12_COMPARISON_FUNC>(value);
    }
    return D3D12_COMPARISON_FUNC_NEVER;
}

// Any color other than the two opaque ones becomes transparent black. toD3D12StaticBorderColor
// makes the same choice, so a sampler looks alike whether bound through a table or static; change
// them together.
void setBorderColor(RenderBorderColor borderColor, FLOAT (&color)[4]) {
    const float rgb = borderColor == RenderBorderColor::OPAQUE_WHITE ? 1.0f : 0.0f;
    const float alpha =
        (borderColor == RenderBorderColor::OPAQUE_BLACK || borderColor == RenderBorderColor::OPAQUE_WHITE) ? 1.0f
                                                                                                           : 0.0f;
    color[0] = rgb;
    color[1] = rgb;
    color[2] = rgb;
    color[3] = alpha;
}

} // namespace

D3D12_SAMPLER_DESC toD3D12SamplerDesc(const RenderSamplerDesc& desc) {
    D3D12_SAMPLER_DESC samplerDesc = {};
    samplerDesc.Filter = toD3D12Filter(desc);
    samplerDesc.AddressU = toD3D12AddressMode(desc.addressU);
    samplerDesc.AddressV = toD3D12AddressMode(desc.addressV);
    samplerDesc.AddressW = toD3D12AddressMode(desc.addressW);
    samplerDesc.MipLODBias = desc.mipLODBias;
    // The caller's maxAnisotropy is used only when anisotropy is on; otherwise a neutral 1 is
    // written.
    samplerDesc.MaxAnisotropy = desc.anisotropyEnabled ? desc.maxAnisotropy : 1;
    samplerDesc.ComparisonFunc = toD3D12ComparisonFunc(desc);
    setBorderColor(desc.borderColor, samplerDesc.BorderColor);
    samplerDesc.MinLOD = desc.minLOD;
    samplerDesc.MaxLOD = desc.maxLOD;
    return samplerDesc;
}

D3D12_STATIC_BORDER_COLOR toD3D12StaticBorderColor(RenderBorderColor borderColor) {
    switch (borderColor) {
    case RenderBorderColor::OPAQUE_BLACK:
        return D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK;
    case RenderBorderColor::OPAQUE_WHITE:
        return D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE;
    default:
        return D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK;
    }
}

D3D12_SHADER_VISIBILITY toD3D12ShaderVisibility(RenderShaderVisibility visibility) {
    switch (visibility) {
    case RenderShaderVisibility::VERTEX:
        return D3D12_SHADER_VISIBILITY_VERTEX;
    case RenderShaderVisibility::GEOMETRY:
        return D3D12_SHADER_VISIBILITY_GEOMETRY;
    case RenderShaderVisibility::PIXEL:
        return D3D12_SHADER_VISIBILITY_PIXEL;
    // A stage without its own case is widened to ALL, so the sampler remains visible to it.
    default:
        return D3D12_SHADER_VISIBILITY_ALL;
    }
}

// The border color and visibility are kept beside samplerDesc because D3D12_SAMPLER_DESC has no
// field for the enum or the stage, and building a static sampler needs both.
D3D12Sampler::D3D12Sampler(D3D12Device* device, const RenderSamplerDesc& desc)
    : samplerDesc(toD3D12SamplerDesc(desc)), device(device), borderColor(desc.borderColor),
      shaderVisibility(desc.shaderVisibility) {}

} // namespace pravik
