/*
 * Assembles a small test font as one chunk file. The glyph records tie the chunks together: each
 * names its image by the order in which the images were pushed. A record's position also matches
 * its character's position in the string.
 */
#include "synthetic_rom/font_file.h"

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom::font {

std::vector<uint8_t> write_font_file(const std::array<int16_t, glyphs.size()>& widths) {
    std::vector<Chunk> chunks;

    Chunk format{four_cc("FRMT"), {}, false};
    append_be32(format.data, texel_format);
    append_be32(format.data, texel_size);
    chunks.push_back(std::move(format));

    for (uint32_t image = 0; image < image_count; ++image) {
        Chunk texels{four_cc("IMAG"), {}, false};
        // The pattern differs between the images: image 0 starts with 0x1D, image 1 with 0x82.
        for (uint32_t k = 0; k < image_bytes; ++k) {
            texels.data.push_back(texel(image, k));
        }
        chunks.push_back(std::move(texels));
    }

    Chunk bitmaps{four_cc("BITM"), {}, true};
    for (size_t k = 0; k < glyphs.size(); ++k) {
        const Glyph& glyph = glyphs[k];
        // Only the width comes from the caller; with the default widths 'Z' becomes 6, 16, 8, 0,
        // image 0, 11, 0.
        append_be16(bitmaps.data, static_cast<uint16_t>(widths[k]));
        append_be16(bitmaps.data, image_width); // the image's row, for the sprite module
        append_be16(bitmaps.data, static_cast<uint16_t>(glyph.column));
        append_be16(bitmaps.data, 0);
        append_be32(bitmaps.data, glyph.image);
        append_be16(bitmaps.data, static_cast<uint16_t>(glyph.height));
        append_be16(bitmaps.data, 0);
    }
    chunks.push_back(std::move(bitmaps));

    chunks.push_back({four_cc("STRG"), std::vector<uint8_t>(characters.begin(), characters.end()), false});
    return write_chunk_file(form_type, chunks);
}

} // namespace synthetic_rom::font
