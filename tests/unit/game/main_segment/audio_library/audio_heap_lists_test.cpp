// The audio library's foundation: the bump heap and its bounds, the list link, the
// global word with alInit, the byte copier and the disk drive's PI handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/main_segment/audio_library/audio_copy.h"
#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/library_remnants.h"
#include "pallix/thread_state.h"
#include "registered_functions.h"

namespace audio_heap_lists_test {
namespace {

namespace al = game::audio_library;

// Guest address of the heap record itself. The storage it hands out starts at 0x80200000 or
// 0x80300000, well away from it, so a block never overlaps the record.
constexpr uint32_t heap = 0x80100000u;

// Runs the real allocator on a heap record in emulated RAM. init has to come before alloc and may
// be repeated within a test to start again from an empty heap.
class AudioHeap : public ::testing::Test {
protected:
    uint8_t* rdram() { return ram.rdram(); }
    /// Sets the heap up at `base` with `len` bytes and junk in count.
    void init(uint32_t base, uint32_t len) {
        ram.write_u32(heap + al::al_heap::count, 0xDEADBEEF);
        test::call(rdram(), alHeapInit, {heap, base, len});
    }
    // Returns the guest address of the block, or 0 when the request is refused.
    uint32_t alloc(uint32_t count, uint32_t size) {
        // File and line are junk: the allocator never reads them.
        return test::v0(test::call(rdram(), alHeapDBAlloc, {0x12345678u, 77u, heap, count, size}));
    }
    uint32_t cur() const { return ram.read_u32(heap + al::al_heap::cur); }

    test::EmulatedRam ram;
};

TEST_F(AudioHeap, InitRoundsBaseUpButKeepsTheLengthSoTheHeapEndsPastTheGivenEnd) {
    init(0x80200004u, 0x1000);
    EXPECT_EQ(ram.read_u32(heap + al::al_heap::base), 0x80200010u);
    EXPECT_EQ(cur(), 0x80200010u);
    EXPECT_EQ(ram.read_u32(heap + al::al_heap::len), 0x1000u);
    EXPECT_EQ(ram.read_u32(heap + al::al_heap::count), 0u);
    // The end is measured from the rounded base: 0x80200010 + 0x1000 = 0x80201010, 12 bytes past
    // the 0x80201004 the caller described. A block of the full length therefore fits, and callers
    // have to pass an aligned base or leave that slack.
    EXPECT_EQ(alloc(1, 0x1000), 0x80200010u);
    EXPECT_EQ(alloc(1, 1), 0u);
    EXPECT_EQ(cur(), 0x80201010u);

    init(0x80300000u, 0x40); // already aligned: kept
    EXPECT_EQ(ram.read_u32(heap + al::al_heap::base), 0x80300000u);
}

TEST_F(AudioHeap, BlocksAreRoundedUpToSixteenBytes) {
    struct Case {
        uint32_t count, size, taken;
    };
    // The product is rounded, not the element size: 3 x 5 = 15 takes 16 and 7 x 9 = 63 takes 64.
    // With a zero on either side nothing is taken, yet the current address comes back rather than
    // 0.
    for (const Case& c : std::vector<Case>{{3, 5, 16}, {1, 16, 16}, {1, 17, 32}, {0, 100, 0}, {100, 0, 0}, {7, 9, 64}}) {
        init(0x80200000u, 0x1000);
        EXPECT_EQ(alloc(c.count, c.size), 0x80200000u) << c.count << " x " << c.size;
        EXPECT_EQ(cur(), 0x80200000u + c.taken) << c.count << " x " << c.size;
        // After an empty request this is the same address again, so two blocks may share an
        // address when the first has no bytes.
        EXPECT_EQ(alloc(1, 1), 0x80200000u + c.taken) << "the next block follows directly";
    }
    EXPECT_EQ(ram.read_u32(heap + al::al_heap::count), 0u) << "allocation does not count";
}

TEST_F(AudioHeap, ARequestEndingExactlyAtTheEndFitsOneByteMoreIsRefusedUntouched) {
    init(0x80200000u, 0x100);
    EXPECT_EQ(alloc(1, 0x80), 0x80200000u);
    // 0x80 bytes are left; 0x81 rounds up to 0x90 and would end at 0x80200110, past the end at
    // 0x80200100.
    EXPECT_EQ(alloc(1, 0x81), 0u);
    EXPECT_EQ(cur(), 0x80200080u);
    // 4 x 0x20 = 0x80 uses up the rest exactly, which works only because the refused request left
    // cur alone.
    EXPECT_EQ(alloc(4, 0x20), 0x80200080u);
    EXPECT_EQ(cur(), 0x80200100u);
    EXPECT_EQ(alloc(0, 0), 0x80200100u) << "an empty request at the very end still fits";
    EXPECT_EQ(alloc(1, 1), 0u);
    EXPECT_EQ(cur(), 0x80200100u);
}

TEST_F(AudioHeap, RequestsThatWrapIn32BitsAreRefused) {
    init(0x80200000u, 0x100);
    EXPECT_EQ(alloc(0x10000, 0x10000), 0u) << "a product of 2^32 is not an empty request";
    EXPECT_EQ(alloc(1, static_cast<uint32_t>(-16)), 0u) << "a negative size must not move cur back";
    // In 32 bits the product is 0xFFFFFFE0, which read as signed is -32 and would step cur back.
    EXPECT_EQ(alloc(static_cast<uint32_t>(-1), 32), 0u);
    // Rounded up to 16 this becomes 0x80000000, which is negative as a signed word.
    EXPECT_EQ(alloc(1, 0x7FFFFFF8u), 0u) << "rounding past 2^31 must not wrap to a small block";
    // Adding 15 for the rounding gives 2^32, so a 32-bit sum would turn the request into an empty
    // one that succeeds.
    EXPECT_EQ(alloc(1, 0xFFFFFFF1u), 0u);
    EXPECT_EQ(cur(), 0x80200000u);
}

TEST_F(AudioHeap, CheckReportsZero) {
    trelic_context ctx = test::make_context();
    // The context is built by hand so that the result register can hold a non-zero value
    // beforehand; a routine that left r2 alone would fail the check.
    ctx.r2 = 99;
    ctx.r4 = heap;
    alHeapCheck(rdram(), &ctx);
    EXPECT_EQ(test::v0(ctx), 0u);
}

class AudioLists : public ::testing::Test {
protected:
    uint8_t* rdram() { return ram.rdram(); }
    uint32_t next(uint32_t link) const { return ram.read_u32(link + al::al_link::next); }
    uint32_t prev(uint32_t link) const { return ram.read_u32(link + al::al_link::prev); }

