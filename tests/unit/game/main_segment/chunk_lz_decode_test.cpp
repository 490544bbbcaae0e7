/*
 * Runs the LZ decoder over encoder-made and hand-built streams in emulated RAM and checks status,
 * byte count and output. The hand-built streams show the layout: a 16-byte header with the
 * unpacked size at 4, the reference offset at 8 and the literal offset at 12, then flag bits from
 * byte 16, highest bit first, where 1 takes a literal and 0 a two-byte reference. Output areas are
 * filled with 0xEE first so that stray writes show. Streams that must fail end exactly at the
 * window end, where a read too far faults.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "chunk_lz_encoder.h"
#include "emulated_ram.h"
#include "game/main_segment/lz_decode.h"
#include "trelic/rdram.h"

namespace chunk_lz_decode_test {
namespace {

using game::main_segment::LzStatus;

constexpr uint32_t source = 0x80100000u;
constexpr uint32_t destination = 0x80300000u;
// The open window ends here: any read at or above it faults.
constexpr uint32_t window_end = static_cast<uint32_t>(trelic::kseg0_base + trelic::rdram_open_size);

// The generator has a fixed seed, so a failing case gives the same bytes on each run. A size of 0
// gives an empty vector.
std::vector<uint8_t> sample(const std::string& kind, size_t size) {
    std::vector<uint8_t> data(size);
    std::mt19937 random(1234);
    for (size_t i = 0; i < size; ++i) {
        if (kind == "random") {
            data[i] = static_cast<uint8_t>(random());
        } else if (kind == "run") {
            data[i] = 0x5A;
        } else { // text-like: repeats at many distances
            // The step of 7/5 skips letters: i = 0 to 5 picks positions 0, 1, 2, 4, 5 and 7 of the
            // 31-character phrase. Adding i / 5000 shifts the whole alphabet by one every 5000
            // bytes, so older matches stop fitting in long inputs.
            data[i] = static_cast<uint8_t>("the quick brown fox jumps over "[(i * 7 / 5) % 31] + (i / 5000));
        }
    }
    return data;
}

TEST(ChunkLzDecode, OverlappingReferenceRepeatsItsOwnOutput) {
    test::EmulatedRam ram;
    // Unpacked size 5, flags 1 1 0, literals 'a' 'b', reference 0x0001 (length 3, distance 2).
    ram.write_bytes(source, {'M', 'I', 'O', '0', 0, 0, 0, 5, 0, 0, 0, 20, 0, 0, 0, 22,
                             0xC0, 0, 0, 0, 0x00, 0x01, 0x61, 0x62});
    // Eight filled bytes for five of output leave room to see a copy that runs on too far.
    ram.fill(destination, 8, 0xEE);
    const game::main_segment::LzResult result = game::main_segment::lz_decode(ram.rdram(), source, 24, destination, 5);
    EXPECT_EQ(result.status, LzStatus::ok);
    EXPECT_EQ(result.written, 5u);
    // The reference starts at output position 0 with two bytes written. Its third byte comes from
    // position 2, which the same copy has just produced, so the copy must go forward byte by byte;
    // a block copy of the old contents would not give the final 0x61.
    EXPECT_EQ(ram.read_bytes(destination, 6), (std::vector<uint8_t>{0x61, 0x62, 0x61, 0x62, 0x61, 0xEE}));
}

TEST(ChunkLzDecode, RoundTripsEncodedData) {
    test::EmulatedRam ram;
    // The lengths 1 and 0 are the smallest streams, and an empty one must still decode as ok. The
    // 40000-byte text is far longer than a 12-bit distance can reach back.
    const std::pair<std::string, size_t> cases[] = {
        {"random", 3000}, {"run", 10000}, {"text", 40000}, {"text", 1}, {"random", 0}};
    for (const auto& [kind, size] : cases) {
        SCOPED_TRACE(kind + " " + std::to_string(size));
        const std::vector<uint8_t> input = sample(kind, size);
        const std::vector<uint8_t> packed = test::lz_encode(input);
        // An odd source address: packed streams are not word aligned inside chunks.
        ram.write_bytes(source + 1, packed);
        // The destination is odd as well, and the capacity is exactly the unpacked size, so the
        // decoder has to work without alignment and without spare room.
        const game::main_segment::LzResult result = game::main_segment::lz_decode(ram.rdram(), source + 1, static_cast<uint32_t>(packed.size()),
                                                      destination + 3, static_cast<uint32_t>(size));
        ASSERT_EQ(result.status, LzStatus::ok) << game::main_segment::lz_status_name(result.status);
        EXPECT_EQ(result.written, size);
        EXPECT_EQ(ram.read_bytes(destination + 3, static_cast<uint32_t>(size)), input);
    }
}

TEST(ChunkLzDecode, ReferenceLongerThanTheRestIsCutAtTheEnd) {
    test::EmulatedRam ram;
    // Unpacked size 4: literal 'x', then a reference of 18 bytes at distance 1.
    ram.write_bytes(source, {0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 20, 0, 0, 0, 22, 0x80, 0, 0, 0, 0xF0, 0x00, 'x'});
    // Without the cut the output would be 1 + 18 = 19 bytes, which still falls inside the 24
    // filled ones.
    ram.fill(destination, 24, 0xEE);
    const game::main_segment::LzResult result = game::main_segment::lz_decode(ram.rdram(), source, 23, destination, 4);
    // The literal leaves three of four bytes to fill, so three of the reference's 18 are copied.
    // An overlong last reference counts as a normal end, not as an error. The first four header
    // bytes are zero here, so the decoder does not insist on the letters used in the first test.
    EXPECT_EQ(result.status, LzStatus::ok);
    EXPECT_EQ(ram.read_bytes(destination, 5), (std::vector<uint8_t>{'x', 'x', 'x', 'x', 0xEE}));
}

// Every cut of a valid stream placed flush against the end of the open window must
// fail cleanly: a read past the window would fault and end the test binary.
TEST(ChunkLzDecode, EveryTruncationFailsWithoutReadingPastTheStream) {
    test::EmulatedRam ram;
    const std::vector<uint8_t> input = sample("text", 600);
    const std::vector<uint8_t> packed = test::lz_encode(input);
    // The loop stops before the full length, because the whole stream would decode. Cut 0 puts the
    // source at the window end, where no byte may be read.
    for (size_t cut = 0; cut < packed.size(); ++cut) {
        const uint32_t at = window_end - static_cast<uint32_t>(cut);
        ram.write_bytes(at, std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(cut)));
        const game::main_segment::LzResult result = game::main_segment::lz_decode(ram.rdram(), at, static_cast<uint32_t>(cut), destination, 600);
        // This needs an encoder that appends no spare bytes: if the last byte were padding, the
        // longest cut would still decode. The assertion stops at the first bad cut and prints it.
        ASSERT_NE(result.status, LzStatus::ok) << "cut at " << cut;
        // A failing decode may leave partial output behind, but its count has to stay within the
        // capacity.
        ASSERT_LE(result.written, 600u);
    }
}

TEST(ChunkLzDecode, CorruptHeadersAreRejected) {
    test::EmulatedRam ram;
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        uint32_t capacity;
        LzStatus expected;
    };
    // Each stream breaks one rule. The size 0x100 is 256, one above the capacity of 255. A
    // reference offset of 0xFFFFFFFF plus 2 wraps to 1 in 32 bits and would pass a plain end
    // check. In the half reference, the references start at 22 of 23 bytes, so one byte of the
    // pair exists. In the last case a distance of 2 follows a single literal and points one byte
    // before the output.
    const Case cases[] = {
        {"short header", {0, 0, 0, 0, 0, 0, 0, 1}, 16, LzStatus::truncated_header},
        {"size above capacity", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 20, 0, 0, 0, 20, 0xFF, 0, 0, 0}, 255,
         LzStatus::output_too_large},
        {"literal offset far past the end", {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 20, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0, 0, 0},
         16, LzStatus::truncated_literals},
        {"reference offset wraps", {0, 0, 0, 0, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 20, 0x80, 0, 0, 0, 'a'},
         16, LzStatus::truncated_references},
        // References last in the stream: the end falls between a reference's two bytes.
        {"reference cut in half by the end", {'M', 'I', 'O', '0', 0, 0, 0, 5, 0, 0, 0, 22, 0, 0, 0, 20, 0xC0, 0, 0, 0, 'a', 'b', 0x00},
         16, LzStatus::truncated_references},
        {"reference before the first byte", {0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 20, 0, 0, 0, 22, 0x80, 0, 0, 0, 0x00, 0x01, 'a'},
         16, LzStatus::reference_before_start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t at = window_end - static_cast<uint32_t>(c.stream.size());
        ram.write_bytes(at, c.stream);
        // The fill is renewed for each stream because an earlier one may have written literals
        // before it failed.
        ram.fill(destination, 32, 0xEE);
        const game::main_segment::LzResult result =
            game::main_segment::lz_decode(ram.rdram(), at, static_cast<uint32_t>(c.stream.size()), destination, c.capacity);
        EXPECT_EQ(result.status, c.expected) << game::main_segment::lz_status_name(result.status);
        // Nothing beyond what the decoder reports as written.
        EXPECT_EQ(ram.read_u8(destination + result.written), 0xEE);
    }
}

} // namespace
} // namespace chunk_lz_decode_test
