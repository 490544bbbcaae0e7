/*
 * Splits the data into its 8-byte header and the LZ stream behind it, and passes the decoder only
 * the stream; a size under 8 is refused first, as the unsigned subtraction would wrap.
 */
#include "game/main_segment/gzip_chunk.h"

#include <algorithm>

#include "game/kit/guest_memory.h"

using game::kit::guest_be32;

namespace game::main_segment {

GzipChunkHeader read_gzip_chunk_header(uint8_t* rdram, uint32_t data, uint32_t data_size) {
    if (data_size < gzip_header_size) {
        return {false, 0, 0};
    }
    return {true, guest_be32(rdram, data), guest_be32(rdram, data + 4)};
}

LzResult decode_gzip_chunk(uint8_t* rdram, uint32_t data, uint32_t data_size, uint32_t destination,
                           uint32_t destination_capacity) {
    const GzipChunkHeader header = read_gzip_chunk_header(rdram, data, data_size);
    if (!header.complete) {
        return {LzStatus::truncated_header, 0, 0};
    }
    // The smaller limit wins: with a header size of 100 and a buffer of 80, a stream claiming 100
    // fails with output_too_large and writes nothing.
    const uint32_t capacity = std::min(header.unpacked_size, destination_capacity);
    return lz_decode(rdram, data + gzip_header_size, data_size - gzip_header_size, destination, capacity);
}

} // namespace game::main_segment
