#pragma once
// The memory behind one resource: a range of a pool's block, or nothing of the
// allocator's own when the resource is committed (it has its own implicit heap).
// Destroying the allocation gives its range back; the resource placed in it must be
// released first.
#include <cstdint>

#include "gfxapi/d3d12/d3d12_native.h"

namespace pravik {

class D3D12MemoryPool;
struct D3D12MemoryBlock;

class D3D12Allocation {
public:
    /// A committed allocation of `size` bytes.
    explicit D3D12Allocation(uint64_t size);
    /// A placed allocation: `size` bytes at `offset` of the pool's block.
    D3D12Allocation(D3D12MemoryPool* pool, D3D12MemoryBlock* block, uint64_t offset, uint64_t handle, uint64_t size);
    ~D3D12Allocation();
    D3D12Allocation(const D3D12Allocation&) = delete;
    D3D12Allocation& operator=(const D3D12Allocation&) = delete;

    bool committed() const { return block == nullptr; }
    /// The block's heap; null for a committed allocation.
    ID3D12Heap* heap() const;
    uint64_t offset() const { return rangeOffset; }
    uint64_t size() const { return rangeSize; }

private:
    D3D12MemoryPool* pool = nullptr;
    D3D12MemoryBlock* block = nullptr;
    uint64_t rangeOffset = 0;
    uint64_t handle = 0;
    uint64_t rangeSize = 0;
};

} // namespace pravik
