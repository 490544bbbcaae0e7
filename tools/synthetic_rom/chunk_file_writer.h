#pragma once
// Writer of the game's chunk files: 'FORM', the FORM size (file length - 8), the
// form type, then chunks back to back (tag, big-endian size, data). A chunk may be
// stored packed in a 'GZIP' chunk: real tag, unpacked size, then an LZ stream.
//
// The engine reads ROM in even-sized pieces from even offsets, so every chunk is
// kept even: plain data of odd size is refused, and a packed chunk is padded with
// one zero byte after its stream when needed (the decoder stops at the unpacked size).
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "synthetic_rom/four_cc.h"

namespace synthetic_rom {

constexpr uint32_t form_tag = four_cc("FORM");
constexpr uint32_t gzip_tag = four_cc("GZIP");
constexpr uint32_t pad_tag = four_cc("PAD ");
constexpr size_t form_header_size = 12;
constexpr size_t chunk_header_size = 8;

class ChunkFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Chunk {
    uint32_t tag = 0;
    std::vector<uint8_t> data;
    bool packed = false; // stored as a 'GZIP' chunk
};

/// The data of a 'GZIP' chunk wrapping `data` under `real_tag`.
std::vector<uint8_t> gzip_chunk_data(uint32_t real_tag, std::span<const uint8_t> data);

/// The whole file. Throws ChunkFileError for plain chunk data of odd size.
std::vector<uint8_t> write_chunk_file(uint32_t form_type, const std::vector<Chunk>& chunks);

/// Appends one 'PAD ' chunk so that the file is exactly `size` bytes, and fixes the
/// FORM size. Throws ChunkFileError when the file is larger or the gap cannot hold
/// an even-sized padding chunk.
void pad_chunk_file(std::vector<uint8_t>& file, size_t size);

/// A chunk found in a file: its tag and where its data lies in the file.
struct ChunkView {
    uint32_t tag;
    size_t data_offset;
    uint32_t size;
};

/// The chunks of a file in order, padding included; throws ChunkFileError when a
/// header or data runs past the end given by the FORM size.
std::vector<ChunkView> list_chunks(std::span<const uint8_t> file);

} // namespace synthetic_rom
