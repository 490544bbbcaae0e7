#pragma once
// Best-fit placement inside one block: the block is a sequence of ranges by offset,
// free ones also indexed by size; a freed range merges with free neighbours.
#include <map>
#include <memory_resource>

#include "vulkan/memory/block_metadata.h"

namespace pravik {

class GeneralBlockMetadata final : public BlockMetadata {
public:
    GeneralBlockMetadata(VkDeviceSize blockSize, VkDeviceSize granularity);

    bool allocate(VkDeviceSize size, VkDeviceSize alignment, SuballocationKind kind, VkDeviceSize* offset) override;
    void free(VkDeviceSize offset) override;
    size_t allocationCount() const override { return allocations; }
    VkDeviceSize usedBytes() const override { return used; }

private:
    struct Range {
        VkDeviceSize size;
        bool taken;
        SuballocationKind kind;
    };
    using RangeMap = std::pmr::map<VkDeviceSize, Range>;

    // Where an allocation would start inside the free range `it`, or false.
    bool placeIn(RangeMap::iterator it, VkDeviceSize size, VkDeviceSize alignment, SuballocationKind kind,
                 VkDeviceSize* offset) const;
    void addFree(VkDeviceSize offset, VkDeviceSize size);
    void removeFree(VkDeviceSize offset, VkDeviceSize size);

    VkDeviceSize granularity;
    // The two indexes' nodes come from a pool of the block's own: placing and freeing
    // reuse them instead of going to the heap.
    std::pmr::unsynchronized_pool_resource nodes;
    RangeMap ranges{&nodes};                                      // by offset, covering the whole block
    std::pmr::multimap<VkDeviceSize, VkDeviceSize> freeBySize{&nodes}; // size -> offset of each free range
    size_t allocations = 0;
    VkDeviceSize used = 0;
};

} // namespace pravik
