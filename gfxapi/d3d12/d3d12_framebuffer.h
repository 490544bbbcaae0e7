#pragma once
// A framebuffer: render-target and depth-stencil views taken one slot each from the
// device's RTV and DSV heaps.
#include <cstdint>
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12Device;
struct D3D12Texture;

struct D3D12Framebuffer : RenderFramebuffer {
    D3D12Device* device = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<const D3D12Texture*> colorTargets;
    const D3D12Texture* depthTarget = nullptr;
    std::vector<D3D12_CPU_DESCRIPTOR_HANDLE> colorHandles;
    std::vector<uint32_t> colorHandleIndices;
    D3D12_CPU_DESCRIPTOR_HANDLE depthHandle{};
    uint32_t depthHandleIndex = 0xFFFFFFFFu;

    D3D12Framebuffer(D3D12Device* device, const RenderFramebufferDesc& desc);
    ~D3D12Framebuffer() override;
    uint32_t getWidth() const override;
    uint32_t getHeight() const override;
};

} // namespace pravik
