/*
 * Ties a range of a pool's block to one object's lifetime: the destructor hands the handle back
 * through a plain pointer, so the pool must outlive its placed allocations.
 */
#include "gfxapi/d3d12/memory/d3d12_allocation.h"

#include "gfxapi/d3d12/memory/d3d12_memory_block.h"
#include "gfxapi/d3d12/memory/d3d12_memory_pool.h"

namespace pravik {

D3D12Allocation::D3D12Allocation(uint64_t size) : rangeSize(size) {}

D3D12Allocation::D3D12Allocation(D3D12MemoryPool* pool, D3D12MemoryBlock* block, uint64_t offset, uint64_t handle,
                                 uint64_t size)
    : pool(pool), block(block), rangeOffset(offset), handle(handle), rangeSize(size) {}

D3D12Allocation::~D3D12Allocation() {
    // A committed allocation has neither pointer and returns nothing.
    if (pool != nullptr && block != nullptr) {
        pool->free(block, handle);
    }
}

ID3D12Heap* D3D12Allocation::heap() const {
    return block != nullptr ? block->heap : nullptr;
}

} // namespace pravik
