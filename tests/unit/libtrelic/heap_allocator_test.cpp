// The guest heap's placement, size classes, merging, failures and the exports' edges.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "heap_test_support.h"
#include "trelic/overlays.h"

namespace heap_allocator_test {
namespace {

using namespace heap_test;

// 0x1F000000 bytes without mods, less the 160-byte header, rounded down to 32.
constexpr uint32_t no_mods_capacity = 0x1EFFFF60;

TEST(GuestHeapStart, MessageWithoutMods) {
    test::EmulatedRam ram;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(trelic::init_heap(ram.rdram(), no_mods_start));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Initializing trelic heap at offset 0x01000000 with size 0x1F000000\n");
    EXPECT_EQ(trelic::heap_diagnostics(ram.rdram())->capacity, no_mods_capacity);
    EXPECT_TRUE(trelic::heap_invariants_hold(ram.rdram()));
    EXPECT_TRUE(heap_is_whole(ram.rdram() + 0x01000000));
}

TEST(GuestHeapStart, StartAfterModCodeIsRoundedUpTo16) {
    test::EmulatedRam ram;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(trelic::init_heap(ram.rdram(), 0x81234561));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Initializing trelic heap at offset 0x01234570 with size 0x1EDCBA90\n");
    const uint32_t block = static_cast<uint32_t>(test::call(ram.rdram(), trelic_alloc, {8}).r2);
    EXPECT_EQ(block, 0x81234570u + 160 + 16);
}

TEST(GuestHeapStart, NoHeapWhereTheWindowLeavesNoRoom) {
    // Less than a header and one smallest fragment before the window ends, and
    // starts outside the window: no heap, and the exports hand out nothing.
    for (uint32_t start : {window_end - 176, window_end, 0xA0001000u, 0x7FFFFFF0u}) {
        test::EmulatedRam ram;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(trelic::init_heap(ram.rdram(), start)) << std::hex << start;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(test::call(ram.rdram(), trelic_alloc, {1}).r2, 0u);
        EXPECT_EQ(trelic::heap_alloc(ram.rdram(), 1), nullptr);
        EXPECT_FALSE(trelic::heap_diagnostics(ram.rdram()).has_value());
        EXPECT_FALSE(trelic::heap_invariants_hold(ram.rdram()));
        test::call(ram.rdram(), trelic_free, {start + 176});
    }
}

TEST(GuestHeapStart, SmallestHeapHoldsOneSmallestFragment) {
    test::EmulatedRam ram;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(trelic::init_heap(ram.rdram(), window_end - 192));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(trelic::heap_diagnostics(ram.rdram())->capacity, 32u);
    EXPECT_EQ(test::call(ram.rdram(), trelic_alloc, {17}).r2, 0u);
    EXPECT_EQ(static_cast<uint32_t>(test::call(ram.rdram(), trelic_alloc, {16}).r2), window_end - 16);
    EXPECT_TRUE(trelic::heap_invariants_hold(ram.rdram()));
}

TEST(GuestHeapLayout, AreasThatCannotHoldAHeap) {
    alignas(16) static uint8_t area[256];
    EXPECT_FALSE(trelic::GuestHeap::create(nullptr, sizeof(area)));
    EXPECT_FALSE(trelic::GuestHeap::create(area + 8, 200));
    EXPECT_FALSE(trelic::GuestHeap::create(area, 191));
    ASSERT_TRUE(trelic::GuestHeap::create(area, 192));
    EXPECT_EQ(trelic::GuestHeap::attach(area).diagnostics().capacity, 32u);
}

TEST(GuestHeapLayout, CapacityStopsAt2GiB) {
    // Only the header and the first fragment header are written, so a reservation
    // without backing is enough.
    const size_t size = (size_t{1} << 31) + 4096;
    void* area = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    std::optional<trelic::GuestHeap> heap = trelic::GuestHeap::create(static_cast<uint8_t*>(area), size);
    ASSERT_TRUE(heap);
    EXPECT_EQ(heap->diagnostics().capacity, 0x80000000u);
    // The largest request takes the whole 2 GiB fragment.
    const uint32_t block = heap->allocate(0x80000000u - 16);
    EXPECT_EQ(block, 160u + 16);
    EXPECT_EQ(heap->diagnostics().allocated, 0x80000000u);
    EXPECT_TRUE(heap->check_invariants());
    heap->free(block);
    EXPECT_TRUE(heap_is_whole(heap->start()));
    munmap(area, size);
}

class GuestHeapAllocation : public GuestHeapTest {
protected:
    void SetUp() override { ASSERT_TRUE(start_heap(no_mods_start)); }
};

TEST_F(GuestHeapAllocation, RequestsRoundToPowerOfTwoFragments) {
    struct Case {
        uint32_t amount;
        uint32_t fragment;
    };
    const Case cases[] = {{1, 32}, {16, 32}, {17, 64}, {48, 64}, {49, 128}, {1000, 1024}, {1009, 2048}};
    uint32_t allocated = 0;
    for (const Case& c : cases) {
        const gpr v0 = alloc_register(c.amount);
        const uint32_t address = static_cast<uint32_t>(v0);
        EXPECT_EQ(v0 >> 32, 0xFFFFFFFFu) << "v0 must be sign-extended for " << c.amount;
        EXPECT_EQ(address % 16, 0u);
        EXPECT_GE(address, 0x81000000u);
        EXPECT_LE(uint64_t{address} + c.amount, uint64_t{window_end});
        EXPECT_EQ(fragment_size(address), c.fragment) << "request of " << c.amount;
        allocated += c.fragment;
        EXPECT_EQ(diagnostics().allocated, allocated);
    }
    EXPECT_EQ(diagnostics().peak_request_size, 1009u);
    EXPECT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));
    EXPECT_TRUE(structure_sound());
}

