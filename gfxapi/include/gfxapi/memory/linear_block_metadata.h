#pragma once
// Linear placement inside one block: each allocation goes right after the last one,
// as on a stack. Freed allocations are reclaimed only from the two ends; once the
// end of the block is reached, allocations wrap round to the space freed at its
// start, so allocations freed in the order they were made use the block as a ring.
#include <deque>

#include "gfxapi/memory/block_metadata.h"

namespace pravik {

class LinearBlockMetadata final : public BlockMetadata {
public:
    LinearBlockMetadata(uint64_t blockSize, uint64_t granularity);

    /// The handle is the allocation's offset.
    bool allocate(uint64_t size, uint64_t alignment, SuballocationKind kind, BlockPlacement* placement) override;
    void free(uint64_t handle) override;
    size_t allocationCount() const override { return allocations; }
    uint64_t usedBytes() const override { return used; }

private:
    struct Entry {
        uint64_t offset;
        uint64_t size;
        SuballocationKind kind;
        bool freed;
    };
    using Entries = std::deque<Entry>;

    // Where an allocation would start when placed after `tail` (entries by offset),
    // with its end at or below `limit`; `following` are the entries that come after
    // the space, whose pages the allocation's end must respect.
    bool placeAfter(const Entries& tail, uint64_t limit, const Entries* following, uint64_t size,
                    uint64_t alignment, SuballocationKind kind, uint64_t* offset) const;
    void reclaimEnds();

    uint64_t blockSize;
    uint64_t granularity;
    Entries first;  // from the oldest live allocation on, by offset
    Entries second; // the ring's wrapped part at the start of the block, below first
    size_t allocations = 0;
    uint64_t used = 0;
};

} // namespace pravik
