#pragma once
// General placement inside one block: the block is a chain of ranges by address; the
// free ones also sit in segregated lists by size class (two levels: power of two,
// then sixteen steps within it) with bitmaps of the non-empty lists, so finding a
// fitting range, splitting it and merging a freed range with its neighbours do not
// grow with the number of allocations (only ranges of the request's own size class,
// or ranges refused for alignment or a granularity page, are looked at one by one).
#include <array>
#include <cstdint>
#include <vector>

#include "gfxapi/memory/block_metadata.h"

namespace pravik {

class GeneralBlockMetadata final : public BlockMetadata {
public:
    GeneralBlockMetadata(uint64_t blockSize, uint64_t granularity);

    bool allocate(uint64_t size, uint64_t alignment, SuballocationKind kind, BlockPlacement* placement) override;
    void free(uint64_t handle) override;
    size_t allocationCount() const override { return allocations; }
    uint64_t usedBytes() const override { return used; }

private:
    static constexpr uint32_t none = UINT32_MAX;
    static constexpr uint32_t firstLevels = 64;
    static constexpr uint32_t secondLevels = 16;

    struct Range {
        uint64_t offset;
        uint64_t size;
        uint32_t prevByAddress;
        uint32_t nextByAddress;
        uint32_t prevFree; // within its size class's list
        uint32_t nextFree;
        bool taken;
        SuballocationKind kind;
    };

    static void sizeClass(uint64_t size, uint32_t* first, uint32_t* second);
    // The first non-empty list at or above the class, or false.
    bool nextNonEmpty(uint32_t* first, uint32_t* second) const;
    // Where an allocation would start in the free range, or false.
    bool placeIn(const Range& range, uint64_t size, uint64_t alignment, SuballocationKind kind,
                 uint64_t* offset) const;
    void take(uint32_t index, uint64_t begin, uint64_t size, SuballocationKind kind);
    void insertFree(uint32_t index);
    void removeFree(uint32_t index);
    uint32_t newRange(const Range& range);
    void dropRange(uint32_t index);

    uint64_t granularity;
    std::vector<Range> ranges;
    std::vector<uint32_t> spare; // indices of dropped ranges, reused first
    std::array<uint32_t, firstLevels * secondLevels> freeLists;
    uint64_t firstLevelMap = 0;
    std::array<uint32_t, firstLevels> secondLevelMaps{};
    size_t allocations = 0;
    uint64_t used = 0;
};

} // namespace pravik
