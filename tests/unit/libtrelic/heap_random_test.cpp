// Long seeded runs of mixed allocations and frees, checked against a model of
// our own: blocks never overlap, stay inside the heap and aligned, keep their
// contents until freed, the counters match, and freeing everything restores the
// whole capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <ostream>
#include <random>
#include <vector>

#include "heap_test_support.h"

namespace heap_random_test {
namespace {

using namespace heap_test;

// One live allocation as the model knows it, keyed by guest address in live_. The amount is what
// was asked for, the fragment is the power of two the heap takes for it with its 16-byte header,
// and the seed lets the contents be recomputed instead of stored.
struct LiveBlock {
    uint32_t amount;
    uint32_t fragment;
    uint32_t seed;
};

struct RunSetup {
    const char* name;
    uint32_t start;
    uint32_t seed;
    int operations;
    size_t target_live; // frees win once this many blocks are live
    bool runs_out;      // small enough that requests must fail along the way
};

// GoogleTest finds this by argument-dependent lookup and prints the setup's name for the parameter
// instead of its raw bytes.
void PrintTo(const RunSetup& setup, std::ostream* out) {
    *out << setup.name;
}

// Keeps the model beside the heap. start_heap has to run and capacity_ has to be set before the
// first allocate_one, which checks both the bounds and the refusals against them.
class GuestHeapRandomRun : public GuestHeapTest, public ::testing::WithParamInterface<RunSetup> {
protected:
    // Mostly small requests, some medium, a few of up to 4 MiB.
    uint32_t pick_amount() {
        // The roll splits 60 to 35 to 5: 0 to 59 is small, 60 to 94 is medium, 95 to 99 is large.
        const uint32_t kind = std::uniform_int_distribution<uint32_t>(0, 99)(rng_);
        if (kind < 60) {
            return std::uniform_int_distribution<uint32_t>(1, 256)(rng_);
        }
        if (kind < 95) {
            return std::uniform_int_distribution<uint32_t>(257, 64 * 1024)(rng_);
        }
        return std::uniform_int_distribution<uint32_t>(64 * 1024, 4 * 1024 * 1024)(rng_);
    }

    // Word pattern unique to each block, written by host pointer over the whole request.
    static uint32_t pattern(uint32_t seed, uint32_t index) { return seed + index * 0x9E3779B9u; }

    // Whole words come first, then the one to three bytes left over. An amount of 7 writes word 0
    // and then bytes 4, 5 and 6, so a heap that touches even the last requested byte is noticed.
    void fill(uint32_t address, const LiveBlock& block) {
        auto* words = reinterpret_cast<uint32_t*>(trelic::guest_ptr32(ram_.rdram(), address));
        for (uint32_t i = 0; i < block.amount / 4; ++i) {
            words[i] = pattern(block.seed, i);
        }
        for (uint32_t i = block.amount & ~3u; i < block.amount; ++i) {
            trelic::guest_ptr32(ram_.rdram(), address)[i] = static_cast<uint8_t>(block.seed >> 24);
        }
    }

