#include "synthetic_rom/hud_assets.h"

#include <span>

#include "renderer/common/console_graphics.h"

namespace synthetic_rom::hud {

namespace {

/// A glyph's image: 16 texels a row (8-bit IA), rows of two 64-bit words as the font's own
/// images have, wide enough for the doubled design.
constexpr uint32_t image_width = 16;

std::vector<front_end::GlyphRows> designs() {
    std::vector<front_end::GlyphRows> rows;
    for (const char c : characters) {
        rows.push_back(glyph_designs::design(c));
    }
    return rows;
}

/// The space is narrower than a glyph, as the menu font's.
front_end::DesignedFontLayout layout(const HudFont& font) {
    return {static_cast<uint32_t>(font.scale), image_width, static_cast<int16_t>(4 * font.scale),
            glyph_advance(font), glyph_height(font), 0};
}

} // namespace

std::vector<uint8_t> font_file(const HudFont& font) {
    return front_end::designed_font_file(designs(), characters, layout(font));
}

std::vector<front_end::GlyphBitmap> glyphs(const HudFont& font) {
    return front_end::designed_glyphs(designs(), characters, layout(font));
}

namespace {

/// The texture's flag that keeps its own combiner: the render state's textured rectangle
/// then leaves the texels untinted by the colour the player module set last.
constexpr uint32_t keeps_combiner = 0x1000;
/// Texel 0's colour, fully opaque, in both cycles: the map's intensity as a grey panel.
constexpr rcp::CombineWords opaque_texel_combiner = rcp::combineWords(
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_TEXEL0, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_1},
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_COMBINED, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_COMBINED});
/// Texel 0 as it is, colour and alpha, in both cycles.
constexpr rcp::CombineWords texel_combiner = rcp::combineWords(
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_TEXEL0, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_TEXEL0},
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_COMBINED, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_COMBINED});
/// The alpha compare's threshold of the frame: its inside's texels (alpha 0) are left out.
constexpr uint8_t frame_alpha_threshold = 0x80;

constexpr uint32_t G_IM_FMT_I = 4;
constexpr uint32_t set_tile(uint32_t format, uint32_t size, uint32_t line_words) {
    return 0xF5000000u | format << 21 | size << 19 | line_words << 9;
}
constexpr uint32_t tile_size(uint32_t tile, uint32_t width, uint32_t height) {
    return tile << 24 | (width - 1) << 2 << 12 | (height - 1) << 2;
}

} // namespace

TextureAsset close_up_map_texture(uint32_t id) {
    namespace m = close_up_map;
    TextureAsset t;
    // Blank until the player module copies its first map in.
    t.texels.assign(m::texel_bytes, 0);
    constexpr uint32_t line_words = m::row_bytes / 8;
    // As 16-bit texels, one block with no swap of the odd rows' words on the way into texture
    // memory: the player module has swapped them already.
    constexpr uint32_t load_texels = m::texel_bytes / 2;
    t.commands = {{0xD7000002u, 0x80008000u},                              // texture on, tile 0
                  {0xFD000000u | G_IM_FMT_I << 21 | 2u << 19, 0},          // the texels, as 16-bit
                  {set_tile(G_IM_FMT_I, 2, 0), 0x07000000u},               // load tile 7 at TMEM 0
                  {0xE6000000u, 0},                                        // load sync
                  {0xF3000000u, 0x07000000u | (load_texels - 1) << 12},    // load block, no line step
                  {0xE7000000u, 0},                                        // pipe sync
                  {set_tile(G_IM_FMT_I, 0, line_words), 0},                // render tile 0: I 4-bit
                  {0xF2000000u, tile_size(0, m::width, m::height)},
                  {set_tile(G_IM_FMT_I, 0, line_words), 0x01000000u},      // tile 1 the same
                  {0xF2000000u, tile_size(1, m::width, m::height)},
                  {opaque_texel_combiner.w0, opaque_texel_combiner.w1},
                  {0xDF000000u, 0}};
    t.flags = id | keeps_combiner;
    t.width = m::width;
    t.height = m::height;
    t.texel_bits = 4;
    t.palette_mode = 1;
    return t;
}

TextureAsset close_up_map_frame() {
    namespace m = close_up_map;
    TextureAsset t;
    constexpr uint16_t ring = static_cast<uint16_t>(20 << 11 | 8 << 6 | 26 << 1 | 1);
    // The render state's rectangle reads a picture's columns from the second to one past the
    // last: the ring is two columns wide on the left, so that every side shows some of it.
    for (uint32_t y = 0; y < m::frame_size; ++y) {
        for (uint32_t x = 0; x < m::frame_size; ++x) {
            const bool edge = x <= 1 || y == 0 || x == m::frame_size - 1u || y == m::frame_size - 1u;
            const uint16_t texel = edge ? ring : 0;
            t.texels.push_back(static_cast<uint8_t>(texel >> 8));
            t.texels.push_back(static_cast<uint8_t>(texel & 0xFF));
        }
    }
    constexpr uint32_t line_words = m::frame_size * 2 / 8;
    constexpr uint32_t texels = uint32_t{m::frame_size} * m::frame_size;
    t.commands = {{0xD7000002u, 0x80008000u},                              // texture on, tile 0
                  {0xFD100000u, 0},                                        // the texels, 16-bit
                  {0xF5100000u, 0x07000000u},                              // load tile 7 at TMEM 0
                  {0xE6000000u, 0},                                        // load sync
                  {0xF3000000u, 0x07000000u | (texels - 1) << 12 | (2048u / line_words)}, // load block
                  {0xE7000000u, 0},                                        // pipe sync
                  {set_tile(0, 2, line_words), 0},                         // render tile 0: RGBA 16-bit
                  {0xF2000000u, tile_size(0, m::frame_size, m::frame_size)},
                  {set_tile(0, 2, line_words), 0x01000000u},               // tile 1 the same
                  {0xF2000000u, tile_size(1, m::frame_size, m::frame_size)},
                  {texel_combiner.w0, texel_combiner.w1},
                  {0xDF000000u, 0}};
    t.flags = m::frame_id | keeps_combiner;
    t.width = m::frame_size;
    t.height = m::frame_size;
    t.alpha_threshold = frame_alpha_threshold;
    return t;
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> label_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (const uint32_t id : close_up_map::ids) {
        files.emplace_back(id, write_texture_file(close_up_map_texture(id)));
    }
    files.emplace_back(close_up_map::frame_id, write_texture_file(close_up_map_frame()));
    for (const std::span<const front_end::SolidTexture> list :
         {std::span<const front_end::SolidTexture>(labels), std::span<const front_end::SolidTexture>(pictures),
          std::span<const front_end::SolidTexture>(battle_pictures)}) {
        for (const front_end::SolidTexture& solid : list) {
            files.emplace_back(solid.id, front_end::texture_file(solid));
        }
    }
    return files;
}

} // namespace synthetic_rom::hud