    test::EmulatedRam ram;
    // The records lie 0x100 bytes apart, so the two link words of one never touch another.
    static constexpr uint32_t head = 0x80110000u, a = 0x80110100u, b = 0x80110200u, c = 0x80110300u;
};

TEST_F(AudioLists, LinkInsertsBehindTheGivenLinkAndUnlinkJoinsTheNeighbours) {
    // A zero next word in the head is the empty list.
    ram.write_u32(head, 0);
    ram.write_u32(head + 4, 0);
    test::call(rdram(), alLink, {a, head});
    test::call(rdram(), alLink, {c, a});
    // b goes in last, between two linked elements, so the insertion also has to redirect the back
    // link of c.
    test::call(rdram(), alLink, {b, a}); // head -> a -> b -> c
    EXPECT_EQ(next(head), a);
    EXPECT_EQ(next(a), b);
    EXPECT_EQ(next(b), c);
    EXPECT_EQ(next(c), 0u);
    EXPECT_EQ(prev(a), head);
    EXPECT_EQ(prev(b), a);
    EXPECT_EQ(prev(c), b);

    test::call(rdram(), alUnlink, {b});
    EXPECT_EQ(next(a), c);
    EXPECT_EQ(prev(c), a);
    EXPECT_EQ(next(b), c) << "the element keeps its own links";
    EXPECT_EQ(prev(b), a);

    test::call(rdram(), alUnlink, {c}); // the last element: only its predecessor changes
    EXPECT_EQ(next(a), 0u);
}

TEST_F(AudioLists, UnlinkingTheOnlyElementEmptiesTheHead) {
    ram.write_u32(head, 0);
    test::call(rdram(), alLink, {a, head});
    test::call(rdram(), alUnlink, {a});
    EXPECT_EQ(next(head), 0u);
    EXPECT_EQ(next(a), 0u);
    // Unlinking does not clear the removed element, so its stale prev cannot tell whether it is
    // still in a list.
    EXPECT_EQ(prev(a), head);
}

// alInit builds the synthesizer only once, through alSynNew at its guest address.
std::vector<std::pair<uint32_t, uint32_t>> synthesizer_builds;

// Stands in for the synthesizer's constructor: it notes its two arguments and builds nothing, so
// the test sees only what alInit itself does.
TRELIC_FUNC void recording_syn_new(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    synthesizer_builds.emplace_back(args.word(0), args.word(1));
}

TEST(AudioGlobals, InitStoresTheStateAndBuildsTheSynthesizerOnlyWhileClosed) {
    test::EmulatedRam ram;
    synthesizer_builds.clear();
    test::RegisteredFunctions registered;
    registered.add(al::alSynNew_address, recording_syn_new);
    // Zero in the global word is the closed state in which alInit does its work.
    ram.write_u32(al::alGlobals, 0);

    test::call(ram.rdram(), alInit, {0x80120000u, 0x80121000u});
    EXPECT_EQ(ram.read_u32(al::alGlobals), 0x80120000u);
    // Different addresses make a second initialization visible, both in the global word and in the
    // recorded calls.
    test::call(ram.rdram(), alInit, {0x80130000u, 0x80131000u});
    EXPECT_EQ(ram.read_u32(al::alGlobals), 0x80120000u);
    EXPECT_EQ(synthesizer_builds, (std::vector<std::pair<uint32_t, uint32_t>>{{0x80120000u, 0x80121000u}}));
}

TEST(AudioCopy, CopiesFrontToBackByteWiseAndIgnoresBadCounts) {
    test::EmulatedRam ram;
    const uint32_t source = 0x80140001u; // odd addresses: no alignment needed
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ram.write_bytes(source, bytes);
    // Nine bytes are filled but seven copied, so the last two show an overrun.
    ram.fill(0x80150003u, 9, 0xEE);

    test::call(ram.rdram(), alCopy, {source, 0x80150003u, 7});
    EXPECT_EQ(ram.read_bytes(0x80150003u, 9), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0xEE, 0xEE}));

