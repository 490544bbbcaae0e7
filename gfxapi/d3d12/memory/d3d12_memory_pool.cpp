/*
 * Hands out ranges of equally sized heaps, trying existing blocks in order of creation before
 * adding one. One mutex guards the block list and every block's metadata, so allocate and free may
 * run on different threads. Blocks are held by pointer, which keeps their addresses stable while
 * the list changes.
 */
#include "gfxapi/d3d12/memory/d3d12_memory_pool.h"

#include <algorithm>

namespace pravik {

D3D12MemoryPool::D3D12MemoryPool(ID3D12Device* device, const D3D12PoolDesc& desc) : device(device), poolDesc(desc) {}

HRESULT D3D12MemoryPool::createMinBlocks() {
    std::lock_guard<std::mutex> lock(mutex);
    while (blocks.size() < poolDesc.minBlockCount) {
        D3D12MemoryBlock* block = nullptr;
        const HRESULT result = addBlock(&block);
        if (FAILED(result)) {
            return result;
        }
    }
    return S_OK;
}

// The caller must already hold the mutex; locking it again here would deadlock, as std::mutex is
// not recursive.
HRESULT D3D12MemoryPool::addBlock(D3D12MemoryBlock** block) {
    if (poolDesc.maxBlockCount != 0 && blocks.size() >= poolDesc.maxBlockCount) {
        return E_OUTOFMEMORY;
    }
    D3D12_HEAP_DESC heapDesc{};
    heapDesc.SizeInBytes = poolDesc.blockSize;
    heapDesc.Properties = poolDesc.heapProperties;
    heapDesc.Alignment = HEAP_ALIGNMENT;
    heapDesc.Flags = poolDesc.heapFlags;
    ID3D12Heap* heap = nullptr;
    const HRESULT result = device->CreateHeap(&heapDesc, IID_ID3D12Heap, reinterpret_cast<void**>(&heap));
    if (FAILED(result)) {
        return result;
    }
    const bool linear = (poolDesc.flags & D3D12PoolFlag::ALGORITHM_LINEAR) != 0;
    // The block takes over the heap reference and releases it in its destructor.
    blocks.push_back(std::make_unique<D3D12MemoryBlock>(heap, poolDesc.blockSize, linear));
    *block = blocks.back().get();
    return S_OK;
}

HRESULT D3D12MemoryPool::allocate(uint64_t size, uint64_t alignment, D3D12PlacedRange* range) {
    if (size == 0 || size > poolDesc.blockSize || alignment > HEAP_ALIGNMENT) {
        return E_INVALIDARG;
    }
    // An alignment of 0 is treated as 1, meaning no constraint.
    alignment = std::max<uint64_t>(alignment, 1);
    std::lock_guard<std::mutex> lock(mutex);
    BlockPlacement placement;
    // Fullest blocks were made first; filling them first lets the later ones empty.
    for (const auto& block : blocks) {
        if (block->metadata->allocate(size, alignment, SuballocationKind::Linear, &placement)) {
            *range = {block.get(), placement.offset, placement.handle};
            return S_OK;
        }
    }
    D3D12MemoryBlock* block = nullptr;
    const HRESULT result = addBlock(&block);
    if (FAILED(result)) {
        return result;
    }
    if (!block->metadata->allocate(size, alignment, SuballocationKind::Linear, &placement)) {
        // The new block stays only when the minimum needs it.
        if (blocks.size() > poolDesc.minBlockCount) {
            // addBlock appended the block and the lock is still held, so the last entry is the new
            // one.
            blocks.pop_back();
        }
        return E_OUTOFMEMORY;
    }
    *range = {block, placement.offset, placement.handle};
    return S_OK;
}

void D3D12MemoryPool::free(D3D12MemoryBlock* block, uint64_t handle) {
    std::lock_guard<std::mutex> lock(mutex);
    block->metadata->free(handle);
    // With a minimum of 1 and two blocks, the first to empty is released, and the other stays even
    // when empty.
    if (block->metadata->empty() && blocks.size() > poolDesc.minBlockCount) {
        // Erasing destroys the block and releases its heap, so the pointer must not be used
        // afterwards.
        std::erase_if(blocks, [block](const std::unique_ptr<D3D12MemoryBlock>& entry) { return entry.get() == block; });
    }
}

size_t D3D12MemoryPool::blockCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return blocks.size();
}

size_t D3D12MemoryPool::allocationCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    size_t count = 0;
    for (const auto& block : blocks) {
        count += block->metadata->allocationCount();
    }
    return count;
}

} // namespace pravik
