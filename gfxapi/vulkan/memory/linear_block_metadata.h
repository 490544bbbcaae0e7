#pragma once
// Linear placement inside one block: each allocation goes right after the last one,
// as on a stack. Freed allocations are reclaimed only from the two ends; once the
// end of the block is reached, allocations wrap round to the space freed at its
// start, so allocations freed in the order they were made use the block as a ring.
#include <deque>

#include "vulkan/memory/block_metadata.h"

namespace pravik {

class LinearBlockMetadata final : public BlockMetadata {
public:
    LinearBlockMetadata(VkDeviceSize blockSize, VkDeviceSize granularity);

    /// The handle is the allocation's offset.
    bool allocate(VkDeviceSize size, VkDeviceSize alignment, SuballocationKind kind, BlockPlacement* placement) override;
    void free(uint64_t handle) override;
    size_t allocationCount() const override { return allocations; }
    VkDeviceSize usedBytes() const override { return used; }

private:
    struct Entry {
        VkDeviceSize offset;
        VkDeviceSize size;
        SuballocationKind kind;
        bool freed;
    };
    using Entries = std::deque<Entry>;

    // Where an allocation would start when placed after `tail` (entries by offset),
    // with its end at or below `limit`; `following` are the entries that come after
    // the space, whose pages the allocation's end must respect.
    bool placeAfter(const Entries& tail, VkDeviceSize limit, const Entries* following, VkDeviceSize size,
                    VkDeviceSize alignment, SuballocationKind kind, VkDeviceSize* offset) const;
    void reclaimEnds();

    VkDeviceSize blockSize;
    VkDeviceSize granularity;
    Entries first;  // from the oldest live allocation on, by offset
    Entries second; // the ring's wrapped part at the start of the block, below first
    size_t allocations = 0;
    VkDeviceSize used = 0;
};

} // namespace pravik
