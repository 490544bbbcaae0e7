#include "synthetic_rom/front_end_assets.h"

#include <algorithm>
#include <array>
#include <stdexcept>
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

/// A glyph's image: 16 texels a row (8-bit IA), one row per glyph row; rows of two 64-bit
/// words, as the font's own images have.
constexpr uint32_t glyph_image_width = 16;

} // namespace

GlyphRows menu_letter(char letter) {
    if (letter < 'A' || letter > 'Z') {
        throw std::invalid_argument("the menu font's letters are the capitals");
    }
    return glyph_designs::design(letter);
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

namespace {

/// Glyph cells side by side in one image: the font record keeps at most 40 images.
constexpr uint32_t cells_per_image = 8;

} // namespace

std::vector<GlyphBitmap> designed_glyphs(const std::vector<GlyphRows>& designs, std::string_view characters,
                                         const DesignedFontLayout& layout) {
    std::vector<GlyphBitmap> glyphs = {{' ', layout.space_width, layout.glyph_height, layout.image_width, {}}};
    for (size_t k = 0; k < designs.size(); ++k) {
        glyphs.push_back({characters.at(k), layout.glyph_width, layout.glyph_height, layout.image_width, {}});
    }
    const uint32_t rows = std::max(static_cast<uint32_t>(layout.glyph_height), font_load_rows);
    const GlyphRows blank{};
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const GlyphRows& design = g == 0 ? blank : designs[g - 1];
        for (uint32_t row = 0; row < rows; ++row) {
            const uint32_t design_row = (row - layout.top_rows) / layout.scale;
            const bool in_design = row >= layout.top_rows && row < static_cast<uint32_t>(layout.glyph_height) &&
                                   design_row < design.size();
            for (uint32_t column = 0; column < layout.image_width; ++column) {
                const uint32_t design_column = column / layout.scale;
                const bool set = in_design && design_column < static_cast<uint32_t>(glyph_designs::design_width) &&
                                 (design[design_row] >> (4 - design_column) & 1) != 0;
                glyphs[g].texels.push_back(set ? 0xFF : 0x00);
            }
        }
    }
    return glyphs;
}

std::vector<uint8_t> designed_font_file(const std::vector<GlyphRows>& designs, std::string_view characters,
                                        const DesignedFontLayout& layout) {
    std::vector<Chunk> chunks;
    Chunk format{four_cc("FRMT"), {}, false};
    append_be32(format.data, font::texel_format);
    append_be32(format.data, font::texel_size);
    chunks.push_back(std::move(format));

    // Each image holds the cells of up to eight glyphs side by side, row by row.
    const std::vector<GlyphBitmap> glyphs = designed_glyphs(designs, characters, layout);
    const uint32_t rows = static_cast<uint32_t>(glyphs.front().texels.size()) / layout.image_width;
    const uint32_t image_row = cells_per_image * layout.image_width;
    for (size_t first = 0; first < glyphs.size(); first += cells_per_image) {
        Chunk texels{four_cc("IMAG"), std::vector<uint8_t>(size_t{image_row} * rows, 0), false};
        for (size_t g = first; g < std::min(glyphs.size(), first + cells_per_image); ++g) {
            for (uint32_t row = 0; row < rows; ++row) {
                std::copy_n(glyphs[g].texels.begin() + row * layout.image_width, layout.image_width,
                            texels.data.begin() + row * image_row + (g - first) * layout.image_width);
            }
        }
        chunks.push_back(std::move(texels));
    }

    Chunk bitmaps{four_cc("BITM"), {}, true};
    for (uint32_t g = 0; g < glyphs.size(); ++g) {
        append_be16(bitmaps.data, static_cast<uint16_t>(glyphs[g].advance));
        append_be16(bitmaps.data, static_cast<uint16_t>(image_row));
        append_be16(bitmaps.data, static_cast<uint16_t>(g % cells_per_image * layout.image_width));
        append_be16(bitmaps.data, 0);
        append_be32(bitmaps.data, g / cells_per_image);
        append_be16(bitmaps.data, static_cast<uint16_t>(glyphs[g].height));
        append_be16(bitmaps.data, 0);
    }
    chunks.push_back(std::move(bitmaps));

    std::vector<uint8_t> string;
    for (const GlyphBitmap& glyph : glyphs) {
        string.push_back(static_cast<uint8_t>(glyph.character));
    }
    if (string.size() % 2 != 0) {
        string.push_back('!'); // the engine reads chunks of even size; the loader cuts it after the last glyph
    }
    chunks.push_back({four_cc("STRG"), string, false});
    return write_chunk_file(font::form_type, chunks);
}

namespace {

/// The menu font's characters after the space, and their designs.
std::string_view menu_characters() {
    return glyph_designs::printable.substr(1);
}
std::vector<GlyphRows> menu_designs() {
    std::vector<GlyphRows> designs;
    for (const char c : menu_characters()) {
        designs.push_back(glyph_designs::design(c));
    }
    return designs;
}
constexpr DesignedFontLayout menu_layout{1, glyph_image_width, 4, menu_glyph_width, menu_glyph_height, 0};

} // namespace

std::vector<uint8_t> menu_font_file() {
    return designed_font_file(menu_designs(), menu_characters(), menu_layout);
}

std::vector<GlyphBitmap> menu_font_glyphs() {
    return designed_glyphs(menu_designs(), menu_characters(), menu_layout);
}

} // namespace synthetic_rom::front_end
