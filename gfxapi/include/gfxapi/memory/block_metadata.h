#pragma once
// The bookkeeping of one memory block: which byte ranges are taken. Two placements
// exist: the general one (best fit with free-range merging) and the linear one
// (allocations one after another, as a stack or ring). Both work on offsets only,
// so every back end places its allocations with them.
#include <cstddef>
#include <cstdint>

#include "gfxapi/memory/suballocation_kind.h"

namespace pravik {

/// Where an allocation was placed, and the handle that frees it.
struct BlockPlacement {
    uint64_t offset = 0;
    uint64_t handle = 0;
};

class BlockMetadata {
public:
    virtual ~BlockMetadata() = default;

    /// Places `size` bytes at a multiple of `alignment` (a power of two), keeping
    /// conflicting kinds off each other's granularity pages. Returns false when no
    /// room is left.
    virtual bool allocate(uint64_t size, uint64_t alignment, SuballocationKind kind,
                          BlockPlacement* placement) = 0;
    /// Gives back the allocation placed with `handle`.
    virtual void free(uint64_t handle) = 0;

    virtual size_t allocationCount() const = 0;
    virtual uint64_t usedBytes() const = 0;
    bool empty() const { return allocationCount() == 0; }
};

} // namespace pravik
