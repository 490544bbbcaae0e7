#pragma once
// Iteration over a chunk file held in guest memory: 'FORM', the FORM size, the form
// type, then chunks back to back (tag, size, data), all big-endian. 'PAD ' chunks
// are skipped. Only the `readable` bytes from the file's start are ever read.
// MENDED: a chunk running past the file's end ends the iteration: no read outside the file, no stalled cursor.
#include <cstdint>

#include "game/kit/four_cc.h"

namespace game::main_segment {

constexpr uint32_t form_header_size = 12;
constexpr uint32_t chunk_header_size = 8;
constexpr uint32_t pad_chunk_tag = 0x50414420u; // 'PAD '

/// Chunk tags and form types are four-character codes.
using kit::four_cc;

struct ChunkFile {
    uint32_t location;  // guest address of the file
    uint32_t form_type;
    uint32_t length;    // FORM size + 8, cut to what is readable
    uint32_t cursor;    // offset of the next chunk header
};

struct Chunk {
    uint32_t tag;   // 0 at the end of the file
    uint32_t size;
    uint32_t data;  // guest address of the chunk data
};

/// One step of chunk iteration, shared by the host view and the guest file slots:
/// reads headers through `read_u32` (guest address -> big-endian word) from the
/// cursor on, skips padding, and returns the next chunk (tag 0 at the end). A
/// header or data running past `length` ends the file: the cursor goes to the end.
template <typename ReadU32>
Chunk step_to_next_chunk(uint32_t location, uint32_t length, uint32_t& cursor, ReadU32&& read_u32) {
    while (cursor < length) {
        if (length - cursor < chunk_header_size) {
            cursor = length;
            break;
        }
        const uint32_t header = location + cursor;
        const uint32_t tag = read_u32(header);
        const uint32_t size = read_u32(header + 4);
        if (size > length - cursor - chunk_header_size) {
            cursor = length;
            break;
        }
        cursor += chunk_header_size + size;
        if (tag != pad_chunk_tag) {
            return {tag, size, header + chunk_header_size};
        }
    }
    return {0, 0, 0};
}

/// Opens the file at `location`, of which `readable` bytes may be read. A file too
/// short for its 12-byte header opens with length 0 (no chunks).
ChunkFile open_chunk_file(uint8_t* rdram, uint32_t location, uint32_t readable);

void rewind_chunk_file(ChunkFile& file);

/// The next chunk that is not padding; tag 0 at the end.
Chunk next_chunk(uint8_t* rdram, ChunkFile& file);

/// The (n + 1)-th chunk tagged `tag`, searched from the start; tag 0 when absent.
/// The cursor is left where it was.
Chunk find_chunk(uint8_t* rdram, ChunkFile& file, uint32_t tag, uint32_t n);

} // namespace game::main_segment
