#pragma once
// The fonts of the synthetic image by 'QZFT' id, the files the image holds and the glyph
// bitmaps they are made of: the menu font (0), the pages' text font (1), whose captions,
// labels, prompts and panels the selection pages and the race draw, the menu font's soft
// shadow (2), the plain font of the menus' unshadowed lists and the developer texts (3), the
// bracket messages' font (5), the race HUD's numbers and small fonts (7, 8), the notes' and
// labels' font of the pages in the other text variants (11) and the pak manager's page font
// (12). All but the HUD's hold every printable character, so every text the image's modules
// print, formats and all, has its glyphs.
#include <cstdint>
#include <span>
#include <vector>

#include "synthetic_rom/front_end_assets.h"

namespace synthetic_rom::image_fonts {

/// The pages' text font: the 5 x 7 designs two rows below the line's top in glyphs 11 rows
/// high and 7 wide, so that its texts and the menu font's tell apart by their advance.
constexpr uint32_t text_font_id = 1;
constexpr int16_t text_glyph_width = 7;
constexpr int16_t text_glyph_height = 11;
constexpr uint32_t text_design_top = 2;

/// The fonts the menus, messages, notes and pak pages draw with besides fonts 0 and 1.
constexpr uint32_t menu_shadow_font_id = 2;
constexpr uint32_t plain_font_id = 3;
constexpr uint32_t message_font_id = 5;
constexpr uint32_t page_note_font_id = 11;
constexpr uint32_t pak_page_font_id = 12;

/// The ids of the fonts the image holds, in id order.
std::span<const uint32_t> ids();
/// The 'QZFT' file of font `id`; throws std::invalid_argument when the image has no such font.
std::vector<uint8_t> font_file(uint32_t id);
/// The glyph bitmaps of font `id` in glyph order, glyph 0 the space; throws
/// std::invalid_argument when the image has no such font.
std::vector<front_end::GlyphBitmap> glyph_bitmaps(uint32_t id);

} // namespace synthetic_rom::image_fonts