// Every order of freeing three neighbouring blocks merges left, right and on both
// sides somewhere along the way, and ends with the whole capacity in one fragment.
TEST_F(GuestHeapAllocation, FreeingInAnyOrderMergesBackToOneFragment) {
    std::array<int, 3> order = {0, 1, 2};
    do {
        const std::array<uint32_t, 3> blocks = {alloc(100), alloc(20), alloc(3000)};
        for (int index : order) {
            release(blocks[index]);
            ASSERT_TRUE(structure_sound());
        }
        EXPECT_TRUE(heap_is_whole(heap_host())) << order[0] << order[1] << order[2];
        EXPECT_EQ(diagnostics().allocated, 0u);
        EXPECT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(GuestHeapAllocation, TwoBlocksFreedInEitherOrderLeaveTheWholeCapacity) {
    for (bool first_block_first : {true, false}) {
        const uint32_t a = alloc(64);
        const uint32_t b = alloc(64);
        release(first_block_first ? a : b);
        release(first_block_first ? b : a);
        EXPECT_TRUE(heap_is_whole(heap_host())) << first_block_first;
    }
}

TEST_F(GuestHeapAllocation, TooLargeRequestFailsAndALaterSmallOneSucceeds) {
    const uint32_t capacity = diagnostics().capacity;
    // capacity - 15 is past the limit; capacity - 16 is allowed but needs a
    // 512 MiB fragment that the 496 MiB heap cannot have; 0xFFFFFFFF must not wrap.
    for (uint32_t amount : {capacity - 15, capacity - 16, 0xFFFFFFFFu}) {
        EXPECT_EQ(alloc_register(amount), 0u) << amount;
    }
    EXPECT_EQ(diagnostics().oom_count, 3u);
    EXPECT_EQ(diagnostics().peak_request_size, 0xFFFFFFFFu);
    EXPECT_EQ(diagnostics().allocated, 0u);
    EXPECT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));

    const uint32_t block = alloc(64);
    EXPECT_NE(block, 0u);
    EXPECT_EQ(diagnostics().oom_count, 3u);
    EXPECT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));
    EXPECT_TRUE(structure_sound());
}

TEST_F(GuestHeapAllocation, ExhaustionFailsUntilSomethingIsFreed) {
    // 256 MiB fits once; the rest of the heap is below 256 MiB.
    const uint32_t big = alloc(0x10000000 - 16);
    ASSERT_NE(big, 0u);
    EXPECT_EQ(alloc(0x10000000 - 16), 0u);
    EXPECT_EQ(diagnostics().oom_count, 1u);
    release(big);
    EXPECT_NE(alloc(0x10000000 - 16), 0u);
    EXPECT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));
}

TEST_F(GuestHeapAllocation, ZeroRequestsAndFreeOfZeroChangeNothing) {
    const uint32_t live = alloc(40);
    const trelic::HeapDiagnostics before = diagnostics();
    release(0);
    EXPECT_TRUE(diagnostics() == before);
    EXPECT_EQ(alloc_register(0), 0u);
    EXPECT_TRUE(diagnostics() == before); // no block, but no failure counted either
    trelic::heap_free(ram_.rdram(), nullptr);
    EXPECT_TRUE(diagnostics() == before);
    EXPECT_EQ(fragment_size(live), 64u);
    EXPECT_TRUE(structure_sound());
}

