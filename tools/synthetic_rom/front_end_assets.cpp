#include "synthetic_rom/front_end_assets.h"

#include <array>
#include <string>

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/font_file.h"
#include "synthetic_rom/texture_asset_builder.h"
#include "renderer/common/console_graphics.h"

namespace synthetic_rom::front_end {

namespace {

/// The texture's flag that keeps its own combiner: the render state's textured rectangle
/// then leaves the texels untinted by the primitive colour other drawing left.
constexpr uint32_t keeps_combiner = 0x1000;
/// Texel 0 as it is, colour and alpha, in both cycles.
constexpr rcp::CombineWords texel_combiner = rcp::combineWords(
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_TEXEL0, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_TEXEL0},
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_COMBINED, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_COMBINED});

/// 16 x 2 texels of one RGBA 5551 colour, and the load list that puts them in TMEM, sets
/// tiles 0 and 1 up to draw them (the render state's textured rectangles draw with tile 1)
/// and sets the texel combiner; the loader patches the texels' address into the image command.
TextureAsset solid_texture(const SolidTexture& solid) {
    TextureAsset t;
    const uint16_t texel = static_cast<uint16_t>(solid.red5 << 11 | solid.green5 << 6 | solid.blue5 << 1 | 1);
    for (uint32_t k = 0; k < uint32_t{texture_width} * texture_height; ++k) {
        t.texels.push_back(static_cast<uint8_t>(texel >> 8));
        t.texels.push_back(static_cast<uint8_t>(texel & 0xFF));
    }
    t.commands = {{0xD7000002u, 0x80008000u},            // texture on, tile 0
                  {0xFD100000u, 0},                      // the texels, 16-bit
                  {0xF5100000u, 0x07000000u},            // load tile 7 at TMEM 0
                  {0xE6000000u, 0},                      // load sync
                  {0xF3000000u, 0x0701F200u},            // load block of 32 texels
                  {0xE7000000u, 0},                      // pipe sync
                  {0xF5000000u | 0x00100000u | 4u << 9, 0}, // render tile 0: RGBA 16-bit, 4 words a row
                  {0xF2000000u, 0x0003C004u},            // 16 x 2
                  {0xF5000000u | 0x00100000u | 4u << 9, 0x01000000u}, // tile 1 the same
                  {0xF2000000u, 0x0103C004u},
                  {texel_combiner.w0, texel_combiner.w1},
                  {0xDF000000u, 0}};
    t.flags = solid.tinted ? solid.id : solid.id | keeps_combiner;
    t.width = texture_width;
    t.height = texture_height;
    return t;
}

constexpr std::array<GlyphRows, 26> letters = {{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}, // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}, // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, // Z
}};
/// A glyph's image: 16 texels a row (8-bit IA), one row per glyph row; rows of two 64-bit
/// words, as the font's own images have.
constexpr uint32_t glyph_image_width = 16;

} // namespace

GlyphRows menu_letter(char letter) {
    return letters.at(static_cast<size_t>(letter - 'A'));
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> texture_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (const SolidTexture& solid : textures) {
        files.emplace_back(solid.id, write_texture_file(solid_texture(solid)));
    }
    return files;
}

std::vector<uint8_t> texture_file(const SolidTexture& solid) {
    return write_texture_file(solid_texture(solid));
}

std::vector<uint8_t> designed_font_file(const std::vector<GlyphRows>& designs, std::string_view characters,
                                        const DesignedFontLayout& layout) {
    std::vector<Chunk> chunks;
    Chunk format{four_cc("FRMT"), {}, false};
    append_be32(format.data, font::texel_format);
    append_be32(format.data, font::texel_size);
    chunks.push_back(std::move(format));

    std::vector<GlyphRows> glyphs = {GlyphRows{}}; // the space
    glyphs.insert(glyphs.end(), designs.begin(), designs.end());
    for (const GlyphRows& rows : glyphs) {
        Chunk texels{four_cc("IMAG"), {}, false};
        for (const uint8_t row : rows) {
            for (uint32_t repeat = 0; repeat < layout.scale; ++repeat) {
                for (uint32_t column = 0; column < layout.image_width; ++column) {
                    const uint32_t design_column = column / layout.scale;
                    const bool set = design_column < 5 && (row >> (4 - design_column) & 1) != 0;
                    texels.data.push_back(set ? 0xFF : 0x00);
                }
            }
        }
        chunks.push_back(std::move(texels));
    }

    Chunk bitmaps{four_cc("BITM"), {}, true};
    for (uint32_t image = 0; image < glyphs.size(); ++image) {
        append_be16(bitmaps.data, static_cast<uint16_t>(image == 0 ? layout.space_width : layout.glyph_width));
        append_be16(bitmaps.data, static_cast<uint16_t>(layout.image_width));
        append_be16(bitmaps.data, 0);
        append_be16(bitmaps.data, 0);
        append_be32(bitmaps.data, image);
        append_be16(bitmaps.data, static_cast<uint16_t>(layout.glyph_height));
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

std::vector<uint8_t> menu_font_file() {
    std::string characters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        characters.push_back(letter);
    }
    return designed_font_file(std::vector<GlyphRows>(letters.begin(), letters.end()), characters,
                              {1, glyph_image_width, 4, menu_glyph_width, menu_glyph_height});
}

} // namespace synthetic_rom::front_end
