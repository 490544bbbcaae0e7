#pragma once
// The free slots of one descriptor heap as ranges, kept by position (to merge freed
// neighbours) and by size (to find the best fit). Not thread-safe: the heap allocator
// guards it.
#include <cstdint>
#include <map>
#include <vector>

namespace pravik {

// An offset that stands for no range.
constexpr uint32_t D3D12_NO_DESCRIPTOR_RANGE = 0xFFFFFFFFu;

struct D3D12DescriptorRange {
    uint32_t offset = 0;
    uint32_t count = 0;

    bool operator==(const D3D12DescriptorRange&) const = default;
};

class D3D12DescriptorFreeRanges {
public:
    D3D12DescriptorFreeRanges() = default;
    // One free range covering slots [0, heapSize).
    explicit D3D12DescriptorFreeRanges(uint32_t heapSize);

    D3D12DescriptorFreeRanges(const D3D12DescriptorFreeRanges&) = delete;
    D3D12DescriptorFreeRanges& operator=(const D3D12DescriptorFreeRanges&) = delete;

    // Forgets every range and frees all of [0, heapSize).
    void reset(uint32_t heapSize);

    // The smallest free range that holds count slots (the earliest freed among equals);
    // D3D12_NO_DESCRIPTOR_RANGE when none does or count is 0.
    uint32_t allocate(uint32_t count);

    // Returns the range and merges it with the free ranges it touches. A range of no
    // slots, one past the heap or one overlapping free slots (a double free) is refused
    // and changes nothing, so the free ranges stay disjoint.
    bool free(uint32_t offset, uint32_t count);

    uint32_t freeCount() const { return freeSlots; }
    uint32_t heapSize() const { return size; }
    // The free ranges in slot order.
    std::vector<D3D12DescriptorRange> ranges() const;

private:
    struct OffsetEntry;
    using OffsetMap = std::map<uint32_t, OffsetEntry>;
    using SizeMap = std::multimap<uint32_t, OffsetMap::iterator>;
    struct OffsetEntry {
        uint32_t count = 0;
        SizeMap::iterator sizeEntry;
    };

    void addRange(uint32_t offset, uint32_t count);
    void removeRange(OffsetMap::iterator entry);

    uint32_t size = 0;
    uint32_t freeSlots = 0;
    OffsetMap offsetFreeMap;
    SizeMap sizeFreeMap;
};

} // namespace pravik
