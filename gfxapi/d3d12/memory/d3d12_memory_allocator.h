#pragma once
// The Direct3D 12 back end's memory allocator. Resources are placed in large heaps
// (blocks) with CreatePlacedResource at offsets that honour the size and alignment
// GetResourceAllocationInfo reports, so many small resources share one heap. A
// resource gets a committed resource (its own implicit heap) instead when the
// allocation asks for it, when the allocator's flags say so (always, MSAA textures,
// small buffers), when it is larger than half a block or needs more alignment than a
// heap gives, and, in the default pools only, when no block has room.
//
// The default pools are one per heap type and kind of resource (buffers, textures
// that are render or depth targets, other textures), since heaps of resource-heap
// tier 1 hold one kind only. Custom pools take their heap settings, block counts and
// placement algorithm from their description and never fall back to committed
// resources on their own.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/d3d12/memory/d3d12_allocation.h"
#include "gfxapi/d3d12/memory/d3d12_allocator_desc.h"
#include "gfxapi/d3d12/memory/d3d12_memory_pool.h"

namespace pravik {

class D3D12MemoryAllocator {
public:
    static constexpr uint64_t DEFAULT_BLOCK_SIZE = 64ull * 1024 * 1024;

    /// E_INVALIDARG without a device.
    static HRESULT create(const D3D12AllocatorDesc& desc, std::unique_ptr<D3D12MemoryAllocator>* allocator);
    ~D3D12MemoryAllocator();
    D3D12MemoryAllocator(const D3D12MemoryAllocator&) = delete;
    D3D12MemoryAllocator& operator=(const D3D12MemoryAllocator&) = delete;

    /// Makes the resource and its allocation; on failure neither is set.
    HRESULT createResource(const D3D12AllocationDesc& allocationDesc, const D3D12_RESOURCE_DESC& resourceDesc,
                           D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
                           std::unique_ptr<D3D12Allocation>* allocation, ID3D12Resource** resource);
    /// Makes a custom pool with its minimum blocks; on failure the pool is not set.
    HRESULT createPool(const D3D12PoolDesc& desc, std::unique_ptr<D3D12MemoryPool>* pool);

    uint64_t blockSize() const { return defaultBlockSize; }
    /// The heaps the default pools hold now.
    size_t defaultPoolBlockCount() const;

private:
    // The kinds of resource a default pool's heaps are limited to.
    enum class ResourceKind { Buffer, TargetTexture, OtherTexture };

    D3D12MemoryAllocator(const D3D12AllocatorDesc& desc, D3D12_HEAP_FLAGS defaultPoolHeapFlags);
    D3D12MemoryPool* defaultPool(D3D12_HEAP_TYPE heapType, ResourceKind kind);
    bool wantsCommitted(const D3D12AllocationDesc& allocationDesc, const D3D12_RESOURCE_DESC& resourceDesc,
                        const D3D12_RESOURCE_ALLOCATION_INFO& info) const;
    HRESULT createCommitted(const D3D12_HEAP_PROPERTIES& heapProperties, D3D12_HEAP_FLAGS heapFlags,
                            const D3D12_RESOURCE_DESC& resourceDesc, D3D12_RESOURCE_STATES initialState,
                            const D3D12_CLEAR_VALUE* clearValue, uint64_t size,
                            std::unique_ptr<D3D12Allocation>* allocation, ID3D12Resource** resource);

    ID3D12Device* device;
    uint32_t flags;
    uint64_t defaultBlockSize;
    // CREATE_NOT_ZEROED when asked for and known to the run time.
    D3D12_HEAP_FLAGS defaultPoolHeapFlags;
    mutable std::mutex defaultPoolsMutex;
    std::map<std::pair<D3D12_HEAP_TYPE, ResourceKind>, std::unique_ptr<D3D12MemoryPool>> defaultPools;
};

} // namespace pravik
