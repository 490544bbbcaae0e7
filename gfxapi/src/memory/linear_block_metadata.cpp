/*
 * Places allocations in one block by appending behind the newest, using two queues ordered by
 * offset: first holds the main run, second the part that has wrapped to the start of the block
 * below it. allocate extends first while second is empty and otherwise fills the gap below first,
 * with placeAfter doing the arithmetic for both. free only marks an entry, and reclaimEnds then
 * pops marked entries from the ends, so an entry freed in the middle keeps its space until the
 * entries between it and an end are gone.
 */
#include "gfxapi/memory/linear_block_metadata.h"

#include <algorithm>
#include <cassert>

namespace pravik {

LinearBlockMetadata::LinearBlockMetadata(uint64_t blockSize, uint64_t granularity)
    : blockSize(blockSize), granularity(granularity < 1 ? 1 : granularity) {}

bool LinearBlockMetadata::placeAfter(const Entries& tail, uint64_t limit, const Entries* following,
                                     uint64_t size, uint64_t alignment, SuballocationKind kind,
                                     uint64_t* offset) const {
    uint64_t begin = tail.empty() ? 0 : tail.back().offset + tail.back().size;
    begin = alignUp(begin, alignment);
    if (granularity > 1) {
        // Several small entries may share the page where the new one would start, so the walk goes
        // back until it leaves that page. With a granularity of 1024, a conflicting entry ending
        // at 1500 moves a start of 1536 to 2048.
        for (auto prev = tail.rbegin(); prev != tail.rend(); ++prev) {
            if (!onSamePage(prev->offset + prev->size - 1, begin, granularity)) {
                break;
            }
            if (!prev->freed && granularityConflict(prev->kind, kind)) {
                begin = alignUp(begin, granularity);
                break;
            }
        }
    }
    // Alignment can push begin past limit, so that is tested first; the unsigned subtraction would
    // wrap otherwise.
    if (begin > limit || limit - begin < size) {
        return false;
    }
    if (granularity > 1 && following != nullptr) {
        // Entries above the gap cannot move, so a live one of a conflicting kind on the page of
        // the last byte rejects the placement.
        for (const Entry& next : *following) {
            if (!onSamePage(begin + size - 1, next.offset, granularity)) {
                break;
            }
            if (!next.freed && granularityConflict(next.kind, kind)) {
                return false;
            }
        }
    }
    *offset = begin;
    return true;
}

bool LinearBlockMetadata::allocate(uint64_t size, uint64_t alignment, SuballocationKind kind,
                                   BlockPlacement* placement) {
    if (size == 0) {
        return false;
    }
    uint64_t begin = 0;
    // Once second holds entries, first no longer grows, even with room left at the end of the
    // block.
    if (second.empty() && placeAfter(first, blockSize, nullptr, size, alignment, kind, &begin)) {
        first.push_back(Entry{begin, size, kind, false});
    } else if (!first.empty() &&
               placeAfter(second, first.front().offset, &first, size, alignment, kind, &begin)) {
        // Wrapped round: the space below the oldest live allocation.
        second.push_back(Entry{begin, size, kind, false});
    } else {
        return false;
    }
    ++allocations;
    used += size;
    placement->offset = begin;
    placement->handle = begin;
    return true;
}

void LinearBlockMetadata::free(uint64_t handle) {
    const uint64_t offset = handle;
    auto byOffset = [](const Entry& entry, uint64_t value) { return entry.offset < value; };
    Entries* owner = &first;
    // The binary search relies on both queues staying sorted by offset, freed entries included.
    auto it = std::lower_bound(first.begin(), first.end(), offset, byOffset);
    if (it == first.end() || it->offset != offset) {
        owner = &second;
        it = std::lower_bound(second.begin(), second.end(), offset, byOffset);
    }
    assert(it != owner->end() && it->offset == offset && !it->freed);
    if (it == owner->end() || it->offset != offset || it->freed) {
        return;
    }
    it->freed = true;
    --allocations;
    used -= it->size;
    reclaimEnds();
}

void LinearBlockMetadata::reclaimEnds() {
    while (!first.empty() && first.front().freed) {
        first.pop_front();
    }
    Entries& tail = second.empty() ? first : second;
    while (!tail.empty() && tail.back().freed) {
        tail.pop_back();
    }
    if (first.empty() && !second.empty()) {
        // The oldest allocations are all gone: the wrapped part becomes the stack.
        first.swap(second);
        // Entries freed at the front of second were kept until now, because only its back is
        // trimmed while first is in use.
        while (!first.empty() && first.front().freed) {
            first.pop_front();
        }
    }
}

} // namespace pravik
