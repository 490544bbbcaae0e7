/*
 * Turns resource requests into allocations, either carved from a pool's blocks or given a memory
 * object of their own. allocate takes the custom pool's memory type or a ranked list for the
 * usage, and tries allocateOfType on each until one succeeds or an error ends the search. Default
 * pools appear on first use of a memory type, custom ones through createPool. One mutex guards the
 * pools, records and counts; helpers such as allocateOfType, mapLocked and freeLocked expect it to
 * be held already.
 */
#include "gfxapi/vulkan/memory/memory_allocator.h"

#include <algorithm>
#include <cassert>

#include "gfxapi/vulkan/memory/memory_type_choice.h"

namespace pravik {

namespace {

// Heaps above 1 GiB get blocks of 64 MiB; smaller ones are divided in preferredBlockSizeFor.
constexpr VkDeviceSize largeHeapBlockSize = 64ull << 20;
constexpr VkDeviceSize smallHeapLimit = 1ull << 30;

} // namespace

// source is built from the object memoryBackend owns, so memoryBackend must be declared before it
// in the class.
MemoryAllocator::MemoryAllocator(std::unique_ptr<DeviceMemoryBackend> backend, VkDeviceSize preferredBlockSize)
    : memoryBackend(std::move(backend)), source(*memoryBackend), preferredBlockSize(preferredBlockSize) {}

// Only records already handed back are deleted here, so allocations have to be freed before the
// allocator goes. The pools are dropped while the source they were built on still exists.
MemoryAllocator::~MemoryAllocator() {
    for (MemoryAllocation* record : spareRecords) {
        delete record;
    }
    customPools.clear();
    for (auto& pool : defaultPools) {
        pool.reset();
    }
}

VkDeviceSize MemoryAllocator::preferredBlockSizeFor(uint32_t memoryType) const {
    if (preferredBlockSize != 0) {
        return preferredBlockSize;
    }
    const auto& properties = memoryBackend->memoryProperties();
    const VkDeviceSize heapSize = properties.memoryHeaps[properties.memoryTypes[memoryType].heapIndex].size;
    // A heap of 256 MiB gets blocks of 32 MiB, so one block never claims most of a small heap.
    return heapSize <= smallHeapLimit ? alignUp(heapSize / 8, 32) : largeHeapBlockSize;
}

// Memory the host cannot see counts as coherent, which spares it the atom rounding and the
// flushes.
bool MemoryAllocator::isHostCoherent(uint32_t memoryType) const {
    const VkMemoryPropertyFlags flags = memoryBackend->memoryProperties().memoryTypes[memoryType].propertyFlags;
    return (flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) == 0 || (flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) != 0;
}

MemoryPool& MemoryAllocator::defaultPool(uint32_t memoryType) {
    auto& pool = defaultPools[memoryType];
    if (!pool) {
        MemoryPoolCreateInfo info;
        info.memoryType = memoryType;
        pool = std::make_unique<MemoryPool>(source, info, preferredBlockSizeFor(memoryType),
                                            memoryBackend->bufferImageGranularity());
    }
    return *pool;
}

VkResult MemoryAllocator::findMemoryTypeIndex(uint32_t memoryTypeBits, MemoryUsage usage, uint32_t* memoryType) const {
    // Ranks afresh instead of going through rankCache, so it touches nothing that the mutex
    // guards.
    const auto ranked = rankMemoryTypes(memoryBackend->memoryProperties(), memoryTypeBits, memoryTypeRequestFor(usage));
    if (ranked.empty()) {
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }
    *memoryType = ranked.front();
    return VK_SUCCESS;
}

VkResult MemoryAllocator::allocateOfType(uint32_t memoryType, const MemoryRequest& request,
                                         const AllocationCreateInfo& createInfo, MemoryAllocation& allocation) {
    const bool coherent = isHostCoherent(memoryType);
    VkDeviceSize alignment = std::max<VkDeviceSize>({request.requirements.alignment, createInfo.minAlignment, 1});
    VkDeviceSize size = request.requirements.size;
    if (!coherent) {
        // MENDED: flushes cover whole atoms, so non-coherent allocations are atom-aligned: a flush touched a neighbour.
        const VkDeviceSize atom = std::max<VkDeviceSize>(memoryBackend->nonCoherentAtomSize(), 1);
        // Vulkan's alignments and atom size are powers of two, so the larger one satisfies both.
        // With an atom of 64, a request of 100 bytes aligned to 16 becomes 128 bytes aligned to
        // 64.
        alignment = std::max(alignment, atom);
        size = alignUp(size, atom);
    }
    MemoryPool& pool = createInfo.pool != nullptr ? *createInfo.pool : defaultPool(memoryType);
    // The record may be recycled or left over from a failed attempt with another type, so every
    // field starts again.
    allocation = MemoryAllocation{};
    allocation.pool = &pool;
    allocation.size = size;
    allocation.memoryType = memoryType;
    allocation.hostCoherent = coherent;

    // A mere preference for dedicated memory is ignored in a custom pool, but a size above half a
    // block is not. With 64 MiB blocks, 32 MiB still goes into a block and 40 MiB gets its own
    // object.
    const bool dedicated = request.requiresDedicated || createInfo.dedicated ||
                           (createInfo.pool == nullptr && request.prefersDedicated) || size > pool.blockSize() / 2;
    if (!dedicated) {
        const VkResult result = pool.allocate(size, alignment, request.kind, allocation);
        if (result == VK_SUCCESS || createInfo.pool != nullptr) {
            return result;
        }
        // A default pool that cannot grow any more may still get a memory object for this one.
    }
    // A memory object made for one resource has exactly the resource's size.
    VkDeviceMemory memory = VK_NULL_HANDLE;
    // Drops the rounding to whole atoms; atomRange limits its range to the object's size to match.
    size = request.requirements.size;
    const VkResult result = source.allocate(memoryType, size, request.target, &memory);
    if (result != VK_SUCCESS) {
        return result;
    }
    allocation.block = nullptr;
    allocation.size = size;
    allocation.memory = memory;
    allocation.offset = 0;
    // The pool is charged even though none of its blocks is used, because the record refers to it
    // until freed.
    ++pool.dedicatedCount;
    ++liveDedicated;
    return VK_SUCCESS;
}

VkResult MemoryAllocator::allocate(const MemoryRequest& request, const AllocationCreateInfo& createInfo,
                                   MemoryAllocation** allocation) {
    *allocation = nullptr;
    if (request.requirements.size == 0) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    std::lock_guard lock(mutex);
    RankedMemoryTypes poolType;
    const RankedMemoryTypes* candidates = &poolType;
    if (createInfo.pool != nullptr) {
        // A resource accepts only the types set in its mask: bits 0110 allow types 1 and 2, so a
        // pool of type 0 is refused.
        if ((request.requirements.memoryTypeBits & (1u << createInfo.pool->memoryType())) == 0) {
            return VK_ERROR_FEATURE_NOT_PRESENT;
        }
        poolType.types[poolType.count++] = createInfo.pool->memoryType();
    } else {
        // candidates now points into rankCache, so the lock has to last until the loop is done.
        candidates = &rankedTypes(request.requirements.memoryTypeBits, createInfo.usage);
    }
    if (candidates->empty()) {
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }
    MemoryAllocation* raw = takeRecord();
    VkResult result = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    // A type whose heap is exhausted leaves the next best type to try.
    for (const uint32_t memoryType : *candidates) {
        result = allocateOfType(memoryType, request, createInfo, *raw);
        // A custom pool has one type to offer, and the object limit counts all types together, so
        // neither case moves on to another type.
        if (result == VK_SUCCESS || createInfo.pool != nullptr || result == VK_ERROR_TOO_MANY_OBJECTS) {
            break;
        }
    }
    if (result != VK_SUCCESS) {
        spareRecords.push_back(raw);
        return result;
    }
    // Counted before mapping, because freeLocked lowers the count again if the mapping fails.
    ++liveAllocations;
    if (createInfo.mapped) {
        void* data = nullptr;
        result = mapLocked(raw, &data);
        if (result != VK_SUCCESS) {
            freeLocked(raw);
            return result;
        }
        // The count taken by mapLocked is kept, so allocationInfo reports the address without a
        // call to map.
        raw->persistentlyMapped = true;
    }
    *allocation = raw;
    return VK_SUCCESS;
}

void MemoryAllocator::free(MemoryAllocation* allocation) {
    if (allocation == nullptr) {
        return;
    }
    std::lock_guard lock(mutex);
    freeLocked(allocation);
}

// The record is kept for reuse, so the caller's pointer must not be used afterwards: a later
// allocate may hand out the same address for another allocation.
void MemoryAllocator::freeLocked(MemoryAllocation* allocation) {
    MemoryPool& pool = *allocation->pool;
    if (allocation->dedicated()) {
        if (allocation->dedicatedMapping != nullptr) {
            memoryBackend->unmap(allocation->memory);
        }
        source.free(allocation->memory);
        --pool.dedicatedCount;
        --liveDedicated;
    } else {
        pool.free(*allocation);
    }
    --liveAllocations;
    spareRecords.push_back(allocation);
}

// A recycled record still holds its old values until allocateOfType resets it.
MemoryAllocation* MemoryAllocator::takeRecord() {
    if (spareRecords.empty()) {
        return new MemoryAllocation();
    }
    MemoryAllocation* record = spareRecords.back();
    spareRecords.pop_back();
    return record;
}

// The returned reference lasts until the next miss in the same slot.
const RankedMemoryTypes& MemoryAllocator::rankedTypes(uint32_t memoryTypeBits, MemoryUsage usage) {
    RankCache& cache = rankCache[static_cast<size_t>(usage) % rankCache.size()];
    // Usages can share a slot through the modulo, so the usage is compared as well as the mask.
    if (!cache.valid || cache.memoryTypeBits != memoryTypeBits || cache.usage != usage) {
        cache.ranked = rankMemoryTypes(memoryBackend->memoryProperties(), memoryTypeBits, memoryTypeRequestFor(usage));
        cache.memoryTypeBits = memoryTypeBits;
        cache.usage = usage;
        cache.valid = true;
    }
    return cache.ranked;
}

// Widens an allocation to whole atoms, as Vulkan requires for flush and invalidate, but not past
// the end of the memory object. With an atom of 64, a dedicated allocation of 100 bytes gives
// offset 0 and size 100, not 128.
void MemoryAllocator::atomRange(const MemoryAllocation& allocation, VkDeviceSize* offset, VkDeviceSize* size) const {
    const VkDeviceSize atom = std::max<VkDeviceSize>(memoryBackend->nonCoherentAtomSize(), 1);
    const VkDeviceSize begin = allocation.offset / atom * atom;
    const VkDeviceSize memorySize = allocation.block != nullptr ? allocation.block->size : allocation.size;
    const VkDeviceSize end = std::min(alignUp(allocation.offset + allocation.size, atom), memorySize);
    *offset = begin;
    *size = end - begin;
}

VkResult MemoryAllocator::mapLocked(MemoryAllocation* allocation, void** data) {
    const VkMemoryPropertyFlags flags =
        memoryBackend->memoryProperties().memoryTypes[allocation->memoryType].propertyFlags;
    if ((flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) == 0) {
        return VK_ERROR_MEMORY_MAP_FAILED;
    }
    void* base = nullptr;
    if (allocation->dedicated()) {
        // Vulkan forbids mapping an object that is already mapped, so the first mapping is kept
        // and shared by later calls.
        if (allocation->dedicatedMapping == nullptr) {
            const VkResult result = memoryBackend->map(allocation->memory, &allocation->dedicatedMapping);
            if (result != VK_SUCCESS) {
                // A value left behind by the failed call would pass for a mapping next time.
                allocation->dedicatedMapping = nullptr;
                return result;
            }
        }
        base = allocation->dedicatedMapping;
    } else {
        const VkResult result = allocation->block->mapBase(*memoryBackend, &base);
        if (result != VK_SUCCESS) {
            return result;
        }
    }
    // Non-coherent memory needs this before the host can see what the device wrote.
    if (!allocation->hostCoherent) {
        VkDeviceSize offset = 0;
        VkDeviceSize size = 0;
        atomRange(*allocation, &offset, &size);
        memoryBackend->invalidate(allocation->memory, offset, size);
    }
    ++allocation->mapCount;
    *data = static_cast<char*>(base) + allocation->offset;
    return VK_SUCCESS;
}

VkResult MemoryAllocator::map(MemoryAllocation* allocation, void** data) {
    *data = nullptr;
    std::lock_guard lock(mutex);
    return mapLocked(allocation, data);
}

// Lowers the count but leaves a dedicated mapping in place until freeLocked. Calls beyond the
// count do nothing.
void MemoryAllocator::unmap(MemoryAllocation* allocation) {
    std::lock_guard lock(mutex);
    if (allocation->mapCount == 0) {
        return;
    }
    --allocation->mapCount;
    // Makes the host's writes available to the device. It happens at each counted unmap, not just
    // the last one.
    if (!allocation->hostCoherent) {
        VkDeviceSize offset = 0;
        VkDeviceSize size = 0;
        atomRange(*allocation, &offset, &size);
        memoryBackend->flush(allocation->memory, offset, size);
    }
}

VkResult MemoryAllocator::bindBuffer(const MemoryAllocation* allocation, VkBuffer buffer) {
    std::lock_guard lock(mutex);
    // The offset is relative to the memory object, which for a block is shared with other
    // allocations.
    return memoryBackend->bindBuffer(buffer, allocation->memory, allocation->offset);
}

VkResult MemoryAllocator::bindImage(const MemoryAllocation* allocation, VkImage image) {
    std::lock_guard lock(mutex);
    return memoryBackend->bindImage(image, allocation->memory, allocation->offset);
}

MemoryAllocationInfo MemoryAllocator::allocationInfo(const MemoryAllocation* allocation) const {
    std::lock_guard lock(mutex);
    MemoryAllocationInfo info;
    info.memoryType = allocation->memoryType;
    info.deviceMemory = allocation->memory;
    info.offset = allocation->offset;
    info.size = allocation->size;
    // Without a mapping in use mappedData stays null. A count above zero means that mapLocked has
    // already obtained the base address once.
    if (allocation->mapCount > 0) {
        void* base = allocation->dedicated() ? allocation->dedicatedMapping : nullptr;
        if (!allocation->dedicated()) {
            allocation->block->mapBase(*memoryBackend, &base);
        }
        info.mappedData = static_cast<char*>(base) + allocation->offset;
    }
    return info;
}

VkResult MemoryAllocator::createPool(const MemoryPoolCreateInfo& info, MemoryPool** pool) {
    *pool = nullptr;
    // A maxBlockCount of 0 skips the comparison, whereas a minimum of 4 with a maximum of 2 is
    // refused.
    if (info.memoryType >= memoryBackend->memoryProperties().memoryTypeCount ||
        (info.maxBlockCount != 0 && info.minBlockCount > info.maxBlockCount)) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    std::lock_guard lock(mutex);
    auto made = std::make_unique<MemoryPool>(source, info, preferredBlockSizeFor(info.memoryType),
                                             memoryBackend->bufferImageGranularity());
    // The pool is registered only once its minimum blocks exist; on failure made destroys it and
    // the caller keeps a null pointer.
    const VkResult result = made->createMinimumBlocks();
    if (result != VK_SUCCESS) {
        return result;
    }
    *pool = made.get();
    customPools.push_back(std::move(made));
    return VK_SUCCESS;
}

void MemoryAllocator::destroyPool(MemoryPool* pool) {
    if (pool == nullptr) {
        return;
    }
    std::lock_guard lock(mutex);
    // Both kinds of allocation must be gone, because freeLocked follows the record's pool pointer
    // even for dedicated ones.
    assert(pool->suballocationCount() == 0 && pool->dedicatedCount == 0);
    auto it = std::find_if(customPools.begin(), customPools.end(), [pool](const auto& p) { return p.get() == pool; });
    // A pointer that is not among the custom pools is left alone.
    if (it != customPools.end()) {
        customPools.erase(it);
    }
}

AllocatorStatistics MemoryAllocator::statistics() const {
    // One lock over the whole gathering keeps the figures consistent with each other.
    std::lock_guard lock(mutex);
    AllocatorStatistics stats;
    stats.deviceMemoryCount = source.liveCount();
    stats.dedicatedCount = liveDedicated;
    stats.allocationCount = liveAllocations;
    auto add = [&stats](const MemoryPool& pool) {
        stats.blockCount += static_cast<uint32_t>(pool.blockCount());
        stats.blockBytes += pool.blockBytes();
        stats.usedBlockBytes += pool.usedBytes();
    };
    for (const auto& pool : defaultPools) {
        // Slots of memory types not used so far hold no pool.
        if (pool) {
            add(*pool);
        }
    }
    for (const auto& pool : customPools) {
        add(*pool);
    }
    return stats;
}

} // namespace pravik
