/*
 * Turns a bitmap description into a chunk file: the header fields and texels become one chunk's
 * data, which the chunk writer then frames.
 */
#include "synthetic_rom/bitmap_asset_builder.h"

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom {

BitmapAsset& BitmapAsset::with_patterned_texels(uint8_t seed) {
    // The size comes from the header fields, so these must be set before the call. With seed 250,
    // byte 1 is 263 & 0xFF = 7.
    texels.resize(texel_bytes());
    for (size_t k = 0; k < texels.size(); ++k) {
        texels[k] = static_cast<uint8_t>(seed + k * 13);
    }
    return *this;
}

std::vector<uint8_t> bitmap_comm_data(const BitmapAsset& bitmap) {
    std::vector<uint8_t> data;
    for (const uint16_t field : {bitmap.format, bitmap.bits_per_texel, bitmap.width, bitmap.stored_width,
                                 bitmap.height, bitmap.tile_width, bitmap.max_tile_height}) {
        append_be16(data, field);
    }
    data.insert(data.end(), bitmap.texels.begin(), bitmap.texels.end());
    // Rounds up to the even size that the chunk writer demands of plain data: 14 header bytes and
    // 7 texel bytes make 21, padded to 22.
    data.resize((data.size() + 1) / 2 * 2, 0);
    return data;
}

std::vector<uint8_t> write_bitmap_file(const BitmapAsset& bitmap, bool packed) {
    return write_bitmap_file(std::vector<Chunk>{{four_cc("COMM"), bitmap_comm_data(bitmap), packed}});
}

std::vector<uint8_t> write_bitmap_file(const std::vector<Chunk>& chunks) {
    return write_chunk_file(bitmap_form_type, chunks);
}

} // namespace synthetic_rom
