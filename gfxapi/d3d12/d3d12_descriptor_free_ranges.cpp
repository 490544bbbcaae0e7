/*
 * Hands out and takes back slot ranges through two maps that describe the same free ranges. Each
 * offset entry holds an iterator to its size entry and the reverse, so addRange and removeRange
 * must change both together. allocate searches by size and puts back the remainder; free searches
 * by offset and merges neighbours, so touching ranges become one.
 */
#include "gfxapi/d3d12/d3d12_descriptor_free_ranges.h"

namespace pravik {

D3D12DescriptorFreeRanges::D3D12DescriptorFreeRanges(uint32_t heapSize) { reset(heapSize); }

void D3D12DescriptorFreeRanges::reset(uint32_t heapSize) {
    sizeFreeMap.clear();
    offsetFreeMap.clear();
    size = heapSize;
    freeSlots = heapSize;
    if (heapSize > 0) {
        addRange(0, heapSize);
    }
}

uint32_t D3D12DescriptorFreeRanges::allocate(uint32_t count) {
    // MENDED: a request for nothing gets no range; its offset came back as an empty range over another's start.
    if (count == 0 || freeSlots < count) {
        return D3D12_NO_DESCRIPTOR_RANGE;
    }
    // Enough free slots in total may still be split up: free ranges of 2 and 3 slots cannot serve
    // a request for 4, and the search ends without a match.
    const auto best = sizeFreeMap.lower_bound(count);
    if (best == sizeFreeMap.end()) {
        return D3D12_NO_DESCRIPTOR_RANGE;
    }
    // Both values are copied first because removeRange destroys the entries they come from. Taking
    // 3 slots from a range of 8 at offset 0 returns 0 and leaves 5 slots at offset 3.
    const uint32_t offset = best->second->first;
    const uint32_t rangeSize = best->first;
    removeRange(best->second);
    if (rangeSize != count) {
        addRange(offset + count, rangeSize - count);
    }
    freeSlots -= count;
    return offset;
}

bool D3D12DescriptorFreeRanges::free(uint32_t offset, uint32_t count) {
    // MENDED: zero slots, double frees and frees outside the heap are refused; they corrupted the free maps.
    if (count == 0 || offset > size || count > size - offset) {
        return false;
    }
    // A range starting exactly at offset counts as previous, so freeing the same slots twice shows
    // up as an overlap with it.
    const auto next = offsetFreeMap.upper_bound(offset);
    const auto previous = next == offsetFreeMap.begin() ? offsetFreeMap.end() : std::prev(next);
    const bool overlapsPrevious =
        previous != offsetFreeMap.end() && uint64_t(previous->first) + previous->second.count > offset;
    const bool overlapsNext = next != offsetFreeMap.end() && uint64_t(offset) + count > next->first;
    if (overlapsPrevious || overlapsNext) {
        return false;
    }

    freeSlots += count;
    uint32_t mergedOffset = offset;
    uint32_t mergedCount = count;
    if (previous != offsetFreeMap.end() && previous->first + previous->second.count == offset) {
        mergedOffset = previous->first;
        mergedCount += previous->second.count;
        removeRange(previous);
    }
    // Removing previous leaves next valid, as map iterators survive the erasure of other entries.
    // With slots 0 to 2 freed beside a free range of 5 at offset 3, the result is one range of 8
    // at 0.
    if (next != offsetFreeMap.end() && offset + count == next->first) {
        mergedCount += next->second.count;
        removeRange(next);
    }
    addRange(mergedOffset, mergedCount);
    return true;
}

std::vector<D3D12DescriptorRange> D3D12DescriptorFreeRanges::ranges() const {
    std::vector<D3D12DescriptorRange> result;
    result.reserve(offsetFreeMap.size());
    for (const auto& [offset, entry] : offsetFreeMap) {
        result.push_back({offset, entry.count});
    }
    return result;
}

void D3D12DescriptorFreeRanges::addRange(uint32_t offset, uint32_t count) {
    const auto entry = offsetFreeMap.emplace(offset, OffsetEntry{count, {}}).first;
    // A multimap inserts after the entries of equal size, so the earliest stays first.
    entry->second.sizeEntry = sizeFreeMap.emplace(count, entry);
}

void D3D12DescriptorFreeRanges::removeRange(OffsetMap::iterator entry) {
    // The size entry goes first, since its iterator is stored in the offset entry erased next.
    sizeFreeMap.erase(entry->second.sizeEntry);
    offsetFreeMap.erase(entry);
}

} // namespace pravik
