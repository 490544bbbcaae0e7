/*
 * Serves allocations from one block through two indexes: ranges covers the whole block by offset,
 * and freeBySize lists its free ranges by size. allocate walks freeBySize upwards from the
 * requested size, lets placeIn check alignment and page conflicts, and splits the range it settles
 * on. free merges a range with its free neighbours, so two free ranges never stay side by side.
 * Each change to a free range has to reach both indexes.
 */
#include "vulkan/memory/general_block_metadata.h"

#include <cassert>
#include <iterator>

namespace pravik {

GeneralBlockMetadata::GeneralBlockMetadata(VkDeviceSize blockSize, VkDeviceSize granularity)
    : granularity(granularity < 1 ? 1 : granularity) {
    ranges.emplace(0, Range{blockSize, false, SuballocationKind::Unknown});
    freeBySize.emplace(blockSize, 0);
}

bool GeneralBlockMetadata::placeIn(RangeMap::iterator it, VkDeviceSize size, VkDeviceSize alignment,
                                   SuballocationKind kind, VkDeviceSize* offset) const {
    const VkDeviceSize freeBegin = it->first;
    const VkDeviceSize freeEnd = freeBegin + it->second.size;
    VkDeviceSize begin = alignUp(freeBegin, alignment);
    if (granularity > 1) {
        // An earlier allocation of the other kind on the page where this one starts
        // pushes it to the next page.
        for (auto prev = it; prev != ranges.begin();) {
            --prev;
            // Ranges in front of another are never empty, so taking the last byte cannot wrap.
            const VkDeviceSize prevLast = prev->first + prev->second.size - 1;
            if (!onSamePage(prevLast, begin, granularity)) {
                break;
            }
            if (prev->second.taken && granularityConflict(prev->second.kind, kind)) {
                begin = alignUp(begin, granularity);
                break;
            }
        }
    }
    // Alignment may move begin past the end, which is tested before the unsigned subtraction. In a
    // free range from 100 to 300, an alignment of 256 leaves only 44 usable bytes.
    if (begin >= freeEnd || freeEnd - begin < size) {
        return false;
    }
    if (granularity > 1) {
        // A later allocation of the other kind on the page where this one ends rules
        // the range out.
        const VkDeviceSize last = begin + size - 1;
        for (auto next = std::next(it); next != ranges.end(); ++next) {
            if (!onSamePage(last, next->first, granularity)) {
                break;
            }
            if (next->second.taken && granularityConflict(next->second.kind, kind)) {
                return false;
            }
        }
    }
    *offset = begin;
    return true;
}

bool GeneralBlockMetadata::allocate(VkDeviceSize size, VkDeviceSize alignment, SuballocationKind kind,
                                    VkDeviceSize* offset) {
    if (size == 0) {
        return false;
    }
    // Smaller ranges are skipped outright. One that is large enough may still fail through padding
    // or a page conflict, so the search goes on to larger ones.
    for (auto candidate = freeBySize.lower_bound(size); candidate != freeBySize.end(); ++candidate) {
        auto it = ranges.find(candidate->second);
        assert(it != ranges.end() && !it->second.taken);
        VkDeviceSize begin = 0;
        if (!placeIn(it, size, alignment, kind, &begin)) {
            continue;
        }
        const VkDeviceSize freeBegin = it->first;
        const VkDeviceSize freeEnd = freeBegin + it->second.size;
        // The entry carries the old size, so it goes before the range is resized. The loop never
        // advances the erased iterator, as the function returns below.
        freeBySize.erase(candidate);
        // Split into the padding in front, the allocation and the rest behind.
        if (begin > freeBegin) {
            // For 200 bytes aligned to 256 in a free range from 100 to 1000, the padding keeps 156
            // bytes, the allocation starts at 256 and the rest is 544 bytes from 456.
            it->second.size = begin - freeBegin;
            addFree(freeBegin, begin - freeBegin);
            it = ranges.emplace_hint(std::next(it), begin, Range{size, true, kind});
        } else {
            it->second = Range{size, true, kind};
        }
        if (begin + size < freeEnd) {
            ranges.emplace_hint(std::next(it), begin + size, Range{freeEnd - begin - size, false, SuballocationKind::Unknown});
            addFree(begin + size, freeEnd - begin - size);
        }
        ++allocations;
        used += size;
        *offset = begin;
        return true;
    }
    return false;
}

// offset must be the exact start that allocate returned; an address inside the allocation finds
// nothing.
void GeneralBlockMetadata::free(VkDeviceSize offset) {
    auto it = ranges.find(offset);
    assert(it != ranges.end() && it->second.taken);
    if (it == ranges.end() || !it->second.taken) {
        return;
    }
    --allocations;
    used -= it->second.size;
    it->second.taken = false;
    it->second.kind = SuballocationKind::Unknown;
    auto next = std::next(it);
    if (next != ranges.end() && !next->second.taken) {
        // removeFree searches by size, so it must run before the sizes change.
        removeFree(next->first, next->second.size);
        it->second.size += next->second.size;
        ranges.erase(next);
    }
    if (it != ranges.begin()) {
        auto prev = std::prev(it);
        if (!prev->second.taken) {
            removeFree(prev->first, prev->second.size);
            // This size already includes the following neighbour. Freeing 50 bytes between free
            // ranges of 100 and 250 gives 300 first, then 400.
            prev->second.size += it->second.size;
            ranges.erase(it);
            // The merged range now starts at prev, and the erased iterator must not reach addFree.
            it = prev;
        }
    }
    addFree(it->first, it->second.size);
}

void GeneralBlockMetadata::addFree(VkDeviceSize offset, VkDeviceSize size) {
    freeBySize.emplace(size, offset);
}

void GeneralBlockMetadata::removeFree(VkDeviceSize offset, VkDeviceSize size) {
    // Free ranges of equal size share a key, so the offset picks the right entry among them.
    auto [first, last] = freeBySize.equal_range(size);
    for (auto it = first; it != last; ++it) {
        if (it->second == offset) {
            freeBySize.erase(it);
            return;
        }
    }
    assert(false && "free range missing from the size index");
}

} // namespace pravik