    ::testing::AssertionResult contents_intact(uint32_t address, const LiveBlock& block) {
        const auto* words = reinterpret_cast<const uint32_t*>(trelic::guest_ptr32(ram_.rdram(), address));
        for (uint32_t i = 0; i < block.amount / 4; ++i) {
            if (words[i] != pattern(block.seed, i)) {
                return ::testing::AssertionFailure() << "block at " << std::hex << address << " word " << i << " changed";
            }
        }
        for (uint32_t i = block.amount & ~3u; i < block.amount; ++i) {
            if (trelic::guest_ptr32(ram_.rdram(), address)[i] != static_cast<uint8_t>(block.seed >> 24)) {
                return ::testing::AssertionFailure() << "block at " << std::hex << address << " byte " << i << " changed";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Fragment [address - 16, address - 16 + fragment) overlaps no live fragment.
    ::testing::AssertionResult fits_between_neighbours(uint32_t address, uint32_t fragment) const {
        const uint64_t begin = address - 16;
        const uint64_t end = begin + fragment;
        // The live fragments are already disjoint, so checking the nearest one on either side is
        // enough. lower_bound also returns a block at this very address, so an address handed out
        // twice counts as an overlap.
        auto after = live_.lower_bound(address);
        if (after != live_.end() && after->first - 16 < end) {
            return ::testing::AssertionFailure() << std::hex << "block at " << address << " overlaps " << after->first;
        }
        if (after != live_.begin()) {
            auto before = std::prev(after);
            if (uint64_t{before->first} - 16 + before->second.fragment > begin) {
                return ::testing::AssertionFailure() << std::hex << "block at " << address << " overlaps " << before->first;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Walks the real heap rather than the model, since the model knows nothing of how the free
    // space is split up.
    bool any_free_fragment_of(uint32_t size) const {
        std::vector<FragmentView> fragments;
        EXPECT_TRUE(walk_heap(heap_host(), fragments));
        return std::any_of(fragments.begin(), fragments.end(),
                           [size](const FragmentView& f) { return !f.used && f.size >= size; });
    }

    void allocate_one(bool through_export) {
        const uint32_t amount = pick_amount();
        uint32_t address;
        if (through_export) {
            address = alloc(amount);
        } else {
            void* block = trelic::heap_alloc(ram_.rdram(), amount);
            address = block != nullptr ? trelic::guest_address(ram_.rdram(), block) : 0;
        }
        // The fragment is the request plus its header, rounded up to a power of two: 240 + 16
        // gives 256, while 241 + 16 = 257 gives 512.
        const uint32_t fragment = std::bit_ceil(amount + 16);
        // Updated before the outcome is looked at, because the heap's peak request counts refused
        // requests too.
        peak_request_ = std::max(peak_request_, amount);

        if (address == 0) {
            ++failures_;
            // Only a heap without any free fragment of the class may refuse.
            EXPECT_TRUE(amount > capacity_ - 16 || !any_free_fragment_of(fragment)) << "refused " << amount;
            return;
        }
        ASSERT_EQ(address % 16, 0u);
        // The heap's header takes 160 bytes and the first fragment's own header 16 more, so no
        // block can start lower.
        ASSERT_GE(address, heap_start_ + 160 + 16);
        ASSERT_LE(uint64_t{address} - 16 + fragment, uint64_t{heap_start_} + 160 + capacity_);
        ASSERT_EQ(fragment_size(address), fragment);
        // This must come before the block enters live_, or the lookup would find the block itself
        // and report an overlap.
        ASSERT_TRUE(fits_between_neighbours(address, fragment));

        const LiveBlock block{amount, fragment, static_cast<uint32_t>(rng_())};
        fill(address, block);
        live_.emplace(address, block);
        allocated_ += fragment;
        peak_allocated_ = std::max(peak_allocated_, allocated_);
    }

    void free_one(std::map<uint32_t, LiveBlock>::iterator it, bool through_export) {
        // Checked before the free, because a free fragment keeps its list links at offsets 16 and
        // 20, which is where the block's contents begin.
        ASSERT_TRUE(contents_intact(it->first, it->second));
        if (through_export) {
            release(it->first);
        } else {
            trelic::heap_free(ram_.rdram(), trelic::guest_ptr32(ram_.rdram(), it->first));
        }
        allocated_ -= it->second.fragment;
        live_.erase(it);
    }

    void check_counters() {
        const trelic::HeapDiagnostics d = diagnostics();
        ASSERT_EQ(d.allocated, allocated_);
        ASSERT_EQ(d.peak_allocated, peak_allocated_);
        ASSERT_EQ(d.peak_request_size, peak_request_);
        ASSERT_EQ(d.oom_count, failures_);
        ASSERT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));
    }

    std::mt19937 rng_;
    // Ordered by address, so that a block's neighbours are one step away in the map.
    std::map<uint32_t, LiveBlock> live_;
    uint32_t capacity_ = 0;
    uint32_t allocated_ = 0;
    uint32_t peak_allocated_ = 0;
    uint32_t peak_request_ = 0;
    // Refused requests, compared with the heap's out-of-memory count after each operation.
    uint64_t failures_ = 0;
};

TEST_P(GuestHeapRandomRun, ModelAndHeapAgreeThroughout) {
    const RunSetup setup = GetParam();
    ASSERT_TRUE(start_heap(setup.start));
    rng_.seed(setup.seed);
    capacity_ = diagnostics().capacity;

    for (int op = 0; op < setup.operations; ++op) {
        // Every choice draws from the one generator, so adding, removing or reordering a draw
        // changes the rest of the run for the same seed.
        const bool through_export = (rng_() & 1) != 0;
        // Below the target allocations win 65 times in 100, from the target on only 35 times, so
        // the number of live blocks hovers around it.
        const uint32_t alloc_weight = live_.size() < setup.target_live ? 65 : 35;
        if (live_.empty() || std::uniform_int_distribution<uint32_t>(0, 99)(rng_) < alloc_weight) {
            // A failed ASSERT in a helper only returns from that helper. This wrapper ends the
            // test, so the run does not go on with a model that no longer matches.
            ASSERT_NO_FATAL_FAILURE(allocate_one(through_export)) << "operation " << op;
        } else {
            auto it = live_.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, live_.size() - 1)(rng_));
            ASSERT_NO_FATAL_FAILURE(free_one(it, through_export)) << "operation " << op;
        }
        ASSERT_NO_FATAL_FAILURE(check_counters()) << "operation " << op;
        // The full walk visits each fragment and bin, so it runs on every 97th operation, while
        // the counters are compared after each one.
        if (op % 97 == 0) {
            ASSERT_TRUE(structure_sound()) << "operation " << op;
        }
    }

    if (setup.runs_out) {
        EXPECT_GT(failures_, 0u) << "the run never met a full heap";
    }
    // Frees in random order, so that fragments merge with a free neighbour before them, after
    // them, on both sides or on neither.
    while (!live_.empty()) {
        auto it = live_.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, live_.size() - 1)(rng_));
        ASSERT_NO_FATAL_FAILURE(free_one(it, (rng_() & 1) != 0));
        ASSERT_NO_FATAL_FAILURE(check_counters());
    }
    EXPECT_TRUE(heap_is_whole(heap_host()));
    EXPECT_EQ(diagnostics().allocated, 0u);
    // The whole capacity is usable again: one block of the largest class that fits.
    const uint32_t largest = std::bit_floor(capacity_);
    // With the 16-byte header the request fills the class exactly. One byte more would round up to
    // the next power of two, which is larger than the capacity.
    const uint32_t block = alloc(largest - 16);
    EXPECT_NE(block, 0u);
    release(block);
    EXPECT_TRUE(heap_is_whole(heap_host()));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GuestHeapRandomRun,
    ::testing::Values(
        // The game's heap without mods: room enough that failures are rare.
        RunSetup{"WholeWindow", no_mods_start, 20240611u, 12000, 48, false},
        // Mod code of an odd size before the heap.
        RunSetup{"AfterModCode", 0x81A3B2C5u, 7u, 8000, 96, false},
        // A 6 MiB heap at the top of the window: constant pressure and failures.
        RunSetup{"Crowded", window_end - 6 * 1024 * 1024, 99u, 12000, 32, true}),
    [](const ::testing::TestParamInfo<RunSetup>& info) { return std::string(info.param.name); });

} // namespace
} // namespace heap_random_test
