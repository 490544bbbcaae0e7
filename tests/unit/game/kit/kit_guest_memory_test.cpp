// The kit's guest memory set beyond the record view's fields: doublewords and
// doubles (high word first), big-endian reads at any byte offset, and the byte
// copy, move and fill, against the console's byte order as the test RAM writes it.
// The copies and the fill work whole words between unaligned ends; they are held to
// byte-at-a-time models over every alignment and the lengths around a few words.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "emulated_ram.h"
#include "game/kit/guest_memory.h"
#include "platform/virtual_memory.h"
#include "trelic/rdram.h"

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

// ---- Byte-at-a-time models, on a host copy of the guest bytes --------------------------

/// Bytes each different from its neighbours, so a misplaced byte shows.
std::vector<uint8_t> pattern(uint32_t window) {
    std::vector<uint8_t> bytes(window);
    for (uint32_t i = 0; i < window; ++i) {
        bytes[i] = static_cast<uint8_t>(0x11 + 7 * i);
    }
    return bytes;
}

void model_copy_upward(std::vector<uint8_t>& bytes, uint32_t destination, uint32_t source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        bytes[destination + i] = bytes[source + i];
    }
}

void model_move(std::vector<uint8_t>& bytes, uint32_t destination, uint32_t source, uint32_t count) {
    const std::vector<uint8_t> before = bytes;
    for (uint32_t i = 0; i < count; ++i) {
        bytes[destination + i] = before[source + i];
    }
}

constexpr uint32_t window = 96;
constexpr uint32_t longest = 41;

/// Offsets into the window at `base`.
struct RangeCase {
    uint32_t destination;
    uint32_t source;
    uint32_t count;
};

/// Runs `operation` on the guest window and `model` on its host copy for each case, and
/// compares the whole window byte by byte.
void expect_same_as_model(const std::vector<RangeCase>& cases,
                          const std::function<void(uint8_t*, uint32_t, uint32_t, uint32_t)>& operation,
                          const std::function<void(std::vector<uint8_t>&, uint32_t, uint32_t, uint32_t)>& model) {
    test::EmulatedRam ram;
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "destination +" << c.destination << ", source +" << c.source
                                        << ", count " << c.count);
        std::vector<uint8_t> expected = pattern(window);
        ram.write_bytes(base, expected);
        operation(ram.rdram(), base + c.destination, base + c.source, c.count);
        model(expected, c.destination, c.source, c.count);
        ASSERT_EQ(ram.read_bytes(base, window), expected);
    }
}

std::vector<RangeCase> separate_ranges() {
    std::vector<RangeCase> cases;
    for (uint32_t destination = 0; destination < 4; ++destination) {
        for (uint32_t source = 48; source < 52; ++source) {
            for (uint32_t count = 0; count <= longest; ++count) {
                cases.push_back({destination, source, count});
                cases.push_back({source, destination, count});
            }
        }
    }
    return cases;
}

/// Destinations from eight below to eight above the source, at every alignment.
std::vector<RangeCase> overlapping_ranges() {
    std::vector<RangeCase> cases;
    for (uint32_t source = 12; source < 16; ++source) {
        for (uint32_t destination = source - 8; destination <= source + 8; ++destination) {
            for (uint32_t count = 0; count <= longest; ++count) {
                cases.push_back({destination, source, count});
            }
        }
    }
    return cases;
}

TEST(GuestKitMemory, CopyMatchesAByteLoopAtEveryAlignmentAndLength) {
    expect_same_as_model(separate_ranges(), copy_guest_bytes, model_copy_upward);
    // Overlapping from above, the byte loop's repeats; from below, an ordinary copy.
    expect_same_as_model(overlapping_ranges(), copy_guest_bytes, model_copy_upward);
}

TEST(GuestKitMemory, MoveDeliversTheWholeSourceWhereverTheRangesOverlap) {
    expect_same_as_model(separate_ranges(), move_guest_bytes, model_move);
    expect_same_as_model(overlapping_ranges(), move_guest_bytes, model_move);
}

TEST(GuestKitMemory, FillMatchesAByteLoopAtEveryAlignmentAndLength) {
    test::EmulatedRam ram;
    for (const uint8_t value : {uint8_t{0}, uint8_t{0xA5}}) {
        for (uint32_t start = 0; start < 4; ++start) {
            for (uint32_t count = 0; count <= longest; ++count) {
                SCOPED_TRACE(testing::Message() << "start +" << start << ", count " << count);
                std::vector<uint8_t> expected = pattern(window);
                ram.write_bytes(base, expected);
                fill_guest_bytes(ram.rdram(), base + start, count, value);
                for (uint32_t i = 0; i < count; ++i) {
                    expected[start + i] = value;
                }
                ASSERT_EQ(ram.read_bytes(base, window), expected);
            }
        }
    }
}

// Guest addresses just below 0x80000000 sit at the top of the host reservation, far from
// those at and above it: a range across the jump still reaches every byte at its own place.
TEST(GuestKitMemory, RangesAcrossTheSignBoundaryReachEachByteWhereItLives) {
    test::EmulatedRam ram;
    const size_t page = platform::page_size();
    uint8_t* top_page = ram.rdram() + (trelic::rdram_reserved_size - page);
    ASSERT_TRUE(platform::set_protection(top_page, page, platform::Protection::read_write));
    constexpr uint32_t below = 0x7FFFFFF0u;
    constexpr uint32_t across = 32;
    const std::vector<uint8_t> bytes = pattern(across);

    ram.write_bytes(below, bytes);
    copy_guest_bytes(ram.rdram(), base, below, across);
    EXPECT_EQ(ram.read_bytes(base, across), bytes);

    fill_guest_bytes(ram.rdram(), below, across, 0);
    EXPECT_EQ(ram.read_bytes(below, across), std::vector<uint8_t>(across, 0));

    // Overlapping from above, from the top down.
    ram.write_bytes(below, bytes);
    move_guest_bytes(ram.rdram(), below + 4, below, across - 4);
    std::vector<uint8_t> moved(bytes.begin(), bytes.begin() + 4);
    moved.insert(moved.end(), bytes.begin(), bytes.end() - 4);
    EXPECT_EQ(ram.read_bytes(below, across), moved);
}

} // namespace
} // namespace kit_guest_memory_test
