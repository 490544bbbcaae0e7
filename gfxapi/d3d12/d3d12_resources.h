#pragma once
// The memory-backed objects of the Direct3D 12 back end: buffers, typed buffer views,
// textures and their views, samplers, pools, shader blobs and acceleration structures.
// Buffers and textures remember the resource state their recorded commands leave them
// in; the command list's barriers compare and update it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/d3d12/d3d12_sampler.h"
#include "gfxapi/d3d12/memory/d3d12_allocation.h"
#include "gfxapi/d3d12/memory/d3d12_memory_pool.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12Device;
struct D3D12Pool;

struct D3D12Buffer : RenderBuffer {
    ID3D12Resource* d3d = nullptr;
    std::unique_ptr<D3D12Allocation> allocation;
    uint32_t resourceStates = D3D12_RESOURCE_STATE_COMMON;
    D3D12Device* device = nullptr;
    D3D12Pool* pool = nullptr;
    RenderBufferDesc desc;

    D3D12Buffer(D3D12Device* device, D3D12Pool* pool, const RenderBufferDesc& desc);
    ~D3D12Buffer() override;
    void* map(uint32_t subresource, const RenderRange* readRange) override;
    void unmap(uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    uint64_t getDeviceAddress() const override;
};

struct D3D12BufferFormattedView : RenderBufferFormattedView {
    RenderFormat format = RenderFormat::UNKNOWN;
    D3D12Buffer* buffer = nullptr;

    D3D12BufferFormattedView(D3D12Buffer* buffer, RenderFormat format);
};

struct D3D12Texture : RenderTexture {
    ID3D12Resource* d3d = nullptr;
    uint32_t resourceStates = D3D12_RESOURCE_STATE_COMMON;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
    D3D12Device* device = nullptr;
    // Null for swap-chain buffers, whose swap chain releases them.
    std::unique_ptr<D3D12Allocation> allocation;
    D3D12Pool* pool = nullptr;
    RenderTextureDesc desc;

    // A texture that does not own a resource yet (the swap chain fills it in).
    D3D12Texture() = default;
    D3D12Texture(D3D12Device* device, D3D12Pool* pool, const RenderTextureDesc& desc);
    ~D3D12Texture() override;
    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;
};

struct D3D12TextureView : RenderTextureView {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    D3D12Texture* texture = nullptr;
    RenderTextureViewDesc desc;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    uint32_t mipLevels = 0;
    uint32_t mipSlice = 0;
    uint32_t arraySize = 0;
    uint32_t arrayIndex = 0;
    uint32_t shader4ComponentMapping = 0;

    D3D12TextureView(D3D12Texture* texture, const RenderTextureViewDesc& desc);
};

// A custom pool of the device's memory allocator: its own heaps, block counts and
// placement algorithm. Its buffers and textures must go before it.
struct D3D12Pool : RenderPool {
    // Null when the pool could not be made; its resources then come from the default pools.
    std::unique_ptr<D3D12MemoryPool> memoryPool;
    D3D12_HEAP_PROPERTIES heapProperties{};
    D3D12Device* device = nullptr;
    RenderPoolDesc desc;

    D3D12Pool(D3D12Device* device, const RenderPoolDesc& desc, bool useCustomUploadHeap);
    ~D3D12Pool() override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
};

struct D3D12Shader : RenderShader {
    std::vector<uint8_t> bytecode;
    std::string entryPointName;
    D3D12Device* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN;

    D3D12Shader(D3D12Device* device, const void* data, uint64_t size, const char* entryPointName,
                RenderShaderFormat format);
    void setName(const std::string& name) override;
};

// Lives in a buffer it does not own.
struct D3D12AccelerationStructure : RenderAccelerationStructure {
    D3D12Device* device = nullptr;
    const D3D12Buffer* buffer = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;

    D3D12AccelerationStructure(D3D12Device* device, const RenderAccelerationStructureDesc& desc);
};

/// The resource state a new buffer starts in, by its flags and heap type.
uint32_t initialBufferState(const RenderBufferDesc& desc);

/// Converts UTF-8 to the wide string SetName takes (UTF-16 or UTF-32 by the size of WCHAR).
std::vector<WCHAR> toWide(const std::string& text);

} // namespace pravik