    test::call(ram.rdram(), alCopy, {source, 0x80150003u, 0});
    // The source starts at the byte 8, so a copy that took the negative count as a large one would
    // replace the leading 1.
    test::call(ram.rdram(), alCopy, {source + 7, 0x80150003u, static_cast<uint32_t>(-2)});
    EXPECT_EQ(ram.read_u8(0x80150003u), 1);

    // Overlap with the destination one byte above: front to back repeats the first byte.
    test::call(ram.rdram(), alCopy, {source, source + 1, 5});
    // Five copies spread the first byte over offsets 1 to 5; offset 6 keeps its 7.
    EXPECT_EQ(ram.read_bytes(source, 7), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 7}));

    // Areas reaching outside the console's memory are left alone instead of faulting.
    test::call(ram.rdram(), alCopy, {0x807FFFFCu, 0x80150003u, 8});
    // The source before this one starts inside the 8 MB but ends 4 bytes past 0x80800000; this one
    // lies below 0x80000000 altogether. The next call has the destination run over the end by 2
    // bytes.
    test::call(ram.rdram(), alCopy, {0x00001000u, 0x80150003u, 4});
    test::call(ram.rdram(), alCopy, {source, 0x807FFFFEu, 4});
    EXPECT_EQ(ram.read_bytes(0x80150003u, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(DiskDriveHandle, FillsTheHandleAndPutsItAtTheHeadOfThePiList) {
    test::EmulatedRam ram;
    namespace dd = al::disk_drive;
    constexpr uint32_t old_head = game::main_segment::pi_timings::domain1_handle;
    // The junk covers the handle and 4 bytes more, so each zero checked below must have been
    // written by the routine.
    ram.fill(dd::handle, 0x14 + dd::transfer_info_bytes + 4, 0xAB);
    ram.write_u32(dd::pi_handle_list, old_head);
    ram.write_u32(dd::current_handle, 0);
    // Starting with interrupts on makes a routine that turned them off and forgot to restore them
    // show up in the last check.
    pallix::host_thread_state().interrupts_enabled = 1;

    const trelic_context ctx = test::call(ram.rdram(), osDiskDriveHandleInit, {});
    EXPECT_EQ(test::v0(ctx), dd::handle);
    EXPECT_EQ(ram.read_u32(dd::handle), old_head) << "linked in front of the old head";
    EXPECT_EQ(ram.read_u32(dd::pi_handle_list), dd::handle);
    EXPECT_EQ(ram.read_u32(dd::current_handle), dd::handle);
    // These are the bytes at offsets 4 to 9, directly after the link word; offset 0x0A is the
    // first one left as junk.
    EXPECT_EQ(ram.read_bytes(dd::handle + 4, 6), (std::vector<uint8_t>{2, 3, 6, 2, 6, 1}));
    EXPECT_EQ(ram.read_u32(dd::handle + dd::base_address), 0xA5000000u);
    EXPECT_EQ(ram.read_u32(dd::handle + dd::speed), 0u);
    EXPECT_EQ(ram.read_bytes(dd::handle + dd::transfer_info, dd::transfer_info_bytes),
              std::vector<uint8_t>(dd::transfer_info_bytes, 0));
    EXPECT_EQ(ram.read_u8(dd::handle + 0x0A), 0xAB) << "the gap after the domain byte is not written";
    EXPECT_EQ(pallix::host_thread_state().interrupts_enabled, 1) << "interrupts back as they were";
}

} // namespace
} // namespace audio_heap_lists_test
