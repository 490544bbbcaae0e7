#pragma once
// The blocks of one memory type that allocations are placed in. Every memory type
// has a default pool; custom pools add block-count limits and the linear placement.
#include <memory>
#include <vector>

#include "gfxapi/vulkan/memory/memory_allocation.h"
#include "gfxapi/vulkan/memory/memory_block.h"
#include "gfxapi/memory/suballocation_kind.h"

namespace pravik {

struct MemoryPoolCreateInfo {
    uint32_t memoryType = 0;
    VkDeviceSize blockSize = 0;  // 0: the allocator's preferred size, new blocks growing towards it
    uint32_t minBlockCount = 0;
    uint32_t maxBlockCount = 0;  // 0: no limit
    bool linear = false;         // allocations one after another, as in a stack or ring
};

class MemoryPool {
public:
    MemoryPool(DeviceMemorySource& source, const MemoryPoolCreateInfo& info, VkDeviceSize preferredBlockSize,
               VkDeviceSize granularity);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    /// Makes the pool's minimum number of blocks.
    VkResult createMinimumBlocks();
    /// Places `size` bytes in a block, making a block when none has room and the
    /// limit allows. Fills the allocation's block, memory and offset.
    VkResult allocate(VkDeviceSize size, VkDeviceSize alignment, SuballocationKind kind, MemoryAllocation& allocation);
    /// Gives the allocation's range back; an empty block beyond the minimum is freed
    /// when another empty block is kept already.
    void free(const MemoryAllocation& allocation);

    uint32_t memoryType() const { return info.memoryType; }
    /// The largest block this pool makes: larger allocations get memory of their own.
    VkDeviceSize blockSize() const { return preferredBlockSize; }
    size_t blockCount() const { return blocks.size(); }
    VkDeviceSize blockBytes() const;
    VkDeviceSize usedBytes() const;
    size_t suballocationCount() const;

    /// Dedicated allocations made for this pool; the allocator keeps the count.
    size_t dedicatedCount = 0;

private:
    VkResult createBlock(VkDeviceSize size, MemoryBlock** block);

    DeviceMemorySource& source;
    MemoryPoolCreateInfo info;
    VkDeviceSize preferredBlockSize;
    VkDeviceSize granularity;
    std::vector<std::unique_ptr<MemoryBlock>> blocks;
};

} // namespace pravik
