#pragma once
// One allocation of the allocator: a range of a shared memory block, or a memory
// object of its own (dedicated).
#include <volk.h>

#include <cstdint>

namespace pravik {

class MemoryBlock;
class MemoryPool;

/// Where an allocation lives, for binding and mapping.
struct MemoryAllocationInfo {
    uint32_t memoryType = 0;
    VkDeviceMemory deviceMemory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    void* mappedData = nullptr; // set while mapped (always for allocations made mapped)
};

struct MemoryAllocation {
    MemoryPool* pool = nullptr;   // the pool it came from (a memory type's default pool included)
    MemoryBlock* block = nullptr; // null for a dedicated allocation
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    uint64_t placement = 0;       // the block's handle for it
    uint32_t memoryType = 0;
    bool hostCoherent = true;
    void* dedicatedMapping = nullptr; // a dedicated allocation's own mapping, once made
    uint32_t mapCount = 0;
    bool persistentlyMapped = false;

    bool dedicated() const { return block == nullptr; }
};

} // namespace pravik
