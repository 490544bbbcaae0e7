/*
 * Maps a font id to the way its glyphs are made, once as a file and once as bitmaps. For a given
 * id both switches pass the same designs, characters and layout, which keeps the bitmaps true to
 * the file. The menu and HUD fonts come from their own functions, the others from one set of
 * printable designs under two layouts. An id added to the list needs a case in both switches, or
 * its lookup throws.
 */
#include "synthetic_rom/image_fonts.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "synthetic_rom/glyph_designs.h"
#include "synthetic_rom/hud_assets.h"

namespace synthetic_rom::image_fonts {

namespace {

// The size is written out, so a dropped entry would leave a trailing 0, the menu font's id, rather
// than fail to compile.
constexpr std::array<uint32_t, 9> font_ids = {front_end::menu_font_id,
                                              text_font_id,
                                              menu_shadow_font_id,
                                              plain_font_id,
                                              message_font_id,
                                              hud::number_font.id,
                                              hud::small_font.id,
                                              page_note_font_id,
                                              pak_page_font_id};

std::string_view text_characters() {
    return glyph_designs::printable.substr(1); // glyph 0 is the space
}
// Design k belongs to character k and so to glyph k + 1; the builders get both lists and need them
// in the same order.
std::vector<front_end::GlyphRows> text_designs() {
    std::vector<front_end::GlyphRows> designs;
    for (const char c : text_characters()) {
        designs.push_back(glyph_designs::design(c));
    }
    return designs;
}
// The space advances 5 against a glyph's 7. A 7-row design starting at row 2 fills rows 2 to 8 of
// the 11.
constexpr front_end::DesignedFontLayout text_layout{1, 16, 5, text_glyph_width, text_glyph_height, text_design_top};
/// The plain font, the message font and the notes' and pak pages' fonts: the designs one row
/// below the line's top in glyphs 9 rows high and 6 wide, apart from fonts 0 and 1 by height.
constexpr front_end::DesignedFontLayout small_text_layout{1, 16, 4, 6, 9, 1};

// Being noreturn, it lets the switches below end in it without a return value.
[[noreturn]] void no_font(uint32_t id) {
    throw std::invalid_argument("the image has no font " + std::to_string(id));
}

} // namespace

std::span<const uint32_t> ids() {
    return font_ids;
}

std::vector<uint8_t> font_file(uint32_t id) {
    switch (id) {
    case front_end::menu_font_id: return front_end::menu_font_file();
    case text_font_id: return front_end::designed_font_file(text_designs(), text_characters(), text_layout);
    // The menu font's shadow lies under its glyphs: the same glyphs, drawn further off.
    case menu_shadow_font_id: return front_end::menu_font_file();
    // These four ids pass the same arguments, so nothing but the id tells their fonts apart.
    case plain_font_id:
    case message_font_id:
    case page_note_font_id:
    case pak_page_font_id:
        return front_end::designed_font_file(text_designs(), text_characters(), small_text_layout);
    case hud::number_font.id: return hud::font_file(hud::number_font);
    case hud::small_font.id: return hud::font_file(hud::small_font);
    default: no_font(id);
    }
}

std::vector<front_end::GlyphBitmap> glyph_bitmaps(uint32_t id) {
    switch (id) {
    case front_end::menu_font_id: return front_end::menu_font_glyphs();
    case text_font_id: return front_end::designed_glyphs(text_designs(), text_characters(), text_layout);
    case menu_shadow_font_id: return front_end::menu_font_glyphs();
    case plain_font_id:
    case message_font_id:
    case page_note_font_id:
    case pak_page_font_id:
        return front_end::designed_glyphs(text_designs(), text_characters(), small_text_layout);
    case hud::number_font.id: return hud::glyphs(hud::number_font);
    case hud::small_font.id: return hud::glyphs(hud::small_font);
    default: no_font(id);
    }
}

} // namespace synthetic_rom::image_fonts
