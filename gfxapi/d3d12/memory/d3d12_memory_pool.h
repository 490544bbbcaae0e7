#pragma once
// A set of blocks (ID3D12Heap objects) of one heap setting: the allocator keeps one per
// heap type and kind of resource, and each custom pool is one. Blocks are made when no
// existing block has room, up to the pool's maximum, and the ones above the minimum
// are released when they empty.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/d3d12/memory/d3d12_allocator_desc.h"
#include "gfxapi/d3d12/memory/d3d12_memory_block.h"

namespace pravik {

/// Where a placed resource goes: a block and the offset in its heap.
struct D3D12PlacedRange {
    D3D12MemoryBlock* block = nullptr;
    uint64_t offset = 0;
    uint64_t handle = 0;
};

class D3D12MemoryPool {
public:
    // Every heap is made with this alignment; requests above it are not placed.
    static constexpr uint64_t HEAP_ALIGNMENT = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;

    /// `desc.blockSize` must already be resolved (non-zero).
    D3D12MemoryPool(ID3D12Device* device, const D3D12PoolDesc& desc);
    D3D12MemoryPool(const D3D12MemoryPool&) = delete;
    D3D12MemoryPool& operator=(const D3D12MemoryPool&) = delete;

    /// Makes blocks up to the minimum count; the failure of the first heap that cannot be made.
    HRESULT createMinBlocks();
    /// Places `size` bytes at a multiple of `alignment`. E_OUTOFMEMORY when no block has
    /// room and no block may be added, E_INVALIDARG when the request can never fit a
    /// block, or the failure of CreateHeap.
    HRESULT allocate(uint64_t size, uint64_t alignment, D3D12PlacedRange* range);
    void free(D3D12MemoryBlock* block, uint64_t handle);

    const D3D12PoolDesc& desc() const { return poolDesc; }
    size_t blockCount() const;
    size_t allocationCount() const;

private:
    HRESULT addBlock(D3D12MemoryBlock** block);

    ID3D12Device* device;
    D3D12PoolDesc poolDesc;
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<D3D12MemoryBlock>> blocks;
};

} // namespace pravik
