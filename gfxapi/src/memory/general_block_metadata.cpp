/*
 * Hands out offsets within one block of memory by bookkeeping alone, never touching the memory
 * itself. The block is cut into ranges that are linked by address, and the free ones also sit in
 * lists by size class, with two levels of bitmaps marking the lists that are not empty. An
 * allocation searches from the size's class upwards, checks each candidate's placement, then
 * splits the chosen range; freeing merges it with free neighbours. A range's index serves as the
 * allocation's handle.
 */
#include "gfxapi/memory/general_block_metadata.h"

#include <bit>
#include <cassert>

namespace pravik {

GeneralBlockMetadata::GeneralBlockMetadata(uint64_t blockSize, uint64_t granularity)
    : granularity(granularity < 1 ? 1 : granularity) {
    // The heads must read none before the first insertion, which links the new range to whatever
    // head it finds.
    freeLists.fill(none);
    insertFree(newRange(Range{0, blockSize, none, none, none, none, false, SuballocationKind::Unknown}));
}

// The class rounds down: 1000 has its top bit at 9, so first is 2 and second is (1000 >> 5) & 15 =
// 15, a class that spans 992 to 1023.
void GeneralBlockMetadata::sizeClass(uint64_t size, uint32_t* first, uint32_t* second) {
    // Below 256 bytes sixteen-byte steps; above, sixteen steps per power of two.
    if (size < 256) {
        *first = 0;
        *second = static_cast<uint32_t>(size >> 4);
        return;
    }
    const uint32_t log = 63 - static_cast<uint32_t>(std::countl_zero(size));
    *first = log - 7;
    *second = static_cast<uint32_t>((size >> (log - 4)) & (secondLevels - 1));
}

// Moves the pair to the first non-empty class at or above it, and leaves it unchanged when there
// is none. Within the current level the mask drops the classes below second; in a higher level the
// lowest set bit is enough, as every class there is larger.
bool GeneralBlockMetadata::nextNonEmpty(uint32_t* first, uint32_t* second) const {
    const uint32_t sameLevel = secondLevelMaps[*first] & (~0u << *second);
    if (sameLevel != 0) {
        *second = static_cast<uint32_t>(std::countr_zero(sameLevel));
        return true;
    }
    if (*first + 1 >= firstLevels) {
        return false;
    }
    const uint64_t higher = firstLevelMap & (~0ull << (*first + 1));
    if (higher == 0) {
        return false;
    }
    *first = static_cast<uint32_t>(std::countr_zero(higher));
    *second = static_cast<uint32_t>(std::countr_zero(secondLevelMaps[*first]));
    return true;
}

// Only computes where an allocation would start; the ranges stay as they are. The size must not be
// zero, or the last byte worked out below would lie before the start.
bool GeneralBlockMetadata::placeIn(const Range& range, uint64_t size, uint64_t alignment,
                                   SuballocationKind kind, uint64_t* offset) const {
    if (range.size < size) {
        return false;
    }
    const uint64_t freeEnd = range.offset + range.size;
    uint64_t begin = alignUp(range.offset, alignment);
    if (granularity > 1) {
        // An earlier allocation of the other kind on the page where this one starts
        // pushes it to the next page.
        for (uint32_t prev = range.prevByAddress; prev != none; prev = ranges[prev].prevByAddress) {
            const Range& before = ranges[prev];
            if (!onSamePage(before.offset + before.size - 1, begin, granularity)) {
                break;
            }
            if (before.taken && granularityConflict(before.kind, kind)) {
                // With pages of 1024, a conflicting neighbour ending at 1500 and a start of 1504,
                // the start moves to 2048.
                begin = alignUp(begin, granularity);
                break;
            }
        }
    }
    // Alignment can carry the start past the end of the range; testing that first keeps the
    // unsigned subtraction from wrapping.
    if (begin >= freeEnd || freeEnd - begin < size) {
        return false;
    }
    if (granularity > 1) {
        // A later allocation of the other kind on the page where this one ends rules
        // the range out.
        const uint64_t last = begin + size - 1;
        for (uint32_t next = range.nextByAddress; next != none; next = ranges[next].nextByAddress) {
            const Range& after = ranges[next];
            if (!onSamePage(last, after.offset, granularity)) {
                break;
            }
            if (after.taken && granularityConflict(after.kind, kind)) {
                return false;
            }
        }
    }
    *offset = begin;
    return true;
}

// Takes the first range that fits, starting with the smallest classes. On failure neither the
// placement nor the ranges change.
bool GeneralBlockMetadata::allocate(uint64_t size, uint64_t alignment, SuballocationKind kind,
                                    BlockPlacement* placement) {
    if (size == 0) {
        return false;
    }
    uint32_t first = 0;
    uint32_t second = 0;
    sizeClass(size, &first, &second);
    // The size's own class may hold ranges too small; every class above holds only
    // ranges that fit the size, and only alignment or a granularity page can refuse one.
    while (nextNonEmpty(&first, &second)) {
        for (uint32_t index = freeLists[first * secondLevels + second]; index != none;
             index = ranges[index].nextFree) {
            uint64_t begin = 0;
            if (placeIn(ranges[index], size, alignment, kind, &begin)) {
                take(index, begin, size, kind);
                placement->offset = begin;
                placement->handle = index;
                return true;
            }
        }
        // The class just searched had no fit, so the search resumes one class higher, carrying
        // into the next level after the last step.
        if (++second == secondLevels) {
            second = 0;
            if (++first == firstLevels) {
                break;
            }
        }
    }
    return false;
}

// Splits a free range into padding, allocation and rest. A free range from 100 to 1000 with 500
// bytes placed at 256 gives padding of 156 bytes, the allocation, and a rest of 244 from 756 on.
// The allocation keeps the original index, which allocate returns as the handle.
void GeneralBlockMetadata::take(uint32_t index, uint64_t begin, uint64_t size, SuballocationKind kind) {
    removeFree(index);
    Range& range = ranges[index];
    if (begin > range.offset) {
        // The padding in front stays free as a range of its own.
        const Range padding{range.offset, begin - range.offset, range.prevByAddress, index, none, none, false,
                            SuballocationKind::Unknown};
        const uint32_t paddingIndex = newRange(padding);
        // newRange may grow the vector and move its elements, so the reference taken earlier can't
        // be used past this point.
        Range& taken = ranges[index];
        if (padding.prevByAddress != none) {
            ranges[padding.prevByAddress].nextByAddress = paddingIndex;
        }
        taken.prevByAddress = paddingIndex;
        taken.size -= padding.size;
        taken.offset = begin;
        insertFree(paddingIndex);
    }
    Range& taken = ranges[index];
    if (taken.size > size) {
        const Range rest{begin + size, taken.size - size, index, taken.nextByAddress, none, none, false,
                         SuballocationKind::Unknown};
        const uint32_t restIndex = newRange(rest);
        Range& again = ranges[index];
        if (rest.nextByAddress != none) {
            ranges[rest.nextByAddress].prevByAddress = restIndex;
        }
        again.nextByAddress = restIndex;
        again.size = size;
        insertFree(restIndex);
    }
    Range& placed = ranges[index];
    placed.taken = true;
    placed.kind = kind;
    ++allocations;
    used += size;
}

// A handle is good for one free only, as its index may be reused for another range afterwards.
// Free ranges never lie side by side, so looking one neighbour each way is enough to keep it so.
void GeneralBlockMetadata::free(uint64_t handle) {
    uint32_t index = static_cast<uint32_t>(handle);
    assert(index < ranges.size() && ranges[index].taken);
    if (index >= ranges.size() || !ranges[index].taken) {
        return;
    }
    --allocations;
    used -= ranges[index].size;
    ranges[index].taken = false;
    ranges[index].kind = SuballocationKind::Unknown;
    const uint32_t next = ranges[index].nextByAddress;
    if (next != none && !ranges[next].taken) {
        // Must come before any size changes, since removeFree finds the list from the range's
        // current size.
        removeFree(next);
        ranges[index].size += ranges[next].size;
        ranges[index].nextByAddress = ranges[next].nextByAddress;
        if (ranges[index].nextByAddress != none) {
            ranges[ranges[index].nextByAddress].prevByAddress = index;
        }
        dropRange(next);
    }
    const uint32_t prev = ranges[index].prevByAddress;
    if (prev != none && !ranges[prev].taken) {
        removeFree(prev);
        ranges[prev].size += ranges[index].size;
        ranges[prev].nextByAddress = ranges[index].nextByAddress;
        if (ranges[prev].nextByAddress != none) {
            ranges[ranges[prev].nextByAddress].prevByAddress = prev;
        }
        dropRange(index);
        // The earlier range survives the merge and is the one to list.
        index = prev;
    }
    // Listed only now, when the merged size and so the class is final.
    insertFree(index);
}

void GeneralBlockMetadata::insertFree(uint32_t index) {
    uint32_t first = 0;
    uint32_t second = 0;
    sizeClass(ranges[index].size, &first, &second);
    uint32_t& head = freeLists[first * secondLevels + second];
    ranges[index].prevFree = none;
    ranges[index].nextFree = head;
    if (head != none) {
        ranges[head].prevFree = index;
    }
    head = index;
    firstLevelMap |= 1ull << first;
    secondLevelMaps[first] |= 1u << second;
}

void GeneralBlockMetadata::removeFree(uint32_t index) {
    Range& range = ranges[index];
    uint32_t first = 0;
    uint32_t second = 0;
    sizeClass(range.size, &first, &second);
    uint32_t& head = freeLists[first * secondLevels + second];
    if (range.prevFree != none) {
        ranges[range.prevFree].nextFree = range.nextFree;
    } else {
        head = range.nextFree;
    }
    if (range.nextFree != none) {
        ranges[range.nextFree].prevFree = range.prevFree;
    }
    // Cleared map bits must match empty lists exactly, because nextNonEmpty trusts them without
    // looking at the heads.
    range.prevFree = range.nextFree = none;
    if (head == none) {
        secondLevelMaps[first] &= ~(1u << second);
        if (secondLevelMaps[first] == 0) {
            firstLevelMap &= ~(1ull << first);
        }
    }
}

// Reuses a dropped slot before growing the vector, which never shrinks, so the indices held in
// links and handles stay valid.
uint32_t GeneralBlockMetadata::newRange(const Range& range) {
    if (!spare.empty()) {
        const uint32_t index = spare.back();
        spare.pop_back();
        ranges[index] = range;
        return index;
    }
    ranges.push_back(range);
    return static_cast<uint32_t>(ranges.size() - 1);
}

void GeneralBlockMetadata::dropRange(uint32_t index) {
    spare.push_back(index);
}

} // namespace pravik
