#pragma once
// The synthetic image's font as the menus measure and load it: glyphs for '0', 'A', 'Z'
// and '?' only (a character it lacks advances by the first glyph's width), one line the
// first glyph's height, the font file for each of the font ids 0..3 in the asset
// directory, and the asset directory answering the font's selection for real.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/kit/four_cc.h"
#include "game/main_segment/asset_directory.h"
#include "game/sections/main_segment_functions.h"
#include "module_world.h"
#include "synthetic_rom/font_file.h"

namespace menu_font {

namespace sr = synthetic_rom::font;

inline const sr::Glyph* glyph_of(char ch) {
    for (const sr::Glyph& g : sr::glyphs) {
        if (g.character == ch) {
            return &g;
        }
    }
    return nullptr;
}
/// A character's advance: its glyph's width, glyph 0's for one the font lacks.
inline uint32_t advance(char ch) {
    const sr::Glyph* g = glyph_of(ch);
    return static_cast<uint32_t>(g != nullptr ? g->width : sr::glyphs[0].width);
}
inline uint32_t width_of(const std::string& text) {
    uint32_t w = 0;
    for (const char ch : text) {
        w += advance(ch);
    }
    return w;
}
/// The font's line height: its first glyph's.
constexpr int32_t line_height() {
    return sr::glyphs[0].height;
}

/// The synthetic image's font for each of the font ids 0..3, as the asset directory's 'QZFT' files.
inline std::vector<module_test::AssetFiles> font_assets() {
    std::vector<module_test::ModuleSlot> fonts;
    for (uint32_t id = 0; id <= 3; ++id) {
        fonts.push_back(sr::write_font_file());
    }
    return {{game::kit::four_cc("QZFT"), fonts}};
}
/// The font's selection acquires its font from the asset directory: it answers for real.
inline void acquire_assets_for_real(std::vector<game::sections::PlacedFunction>& stand_ins) {
    std::erase_if(stand_ins, [](const game::sections::PlacedFunction& f) {
        namespace ms = game::main_segment;
        return f.address == ms::qzAssetAcquire_address || f.address == ms::qzAssetRelease_address;
    });
}

} // namespace menu_font
