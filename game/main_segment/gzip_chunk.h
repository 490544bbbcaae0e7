#pragma once
// A 'GZIP' chunk wraps another chunk packed with the LZ coder: its data is the real
// tag, the unpacked size and then the LZ stream.
#include <cstdint>

#include "game/main_segment/lz_decode.h"

namespace game::main_segment {

constexpr uint32_t gzip_chunk_tag = 0x475A4950u; // 'GZIP'
constexpr uint32_t gzip_header_size = 8;

struct GzipChunkHeader {
    bool complete;          // false when the data is too short for the two header words
    uint32_t real_tag;
    uint32_t unpacked_size;
};

/// The two header words of 'GZIP' chunk data of `data_size` bytes at guest address `data`.
GzipChunkHeader read_gzip_chunk_header(uint8_t* rdram, uint32_t data, uint32_t data_size);

/// Unpacks 'GZIP' chunk data into `destination`, which holds `destination_capacity`
/// bytes. The output never exceeds the header's unpacked size, even when the inner
/// stream claims more: callers size their buffer from the header.
LzResult decode_gzip_chunk(uint8_t* rdram, uint32_t data, uint32_t data_size, uint32_t destination,
                           uint32_t destination_capacity);

} // namespace game::main_segment
