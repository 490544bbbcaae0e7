/*
 * Manages a heap inside one memory area, with all bookkeeping stored in that area as a header
 * followed by fragments laid end to end. An address-ordered chain runs through all fragments and
 * finds neighbours; one doubly linked list per size class runs through the free ones and finds
 * room. allocate unlists a free fragment, cuts it to a power of two and lists the remainder; free
 * joins a fragment with its free neighbours before listing it. An area has to be laid out by
 * create before the other methods can use it.
 */
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "trelic/heap.h"

namespace trelic {

namespace {

// Offsets are relative to the heap start; 0 means "none" (the header sits there).
struct HeapHeader {
    uint32_t bins[heap_layout::bin_count]; // bin k: first free fragment of size in [32 * 2^k, 32 * 2^(k+1))
    uint32_t nonempty_bin_mask;
    uint32_t capacity;
    // Sum of whole used fragments, rounding and fragment headers included: a request for 100 bytes
    // adds 128.
    uint32_t allocated;
    uint32_t peak_allocated;
    uint32_t peak_request_size;
    uint64_t oom_count;
};
static_assert(sizeof(HeapHeader) == heap_layout::header_size);
static_assert(offsetof(HeapHeader, oom_count) == 152);

// The 16-byte fragment header, then (only while the fragment is free) its bin links.
struct Fragment {
    uint32_t next; // following fragment in address order
    uint32_t prev; // preceding fragment in address order
    uint32_t size; // whole fragment, header included
    uint8_t used;
    uint8_t padding[3];
    // These links share their bytes with the block handed out, so they hold links only while used
    // is 0.
    uint32_t next_free;
    uint32_t prev_free;
};
static_assert(offsetof(Fragment, next_free) == heap_layout::fragment_header_size);
static_assert(sizeof(Fragment) <= heap_layout::min_fragment_size);

// Index of the highest set bit of size / 32: 32 gives 0, 96 gives 1 and 128 gives 2. A size below
// 32 would wrap around to a huge index, so callers pass whole fragment sizes.
uint32_t bin_of(uint32_t size) {
    return static_cast<uint32_t>(std::bit_width(size / heap_layout::min_fragment_size)) - 1;
}

class HeapAccess {
public:
    explicit HeapAccess(uint8_t* start) : start_(start) {}

    HeapHeader& header() const { return *reinterpret_cast<HeapHeader*>(start_); }
    Fragment& at(uint32_t offset) const { return *reinterpret_cast<Fragment*>(start_ + offset); }

    // Front insertion into the fragment's bin.
    void put_into_bin(uint32_t offset) const {
        HeapHeader& h = header();
        Fragment& fragment = at(offset);
        const uint32_t bin = bin_of(fragment.size);
        fragment.next_free = h.bins[bin];
        fragment.prev_free = 0;
        if (h.bins[bin] != 0) {
            at(h.bins[bin]).prev_free = offset;
        }
        h.bins[bin] = offset;
        h.nonempty_bin_mask |= 1u << bin;
    }

    // The bin is worked out from the current size, so this must run before the size changes;
    // otherwise the wrong list head and mask bit would be updated.
    void remove_from_bin(uint32_t offset) const {
        HeapHeader& h = header();
        Fragment& fragment = at(offset);
        const uint32_t bin = bin_of(fragment.size);
        if (fragment.prev_free != 0) {
            at(fragment.prev_free).next_free = fragment.next_free;
        }
        if (fragment.next_free != 0) {
            at(fragment.next_free).prev_free = fragment.prev_free;
        }
        if (h.bins[bin] == offset) {
            h.bins[bin] = fragment.next_free;
            if (h.bins[bin] == 0) {
                h.nonempty_bin_mask &= ~(1u << bin);
            }
        }
    }

