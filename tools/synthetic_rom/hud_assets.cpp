#include "synthetic_rom/hud_assets.h"

#include <span>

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

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> label_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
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
