#include "synthetic_rom/hud_assets.h"

#include <stdexcept>

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/font_file.h"

namespace synthetic_rom::hud {

namespace {

using front_end::GlyphRows;

/// The designs the menu font lacks, in the menu font's manner.
GlyphRows design(char c) {
    switch (c) {
    case '0': return {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E};
    case '1': return {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E};
    case '2': return {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F};
    case '3': return {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E};
    case '4': return {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02};
    case '5': return {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E};
    case '6': return {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E};
    case '7': return {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08};
    case '8': return {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E};
    case '9': return {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C};
    case '/': return {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};
    case ':': return {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00};
    case '.': return {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C};
    case '\'': return {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00};
    case '"': return {0x0A, 0x0A, 0x14, 0x00, 0x00, 0x00, 0x00};
    case 'k': return {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12};
    default:
        if (c >= 'A' && c <= 'Z') {
            return front_end::menu_letter(c);
        }
        throw std::invalid_argument("the HUD fonts have no design for this character");
    }
}

/// A glyph's image: 16 texels a row (8-bit IA), rows of two 64-bit words as the font's own
/// images have, wide enough for the doubled design.
constexpr uint32_t image_width = 16;

} // namespace

std::vector<uint8_t> font_file(const HudFont& font) {
    std::vector<Chunk> chunks;
    Chunk format{four_cc("FRMT"), {}, false};
    append_be32(format.data, font::texel_format);
    append_be32(format.data, font::texel_size);
    chunks.push_back(std::move(format));

    std::vector<GlyphRows> glyphs = {GlyphRows{}}; // the space
    for (const char c : characters) {
        glyphs.push_back(design(c));
    }
    const auto scale = static_cast<uint32_t>(font.scale);
    for (const GlyphRows& rows : glyphs) {
        Chunk texels{four_cc("IMAG"), {}, false};
        for (const uint8_t row : rows) {
            for (uint32_t repeat = 0; repeat < scale; ++repeat) {
                for (uint32_t column = 0; column < image_width; ++column) {
                    const uint32_t design_column = column / scale;
                    const bool set = design_column < 5 && (row >> (4 - design_column) & 1) != 0;
                    texels.data.push_back(set ? 0xFF : 0x00);
                }
            }
        }
        chunks.push_back(std::move(texels));
    }

    Chunk bitmaps{four_cc("BITM"), {}, true};
    for (uint32_t image = 0; image < glyphs.size(); ++image) {
        // The space is narrower than a glyph, as the menu font's.
        const int16_t width = image == 0 ? static_cast<int16_t>(4 * font.scale) : glyph_advance(font);
        append_be16(bitmaps.data, static_cast<uint16_t>(width));
        append_be16(bitmaps.data, image_width);
        append_be16(bitmaps.data, 0);
        append_be16(bitmaps.data, 0);
        append_be32(bitmaps.data, image);
        append_be16(bitmaps.data, static_cast<uint16_t>(glyph_height(font)));
        append_be16(bitmaps.data, 0);
    }
    chunks.push_back(std::move(bitmaps));

    std::vector<uint8_t> string = {' '};
    string.insert(string.end(), characters.begin(), characters.end());
    if (string.size() % 2 != 0) {
        string.push_back('!'); // the engine reads chunks of even size; the loader cuts it after the last glyph
    }
    chunks.push_back({four_cc("STRG"), string, false});
    return write_chunk_file(font::form_type, chunks);
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> label_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (const front_end::SolidTexture& solid : labels) {
        files.emplace_back(solid.id, front_end::texture_file(solid));
    }
    return files;
}

} // namespace synthetic_rom::hud
