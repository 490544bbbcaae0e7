/*
 * Places allocations inside a growing list of memory blocks of one memory type. A request first
 * tries the existing blocks, then makes another block if the limit permits, and the record filled
 * in on success names the block and placement handle that free needs later. Blocks come from the
 * shared source and must go back to it through release, which happens in free or in the
 * destructor. Nothing here locks, so the caller must serialise calls on a pool.
 */
#include "gfxapi/vulkan/memory/memory_pool.h"

#include <algorithm>

#include "gfxapi/memory/general_block_metadata.h"
#include "gfxapi/memory/linear_block_metadata.h"

namespace pravik {

MemoryPool::MemoryPool(DeviceMemorySource& source, const MemoryPoolCreateInfo& info, VkDeviceSize preferredBlockSize,
                       VkDeviceSize granularity)
    : source(source), info(info), preferredBlockSize(info.blockSize != 0 ? info.blockSize : preferredBlockSize),
      granularity(granularity) {}

// MemoryBlock has no destructor that frees its device memory, so dropping the pointers without
// release would leak it. The source must outlive the pool.
MemoryPool::~MemoryPool() {
    for (auto& block : blocks) {
        block->release(source);
    }
}

// Blocks made before a failure stay in the pool, so a second call carries on from the current
// count.
VkResult MemoryPool::createMinimumBlocks() {
    while (blocks.size() < info.minBlockCount) {
        MemoryBlock* block = nullptr;
        const VkResult result = createBlock(preferredBlockSize, &block);
        if (result != VK_SUCCESS) {
            return result;
        }
    }
    return VK_SUCCESS;
}

// The pool owns the new block. The raw pointer handed out stays valid when the vector grows,
// because the vector holds pointers and not the blocks themselves.
VkResult MemoryPool::createBlock(VkDeviceSize size, MemoryBlock** block) {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    const VkResult result = source.allocate(info.memoryType, size, DedicatedTarget{}, &memory);
    if (result != VK_SUCCESS) {
        return result;
    }
    std::unique_ptr<BlockMetadata> metadata;
    if (info.linear) {
        metadata = std::make_unique<LinearBlockMetadata>(size, granularity);
    } else {
        metadata = std::make_unique<GeneralBlockMetadata>(size, granularity);
    }
    blocks.push_back(std::make_unique<MemoryBlock>(memory, size, std::move(metadata)));
    *block = blocks.back().get();
    return VK_SUCCESS;
}

VkResult MemoryPool::allocate(VkDeviceSize size, VkDeviceSize alignment, SuballocationKind kind,
                              MemoryAllocation& allocation) {
    // No block made here exceeds preferredBlockSize, so a larger request could not fit and is
    // turned away before the search.
    if (size > preferredBlockSize) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    BlockPlacement placement;
    // The newest block first: the older ones are the fullest.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if ((*it)->metadata->allocate(size, alignment, kind, &placement)) {
            allocation.block = it->get();
            allocation.memory = (*it)->memory;
            allocation.offset = placement.offset;
            allocation.placement = placement.handle;
            return VK_SUCCESS;
        }
    }
    if (info.maxBlockCount != 0 && blocks.size() >= info.maxBlockCount) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    // Without a size of its own the pool starts small and doubles towards the
    // preferred size, so a device with little to place does not take a full block.
    VkDeviceSize newSize = preferredBlockSize;
    // With a preferred 64 MiB, no blocks and a 1 MiB request, three halvings give 8 MiB. Once that
    // block is full, halving stops at 16 MiB, because 8 is not larger than the largest block. A 10
    // MiB request in an empty pool gets 32 MiB, as 16 is less than twice its size.
    if (info.blockSize == 0) {
        VkDeviceSize largest = 0;
        for (const auto& block : blocks) {
            largest = std::max(largest, block->size);
        }
        for (int i = 0; i < 3; ++i) {
            const VkDeviceSize smaller = newSize / 2;
            if (smaller > largest && smaller >= size * 2) {
                newSize = smaller;
            } else {
                break;
            }
        }
    }
    MemoryBlock* block = nullptr;
    VkResult result = createBlock(newSize, &block);
    // Short of memory, a smaller block may still fit the request.
    for (int i = 0; result == VK_ERROR_OUT_OF_DEVICE_MEMORY && info.blockSize == 0 && i < 3 && newSize / 2 >= size; ++i) {
        // The fallback drops the twofold headroom: if 32 MiB fails for a 10 MiB request, 16 is
        // tried, but 8 would be too small. Pools with a fixed block size skip this.
        newSize /= 2;
        result = createBlock(newSize, &block);
    }
    if (result != VK_SUCCESS) {
        return result;
    }
    if (!block->metadata->allocate(size, alignment, kind, &placement)) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    allocation.block = block;
    allocation.memory = block->memory;
    allocation.offset = placement.offset;
    allocation.placement = placement.handle;
    return VK_SUCCESS;
}

void MemoryPool::free(const MemoryAllocation& allocation) {
    MemoryBlock* block = allocation.block;
    block->metadata->free(allocation.placement);
    // The count includes the block just emptied, so with a minimum of two and two blocks present
    // it stays.
    if (!block->metadata->empty() || blocks.size() <= info.minBlockCount) {
        return;
    }
    // One empty block is kept as a reserve, so that freeing and allocating in turn does not create
    // and destroy device memory each time.
    const bool anotherEmpty = std::any_of(blocks.begin(), blocks.end(), [block](const auto& other) {
        return other.get() != block && other->metadata->empty();
    });
    if (!anotherEmpty) {
        return;
    }
    auto it = std::find_if(blocks.begin(), blocks.end(), [block](const auto& other) { return other.get() == block; });
    (*it)->release(source);
    blocks.erase(it);
}

VkDeviceSize MemoryPool::blockBytes() const {
    VkDeviceSize total = 0;
    for (const auto& block : blocks) {
        total += block->size;
    }
    return total;
}

VkDeviceSize MemoryPool::usedBytes() const {
    VkDeviceSize total = 0;
    for (const auto& block : blocks) {
        total += block->metadata->usedBytes();
    }
    return total;
}

size_t MemoryPool::suballocationCount() const {
    size_t total = 0;
    for (const auto& block : blocks) {
        total += block->metadata->allocationCount();
    }
    return total;
}

} // namespace pravik