    // Makes `next` the follower of `offset` in address order (0: it becomes the last).
    void link_after(uint32_t offset, uint32_t next) const {
        at(offset).next = next;
        if (next != 0) {
            at(next).prev = offset;
        }
    }

private:
    uint8_t* start_;
};

} // namespace

std::optional<GuestHeap> GuestHeap::create(uint8_t* area, size_t size) {
    if (area == nullptr || reinterpret_cast<uintptr_t>(area) % heap_layout::alignment != 0 ||
        size < heap_layout::min_heap_size) {
        return std::nullopt;
    }
    const HeapAccess heap(area);
    HeapHeader& h = heap.header();
    std::memset(&h, 0, sizeof(h));
    // The minimum is taken in size_t before narrowing, so a large area is not cut to its low 32
    // bits. Rounding down makes the capacity a multiple of 32: 1000 bytes after the header become
    // 992.
    h.capacity = static_cast<uint32_t>(std::min<size_t>(size - heap_layout::header_size, heap_layout::max_capacity)) &
                 ~(heap_layout::min_fragment_size - 1);

    Fragment& first = heap.at(heap_layout::header_size);
    first.next = 0;
    first.prev = 0;
    first.size = h.capacity;
    first.used = 0;
    heap.put_into_bin(heap_layout::header_size);
    return GuestHeap(area);
}

uint32_t GuestHeap::end_offset() const {
    return heap_layout::header_size + HeapAccess(start_).header().capacity;
}

uint32_t GuestHeap::allocate(uint32_t amount) {
    const HeapAccess heap(start_);
    HeapHeader& h = heap.header();
    uint32_t block = 0;

    // Subtracting from the capacity keeps a huge amount from wrapping in an addition. A request
    // that passes can still fail, since the rounded size may exceed what the free fragments hold.
    if (amount != 0 && amount <= h.capacity - heap_layout::fragment_header_size) {
        // 100 bytes plus the 16-byte header make 116, rounded up to 128, which is bin 2; one byte
        // becomes 17 and then 32, the minimum.
        const uint32_t fragment_size = std::bit_ceil(amount + heap_layout::fragment_header_size);
        // Every fragment in bin k or above is at least 32 * 2^k bytes, so the
        // lowest non-empty bin from the request's own class always fits.
        const uint32_t suitable = h.nonempty_bin_mask & (~0u << bin_of(fragment_size));
        if (suitable != 0) {
            const uint32_t offset = h.bins[std::countr_zero(suitable)];
            heap.remove_from_bin(offset);

            Fragment& fragment = heap.at(offset);
            const uint32_t leftover = fragment.size - fragment_size;
            fragment.size = fragment_size;
            // Sizes are multiples of 32, so the leftover is either 0 or enough for a fragment. A
            // 1024-byte fragment cut to 128 leaves 896, which goes into bin 4.
            if (leftover >= heap_layout::min_fragment_size) {
                const uint32_t rest_offset = offset + fragment_size;
                Fragment& rest = heap.at(rest_offset);
                rest.size = leftover;
                rest.used = 0;
                // The rest takes over the old follower first, because the next call overwrites
                // fragment.next.
                heap.link_after(rest_offset, fragment.next);
                heap.link_after(offset, rest_offset);
                heap.put_into_bin(rest_offset);
            }

            h.allocated += fragment_size;
            h.peak_allocated = std::max(h.peak_allocated, h.allocated);
            fragment.used = 1;
            block = offset + heap_layout::fragment_header_size;
        }
    }

    h.peak_request_size = std::max(h.peak_request_size, amount);
    if (block == 0 && amount != 0) {
        ++h.oom_count;
    }
    return block;
}

void GuestHeap::free(uint32_t block_offset) {
    // MENDED: a mod's address that cannot be a live block is left alone instead of rewriting what it points at.
    if (block_offset % heap_layout::alignment != 0 ||
        block_offset < heap_layout::header_size + heap_layout::fragment_header_size ||
        block_offset >= end_offset()) {
        return;
    }
    const HeapAccess heap(start_);
    HeapHeader& h = heap.header();
    const uint32_t offset = block_offset - heap_layout::fragment_header_size;
    Fragment& fragment = heap.at(offset);
    // allocate leaves a used fragment with a power-of-two size, so another size marks a wrong
    // address. A repeated free finds used at 0 and returns.
    if (fragment.used != 1 || !std::has_single_bit(fragment.size) || fragment.size < heap_layout::min_fragment_size ||
        fragment.size > end_offset() - offset) {
        return;
    }

    fragment.used = 0;
    h.allocated -= fragment.size;

    const uint32_t prev_offset = fragment.prev;
    const uint32_t next_offset = fragment.next;
    // Two free fragments are never left side by side, so looking one step each way is enough.
    const bool join_left = prev_offset != 0 && heap.at(prev_offset).used == 0;
    const bool join_right = next_offset != 0 && heap.at(next_offset).used == 0;

    if (join_left && join_right) {
        Fragment& prev = heap.at(prev_offset);
        Fragment& next = heap.at(next_offset);
        // Both neighbours leave their bins under their old sizes before the sum is written. Sizes
        // 64, 128 and 32 join to 224, which goes into bin 2.
        heap.remove_from_bin(prev_offset);
        heap.remove_from_bin(next_offset);
        prev.size += fragment.size + next.size;
        fragment.size = 0;
        next.size = 0;
        heap.link_after(prev_offset, next.next);
        heap.put_into_bin(prev_offset);
    } else if (join_left) {
        Fragment& prev = heap.at(prev_offset);
        heap.remove_from_bin(prev_offset);
        prev.size += fragment.size;
        fragment.size = 0;
        heap.link_after(prev_offset, next_offset);
        heap.put_into_bin(prev_offset);
    } else if (join_right) {
        Fragment& next = heap.at(next_offset);
        heap.remove_from_bin(next_offset);
        fragment.size += next.size;
        next.size = 0;
        heap.link_after(offset, next.next);
        heap.put_into_bin(offset);
    } else {
        heap.put_into_bin(offset);
    }
}

HeapDiagnostics GuestHeap::diagnostics() const {
    const HeapHeader& h = HeapAccess(start_).header();
    return HeapDiagnostics{h.capacity, h.allocated, h.peak_allocated, h.peak_request_size, h.oom_count};
}

// Compares only the header's numbers with each other; the fragment chain and the bin lists are not
// walked.
bool GuestHeap::check_invariants() const {
    const HeapHeader& h = HeapAccess(start_).header();
    for (uint32_t bin = 0; bin < heap_layout::bin_count; ++bin) {
        const bool marked = (h.nonempty_bin_mask >> bin & 1u) != 0;
        if (marked != (h.bins[bin] != 0)) {
            return false;
        }
    }
    if (h.capacity < heap_layout::min_fragment_size || h.capacity > heap_layout::max_capacity ||
        h.capacity % heap_layout::min_fragment_size != 0) {
        return false;
    }
    if (h.allocated % heap_layout::min_fragment_size != 0 || h.peak_allocated % heap_layout::min_fragment_size != 0) {
        return false;
    }
    if (h.allocated > h.peak_allocated || h.peak_allocated > h.capacity) {
        return false;
    }
    // A served request is at least 16 bytes below the capacity, so a peak at or above it needs a
    // counted failure.
    if (h.oom_count == 0 && h.peak_request_size >= h.capacity) {
        return false;
    }
    if (h.peak_request_size == 0) {
        return h.allocated == 0 && h.peak_allocated == 0 && h.oom_count == 0;
    }
    // Without failures the largest request was served, so the allocation peak must cover it plus
    // its header. Failed requests also raise peak_request_size, hence the exemption.
    return h.oom_count != 0 ||
           uint64_t{h.peak_allocated} >= uint64_t{h.peak_request_size} + heap_layout::fragment_header_size;
}

} // namespace trelic
