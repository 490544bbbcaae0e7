/*
 * Lays out a texture sequence as big-endian 'COMM' data and wraps it, or chunks the caller
 * supplies, in a file of the sequence form type. With n frames the data is 8 + 6n bytes, so it is
 * even without padding.
 */
#include "synthetic_rom/texture_sequence_asset_builder.h"

#include <bit>

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom {

std::vector<uint8_t> texture_sequence_comm(const TextureSequenceAsset& asset) {
    std::vector<uint8_t> data;
    data.push_back(asset.acquire_textures);
    // Unless overridden, the count is the low 8 bits of the list size: 256 frames would be stated
    // as 0.
    data.push_back(asset.stated_frame_count.value_or(static_cast<uint8_t>(asset.frames.size())));
    for (const TextureSequenceFrame& frame : asset.frames) {
        append_be16(data, frame.texture);
        append_be32(data, std::bit_cast<uint32_t>(frame.duration));
    }
    data.push_back(asset.mode);
    data.push_back(asset.direction);
    append_be32(data, std::bit_cast<uint32_t>(asset.rate));
    return data;
}

std::vector<uint8_t> texture_sequence_file(const std::vector<Chunk>& chunks) {
    return write_chunk_file(texture_sequence_form_type, chunks);
}

std::vector<uint8_t> texture_sequence_file(const TextureSequenceAsset& asset) {
    return texture_sequence_file({{four_cc("COMM"), texture_sequence_comm(asset), false}});
}

} // namespace synthetic_rom
