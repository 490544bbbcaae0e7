#pragma once
// A small font asset in the format the 'QZFT' loader reads: 'FRMT' (texel format
// and size codes), 'IMAG' (texels of one image each), 'BITM' (16-byte glyph
// records whose image field is an IMAG index) and 'STRG' (one character per
// glyph). The images come before the glyph table, the glyph table is packed and
// the character string is longer than the glyph count, as the loader allows. Tests of the
// font module load it; the image's own fonts are those of image_fonts.h.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "synthetic_rom/four_cc.h"

namespace synthetic_rom::font {

constexpr uint32_t form_type = four_cc("QZFT");
constexpr uint32_t texel_format = 3; // IA
constexpr uint32_t texel_size = 1;   // 8 bits per texel

struct Glyph {
    char character;
    int16_t width;
    uint32_t image;
    int16_t height;
    int16_t column; // the glyph's first texel column in its image
};

/// Two glyphs side by side in each image.
constexpr std::array<Glyph, 4> glyphs = {
    {{'0', 7, 0, 11, 0}, {'A', 9, 1, 11, 0}, {'Z', 6, 0, 11, 8}, {'?', 5, 1, 11, 10}}};
/// Longer than the glyph count: the loader cuts it after the last glyph.
constexpr std::string_view characters = "0AZ?!!";
constexpr uint32_t image_count = 2;
constexpr uint32_t image_width = 16;
constexpr uint32_t image_height = 11;
constexpr uint32_t image_bytes = image_width * image_height; // 8 bits a texel

/// Texel k of image i.
constexpr uint8_t texel(uint32_t image, uint32_t k) {
    return static_cast<uint8_t>((k * 37 + image * 101 + 0x1D) & 0xFF);
}

/// The font file; `widths` in place of the glyphs' own widths (in glyph order) makes a
/// narrower or wider variant of it.
std::vector<uint8_t> write_font_file(const std::array<int16_t, glyphs.size()>& widths = {
                                         glyphs[0].width, glyphs[1].width, glyphs[2].width, glyphs[3].width});

} // namespace synthetic_rom::font
