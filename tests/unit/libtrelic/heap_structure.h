/*
 * Reads the heap's header, its fragment chain and its free lists as raw offsets from the heap
 * start and compares what each says about the same memory. walk_heap first follows the chain in
 * address order, collecting the free fragments and the sum of the used ones. It then follows the
 * 32 bin lists and requires them to hold exactly the free fragments found before. heap_is_whole
 * builds on that walk and adds the demand for a single free fragment. An inconsistency ends the
 * walk with a failure that says where it was found.
 */
#pragma once
// An independent reader of the guest heap's layout, for tests: walks the fragments
// in address order and every bin's list straight from memory and checks that they
// describe one consistent heap.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

namespace heap_test {

// Where the header keeps its fields, counted from the heap start.
constexpr uint32_t bins_at = 0;
// The 32 bins of four bytes each fill offsets 0 to 127, so the mask follows at 128.
constexpr uint32_t mask_at = 128;
constexpr uint32_t capacity_at = 132;
constexpr uint32_t allocated_at = 136;
// Links are offsets from the heap start. As no fragment begins below 160, offset 0 is free to mean
// "none".
constexpr uint32_t first_fragment = 160;

struct FragmentView {
    uint32_t offset = 0;
    uint32_t size = 0;
    bool used = false;
};

// memcpy reads the word in the host's byte order without asking for alignment or breaking the
// aliasing rules.
inline uint32_t read_u32(const uint8_t* start, uint32_t offset) {
    uint32_t value;
    std::memcpy(&value, start + offset, sizeof(value));
    return value;
}

// Bin n holds sizes from 32 << n up to just below twice that: 32 goes to bin 0, 96 to bin 1 (96 /
// 32 = 3, two bits wide), 128 to bin 2. The size must be at least 32, as a smaller one would wrap
// around.
inline uint32_t bin_for(uint32_t size) {
    return static_cast<uint32_t>(std::bit_width(size / 32)) - 1;
}

/// Walks the heap at `start`; fills `fragments` in address order.
inline ::testing::AssertionResult walk_heap(const uint8_t* start, std::vector<FragmentView>& fragments) {
    fragments.clear();
    const uint32_t capacity = read_u32(start, capacity_at);
    const uint32_t end = first_fragment + capacity;
    std::set<uint32_t> free_fragments;
    uint64_t used_bytes = 0;

    uint32_t offset = first_fragment;
    uint32_t expected_prev = 0;
    bool previous_free = false;
    while (offset != 0) {
        // Fragments are at least 32 bytes, so more of them than capacity / 32 cannot fit and the
        // chain must be running in circles.
        if (fragments.size() > capacity / 32) {
            return ::testing::AssertionFailure() << "the fragment chain loops";
        }
        // The next link has to agree with the size: a fragment at 160 of size 64 must be followed
        // by one at 224, leaving neither gap nor overlap.
        if (offset != (fragments.empty() ? first_fragment : fragments.back().offset + fragments.back().size)) {
            return ::testing::AssertionFailure() << "fragment at " << offset << " does not follow its predecessor";
        }
        const uint32_t next = read_u32(start, offset);
        const uint32_t prev = read_u32(start, offset + 4);
        const uint32_t size = read_u32(start, offset + 8);
        const uint8_t used = start[offset + 12];
        if (prev != expected_prev) {
            return ::testing::AssertionFailure() << "fragment at " << offset << " has prev " << prev;
        }
        // The earlier sizes passed this same check, so offset is not beyond end and the
        // subtraction cannot wrap.
        if (size < 32 || size % 32 != 0 || size > end - offset) {
            return ::testing::AssertionFailure() << "fragment at " << offset << " has size " << size;
        }
        // Used fragments are powers of two, while a free one may be any multiple of 32, such as 96
        // left over from a split.
        if (used > 1 || (used == 1 && !std::has_single_bit(size))) {
            return ::testing::AssertionFailure() << "fragment at " << offset << " used " << int(used) << " size " << size;
        }
        if (used == 0 && previous_free) {
            return ::testing::AssertionFailure() << "free fragments at " << expected_prev << " and " << offset
                                                 << " were not merged";
        }
        if (used == 0) {
            free_fragments.insert(offset);
        } else {
            used_bytes += size;
        }
        fragments.push_back({offset, size, used == 1});
        previous_free = used == 0;
        expected_prev = offset;
        offset = next;
    }
    // Catches a chain that stops early, which the checks on single fragments cannot see.
    if (fragments.empty() || fragments.back().offset + fragments.back().size != end) {
        return ::testing::AssertionFailure() << "the fragments do not cover the capacity";
    }
    if (used_bytes != read_u32(start, allocated_at)) {
        return ::testing::AssertionFailure() << "used fragments hold " << used_bytes << " bytes, the header says "
                                             << read_u32(start, allocated_at);
    }

    const uint32_t mask = read_u32(start, mask_at);
    std::set<uint32_t> binned;
    for (uint32_t bin = 0; bin < 32; ++bin) {
        const uint32_t first = read_u32(start, bins_at + bin * 4);
        if (((mask >> bin) & 1u) != (first != 0 ? 1u : 0u)) {
            return ::testing::AssertionFailure() << "mask bit " << bin << " disagrees with the bin";
        }
        uint32_t expected_prev_free = 0;
        for (uint32_t at = first; at != 0; at = read_u32(start, at + 16)) {
            // An offset is checked against the free fragments before its links are read, and a
            // second visit fails the insert, so a circular list ends here too.
            if (!free_fragments.count(at) || !binned.insert(at).second) {
                return ::testing::AssertionFailure() << "bin " << bin << " lists " << at
                                                     << ", not a free fragment or listed twice";
            }
            if (bin_for(read_u32(start, at + 8)) != bin) {
                return ::testing::AssertionFailure() << "fragment at " << at << " sits in the wrong bin " << bin;
            }
            if (read_u32(start, at + 20) != expected_prev_free) {
                return ::testing::AssertionFailure() << "fragment at " << at << " has a wrong prev_free";
            }
            expected_prev_free = at;
        }
    }
    // The bins hold nothing but free fragments by now, so a difference means that a free fragment
    // is in no bin and could not be handed out.
    if (binned != free_fragments) {
        return ::testing::AssertionFailure() << binned.size() << " fragments in bins, " << free_fragments.size()
                                             << " free fragments";
    }
    return ::testing::AssertionSuccess();
}

/// True when the heap is back to one free fragment spanning its whole capacity.
inline ::testing::AssertionResult heap_is_whole(const uint8_t* start) {
    std::vector<FragmentView> fragments;
    ::testing::AssertionResult walked = walk_heap(start, fragments);
    if (!walked) {
        return walked;
    }
    const uint32_t capacity = read_u32(start, capacity_at);
    if (fragments.size() != 1 || fragments[0].used || fragments[0].size != capacity) {
        std::ostringstream layout;
        for (const FragmentView& f : fragments) {
            layout << " [" << f.offset << " " << f.size << (f.used ? " used]" : " free]");
        }
        return ::testing::AssertionFailure() << "fragments:" << layout.str();
    }
    return ::testing::AssertionSuccess();
}

} // namespace heap_test
