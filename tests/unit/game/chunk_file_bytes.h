#pragma once
// Chunk files as byte images for tests: 'FORM', the FORM size, the form type, then
// chunks back to back with no padding. Any chunk size is allowed (files in RAM may
// hold odd ones), unlike the synthetic image's writer, which keeps ROM files even.
#include <cstdint>
#include <string_view>
#include <vector>

#include "chunk_lz_encoder.h"

namespace test {

struct ChunkBytes {
    uint32_t tag;
    std::vector<uint8_t> data;
};

/// A tag from its four characters, first one in the most significant byte.
inline uint32_t tag_of(std::string_view name) {
    uint32_t tag = 0;
    for (size_t i = 0; i < 4; ++i) {
        tag = (tag << 8) | static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
    }
    return tag;
}

inline std::vector<uint8_t> be32_bytes(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> bytes(4 * values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        put_be32(bytes, 4 * i, values[i]);
    }
    return bytes;
}

inline std::vector<uint8_t> chunk_file_bytes(uint32_t form_type, const std::vector<ChunkBytes>& chunks) {
    std::vector<uint8_t> file = be32_bytes({tag_of("FORM"), 0, form_type});
    for (const ChunkBytes& chunk : chunks) {
        const std::vector<uint8_t> header = be32_bytes({chunk.tag, static_cast<uint32_t>(chunk.data.size())});
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), chunk.data.begin(), chunk.data.end());
    }
    put_be32(file, 4, static_cast<uint32_t>(file.size() - 8));
    return file;
}

} // namespace test
