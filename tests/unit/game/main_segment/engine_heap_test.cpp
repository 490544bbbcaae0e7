// The engine heap's layout in guest RAM: worked allocations, splitting and merging,
// the failure paths, allocation at a chosen address, and reset with the debug fills.
#include <algorithm>
#include <array>
#include <tuple>

#include "engine_heap_fixture.h"
#include "game/main_segment/memory_copy.h"
#include "registered_functions.h"

namespace heap_test {
namespace engine_heap_test {
namespace {

// Written as a number, not as region_end - region_start, so that a change to either bound of the
// region shows up in the tests.
constexpr uint32_t heap_bytes = 0x007CC890u;

TEST_F(EngineHeap, StartsAsOneFreeBlockOverTheWholeRegion) {
    EXPECT_EQ(free_total(), heap_bytes);
    EXPECT_EQ(free_list(), (FreeList{{layout::region_start, heap_bytes}}));
    EXPECT_EQ(word(layout::free_block_count), 1u);
    EXPECT_EQ(word(layout::free_block_high_water), 1u);
}

TEST_F(EngineHeap, WorkedAllocationsOnAFreshHeap) {
    // Size 1 needs 8 bytes with its header, and a pad of 4 brings the payload to an 8-byte
    // boundary. The block is therefore 12 bytes: the header at offset 4 says 1 word of pad and 3
    // words in all, and the free block now starts at offset 12.
    EXPECT_EQ(alloc(1), layout::region_start + 8);
    EXPECT_EQ(word(layout::region_start + 4), (1u << 20) | 3u);
    EXPECT_EQ(free_list(), (FreeList{{layout::region_start + 12, heap_bytes - 12}}));
    EXPECT_EQ(word(layout::allocation_count), 1u);
    EXPECT_EQ(word(layout::allocation_fragmentation_sum), 1u);

    test::call(rdram(), qzMemReset, {0});
    // 100 bytes need 104 with the header. The pad of 12 puts the header at offset 12 and the
    // payload at 16, so the free block resumes at 12 + 104 = 116.
    EXPECT_EQ(alloc16(100), layout::region_start + 16);
    EXPECT_EQ(word(layout::region_start + 12), (3u << 20) | ((12u + 104u) / 4u));
    EXPECT_EQ(free_list().front().first, layout::region_start + 116u);
}

TEST_F(EngineHeap, FirstFitSkipsABlockOfExactlyTheNeededSizeAndTakesOneFourLargerWhole) {
    // Blocks at 8-aligned + 4 addresses need no pad for alignment 8; needed for 8 bytes is 12.
    set_free_list({{0x80100004u, 12}, {0x80100104u, 16}, {0x80100204u, 64}});
    // The 12-byte block is an exact fit and is skipped. The 16-byte block would leave only 4
    // bytes, so it is handed out whole and the 64-byte block is never reached.
    EXPECT_EQ(alloc(8), 0x80100108u);
    EXPECT_EQ(word(0x80100104u), 16u / 4u); // whole block: 4 extra bytes ride along
    EXPECT_EQ(free_list(), (FreeList{{0x80100004u, 12}, {0x80100204u, 64}}));
    // Counts the blocks passed over before the one that was taken, here the 12-byte block.
    EXPECT_EQ(word(layout::last_search_length), 1u);
    EXPECT_EQ(word(layout::total_search_length), 1u);
    EXPECT_EQ(word(layout::free_block_count), 2u);
}

TEST_F(EngineHeap, ARemainderOfExactlyEightBytesIsNotSplitOff) {
    set_free_list({{0x80100004u, 20}});
    // 20 - 12 leaves exactly 8, and only a rest of more than 8 is split off, so the list ends up
    // empty.
    EXPECT_EQ(alloc(8), 0x80100008u);
    EXPECT_EQ(word(0x80100004u), 20u / 4u);
    EXPECT_TRUE(free_list().empty());
    EXPECT_EQ(word(layout::free_block_count), 0u);
}

TEST_F(EngineHeap, FreeingThreeNeighboursInAnyOrderLeavesOneBlock) {
    // Starts in sorted order, which std::next_permutation needs in order to run through all six
    // release orders.
    std::array<int, 3> order = {0, 1, 2};
    do {
        test::call(rdram(), qzMemReset, {0});
        const std::array<uint32_t, 3> blocks = {alloc(40), alloc(40), alloc(40)};
        // The three blocks are cut one after another from the front, so only the tail is free and
        // each of them touches its neighbours.
        EXPECT_EQ(word(layout::free_block_count), 1u);
        for (int index : order) {
            release(blocks[index]);
        }
        EXPECT_EQ(free_list(), (FreeList{{layout::region_start, heap_bytes}}));
        EXPECT_EQ(word(layout::free_block_count), 1u);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(EngineHeap, ReleaseMergesOnlyWithTouchingNeighboursAndKeepsStatistics) {
    const uint32_t a = alloc(16);
    const uint32_t b = alloc(16);
    const uint32_t c = alloc(16);
    // Each block here is 24 bytes: 4 of pad, 4 of header and 16 of payload. Its start is therefore
    // 8 below the payload address, which is where the free node appears.
    release(b); // between two allocated blocks: a second free block
    EXPECT_EQ(word(layout::free_block_count), 2u);
    EXPECT_EQ(word(layout::free_block_high_water), 2u);
    EXPECT_EQ(free_list().front(), std::make_pair(b - 8, 24u));
    release(a); // touches b's block from below: merged
    EXPECT_EQ(free_list().front(), std::make_pair(a - 8, 48u));
    // Still two, because c lies between the merged 48 bytes and the tail of the heap.
    EXPECT_EQ(word(layout::free_block_count), 2u);
    // Releasing 0 does nothing and is not counted, so the release count below stays at 2.
    release(0);
    EXPECT_EQ(word(layout::release_count), 2u);
    // Each release adds the number of free blocks it leaves behind: 2 after b and 2 after a.
    EXPECT_EQ(word(layout::release_fragmentation_sum), 4u);
    // c touches free memory on both sides, so this one release joins three pieces into one.
    release(c);
    EXPECT_EQ(free_list(), (FreeList{{layout::region_start, heap_bytes}}));
}

TEST_F(EngineHeap, SizesOutsideTheRangeGiveZeroWithoutTheFailureFlag) {
    // The range has to be tested before the size is rounded up: 0xFFFFFFFF + 7 wraps to 6 and
    // would pass for a tiny request.
    for (uint32_t size : {0u, 0xFFFFFFFFu, 0x800000u, 0x80000000u}) {
        EXPECT_EQ(alloc(size), 0u) << size;
    }
    // These requests are turned away before any search, so neither the failure flag nor the
    // allocation count changes.
    EXPECT_EQ(word(layout::allocation_failed), 0u);
    EXPECT_EQ(word(layout::allocation_count), 0u);
    EXPECT_EQ(free_total(), heap_bytes);
}

TEST_F(EngineHeap, ARequestLargerThanEveryFreeBlockSetsTheFailureFlag) {
    set_free_list({{0x80100004u, 0x100}, {0x80200004u, 0x200}});
    // Starts from a non-zero total to show that searches add to it: both blocks are passed over,
    // so 5 becomes 7, while the last search length is replaced by 2.
    ram.write_u32(layout::total_search_length, 5);
    EXPECT_EQ(alloc(0x300), 0u);
    EXPECT_EQ(word(layout::allocation_failed), 1u);
    EXPECT_EQ(word(layout::last_search_length), 2u);
    EXPECT_EQ(word(layout::total_search_length), 7u);
    EXPECT_EQ(free_list(), (FreeList{{0x80100004u, 0x100}, {0x80200004u, 0x200}}));
}

TEST_F(EngineHeap, BlocksTheHeaderCannotDescribeAreRefused) {
    // The 20-bit size field holds at most 0x3FFFFC bytes; a larger block would come back wrong.
    EXPECT_EQ(alloc(0x3FFFF0u), 0u);
    // The fresh heap has 0x7CC890 bytes free, so it is the header's size field that rules this
    // out, not a lack of room.
    EXPECT_EQ(alloc(0x500000u), 0u);
    EXPECT_EQ(free_total(), heap_bytes);
    // Needs 0x3FFFE4 bytes with its header and a pad of 4, 0x3FFFE8 in all, which the size field
    // can still hold.
    const uint32_t big = alloc(0x3FFFE0u);
    ASSERT_NE(big, 0u);
    release(big);
    EXPECT_EQ(free_list(), (FreeList{{layout::region_start, heap_bytes}}));
}

TEST_F(EngineHeap, AlignmentsTheHeaderCannotHoldAreRefused) {
    // 128 could call for a pad of up to 124 bytes, or 31 words, where 64 needs at most 15. The 24
    // below is refused as well; it is not a power of two.
    EXPECT_EQ(alloc_aligned(16, 128), 0u);
    EXPECT_EQ(alloc_aligned(16, 24), 0u);
    const uint32_t p = alloc_aligned(16, 64);
    EXPECT_EQ(p % 64, 0u);
    // The two refused requests took nothing, so this block still begins at region_start and its
    // pad can be measured from there.
    EXPECT_EQ(word(p - 4) >> 20, (p - 4 - layout::region_start) / 4);
}

TEST_F(EngineHeap, TheClearFlagZeroesExactlyTheRequestedSizeOfAReusedBlock) {
    const uint32_t p = alloc(32);
    ram.fill(p, 32, 0xEE);
    release(p);
    // Dirties the payload again after the release, so that the zeros found later can only come
    // from the allocation. The free node occupies the 8 bytes below p and is not hit.
    ram.fill(p, 32, 0xEE);
    ram.write_u32(layout::clear_flag, 0x00010000u); // any non-zero value
    // The block has room for 16 payload bytes, but only the 13 asked for are cleared; byte 13
    // keeps its 0xEE.
    EXPECT_EQ(alloc(13), p);
    EXPECT_EQ(ram.read_bytes(p, 13), std::vector<uint8_t>(13, 0));
    EXPECT_EQ(ram.read_u8(p + 13), 0xEE);
}

TEST_F(EngineHeap, ModuleBlocksGoBackThroughTheFreeBlockEntry) {
    const uint32_t block = alloc16(0x1234);
    EXPECT_EQ(block % 16, 0u);
    // Takes the payload address, as qzMemFree does, and must find the block's start through the
    // header, or the pad would be missing from the list below.
    test::call(rdram(), qzMemFreeBlock, {block});
    EXPECT_EQ(free_list(), (FreeList{{layout::region_start, heap_bytes}}));
}

TEST_F(EngineHeap, FreeStatsAndWalk) {
    set_free_list({{0x80100004u, 0x100}, {0x80200004u, 0x40}, {0x80300004u, 0x200}});
    // Three results come back in registers: the total in v0, the largest block in v1 and the
    // smallest in r4.
    trelic_context ctx = test::call(rdram(), qzMemFreeStats, {});
    EXPECT_EQ(test::v0(ctx), 0x340u);
    EXPECT_EQ(test::v1(ctx), 0x200u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r4), 0x40u);
    set_free_list({});
    ctx = test::call(rdram(), qzMemFreeStats, {});
    EXPECT_EQ(test::v0(ctx), 0u);
    // With no blocks the smallest size stays at the highest 32-bit value, so a caller must not
    // take it for a real size.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r4), 0xFFFFFFFFu);
    EXPECT_EQ(test::v0(test::call(rdram(), qzMemWalkFree, {})), 0u);
}

// ---- Allocation at a chosen address ----

struct AllocAtCase {
    // Free bytes in front of and behind the range inside its block. The two out values are the
    // bytes on each side that were taken along with the range, and count_change is relative to the
    // two blocks each case starts with.
    uint32_t before;
    uint32_t after;
    FreeList expected; // offsets from the block at 0x80100000 replaced by addresses below
    uint32_t before_out;
    uint32_t after_out;
    int count_change;
};

TEST_F(EngineHeap, AllocationAtAnAddressFollowsTheRemainderTable) {
    constexpr uint32_t block = 0x80100000u;
    constexpr uint32_t range = 0x40;
    constexpr uint32_t other = 0x80200000u;
    constexpr uint32_t outs = 0x80050000u;
    // A side of 12 bytes stays on the list as a free block and reports 0, while a side of 4 is
    // absorbed and reported. A side of exactly 8 makes the call take the whole block, even if the
    // other side has 12: {12, 8} reports 12 and 8 and leaves only the other block.
    const std::array<AllocAtCase, 8> cases = {{
        {12, 12, {{block, 12}, {block + 12 + range, 12}, {other, 0x20}}, 0, 0, +1},
        {12, 4, {{block, 12}, {other, 0x20}}, 0, 4, 0},
        {12, 8, {{other, 0x20}}, 12, 8, -1},
        {8, 12, {{other, 0x20}}, 8, 12, -1},
        {8, 0, {{other, 0x20}}, 8, 0, -1},
        {4, 8, {{other, 0x20}}, 4, 8, -1},
        {0, 0, {{other, 0x20}}, 0, 0, -1},
        {4, 12, {{block + 4 + range, 12}, {other, 0x20}}, 4, 0, 0},
    }};
    for (const AllocAtCase& c : cases) {
        set_free_list({{block, c.before + range + c.after}, {other, 0x20}});
        // Marks both outputs, so that an expected 0 proves the call wrote it.
        ram.write_u32(outs, 0xAAAAAAAAu);
        ram.write_u32(outs + 4, 0xBBBBBBBBu);
        // The size of 0x3D is rounded up to 0x40. No header is placed in front: the range begins
        // at the very address asked for.
        const trelic_context ctx = test::call(rdram(), qzMemAllocAt, {block + c.before, range - 3, outs, outs + 4});
        SCOPED_TRACE(testing::Message() << "before " << c.before << " after " << c.after);
        EXPECT_EQ(test::v0(ctx), 0u);
        EXPECT_EQ(free_list(), c.expected);
        EXPECT_EQ(word(outs), c.before_out);
        EXPECT_EQ(word(outs + 4), c.after_out);
        EXPECT_EQ(static_cast<int>(word(layout::free_block_count)), 2 + c.count_change);
    }
}

TEST_F(EngineHeap, AllocationAtAnAddressEightBytesIntoAFreshHeapTakesTheWholeBlock) {
    constexpr uint32_t outs = 0x80050000u;
    const trelic_context ctx = test::call(rdram(), qzMemAllocAt, {layout::region_start + 8, 0x100, outs, outs + 4});
    EXPECT_EQ(test::v0(ctx), 0u);
    EXPECT_EQ(word(outs), 8u);
    // The 8 bytes in front are too few to stay free, so the large rest behind is not split off
    // either; it is reported here and the list becomes empty.
    EXPECT_EQ(word(outs + 4), heap_bytes - 8 - 0x100);
    EXPECT_TRUE(free_list().empty());
}

TEST_F(EngineHeap, AllocationAtAnAddressOutsideOneFreeBlockFailsAndChangesNothing) {
    constexpr uint32_t outs = 0x80050000u;
    const FreeList blocks = {{0x80100000u, 0x100}, {0x80200000u, 0x100}};
    const std::array<std::pair<uint32_t, uint32_t>, 4> ranges = {{
        {0x800FFFF0u, 0x20},  // starts below the first block
        {0x801000F0u, 0x20},  // runs past the end of its block
        {0x80180000u, 0x4},   // in the gap between blocks
        {0x802000FCu, 0x5},   // rounds up past the end
    }};
    for (const auto& [address, size] : ranges) {
        set_free_list(blocks);
        ram.write_u32(outs, 0x5A5A5A5Au);
        // The last range shows that the rounded size counts: 5 becomes 8, and 0x802000FC + 8 lies
        // 4 bytes past the end of its block.
        EXPECT_EQ(static_cast<int32_t>(test::v0(test::call(rdram(), qzMemAllocAt, {address, size, outs, outs + 4}))), -1);
        EXPECT_EQ(free_list(), blocks);
        EXPECT_EQ(word(outs), 0x5A5A5A5Au);
    }
    set_free_list({});
    EXPECT_EQ(static_cast<int32_t>(test::v0(test::call(rdram(), qzMemAllocAt, {0x80100000u, 4, outs, outs + 4}))), -1);
}

TEST_F(EngineHeap, AllocationAtAnAddressZeroesTheRangeWhenTheClearFlagIsSet) {
    constexpr uint32_t outs = 0x80050000u;
    ram.fill(0x80100000u, 0x40, 0x77);
    ram.write_u32(layout::clear_flag, 0xFFFFFFFFu);
    test::call(rdram(), qzMemAllocAt, {0x80100000u, 0x21, outs, outs + 4});
    // The range taken is rounded up to 0x24 bytes, but only the 0x21 asked for are cleared.
    EXPECT_EQ(ram.read_bytes(0x80100000u, 0x21), std::vector<uint8_t>(0x21, 0));
    EXPECT_EQ(ram.read_u8(0x80100021u), 0x77);
}

// ---- Reset and the debug fills ----

class EngineHeapFill : public EngineHeap {
protected:
    void SetUp() override {
        // Must come before the base SetUp, because qzMemStartup may itself fill memory and needs
        // qzMemSet at its guest address by then.
        registered_.add(game::main_segment::qzMemSet_address, qzMemSet);
        EngineHeap::SetUp();
    }

    // Passed as the stack pointer of calls that fill the main stack, since the fill works out its
    // upper end from that register.
    static constexpr uint32_t main_stack_sp = 0x80023000u;
    test::RegisteredFunctions registered_;
};

TEST_F(EngineHeapFill, ResetReleasesEverythingAndClearsTheStatisticsButNotTheReleaseCount) {
    std::vector<uint32_t> blocks;
    for (uint32_t i = 1; i < 40; ++i) {
        blocks.push_back(alloc(i * 37));
    }
    // Releasing every third block leaves gaps between live ones, so the free list and the
    // statistics are well away from their starting values before the reset.
    for (size_t i = 0; i < blocks.size(); i += 3) {
        release(blocks[i]);
    }
    ASSERT_GT(word(layout::free_block_count), 1u);
    const uint32_t releases = word(layout::release_count);
    test::call(rdram(), qzMemReset, {0});
    EXPECT_EQ(free_list(), (FreeList{{layout::region_start, heap_bytes}}));
    for (uint32_t address : {layout::allocation_count, layout::allocation_fragmentation_sum, layout::release_fragmentation_sum,
                             layout::last_search_length, layout::total_search_length}) {
        EXPECT_EQ(word(address), 0u) << std::hex << address;
    }
    EXPECT_EQ(word(layout::free_block_count), 1u);
    EXPECT_EQ(word(layout::free_block_high_water), 1u);
    EXPECT_EQ(word(layout::release_count), releases);
    EXPECT_EQ(ram.read_u8(layout::region_start + 8), 0u); // no fill asked for, none configured
}

TEST_F(EngineHeapFill, ResetFillsFreeMemoryAndTheMainStackWithTheConfiguredByte) {
    struct Case {
        uint32_t request;
        uint32_t clear_flag;
        uint8_t fill_byte;
        // True when the request, the clear flag or the fill byte is non-zero. The request only
        // switches the fill on: with request 1 and fill byte 0, memory is filled with 0, not 1.
        bool fills;
    };
    const std::array<Case, 4> cases = {{
        {0, 0, 0, false},
        {1, 0, 0, true},  // asked for: fills with the (zero) fill byte
        {0, 1, 0xC3, true},
        {0, 0, 0x5B, true},
    }};
    for (const Case& c : cases) {
        // This also overwrites the free node at region_start; the reset does not depend on it and
        // writes a new one.
        ram.fill(layout::region_start, 64, 0xEE);
        ram.fill(0x807FFFF0u, 16, 0xEE);
        ram.fill(game::main_segment::boot::main_stack_base, 0x100, 0xEE);
        ram.write_u32(layout::clear_flag, c.clear_flag);
        ram.write_u8(layout::fill_byte, c.fill_byte);
        test::call(rdram(), qzMemReset, {c.request}, main_stack_sp);
        const uint8_t expected = c.fills ? c.fill_byte : 0xEE;
        SCOPED_TRACE(testing::Message() << "request " << c.request << " fill byte " << int(c.fill_byte));
        // The first byte after the 8-byte free node; the next line looks at the last byte of the
        // region, so both ends of the fill are covered.
        EXPECT_EQ(ram.read_u8(layout::region_start + 8), expected);
        EXPECT_EQ(ram.read_u8(0x807FFFFFu), expected);
        EXPECT_EQ(free_list(), (FreeList{{layout::region_start, heap_bytes}})); // the node stays intact
        EXPECT_EQ(ram.read_u8(game::main_segment::boot::main_stack_base), expected);
    }
}

TEST_F(EngineHeapFill, StartupFillsOnlyWhenTheClearFlagOrFillByteIsSet) {
    ram.fill(layout::region_start + 8, 8, 0xEE);
    ram.write_u8(layout::fill_byte, 0);
    test::call(rdram(), qzMemStartup, {}, main_stack_sp);
    EXPECT_EQ(ram.read_u8(layout::region_start + 8), 0xEE);
    ram.write_u8(layout::fill_byte, 0x96);
    test::call(rdram(), qzMemStartup, {}, main_stack_sp);
    EXPECT_EQ(ram.read_u8(layout::region_start + 8), 0x96);
    EXPECT_EQ(ram.read_u8(game::main_segment::boot::main_stack_base), 0x96);
}

TEST_F(EngineHeapFill, FillingFreeMemoryLeavesAllocatedBlocksAlone) {
    const uint32_t a = alloc(16);
    const uint32_t b = alloc(16);
    // Keeps b away from the free tail. Without it, releasing b would merge the two and leave one
    // block instead of two.
    alloc(16);
    ram.fill(a, 16, 0x11);
    release(b);
    // Only the low byte of the argument is used, so 0x1A5 fills with 0xA5.
    test::call(rdram(), qzMemFillFree, {0x1A5});
    EXPECT_EQ(ram.read_bytes(a, 16), std::vector<uint8_t>(16, 0x11));
    EXPECT_EQ(ram.read_bytes(b, 16), std::vector<uint8_t>(16, 0xA5));
    // The fill must step over each node's link and size, or the list could not be walked any more.
    EXPECT_EQ(free_list().size(), 2u);
}

TEST_F(EngineHeapFill, TheStackFillStopsFiftyTwoBytesBelowItsCallersStackPointer) {
    ram.fill(main_stack_sp - 0x80, 0x80, 0xEE);
    test::call(rdram(), qzMemFillStack, {0x342}, main_stack_sp);
    EXPECT_EQ(ram.read_u8(game::main_segment::boot::main_stack_base), 0x42);
    // The last byte filled is at sp - 53; from sp - 52 upwards the stack is left as it was.
    EXPECT_EQ(ram.read_u8(main_stack_sp - 53), 0x42);
    EXPECT_EQ(ram.read_u8(main_stack_sp - 52), 0xEE);
}

TEST_F(EngineHeapFill, TheStackFillDoesNothingOffTheMainThreadsStack) {
    ram.fill(game::main_segment::boot::main_stack_base, 16, 0xEE);
    // With the stack pointer only 0x20 above the base, the end of the fill at sp - 52 would lie 20
    // bytes below the base, so there is nothing to fill.
    test::call(rdram(), qzMemFillStack, {0x42}, game::main_segment::boot::main_stack_base + 0x20);
    EXPECT_EQ(ram.read_u8(game::main_segment::boot::main_stack_base), 0xEE);
}

TEST(EngineHeapFunctions, EveryRoutineStandsAtItsGuestAddress) {
    const auto& functions = game::main_segment::engine_heap_functions();
    // Adding a routine to the table or dropping one means changing this count; the entries below
    // are matched by both address and function.
    EXPECT_EQ(functions.size(), 13u);
    const std::array<std::pair<uint32_t, trelic_func_t*>, 3> spot_checks = {{
        {0x80002F4Cu, qzMemAlloc}, {0x800031A8u, qzMemFree}, {0x80002CD0u, qzMemAllocAt}}};
    for (const auto& [address, function] : spot_checks) {
        EXPECT_NE(std::find_if(functions.begin(), functions.end(),
                               [&](const auto& f) { return f.position == address && f.function == function; }),
                  functions.end());
    }
}

} // namespace
} // namespace engine_heap_test
} // namespace heap_test
