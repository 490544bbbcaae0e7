// Chunk files and the LZ decoder: the input, placed in guest memory, is walked as a
// chunk file (next chunk, search by tag, every 'GZIP' chunk unpacked) and decoded as
// a bare LZ stream. Guest memory outside the input and the output buffers is
// poisoned, so a read or write past what the decoders were given is a finding.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/gzip_chunk.h"
#include "game/main_segment/lz_decode.h"

namespace {

using namespace game::main_segment;

constexpr uint32_t input_end = 0x80400000u;
constexpr uint32_t output_end = 0x80600000u;
// Larger unpacked sizes are refused as too large, which is a path worth taking too.
constexpr uint32_t max_output = 0x40000u;

// The decoder writes no more than it may, and all of what the header names when it succeeds.
void check_result(const LzResult& result, uint32_t capacity) {
    FUZZ_CHECK(result.written <= capacity);
    FUZZ_CHECK(result.status != LzStatus::ok || result.written == result.unpacked_size);
}

// The whole input as one LZ stream; its unpacked size (header word 1) sizes the output.
void decode_bare_stream(uint8_t* rdram, uint32_t stream, std::span<const uint8_t> bytes) {
    if (bytes.size() < lz_header_size) {
        return;
    }
    const uint32_t unpacked_size = static_cast<uint32_t>(bytes[4]) << 24 | static_cast<uint32_t>(bytes[5]) << 16 |
                                   static_cast<uint32_t>(bytes[6]) << 8 | bytes[7];
    const uint32_t capacity = std::min(unpacked_size, max_output);
    fuzz::GuardedGuestMemory output;
    const uint32_t destination = output.open(output_end, capacity);
    check_result(lz_decode(rdram, stream, static_cast<uint32_t>(bytes.size()), destination, capacity), capacity);
}

void unpack_gzip_chunk(uint8_t* rdram, const Chunk& chunk) {
    const GzipChunkHeader header = read_gzip_chunk_header(rdram, chunk.data, chunk.size);
    if (!header.complete) {
        FUZZ_CHECK(decode_gzip_chunk(rdram, chunk.data, chunk.size, output_end, 0).status == LzStatus::truncated_header);
        return;
    }
    const uint32_t capacity = std::min(header.unpacked_size, max_output);
    fuzz::GuardedGuestMemory output;
    const uint32_t destination = output.open(output_end, capacity);
    const LzResult result = decode_gzip_chunk(rdram, chunk.data, chunk.size, destination, capacity);
    check_result(result, capacity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::GuardedGuestMemory input;
    uint8_t* rdram = input.rdram();
    const auto file_size = static_cast<uint32_t>(size);
    const uint32_t location = input.place(input_end, {data, size});

    ChunkFile file = open_chunk_file(rdram, location, file_size);
    FUZZ_CHECK(file.length <= file_size);
    uint32_t first_tag = 0;
    for (Chunk chunk = next_chunk(rdram, file); chunk.tag != 0; chunk = next_chunk(rdram, file)) {
        FUZZ_CHECK(chunk.data >= location && chunk.data - location + uint64_t{chunk.size} <= file.length);
        if (first_tag == 0) {
            first_tag = chunk.tag;
        }
        if (chunk.tag == gzip_chunk_tag) {
            unpack_gzip_chunk(rdram, chunk);
        }
    }
    FUZZ_CHECK(file.cursor <= std::max(file.length, form_header_size));
    if (first_tag != 0) {
        const uint32_t cursor = file.cursor;
        find_chunk(rdram, file, first_tag, 1);
        FUZZ_CHECK(find_chunk(rdram, file, first_tag, 0).tag == first_tag);
        FUZZ_CHECK(file.cursor == cursor);
    }

    decode_bare_stream(rdram, location, {data, size});
    return 0;
}
