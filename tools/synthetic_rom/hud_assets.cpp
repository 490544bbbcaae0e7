#include "synthetic_rom/hud_assets.h"

#include <stdexcept>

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
    std::vector<GlyphRows> designs;
    for (const char c : characters) {
        designs.push_back(design(c));
    }
    const auto scale = static_cast<uint32_t>(font.scale);
    // The space is narrower than a glyph, as the menu font's.
    return front_end::designed_font_file(
        designs, characters,
        {scale, image_width, static_cast<int16_t>(4 * font.scale), glyph_advance(font), glyph_height(font)});
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> label_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (const front_end::SolidTexture& solid : labels) {
        files.emplace_back(solid.id, front_end::texture_file(solid));
    }
    return files;
}

} // namespace synthetic_rom::hud
