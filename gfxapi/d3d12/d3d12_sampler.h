#pragma once
// Samplers: the D3D12_SAMPLER_DESC written into sampler heaps, and what static samplers
// of a root signature need besides it.
#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12Device;

D3D12_SAMPLER_DESC toD3D12SamplerDesc(const RenderSamplerDesc& desc);

// Static samplers know only three border colours; any other is transparent black.
D3D12_STATIC_BORDER_COLOR toD3D12StaticBorderColor(RenderBorderColor borderColor);

// VERTEX, GEOMETRY and PIXEL limit a static sampler to that stage; anything else is ALL.
D3D12_SHADER_VISIBILITY toD3D12ShaderVisibility(RenderShaderVisibility visibility);

struct D3D12Sampler : RenderSampler {
    D3D12_SAMPLER_DESC samplerDesc = {};
    D3D12Device* device = nullptr;
    RenderBorderColor borderColor = RenderBorderColor::UNKNOWN;
    RenderShaderVisibility shaderVisibility = RenderShaderVisibility::UNKNOWN;

    D3D12Sampler(D3D12Device* device, const RenderSamplerDesc& desc);
};

} // namespace pravik
