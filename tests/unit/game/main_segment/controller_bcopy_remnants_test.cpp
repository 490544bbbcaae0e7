// The main segment's byte routines against host references over guarded guest
// memory: bcopy with memmove semantics at every alignment, bzero, the forward
// memcpy, strlen and strchr.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "emulated_ram.h"
#include "game/main_segment/library_remnants.h"

namespace controller_bcopy_remnants_test {
namespace {

namespace lib = game::main_segment::c_library;

// Known bytes go into emulated guest memory, a routine is called with guest addresses, and the
// memory or the v0 result is compared with the expected value. The wide bcopy and bzero tests run
// memmove or memset on a host copy of the pattern and compare all 512 bytes, so a stray write
// outside the requested range shows too. The other tests use short hand-worked values.
constexpr uint32_t area = 0x80100000u;
constexpr uint32_t area_bytes = 0x200;

class ByteRoutines : public ::testing::Test {
protected:
    /// A recognisable pattern over the whole area, returned as the host model.
    std::vector<uint8_t> fill_pattern() {
        std::vector<uint8_t> bytes(area_bytes);
        for (uint32_t i = 0; i < area_bytes; ++i) {
            // 29 is odd, so values repeat only after 256 bytes: offsets 0, 1 and 2 hold 7, 36 and
            // 65. A byte taken from a slightly wrong place therefore shows.
            bytes[i] = static_cast<uint8_t>(i * 29 + 7);
        }
        ram.write_bytes(area, bytes);
        return bytes;
    }

    uint8_t* rdram() { return ram.rdram(); }
    test::EmulatedRam ram;
};

TEST_F(ByteRoutines, BcopyMovesLikeMemmoveAtEveryAlignmentAndOverlap) {
    struct Case {
        uint32_t source, destination, count;
    };
    // The destination lies above, below and on the source, with equal and unequal word alignment.
    // The furthest end is 0x100 + 200 = 456, still inside the area.
    const Case cases[] = {
        {0x10, 0x11, 5},    {0x10, 0x14, 64},  {0x14, 0x10, 64},   {0x11, 0x15, 70},  {0x15, 0x11, 70},
        {0x10, 0x13, 40},   {0x13, 0x10, 40},  {0x12, 0x12, 30},   {0x20, 0x100, 200}, {0x100, 0x20, 200},
        {0x21, 0x102, 3},   {0x22, 0x40, 0},   {0x40, 0x60, 4},    {0x41, 0x61, 7},   {0x10, 0x18, 100},
        {0x18, 0x10, 100},  {0x17, 0x1F, 33},  {0x1F, 0x17, 33},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expected = fill_pattern();
        std::memmove(expected.data() + c.destination, expected.data() + c.source, c.count);
        const trelic_context ctx = test::call(rdram(), lib::bcopy, {area + c.source, area + c.destination, c.count});
        EXPECT_EQ(test::v0(ctx), area + c.destination);
        EXPECT_EQ(ram.read_bytes(area, area_bytes), expected)
            << "source +" << c.source << " destination +" << c.destination << " count " << c.count;
    }
}

TEST_F(ByteRoutines, BcopyOneUpOverlappingCopiesBackwards) {
    ram.write_bytes(area, {1, 2, 3, 4, 5, 6, 0xEE});
    // An upward copy would read bytes it had just overwritten and leave 1 in all six places.
    test::call(rdram(), lib::bcopy, {area, area + 1, 5});
    EXPECT_EQ(ram.read_bytes(area, 7), (std::vector<uint8_t>{1, 1, 2, 3, 4, 5, 0xEE}));
}

TEST_F(ByteRoutines, BzeroClearsExactlyTheRequestedBytes) {
    struct Case {
        uint32_t offset, count;
    };
    // 0x42 with count 100 starts and ends off a word boundary, 0x80 with 12 does neither, and
    // 0x101 with 3 covers no whole aligned word.
    const Case cases[] = {{0x11, 11}, {0x42, 100}, {0x80, 12}, {0x83, 12}, {0x101, 3}, {0x120, 0}, {0x140, 64}};
    for (const Case& c : cases) {
        std::vector<uint8_t> expected = fill_pattern();
        std::memset(expected.data() + c.offset, 0, c.count);
        test::call(rdram(), lib::bzero, {area + c.offset, c.count});
        EXPECT_EQ(ram.read_bytes(area, area_bytes), expected) << "offset +" << c.offset << " count " << c.count;
    }
}

TEST_F(ByteRoutines, MemcpyCopiesForwardSoAnOverlapFromAboveRepeatsTheStart) {
    ram.write_bytes(area, {1, 2, 3, 4, 5, 6, 7, 8, 0xEE});
    // Offset 4 is filled from offset 2, which already holds the copied 1, so the pair 1, 2
    // repeats. A move that preserved the source would end in 3, 4, 5, 6.
    const trelic_context ctx = test::call(rdram(), lib::memcpy, {area + 2, area, 6});
    EXPECT_EQ(test::v0(ctx), area + 2);
    EXPECT_EQ(ram.read_bytes(area, 9), (std::vector<uint8_t>{1, 2, 1, 2, 1, 2, 1, 2, 0xEE}));

    ram.write_bytes(area, {1, 2, 3, 4, 5, 6, 7, 8, 0xEE});
    test::call(rdram(), lib::memcpy, {area, area + 3, 5});
    EXPECT_EQ(ram.read_bytes(area, 9), (std::vector<uint8_t>{4, 5, 6, 7, 8, 6, 7, 8, 0xEE}));
}

TEST_F(ByteRoutines, StrlenCountsUpToTheTerminator) {
    ram.write_string(area + 1, "Vantor");
    ram.write_string(area + 0x20, "");
    EXPECT_EQ(test::v0(test::call(rdram(), lib::strlen, {area + 1})), 6u);
    EXPECT_EQ(test::v0(test::call(rdram(), lib::strlen, {area + 0x20})), 0u);
}

TEST_F(ByteRoutines, StrchrFindsTheFirstMatchOfTheLowByteOrTheTerminator) {
    ram.write_string(area + 3, "rally%d%s");
    ram.write_u8(area + 3 + 10, 'z'); // past the terminator: never found
    struct Case {
        uint32_t character;
        uint32_t expected;
    };
    // The text fills offsets 3 to 11 and its terminator is at 12. 0x173 is cut to 0x73, the 's' at
    // 11; searching for 0 gives the terminator's own address, and a miss gives 0.
    const Case cases[] = {{'l', area + 5}, {'%', area + 8}, {0x100 + 's', area + 11}, {0, area + 12},
                          {'z', 0},        {0xFF, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(test::v0(test::call(rdram(), lib::strchr, {area + 3, c.character})), c.expected)
            << "character 0x" << std::hex << c.character;
    }
}

} // namespace
} // namespace controller_bcopy_remnants_test
