#pragma once
// What the synthetic image gives the one-player race HUD to draw with: the numbers font
// ('QZFT' 7) and the small font (8), the menu font's 5 x 7 design doubled for the numbers
// and as it is for the small texts, holding only the characters the HUD's formats and
// templates print; and the label pictures (the time label, the game-mode-2 picture and
// the first, second and wrong-way labels of every text set), white and without a
// combiner of their own, so that each shows in the tint the player module gives it; and
// the race's other pictures: the rev counter's, the maps' and the results' bands.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "synthetic_rom/front_end_assets.h"
#include "synthetic_rom/texture_asset_builder.h"

namespace synthetic_rom::hud {

/// The HUD's two fonts: glyph 0 is the space, then `characters` in order; each glyph is the
/// 5 x 7 design times `scale` in an image of its own, advanced by its width and `spacing`.
struct HudFont {
    uint32_t id;
    int16_t scale;
    int16_t spacing;
};
inline constexpr HudFont number_font{7, 2, 2};
inline constexpr HudFont small_font{8, 1, 1};
/// The digits, the separators of the race time and the timer (the third text set's
/// apostrophe and double quote among them) and the letters of the position, lap, speed,
/// gear, counter and timer texts and of the gear characters.
constexpr std::string_view characters = "0123456789/:.'\"GLNPRSTk";
constexpr int16_t glyph_advance(const HudFont& font) {
    return static_cast<int16_t>(5 * font.scale + font.spacing);
}
constexpr int16_t glyph_height(const HudFont& font) {
    return static_cast<int16_t>(front_end::menu_glyph_height * font.scale);
}

/// The label pictures by 'QZTX' id, all white: the player module's draw colour is what they show.
constexpr front_end::SolidTexture label(uint32_t id) {
    return {id, 31, 31, 31, true};
}
inline constexpr front_end::SolidTexture labels[] = {
    label(45),                           // the third label, behind the race time
    label(46),                           // the game-mode-2 picture
    label(201), label(202), label(203),  // the wrong-way warning by text set
    label(211), label(212), label(213),  // the first label (lap) by text set
    label(221), label(222), label(223)}; // the second label (position) by text set

/// The race's other pictures by 'QZTX' id, each of a colour of its own. Those the player module
/// draws in a colour it sets (the map markers and the overview maps) are white and tinted;
/// the rest keep their own combiner. The close-up map's panel (its textures and its frame) is
/// below.
inline constexpr front_end::SolidTexture results_band{22, 30, 30, 8};       // yellow: the results' bands
inline constexpr front_end::SolidTexture rev_counter_frame{73, 26, 26, 26}; // light grey
inline constexpr front_end::SolidTexture rev_dial_upper{231, 8, 20, 30};    // sky blue: the dial's tiles
inline constexpr front_end::SolidTexture rev_dial_lower{232, 6, 14, 22};
inline constexpr front_end::SolidTexture pictures[] = {
    results_band, rev_counter_frame, rev_dial_upper, rev_dial_lower,
    label(55),   // the player's marker on the maps
    label(1357), // the other cars' marker on the overview map
    label(241), label(242), label(243), label(244), label(245), label(246)}; // the overview maps by variant

/// The battle's pictures by 'QZTX' id, which its HUD and overlays draw in a colour they set
/// (so each is tinted, in a colour of its own): the held weapon's icon by weapon kind, the
/// letter columns' icons by letter kind, the energy gauge's frame and fill, and the arenas'
/// maps; and the textures the battle and its letter markers acquire at their start.
inline constexpr front_end::SolidTexture battle_pictures[] = {
    {1151, 30, 8, 8, true},  {1153, 30, 20, 4, true}, {1157, 28, 28, 6, true}, {1161, 8, 28, 8, true}, // weapons
    {1163, 6, 24, 28, true}, {1167, 8, 10, 30, true}, {1169, 22, 8, 28, true},
    {1171, 31, 31, 31, true}, {1172, 30, 14, 14, true}, {1174, 14, 30, 14, true}, // letters
    {1178, 14, 14, 30, true}, {1186, 30, 30, 14, true}, {1192, 30, 14, 30, true},
    {1033, 24, 24, 24, true}, {42, 10, 28, 10, true},                             // the gauge's frame and fill
    {1101, 12, 20, 12, true}, {1102, 12, 20, 12, true}, {1103, 12, 20, 12, true}, // the arenas' maps
    {1104, 12, 20, 12, true}, {1105, 12, 20, 12, true}, {1106, 12, 20, 12, true},
    {1107, 12, 20, 12, true}, {1108, 12, 20, 12, true}, {1109, 12, 20, 12, true},
    label(1048), label(1008), label(1010), label(1016), label(1005), label(1012), label(1014), // acquired at start
    label(1004), label(1018), label(1019), label(1002), label(1003), label(1007),
    label(1039), label(1040), label(1041), label(1042), label(1043), label(1044), label(1045), label(1046),
    label(1000), label(1001), label(1022), label(1020)};

/// The font's file.
std::vector<uint8_t> font_file(const HudFont& font);
/// The font's glyphs, in glyph order.
std::vector<front_end::GlyphBitmap> glyphs(const HudFont& font);
/// (id, file) of every label picture, of every other picture of `pictures` and of the
/// battle's pictures.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> label_files();

/// The close-up map panel of the one-player race. The player module copies the map the track
/// data draws (4-bit values, 64 a row of 32 bytes, the odd rows' words swapped) into the texels
/// of the player's texture every frame and draws it only when the texture is 4-bit and of
/// palette mode 1, the mode the texture binding draws with the palette lookup off: so each is a
/// 4-bit intensity (I4) texture, loaded as one block as its texels lie, opaque, with the map's
/// rows as many as its texels hold. Its size is the map's: the track data centres the map on
/// (28, 16) and the player module puts the car's square there.
namespace close_up_map {
inline constexpr uint32_t ids[] = {251, 252}; // by player: the first sizes the module's work buffer
inline constexpr uint16_t width = 56;
inline constexpr uint16_t height = 32;
inline constexpr uint32_t row_bytes = 32;
inline constexpr uint16_t texel_bytes = height * row_bytes;
/// The frame the player module draws over the whole panel ('QZTX' 54): a ring of violet texels
/// round a texture whose inside the alpha compare leaves out, so the map shows through it.
inline constexpr uint32_t frame_id = 54;
inline constexpr uint16_t frame_size = 16;
inline constexpr front_end::Colour frame_colour = front_end::shown(20, 8, 26);
} // namespace close_up_map
TextureAsset close_up_map_texture(uint32_t id);
TextureAsset close_up_map_frame();

} // namespace synthetic_rom::hud
