#pragma once
// Builder of 'QZBT' bitmap files: the 'COMM' chunk's seven u16 header fields, then the
// texel data. Every field can be set to any value, so tests can make odd and broken files.
#include <cstdint>
#include <vector>

#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom {

constexpr uint32_t bitmap_form_type = four_cc("QZBT");

struct BitmapAsset {
    uint16_t format = 0;
    uint16_t bits_per_texel = 16;
    uint16_t width = 0;
    uint16_t stored_width = 0;
    uint16_t height = 0;
    uint16_t tile_width = 0;
    uint16_t max_tile_height = 0;
    std::vector<uint8_t> texels; // as stored, tile after tile

    /// The header's fields in file order, without texels.
    static BitmapAsset of(uint16_t format, uint16_t bits_per_texel, uint16_t width, uint16_t stored_width,
                          uint16_t height, uint16_t tile_width, uint16_t max_tile_height) {
        return {format, bits_per_texel, width, stored_width, height, tile_width, max_tile_height, {}};
    }

    /// storedWidth x height x bitsPerTexel / 8, as the loader sizes the copy.
    uint32_t texel_bytes() const { return uint32_t{stored_width} * height * bits_per_texel / 8; }
    /// Texel data of texel_bytes() whose byte k is (seed + k * 13) & 0xFF.
    BitmapAsset& with_patterned_texels(uint8_t seed);
};

/// The 'COMM' chunk's data: the header, then the texels (padded to an even size).
std::vector<uint8_t> bitmap_comm_data(const BitmapAsset& bitmap);
/// The whole file with one 'COMM' chunk, packed in a 'GZIP' chunk when asked.
std::vector<uint8_t> write_bitmap_file(const BitmapAsset& bitmap, bool packed = false);
/// A file of these chunks, for files with extra, missing or repeated chunks.
std::vector<uint8_t> write_bitmap_file(const std::vector<Chunk>& chunks);

} // namespace synthetic_rom
