#pragma once
// A descriptor set: one range of the device's CBV/SRV/UAV heap and one of its sampler
// heap. The setters write views straight into the set's slots.
#include "gfxapi/d3d12/d3d12_descriptor_free_ranges.h"
#include "gfxapi/d3d12/d3d12_descriptor_set_slots.h"
#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12Device;

struct D3D12DescriptorSet : RenderDescriptorSet {
    D3D12Device* device = nullptr;
    // Count 0 means the set has no range in that heap.
    D3D12DescriptorRange cbvSrvUavAllocation{D3D12_NO_DESCRIPTOR_RANGE, 0};
    D3D12DescriptorRange samplerAllocation{D3D12_NO_DESCRIPTOR_RANGE, 0};
    D3D12DescriptorSetSlots slots;

    D3D12DescriptorSet(D3D12Device* device, const RenderDescriptorSetDesc& desc);
    ~D3D12DescriptorSet() override;
    void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                   const RenderBufferStructuredView* bufferStructuredView,
                   const RenderBufferFormattedView* bufferFormattedView) override;
    void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;
};

} // namespace pravik
