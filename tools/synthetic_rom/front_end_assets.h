#pragma once
// What the synthetic image gives the selection screens to draw: solid-colour textures for the
// screen frame (corners, side edges, long edges), the first page banner and the track page's, each of one colour
// no other part of those pages has, so a picture's pixels tell the frame, the banner and the
// menu text apart; the menu font, every printable character in 5 x 7 pixels of full intensity; and the
// water ripples' texture, which the race's ripple module holds from its start.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "synthetic_rom/four_cc.h"
#include "synthetic_rom/glyph_designs.h"

namespace synthetic_rom::front_end {

/// A texture's colour as the renderer shows it: each channel a 5-bit value of the
/// 16-bit texel, widened to 8 bits by repeating its top bits.
struct Colour {
    uint8_t red, green, blue;
};
constexpr uint8_t widened(uint8_t five_bits) {
    return static_cast<uint8_t>((five_bits << 3) | (five_bits >> 2));
}
constexpr Colour shown(uint8_t red5, uint8_t green5, uint8_t blue5) {
    return {widened(red5), widened(green5), widened(blue5)};
}

/// The textures by 'QZTX' id, with their 5-bit channels.
struct SolidTexture {
    uint32_t id;
    uint8_t red5, green5, blue5;
    /// Without a combiner of its own: the textured rectangle multiplies it by the primitive colour.
    bool tinted = false;
    Colour colour() const { return shown(red5, green5, blue5); }
};
inline constexpr SolidTexture frame_corners{30, 28, 4, 24};    // magenta
inline constexpr SolidTexture frame_side_edges{33, 4, 26, 6};  // green
inline constexpr SolidTexture frame_long_edges{34, 4, 12, 28}; // blue
inline constexpr SolidTexture first_banner{49, 30, 18, 2};     // orange: banner 0 of text variant 0
inline constexpr SolidTexture track_banner{74, 4, 28, 28};     // cyan: banner 1 of text variant 0, the track page's
/// The water ripples' square, which the ripple module holds from its start.
inline constexpr SolidTexture ripple{125, 20, 26, 30}; // pale blue
/// The backdrop the front end lays over the whole screen once the intro sequence has given its
/// pictures back: black, as the other pages' clears, so that nothing an earlier frame left shows.
inline constexpr SolidTexture backdrop{4, 0, 0, 0};
inline constexpr SolidTexture textures[] = {frame_corners, frame_side_edges, frame_long_edges, first_banner,
                                            track_banner,  ripple,           backdrop};
/// The ratio gauge's frame and fill, not in the image: a test that draws gauges gives them.
inline constexpr SolidTexture gauge_frame{17, 28, 6, 4}; // red
inline constexpr SolidTexture gauge_fill{18, 6, 28, 12}; // green
/// Ids of the 'QZTX' directory: 0 up to the highest id the game's code names (the battle's
/// gauges and arena maps lie above 1000, the race HUD's car marker is 1357), so that every id
/// it draws with has an entry; only the ids the image gives a file have one.
constexpr uint32_t texture_id_count = 1358;
/// Each texture is 16 x 2 texels of 16 bits.
constexpr uint16_t texture_width = 16;
constexpr uint16_t texture_height = 2;

/// The menu font, 'QZFT' id 0: glyph 0 is the space, then every other printable character
/// from '!' to '~' in order; a glyph is 5 x 7 texels of full intensity and alpha in a cell
/// of its own, advanced by 6.
constexpr uint32_t menu_font_id = 0;
constexpr int16_t menu_glyph_width = 6;
constexpr int16_t menu_glyph_height = glyph_designs::design_height;
/// A glyph's rows of 5 bits, the leftmost in bit 4.
using GlyphRows = glyph_designs::GlyphRows;
/// The menu font's design of a capital letter 'A' to 'Z'.
GlyphRows menu_letter(char letter);

/// (id, file) of every texture of `textures`.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> texture_files();
/// The 'QZTX' file of one solid texture.
std::vector<uint8_t> texture_file(const SolidTexture& solid);
/// The menu font's file.
std::vector<uint8_t> menu_font_file();

/// The rows the font module's sprite template loads of a glyph's image, whatever the glyph's
/// height (its row and load height, in the font module's data): as many as the tallest glyph
/// of the image's fonts has, the race HUD's numbers; every font image holds at least as many,
/// blank below its glyphs, so that no load reads past it.
constexpr uint32_t font_load_rows = 14;

/// How a font of glyph designs lays them out: each design texel `scale` texels square in a
/// cell `image_width` texels wide and `glyph_height` rows high (eight cells side by side an
/// image), the design's top row `top_rows` rows down; the space `space_width` wide, every
/// other glyph `glyph_width` wide.
struct DesignedFontLayout {
    uint32_t scale;
    uint32_t image_width;
    int16_t space_width;
    int16_t glyph_width;
    int16_t glyph_height;
    uint32_t top_rows;
};
/// One glyph of a font as the game reads it: its character, its advance (the bitmap's width),
/// its height, and the 8-bit IA texels of its cell in the font's image, `row_texels` a row
/// from the cell's first column, rows from the top (blank rows below the glyph included).
struct GlyphBitmap {
    char character;
    int16_t advance;
    int16_t height;
    uint32_t row_texels;
    std::vector<uint8_t> texels;
    /// Whether the texel at (x, y) shows: full intensity and alpha.
    bool inks(uint32_t x, uint32_t y) const { return texels.at(y * row_texels + x) == 0xFF; }
};
/// The glyphs of a font whose glyph 0 is the space and whose glyph k + 1 is `characters[k]`,
/// drawn from `designs[k]` in full intensity and alpha, in glyph order.
std::vector<GlyphBitmap> designed_glyphs(const std::vector<GlyphRows>& designs, std::string_view characters,
                                         const DesignedFontLayout& layout);
/// The 'QZFT' file of those glyphs.
std::vector<uint8_t> designed_font_file(const std::vector<GlyphRows>& designs, std::string_view characters,
                                        const DesignedFontLayout& layout);
/// The menu font's glyphs, in glyph order.
std::vector<GlyphBitmap> menu_font_glyphs();

} // namespace synthetic_rom::front_end
