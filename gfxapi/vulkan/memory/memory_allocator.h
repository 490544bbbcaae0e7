#pragma once
// The device-memory allocator: it chooses a memory type for each use, places
// allocations in shared blocks (honouring alignment and bufferImageGranularity),
// gives memory objects of their own to allocations that need or are better off with
// one, keeps custom pools, and maps blocks persistently. Thread-safe.
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "gfxapi/vulkan/memory/device_memory_backend.h"
#include "gfxapi/vulkan/memory/device_memory_source.h"
#include "gfxapi/vulkan/memory/memory_allocation.h"
#include "gfxapi/vulkan/memory/memory_pool.h"
#include "gfxapi/vulkan/memory/memory_type_choice.h"
#include "gfxapi/vulkan/memory/memory_usage.h"
#include "gfxapi/memory/suballocation_kind.h"

namespace pravik {

struct AllocationCreateInfo {
    MemoryUsage usage = MemoryUsage::Unknown;
    bool dedicated = false;         // a memory object of its own
    bool mapped = false;            // mapped at creation and for its whole life
    MemoryPool* pool = nullptr;     // place it in this pool instead of its type's default pool
    VkDeviceSize minAlignment = 0;  // on top of what the resource requires
};

/// What is to be placed: the resource's requirements and what the driver says about
/// dedicated memory for it.
struct MemoryRequest {
    VkMemoryRequirements requirements{};
    SuballocationKind kind = SuballocationKind::Unknown;
    DedicatedTarget target;
    bool prefersDedicated = false;
    bool requiresDedicated = false;
};

struct AllocatorStatistics {
    uint32_t deviceMemoryCount = 0; // live native memory objects: blocks and dedicated allocations
    uint32_t blockCount = 0;
    uint32_t dedicatedCount = 0;
    uint64_t allocationCount = 0;   // live allocations of any kind
    VkDeviceSize blockBytes = 0;
    VkDeviceSize usedBlockBytes = 0;
};

class MemoryAllocator {
public:
    /// `preferredBlockSize` 0: 64 MiB, or an eighth of a heap of 1 GiB or less.
    explicit MemoryAllocator(std::unique_ptr<DeviceMemoryBackend> backend, VkDeviceSize preferredBlockSize = 0);
    ~MemoryAllocator();
    MemoryAllocator(const MemoryAllocator&) = delete;
    MemoryAllocator& operator=(const MemoryAllocator&) = delete;

    VkResult allocate(const MemoryRequest& request, const AllocationCreateInfo& createInfo,
                      MemoryAllocation** allocation);
    void free(MemoryAllocation* allocation);

    /// The allocation's address in host memory (its block stays mapped afterwards).
    /// Host-visible memory that is not coherent is invalidated first.
    VkResult map(MemoryAllocation* allocation, void** data);
    /// Ends one map; memory that is not coherent is flushed.
    void unmap(MemoryAllocation* allocation);
    /// Binds the resource to the allocation's memory. Under the allocator's lock: a block's
    /// memory object may not be used by another thread while one maps it.
    VkResult bindBuffer(const MemoryAllocation* allocation, VkBuffer buffer);
    VkResult bindImage(const MemoryAllocation* allocation, VkImage image);

    MemoryAllocationInfo allocationInfo(const MemoryAllocation* allocation) const;

    /// The best memory type for `usage` among `memoryTypeBits`, or VK_ERROR_FEATURE_NOT_PRESENT.
    VkResult findMemoryTypeIndex(uint32_t memoryTypeBits, MemoryUsage usage, uint32_t* memoryType) const;

    VkResult createPool(const MemoryPoolCreateInfo& info, MemoryPool** pool);
    /// Every allocation of the pool must have been freed.
    void destroyPool(MemoryPool* pool);

    AllocatorStatistics statistics() const;
    DeviceMemoryBackend& backend() const { return *memoryBackend; }
    VkDeviceSize preferredBlockSizeFor(uint32_t memoryType) const;

private:
    VkResult allocateOfType(uint32_t memoryType, const MemoryRequest& request, const AllocationCreateInfo& createInfo,
                            MemoryAllocation& allocation);
    MemoryPool& defaultPool(uint32_t memoryType);
    bool isHostCoherent(uint32_t memoryType) const;
    // The range of a mapped allocation widened to whole non-coherent atoms.
    void atomRange(const MemoryAllocation& allocation, VkDeviceSize* offset, VkDeviceSize* size) const;
    VkResult mapLocked(MemoryAllocation* allocation, void** data);
    void freeLocked(MemoryAllocation* allocation);
    // Allocation records are reused: most allocations then touch no heap.
    MemoryAllocation* takeRecord();
    // The ranking of the last memory-type bits asked for with each use.
    const RankedMemoryTypes& rankedTypes(uint32_t memoryTypeBits, MemoryUsage usage);

    std::unique_ptr<DeviceMemoryBackend> memoryBackend;
    DeviceMemorySource source;
    VkDeviceSize preferredBlockSize;
    mutable std::mutex mutex;
    std::array<std::unique_ptr<MemoryPool>, VK_MAX_MEMORY_TYPES> defaultPools;
    std::vector<std::unique_ptr<MemoryPool>> customPools;
    struct RankCache {
        bool valid = false;
        uint32_t memoryTypeBits = 0;
        MemoryUsage usage = MemoryUsage::Unknown;
        RankedMemoryTypes ranked;
    };
    std::array<RankCache, 5> rankCache;
    std::vector<MemoryAllocation*> spareRecords;
    uint64_t liveAllocations = 0;
    uint32_t liveDedicated = 0;
};

} // namespace pravik