// Addresses that are not live blocks would rewrite guest memory if taken at face
// value; they are ignored.
TEST_F(GuestHeapAllocation, AddressesThatAreNotLiveBlocksAreIgnored) {
    const uint32_t a = alloc(100);
    const uint32_t b = alloc(100);
    release(a);
    const trelic::HeapDiagnostics before = diagnostics();
    const uint32_t wild[] = {
        a,                    // freed already
        b + 16,               // inside a block
        b + 4,                // misaligned
        0x80001000,           // the game's memory
        heap_start_,          // the header
        heap_start_ + 16,     // inside the header
        heap_start_ + 0x100000, // free space
        0x9FFFFFF0,           // the last bytes of the window
        0x00000010,           // outside the emulated RAM window
        0xA0000000,
    };
    for (uint32_t address : wild) {
        release(address);
        ASSERT_TRUE(diagnostics() == before) << std::hex << address;
        ASSERT_TRUE(structure_sound()) << std::hex << address;
    }
    uint8_t outside_heap = 0;
    trelic::heap_free(ram_.rdram(), &outside_heap);
    EXPECT_TRUE(diagnostics() == before);
    release(b);
    EXPECT_TRUE(heap_is_whole(heap_host()));
}

TEST_F(GuestHeapAllocation, RuntimeSideBlocksAreTheSameBlocks) {
    auto* block = static_cast<uint8_t*>(trelic::heap_alloc(ram_.rdram(), 17));
    ASSERT_NE(block, nullptr);
    const uint32_t address = trelic::guest_address(ram_.rdram(), block);
    EXPECT_EQ(address % 16, 0u);
    EXPECT_EQ(fragment_size(address), 64u);
    // A mod may free what the runtime handed it.
    release(address);
    EXPECT_TRUE(heap_is_whole(heap_host()));

    // A size beyond 32 bits fails and is counted, never truncated into a small block.
    EXPECT_EQ(trelic::heap_alloc(ram_.rdram(), (size_t{1} << 32) + 16), nullptr);
    EXPECT_EQ(diagnostics().oom_count, 1u);
    EXPECT_EQ(diagnostics().peak_request_size, 0xFFFFFFFFu);

    void* again = trelic::heap_alloc(ram_.rdram(), 4096);
    ASSERT_NE(again, nullptr);
    trelic::heap_free(ram_.rdram(), again);
    EXPECT_TRUE(heap_is_whole(heap_host()));
}

TEST_F(GuestHeapAllocation, StartingAgainGivesAFreshHeap) {
    alloc(1000);
    alloc(5);
    ASSERT_TRUE(start_heap(no_mods_start));
    const trelic::HeapDiagnostics fresh = diagnostics();
    EXPECT_EQ(fresh.allocated, 0u);
    EXPECT_EQ(fresh.peak_allocated, 0u);
    EXPECT_EQ(fresh.peak_request_size, 0u);
    EXPECT_EQ(fresh.oom_count, 0u);
    EXPECT_TRUE(heap_is_whole(heap_host()));
}

TEST_F(GuestHeapAllocation, InvariantCheckNoticesADamagedHeader) {
    ASSERT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));
    uint32_t* words = reinterpret_cast<uint32_t*>(heap_host());
    struct Damage {
        uint32_t word;
        uint32_t value;
    };
    const Damage damages[] = {
        {mask_at / 4, 0x1},                   // mask bit for an empty bin
        {capacity_at / 4, no_mods_capacity + 16}, // capacity not a multiple of 32
        {allocated_at / 4, 32},               // allocated without any request
        {allocated_at / 4 + 1, 64},           // a peak without any request
    };
    for (const Damage& damage : damages) {
        const uint32_t saved = words[damage.word];
        words[damage.word] = damage.value;
        EXPECT_FALSE(trelic::heap_invariants_hold(ram_.rdram())) << "word " << damage.word;
        words[damage.word] = saved;
    }
    EXPECT_TRUE(trelic::heap_invariants_hold(ram_.rdram()));
}

TEST(GuestHeapExports, RegisteredForModsByName) {
    trelic::register_heap_exports();
    EXPECT_EQ(trelic::overlays::get_base_export("trelic_alloc"), &trelic_alloc);
    EXPECT_EQ(trelic::overlays::get_base_export("trelic_free"), &trelic_free);
}

} // namespace
} // namespace heap_allocator_test
