/*
 * Builds chunks around encoder-made LZ streams, places them in emulated RAM and checks what the
 * header reader and the chunk decoder make of them. A complete chunk must give back its input. A
 * chunk whose stream is larger than its header says, or whose data is cut short, must be refused.
 * Chunks laid flush against the end of the open window turn a read past their last byte into a
 * fault.
 */
#include <gtest/gtest.h>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "game/main_segment/gzip_chunk.h"
#include "trelic/rdram.h"

namespace chunk_gzip_test {
namespace {

using game::main_segment::LzStatus;
using test::gzip_chunk_data;

constexpr uint32_t destination = 0x80300000u;
constexpr uint32_t window_end = static_cast<uint32_t>(trelic::kseg0_base + trelic::rdram_open_size);

// The pattern repeats every 97 bytes, which gives the encoder matches to find, and the XOR changes
// it every 300 bytes. For example, byte 301 is (301 % 97) ^ 1 = 10 ^ 1 = 11.
std::vector<uint8_t> sample(size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>((i % 97) ^ (i / 300));
    }
    return data;
}

TEST(ChunkGzip, UnpacksTheWrappedChunk) {
    test::EmulatedRam ram;
    const std::vector<uint8_t> input = sample(5000);
    const auto data = gzip_chunk_data(0x54455854u, 5000, test::lz_encode(input)); // 'TEXT'
    // The chunk's last byte is the last one of the open window, so decoding must succeed without
    // reading ahead.
    const uint32_t at = window_end - static_cast<uint32_t>(data.size());
    ram.write_bytes(at, data);

    const game::main_segment::GzipChunkHeader header = game::main_segment::read_gzip_chunk_header(ram.rdram(), at, static_cast<uint32_t>(data.size()));
    EXPECT_TRUE(header.complete);
    EXPECT_EQ(header.real_tag, 0x54455854u);
    EXPECT_EQ(header.unpacked_size, 5000u);

    const game::main_segment::LzResult result =
        game::main_segment::decode_gzip_chunk(ram.rdram(), at, static_cast<uint32_t>(data.size()), destination, 5000);
    ASSERT_EQ(result.status, LzStatus::ok) << game::main_segment::lz_status_name(result.status);
    EXPECT_EQ(ram.read_bytes(destination, 5000), input);
}

// Callers size the output from the chunk header; a stream that claims more must
// not write past that buffer.
TEST(ChunkGzip, InnerStreamLargerThanTheHeaderSizeIsRefused) {
    test::EmulatedRam ram;
    // The header promises 100 bytes while the stream unpacks to 400. The call below offers room
    // for 4096, so the refusal has to come from the header's size and not from the caller's
    // capacity.
    const auto data = gzip_chunk_data(0x54455854u, 100, test::lz_encode(sample(400)));
    ram.write_bytes(0x80100000u, data);
    ram.fill(destination, 512, 0xEE);
    const game::main_segment::LzResult result =
        game::main_segment::decode_gzip_chunk(ram.rdram(), 0x80100000u, static_cast<uint32_t>(data.size()), destination, 4096);
    EXPECT_EQ(result.status, LzStatus::output_too_large);
    // The filled 512 bytes cover all 400 the stream would produce, so this also shows that nothing
    // was written before the refusal.
    EXPECT_EQ(ram.read_bytes(destination, 512), std::vector<uint8_t>(512, 0xEE));
}

TEST(ChunkGzip, ShortChunkDataFailsAtTheWindowEnd) {
    test::EmulatedRam ram;
    const auto data = gzip_chunk_data(0x54455854u, 300, test::lz_encode(sample(300)));
    // The cuts run from no data at all, through lengths around the header, to a chunk that lacks
    // just its last byte. With cut 0 the start address is the window end itself, so even one read
    // would fault.
    for (uint32_t cut : {0u, 4u, 7u, 8u, 20u, static_cast<uint32_t>(data.size() - 1)}) {
        SCOPED_TRACE(cut);
        const uint32_t at = window_end - cut;
        ram.write_bytes(at, std::vector<uint8_t>(data.begin(), data.begin() + cut));
        EXPECT_NE(game::main_segment::decode_gzip_chunk(ram.rdram(), at, cut, destination, 300).status, LzStatus::ok);
    }
    // The last loop pass left stream bytes at this address, so the answer has to come from the
    // length of 7 and not from the contents.
    EXPECT_FALSE(game::main_segment::read_gzip_chunk_header(ram.rdram(), window_end - 7, 7).complete);
}

} // namespace
} // namespace chunk_gzip_test
