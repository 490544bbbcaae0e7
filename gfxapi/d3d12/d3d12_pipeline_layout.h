#pragma once
// A pipeline layout: the root signature built from its push-constant ranges, descriptor
// sets and root descriptors, and the root-parameter indices command lists bind by.
#include "gfxapi/d3d12/d3d12_root_signature_layout.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12Device;

struct D3D12PipelineLayout : RenderPipelineLayout, D3D12RootSignatureLayout {
    ID3D12RootSignature* rootSignature = nullptr;
    D3D12Device* device = nullptr;

    // Serialises the root signature (version 1) and creates it on d3d, the device's
    // ID3D12Device. A failure is reported; the layout then has no root signature but
    // keeps its parameter indices.
    D3D12PipelineLayout(D3D12Device* device, ID3D12Device* d3d, const RenderPipelineLayoutDesc& desc);
    ~D3D12PipelineLayout() override;

    D3D12PipelineLayout(const D3D12PipelineLayout&) = delete;
    D3D12PipelineLayout& operator=(const D3D12PipelineLayout&) = delete;
};

} // namespace pravik
