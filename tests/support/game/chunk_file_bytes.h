#pragma once
// Chunk files as byte images for tests: 'FORM', the FORM size, the form type, then
// chunks back to back with no padding. Any chunk size is allowed (files in RAM may
// hold odd ones), unlike the synthetic image's writer, which keeps ROM files even.
#include <algorithm>
#include <cstdint>
#include <string>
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

/// A chunk whose tag is written out as its four characters.
struct NamedChunk {
    std::string tag;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> chunk_file_bytes(std::string_view form_type, const std::vector<NamedChunk>& chunks) {
    std::vector<ChunkBytes> bytes;
    for (const NamedChunk& chunk : chunks) {
        bytes.push_back({tag_of(chunk.tag), chunk.data});
    }
    return chunk_file_bytes(tag_of(form_type), bytes);
}

/// 'GZIP' chunk data: the real tag, the unpacked size, then the LZ stream.
inline std::vector<uint8_t> gzip_chunk_data(uint32_t real_tag, uint32_t unpacked_size,
                                            const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> data(8 + stream.size());
    put_be32(data, 0, real_tag);
    put_be32(data, 4, unpacked_size);
    std::copy(stream.begin(), stream.end(), data.begin() + 8);
    return data;
}

} // namespace test
