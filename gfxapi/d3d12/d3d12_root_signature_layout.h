#pragma once
// The root-parameter layout of a pipeline layout and the root-signature description
// that is serialised from it. The order is fixed: push-constant ranges, then per set its
// CBV/SRV/UAV table and its sampler table (each only when it has ranges), then root
// descriptors. Command lists and shader binding tables index parameters by it.
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_records.h"

namespace pravik {

struct D3D12RootDescriptor {
    uint32_t rootParameterIndex = 0;
    RenderRootDescriptorType type = RenderRootDescriptorType::UNKNOWN;
};

// What a pipeline layout keeps of its root signature.
struct D3D12RootSignatureLayout {
    std::vector<RenderPushConstantRange> pushConstantRanges; // root parameter i is range i
    std::vector<uint32_t> setCbvSrvUavRootIndices;           // per set
    std::vector<uint32_t> setSamplerRootIndices;             // per set
    std::vector<D3D12RootDescriptor> rootDescriptors;
    uint32_t setCount = 0;
    uint32_t rootCount = 0;
};

// The arrays a root-signature description points into. Meant to be kept per thread and
// reused, so building allocates nothing once warm; desc is valid until the next build.
struct D3D12RootSignatureScratch {
    std::vector<D3D12_ROOT_PARAMETER> parameters;
    std::vector<D3D12_DESCRIPTOR_RANGE> cbvSrvUavRanges;
    std::vector<D3D12_DESCRIPTOR_RANGE> samplerRanges;
    std::vector<D3D12_STATIC_SAMPLER_DESC> staticSamplers;
    D3D12_ROOT_SIGNATURE_DESC desc = {};
};

// The descriptor-range type of a descriptor type; anything unknown (acceleration
// structures included) is read as a shader resource.
D3D12_DESCRIPTOR_RANGE_TYPE toD3D12RangeType(RenderDescriptorRangeType type);

// 32-bit root constants that hold a push-constant range of size bytes.
uint32_t rootConstantCount(uint32_t size);

// Fills layout and scratch (both emptied first) from a pipeline-layout description.
// Ranges with immutable samplers become static samplers (their samplers must be
// D3D12Sampler objects, sampler k of the range at register binding + k) and take no
// place in the tables.
void buildRootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignatureLayout& layout,
                        D3D12RootSignatureScratch& scratch);

} // namespace pravik
