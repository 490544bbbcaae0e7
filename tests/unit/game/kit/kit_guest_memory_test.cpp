// The kit's guest memory set beyond the record view's fields: doublewords and
// doubles (high word first), big-endian reads at any byte offset, and the byte
// copy and fill, against the console's byte order as the test RAM writes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emulated_ram.h"
#include "game/kit/guest_memory.h"

namespace kit_guest_memory_test {
namespace {

using namespace game::kit;

constexpr uint32_t base = 0x80200000u;

TEST(GuestKitMemory, DoublewordsAndDoublesKeepTheHighWordFirst) {
    test::EmulatedRam ram;
    ram.write_f64(base, -1.0 / 3.0);
    EXPECT_EQ(guest_f64(ram.rdram(), base), -1.0 / 3.0);
    EXPECT_EQ(guest_doubleword(ram.rdram(), base), 0xBFD5555555555555u);

    guest_put_f64(ram.rdram(), base + 8, 2.5);
    EXPECT_EQ(ram.read_bytes(base + 8, 8), (std::vector<uint8_t>{0x40, 0x04, 0, 0, 0, 0, 0, 0}));
    guest_put_doubleword(ram.rdram(), base + 16, 0x0102030405060708u);
    EXPECT_EQ(ram.read_u32(base + 16), 0x01020304u);
    EXPECT_EQ(ram.read_u32(base + 20), 0x05060708u);
}

TEST(GuestKitMemory, BigEndianReadsAtEveryByteOffset) {
    test::EmulatedRam ram;
    ram.write_bytes(base, {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87});
    const uint32_t expected32[] = {0x10213243u, 0x21324354u, 0x32435465u, 0x43546576u, 0x54657687u};
    for (uint32_t offset = 0; offset < 5; ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(guest_be32(ram.rdram(), base + offset), expected32[offset]);
        EXPECT_EQ(guest_be16(ram.rdram(), base + offset), expected32[offset] >> 16);
    }
}

TEST(GuestKitMemory, CopyGoesLowestByteFirstAndFillWritesEveryByte) {
    test::EmulatedRam ram;
    ram.write_bytes(base, {1, 2, 3, 4, 5, 6, 7, 8});
    // Overlapping from above: the source's start repeats, as the console's byte loop does.
    copy_guest_bytes(ram.rdram(), base + 2, base, 6);
    EXPECT_EQ(ram.read_bytes(base, 8), (std::vector<uint8_t>{1, 2, 1, 2, 1, 2, 1, 2}));

    fill_guest_bytes(ram.rdram(), base + 1, 5, 0xEE);
    EXPECT_EQ(ram.read_bytes(base, 8), (std::vector<uint8_t>{1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1, 2}));
}

} // namespace
} // namespace kit_guest_memory_test
