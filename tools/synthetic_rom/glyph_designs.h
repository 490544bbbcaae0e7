#pragma once
// The designs the synthetic image's fonts draw their glyphs from: every printable ASCII
// character, the space to the tilde, as 5 x 7 texels, so that any text of the image, its
// formats' separators and lower-case letters included, has a glyph in the fonts that hold
// them all.
#include <array>
#include <cstdint>
#include <string_view>

namespace synthetic_rom::glyph_designs {

constexpr int16_t design_width = 5;
constexpr int16_t design_height = 7;
/// A glyph's rows of 5 bits, the leftmost in bit 4, the top row first.
using GlyphRows = std::array<uint8_t, design_height>;

/// Every character with a design, the space to the tilde in order.
constexpr std::string_view printable =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

/// Whether `c` has a design.
constexpr bool has_design(char c) {
    return c >= ' ' && c <= '~';
}
/// The design of `c`; throws std::invalid_argument for a character without one.
GlyphRows design(char c);

} // namespace synthetic_rom::glyph_designs
