// What the synthetic image holds for the game's race and battle to draw and stand on: every
// texture the player and results modules acquire or draw with has a file, and every picture
// the intro sequence and the track page acquire; the pages after the
// track page clear the screen themselves; and the arena scene's start slots put the battle's
// two cars apart on the terrain's floor, the arena's letters where the first one starts; and
// every model a car type or the battle's tables name has a file (a car whose model is missing
// keeps no model, and its display object gives no position for the battle's pickups); and the
// intro's demos stand on the course; and the matrices' 2D projection turns back what the
// view turns, so screen-space drawing stays flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle.h"
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/textures/bitmap_asset_layout.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/front_end/attract_intro.h"
#include "game/front_end/selection.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/bitmap_asset_builder.h"
#include "synthetic_rom/front_end_assets.h"
#include "synthetic_rom/front_end_pictures.h"
#include "synthetic_rom/image_fonts.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/terrain_files.h"
#include "synthetic_rom/texture_asset_builder.h"
#include "synthetic_rom/track_files.h"

namespace synthetic_image_contents_test {
namespace {

namespace sr = synthetic_rom;
using sr::four_cc;

const sr::SyntheticImage& image() {
    static const sr::SyntheticImage built = sr::build_synthetic_image();
    return built;
}

/// A module's image as its file's 'CODE' chunk carries it (the modules read here are stored plain).
std::vector<uint8_t> module_image(uint32_t tag) {
    for (const sr::TestModule& module : image().modules) {
        if (module.tag != tag) {
            continue;
        }
        const std::vector<uint8_t>& file = module.module.bytes;
        for (size_t at = sr::form_header_size; at + sr::chunk_header_size <= file.size();) {
            const uint32_t size = sr::load_be32(file, at + 4);
            if (sr::load_be32(file, at) == four_cc("CODE")) {
                return {file.begin() + static_cast<std::ptrdiff_t>(at + sr::chunk_header_size),
                        file.begin() + static_cast<std::ptrdiff_t>(at + sr::chunk_header_size + size)};
            }
            at += sr::chunk_header_size + size;
        }
    }
    ADD_FAILURE() << "no plain module " << std::hex << tag;
    return {};
}

float f32_at(std::span<const uint8_t> bytes, uint32_t offset) {
    return std::bit_cast<float>(sr::load_be32(bytes, offset));
}

TEST(SyntheticImageContents, EveryTextureTheRaceHudAndResultsAcquireOrDrawWithHasAFile) {
    namespace plyr = game::vehicle::player::state;
    const std::vector<uint8_t> player = module_image(four_cc("plyr"));
    ASSERT_FALSE(player.empty());
    // The ids the modules' code names: the third label, the game-mode-2 picture, the maps'
    // frame and markers, the rev counter's frame, and the results' bands.
    std::vector<uint32_t> ids = {45, 46, 54, 55, 73, 1357, 22};
    // The ids the player module's data gives: the labels by text set, the rev counter's dial
    // tiles and the overview map of every scene variant.
    for (const uint32_t table : {plyr::label_textures_a, plyr::label_textures_b, plyr::label_textures_c}) {
        for (uint32_t set = 0; set < 3; ++set) {
            ids.push_back(sr::load_be32(player, table + 4 * set));
        }
    }
    ids.push_back(sr::load_be32(player, plyr::start_textures));
    ids.push_back(sr::load_be32(player, plyr::start_textures + 4));
    for (uint32_t variant = 0;
         plyr::scene_variant_rows + plyr::scene_variant_row_bytes * variant < plyr::solo_texture_a; ++variant) {
        ids.push_back(sr::load_be32(player, plyr::scene_variant_rows + plyr::scene_variant_row_bytes * variant));
    }
    for (const uint32_t id : ids) {
        SCOPED_TRACE(testing::Message() << "texture " << id);
        EXPECT_LT(id, sr::front_end::texture_id_count);
        const std::optional<sr::PlacedAsset> asset = sr::find_asset(image(), sr::texture_form_type, id);
        ASSERT_TRUE(asset.has_value());
        EXPECT_EQ(sr::load_be32(image().bytes, asset->location), sr::form_tag);
        EXPECT_EQ(sr::load_be32(image().bytes, asset->location + 8), sr::texture_form_type);
    }
}

// The battle's HUD draws the held weapon's icon and the letter columns' icons by the textures
// its data names, its overlays the energy gauge (frame 1033, fill 42, ids in their code) and
// the arena's map by the arena's entry of the map table: each needs a file, or the HUD draws
// with no texture.
TEST(SyntheticImageContents, EveryTextureTheBattlesHudAndOverlaysDrawWithHasAFile) {
    namespace batl = game::battle::battle;
    const std::vector<uint8_t> battle = module_image(four_cc("batl"));
    ASSERT_FALSE(battle.empty());
    std::vector<uint32_t> ids = {1033, 42};
    for (uint32_t kind = 0; kind < 7; ++kind) {
        ids.push_back(sr::load_be32(battle, batl::hud_data::weapon_textures + 4 * kind));
    }
    for (uint32_t kind = 0; kind < 6; ++kind) {
        ids.push_back(sr::load_be32(battle, batl::hud_data::letter_textures + 4 * kind));
    }
    constexpr uint32_t arenas = 9;
    for (uint32_t arena = 0; arena < arenas; ++arena) {
        const auto track = static_cast<uint32_t>(batl::first_arena) + arena;
        ids.push_back(sr::load_be32(battle, batl::state::map_images + 4 * track));
    }
    for (const uint32_t id : ids) {
        SCOPED_TRACE(testing::Message() << "texture " << id);
        ASSERT_LT(id, sr::front_end::texture_id_count);
        const std::optional<sr::PlacedAsset> asset = sr::find_asset(image(), sr::texture_form_type, id);
        ASSERT_TRUE(asset.has_value());
        EXPECT_EQ(sr::load_be32(image().bytes, asset->location + 8), sr::texture_form_type);
    }
}

/// The texts of a module's data: every run of two or more printable characters ending in a
/// terminator, past its code.
std::vector<std::string> data_texts(std::span<const uint8_t> module, uint32_t code_bytes) {
    std::vector<std::string> texts;
    std::string run;
    for (size_t at = code_bytes; at < module.size(); ++at) {
        const auto c = static_cast<char>(module[at]);
        if (c >= ' ' && c <= '~') {
            run.push_back(c);
            continue;
        }
        if (c == '\0' && run.size() >= 2)
            texts.push_back(run);
        run.clear();
    }
    return texts;
}

// The fonts the front end's routines draw with besides the menu and text fonts: the menu
// font's soft shadow (menu_drawText), the plain font of unshadowed lists, the developer menu
// and the frame-rate meter, the bracket messages' font, the notes, labels and titles of the
// pages in the other text variants (the car page's note, the callouts' labels, the options,
// controls and cheat pages) and the pak manager's page font. Each is in the image, and every
// character of every text of the selection module's data has a glyph of its own there, with
// ink (the space apart); the menu font's shadow lies under the menu font's glyphs.
TEST(SyntheticImageContents, EveryFontTheFrontEndDrawsWithHoldsTheGlyphsOfThePagesTexts) {
    namespace slct = game::front_end::selection;
    const std::vector<uint8_t> selection = module_image(four_cc("slct"));
    ASSERT_FALSE(selection.empty());
    const std::vector<std::string> texts = data_texts(selection, slct::code_bytes);
    ASSERT_GT(texts.size(), 100u);
    // (A text may follow a word whose last byte is printable: it is read with that byte.)
    ASSERT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with("RIVALS 0"); }));
    const struct {
        uint32_t id;
        const char* drawn_by;
    } fonts[] = {{sr::front_end::menu_font_id, "menu pages"},
                 {sr::image_fonts::text_font_id, "captions"},
                 {2, "menu_drawText's soft shadow"},
                 {3, "menu_drawPage's plain lists"},
                 {5, "slct_drawSceneMessage"},
                 {11, "notes and labels of variants 1 and 2"},
                 {12, "the pak manager page"}};
    for (const auto& font : fonts) {
        SCOPED_TRACE(testing::Message() << "font " << font.id << " (" << font.drawn_by << ")");
        ASSERT_TRUE(sr::find_asset(image(), sr::font_asset_type, font.id).has_value());
        const std::vector<sr::front_end::GlyphBitmap> glyphs = sr::image_fonts::glyph_bitmaps(font.id);
        for (const std::string& text : texts) {
            for (const char c : text) {
                const auto glyph = std::find_if(glyphs.begin(), glyphs.end(),
                                                [&](const sr::front_end::GlyphBitmap& g) { return g.character == c; });
                ASSERT_NE(glyph, glyphs.end()) << "'" << c << "' of \"" << text << "\"";
                const bool inked =
                    std::any_of(glyph->texels.begin(), glyph->texels.end(), [](uint8_t t) { return t != 0; });
                EXPECT_EQ(inked, c != ' ') << "'" << c << "' of \"" << text << "\"";
            }
        }
    }
    const std::vector<sr::front_end::GlyphBitmap> menu = sr::image_fonts::glyph_bitmaps(sr::front_end::menu_font_id);
    const std::vector<sr::front_end::GlyphBitmap> shadow = sr::image_fonts::glyph_bitmaps(2);
    ASSERT_EQ(shadow.size(), menu.size());
    for (size_t g = 0; g < menu.size(); ++g) {
        EXPECT_EQ(shadow[g].character, menu[g].character);
        EXPECT_EQ(shadow[g].advance, menu[g].advance);
        EXPECT_EQ(shadow[g].height, menu[g].height);
    }
}

// The font module draws every text with its sprite template, whose row and load heights come
// from the module's data: the sprite loads that many rows of a glyph's image, so a glyph
// taller than the load height shows rows it never loaded (the race HUD's numbers are 14 rows
// high), and an image with fewer rows than it loads is read past its end.
TEST(SyntheticImageContents, TheFontTemplateLoadsEveryRowOfEachFontsGlyphsAndNoRowPastTheirImages) {
    namespace font = game::engine::font;
    namespace draw = game::engine::sprites::sprite_draw;
    const std::vector<uint8_t> font_module = module_image(four_cc("FONT"));
    ASSERT_FALSE(font_module.empty());
    const auto half = [&](uint32_t at) {
        return static_cast<int16_t>(font_module.at(at) << 8 | font_module.at(at + 1));
    };
    const int16_t row_height = half(font::state::sprite_template + draw::row_height);
    const int16_t load_height = half(font::state::sprite_template + draw::load_height);
    for (const uint32_t id : sr::image_fonts::ids()) {
        SCOPED_TRACE(testing::Message() << "font " << id);
        for (const sr::front_end::GlyphBitmap& glyph : sr::image_fonts::glyph_bitmaps(id)) {
            SCOPED_TRACE(glyph.character);
            EXPECT_LE(glyph.height, load_height);
            EXPECT_LE(glyph.height, row_height);
            EXPECT_GE(glyph.texels.size() / glyph.row_texels, static_cast<size_t>(load_height));
        }
    }
}

TEST(SyntheticImageContents, EveryModelTheCarTypesAndTheBattlesTablesNameHasAFile) {
    namespace car = game::car::car;
    namespace batl = game::battle::battle;
    const std::vector<uint8_t> cars = module_image(four_cc("cara"));
    const std::vector<uint8_t> battle = module_image(four_cc("batl"));
    ASSERT_FALSE(cars.empty());
    ASSERT_FALSE(battle.empty());
    std::vector<std::pair<std::string, uint32_t>> named;
    constexpr uint32_t car_types = 14, car_type_bytes = 108;
    for (uint32_t type = 0; type < car_types; ++type) {
        for (uint32_t k = 0; k < 3; ++k) {
            const auto id = static_cast<int32_t>(
                sr::load_be32(cars, car::state::car_types + car_type_bytes * type + car::car_type::model_id + 4 * k));
            if (id >= 0) {
                named.emplace_back("car type " + std::to_string(type), static_cast<uint32_t>(id));
            }
        }
    }
    const struct {
        const char* what;
        uint32_t table;
        uint32_t entries;
    } tables[] = {{"letter", batl::state::letter_models, 6}, {"box", batl::box_data::box_models, 7},
                  {"shot", batl::box_data::shot_models, 3},  {"instant box", batl::box_data::instant_box_models, 3},
                  {"marker", batl::state::marker_models, 4}, {"goal marker", batl::state::goal_marker_models, 3}};
    for (const auto& t : tables) {
        for (uint32_t k = 0; k < t.entries; ++k) {
            named.emplace_back(t.what, sr::load_be32(battle, t.table + 4 * k));
        }
    }
    for (const auto& [what, id] : named) {
        SCOPED_TRACE(testing::Message() << what << ": model " << id);
        const std::optional<sr::PlacedAsset> asset = sr::find_asset(image(), four_cc("QZMD"), id);
        ASSERT_TRUE(asset.has_value());
        EXPECT_EQ(sr::load_be32(image().bytes, asset->location), sr::form_tag);
    }
}

TEST(SyntheticImageContents, EveryPictureTheIntroAndTheTrackPageAcquireHasAFile) {
    namespace slct = game::front_end::selection::state;
    const std::vector<uint8_t> selection = module_image(four_cc("slct"));
    ASSERT_FALSE(selection.empty());
    // The intro's ten pictures, and the track page's three by track index (the full-screen
    // picture behind the turntable and the two at the bottom).
    std::vector<uint32_t> ids;
    const auto add_table = [&](uint32_t table, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k) {
            ids.push_back(sr::load_be32(selection, table + 2 * k) >> 16); // the s16 is the word's upper half
        }
    };
    add_table(slct::intro_images, 10);
    for (const uint32_t table : {slct::record_pictures, slct::record_first_pictures, slct::record_second_pictures}) {
        add_table(table, 6);
    }
    for (const uint32_t id : ids) {
        SCOPED_TRACE(testing::Message() << "picture " << id);
        const std::optional<sr::PlacedAsset> asset = sr::find_asset(image(), sr::bitmap_form_type, id);
        ASSERT_TRUE(asset.has_value());
        EXPECT_EQ(sr::load_be32(image().bytes, asset->location + 8), sr::bitmap_form_type);
    }
    // The directory lists the type with an entry for every id the module names.
    const auto listed = std::find_if(image().directory.begin(), image().directory.end(),
                                     [](const sr::DirectoryType& type) { return type.tag == sr::bitmap_form_type; });
    ASSERT_NE(listed, image().directory.end());
    EXPECT_GT(listed->values.size(), *std::max_element(ids.begin(), ids.end()));
}

// The bitmap loader copies a picture tile by tile, each tile's block a whole tile wide, and
// refuses a file whose texels end before its last block: such a picture is never acquired and
// its page draws nothing in its place (the intro's first and third steps showed a black screen).
// Every picture the image holds is one the loader's plan takes, tiles covering it whole.
TEST(SyntheticImageContents, EveryPictureOfTheIntroAndTheTrackPageIsOneTheBitmapLoaderTakes) {
    namespace qzbt = game::engine::bitmap_assets;
    namespace fe = sr::front_end;
    for (const std::span<const fe::SolidPicture> list :
         {std::span<const fe::SolidPicture>(fe::intro_pictures), std::span<const fe::SolidPicture>(fe::track_pictures),
          std::span<const fe::SolidPicture>(fe::track_captions)}) {
        for (const fe::SolidPicture& picture : list) {
            SCOPED_TRACE(testing::Message()
                         << "picture " << picture.id << ", " << picture.width << " x " << picture.height);
            const sr::BitmapAsset bitmap = fe::picture_asset(picture);
            const std::optional<sr::PlacedAsset> asset = sr::find_asset(image(), sr::bitmap_form_type, picture.id);
            ASSERT_TRUE(asset.has_value());
            const std::vector<uint8_t> file = sr::write_bitmap_file(bitmap, true);
            EXPECT_EQ(std::vector<uint8_t>(image().bytes.begin() + asset->location,
                                           image().bytes.begin() + asset->location + file.size()),
                      file);
            const std::vector<uint8_t> chunk = sr::bitmap_comm_data(bitmap);
            const std::optional<qzbt::BitmapHeader> header = qzbt::read_bitmap_header(chunk);
            ASSERT_TRUE(header.has_value());
            const std::optional<qzbt::BitmapLayout> layout =
                qzbt::plan_bitmap(*header, static_cast<uint32_t>(chunk.size()));
            ASSERT_TRUE(layout.has_value());
            EXPECT_EQ(layout->header.width, picture.width);
            EXPECT_EQ(layout->header.height, picture.height);
            EXPECT_GE(layout->tiles_x * layout->header.tile_width, picture.width);
        }
    }
}

TEST(SyntheticImageContents, ThePagesAfterTheTrackPageClearTheScreenOnEntering) {
    namespace slct = game::front_end::selection;
    const std::vector<uint8_t> selection = module_image(four_cc("slct"));
    ASSERT_FALSE(selection.empty());
    const auto handler = [&](uint32_t page, uint32_t field) {
        const uint32_t index = sr::load_be32(selection, page + field) >> 16; // the s16 is the word's upper half
        return sr::load_be32(selection, slct::state::page_handlers + 4 * index);
    };
    // The image's track page draws the track's full-screen picture as its background (clear
    // mode 4) and frees it on leaving; the page B leads on to (its parent, the opponents page)
    // and the set-up page the opponents page opens must set a clear of their own, or what the
    // earlier pages drew stays on the screen.
    constexpr uint32_t track_page = 0x1C400;
    ASSERT_EQ(handler(track_page, slct::page::enter_handler), slct::slct_enterTrackSelect_offset);
    const uint32_t opponents_page = sr::load_be32(selection, track_page + slct::page::parent);
    for (const uint32_t page : {opponents_page, slct::state::setup_page}) {
        SCOPED_TRACE(testing::Message() << "page at 0x" << std::hex << page);
        EXPECT_EQ(handler(page, slct::page::enter_handler), slct::slct_resetLatchesHandler_offset);
    }
}

TEST(SyntheticImageContents, TheViewsTurnIsAQuarterTurnThatTheTwoDimensionalProjectionsUndoes) {
    namespace fmtx = game::engine::float_matrices;
    const std::vector<uint8_t> matrices = module_image(four_cc("FMTX"));
    ASSERT_FALSE(matrices.empty());
    // Screen-space drawing (the menu's rectangles, the fades) sets the 2D projection and an
    // identity view, so the projection's turn about x and the view's must cancel: a residue
    // tilts the screen's y into depth, and a 320 x 240 rectangle then lies far past the far
    // plane, where the renderer's depth clip drops it.
    const float projection_turn = f32_at(matrices, fmtx::state::quarter_turn);
    const float view_turn = f32_at(matrices, fmtx::state::negative_quarter_turn);
    EXPECT_EQ(projection_turn, -view_turn);
    // The view turns the world's z-up into the camera's y-up: any other turn tilts every
    // perspective view up or down.
    EXPECT_EQ(view_turn, -1.5707964f);
}

struct StartSlot {
    float x, y, z, heading;
};

/// The start slots of a scene without a track: (x, y, z, heading) by player in its AI block.
StartSlot start_slot(std::span<const uint8_t> scene, uint32_t scene_number, uint32_t player) {
    namespace scen = game::world::scene;
    const uint32_t at =
        scen::state::scenes + scen::descriptor::bytes * scene_number + scen::descriptor::ai_block + 16 * player;
    return {f32_at(scene, at), f32_at(scene, at + 4), f32_at(scene, at + 8), f32_at(scene, at + 12)};
}

TEST(SyntheticImageContents, TheArenaStartsItsTwoCarsApartOnTheTerrainsFloorWithTheLettersAtTheFirst) {
    const std::vector<uint8_t> scene = module_image(four_cc("scen"));
    ASSERT_FALSE(scene.empty());
    const auto arena = static_cast<uint32_t>(game::battle::battle::first_arena);
    ASSERT_EQ(sr::load_be32(scene, game::world::scene::state::arena_numbers), arena);
    // The arena scene stands on the synthetic terrain.
    ASSERT_EQ(sr::load_be32(scene, game::world::scene::state::scenes + game::world::scene::descriptor::bytes * arena) >>
                  16,
              sr::terrain::synthetic_terrain_id);
    const sr::terrain::TerrainLayout terrain = sr::terrain::synthetic_terrain();
    const StartSlot slots[] = {start_slot(scene, arena, 0), start_slot(scene, arena, 1)};
    // A car is four units long: two car lengths at least between their starts.
    EXPECT_GE(std::hypot(slots[1].x - slots[0].x, slots[1].y - slots[0].y), 8.0f);
    for (const StartSlot& slot : slots) {
        SCOPED_TRACE(testing::Message() << "start " << slot.x << ", " << slot.y << ", " << slot.z);
        EXPECT_TRUE(std::isfinite(slot.heading));
        ASSERT_GE(slot.x, terrain.min[0]);
        ASSERT_GE(slot.y, terrain.min[1]);
        const auto column = static_cast<uint32_t>((slot.x - terrain.min[0]) / terrain.cell_size[0]);
        const auto row = static_cast<uint32_t>((slot.y - terrain.min[1]) / terrain.cell_size[1]);
        ASSERT_LT(column, terrain.cells_x);
        ASSERT_LT(row, terrain.cells_y);
        const sr::terrain::TerrainCellLayout& cell = terrain.cells[row * terrain.cells_x + column];
        ASSERT_TRUE(cell.present);
        // On a flat chunk, whose floor lies at its cell's height, and clear of the cell's edges
        // and of the diagonal its two triangles share, where the ground probes may miss.
        EXPECT_EQ(cell.chunk_id, static_cast<uint16_t>(sr::terrain::ChunkKind::flat));
        const float local_x = slot.x - cell.cell_to_world[12];
        const float local_y = slot.y - cell.cell_to_world[13];
        const float half = terrain.cell_size[0] / 2.0f;
        EXPECT_LT(std::fabs(local_x), half - 4.0f);
        EXPECT_LT(std::fabs(local_y), half - 4.0f);
        EXPECT_GT(std::fabs(local_x - local_y), 4.0f);
        const float floor = cell.cell_to_world[14];
        EXPECT_GE(slot.z, floor);
        EXPECT_LT(slot.z, floor + 2.0f);
    }
    // The letters appear where the first car starts, so that it takes them without moving.
    const sr::track::Placement placement = sr::track::arena_placement();
    ASSERT_FALSE(placement.second_points.empty());
    for (const sr::track::Vec3& point : placement.second_points) {
        EXPECT_LT(std::hypot(point.x - slots[0].x, point.y - slots[0].y), 1.0f);
        EXPECT_FLOAT_EQ(point.z, slots[0].z);
    }
}

/// Holds scene `track` to the course a fresh save races on (the track list's first): the same
/// terrain, environment, track module and placement, its one car where the race's human player
/// starts, and files in the image for the terrain, environment and track module.
void expect_the_course(uint32_t track) {
    namespace scen = game::world::scene;
    SCOPED_TRACE("scene " + std::to_string(track));
    const std::vector<uint8_t> scene = module_image(four_cc("scen"));
    ASSERT_FALSE(scene.empty());
    const uint32_t course_track = sr::load_be32(scene, scen::state::track_numbers);
    const auto descriptor = [&](uint32_t n) { return scen::state::scenes + scen::descriptor::bytes * n; };
    const uint32_t intro = descriptor(track), course = descriptor(course_track);
    const auto s16 = [&](uint32_t at) { return static_cast<int16_t>(sr::load_be32(scene, at) >> 16); };

    EXPECT_EQ(s16(intro + scen::descriptor::terrain), s16(course + scen::descriptor::terrain));
    EXPECT_EQ(s16(intro + scen::descriptor::environment), s16(course + scen::descriptor::environment));
    EXPECT_EQ(sr::load_be32(scene, intro + scen::descriptor::track_module),
              sr::load_be32(scene, course + scen::descriptor::track_module));
    EXPECT_EQ(sr::load_be32(scene, intro + scen::descriptor::track_tag),
              sr::load_be32(scene, course + scen::descriptor::track_tag));
    // The intro's one car starts where the race's human player does.
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(sr::load_be32(scene, intro + scen::descriptor::ai_block + 4 * k),
                  sr::load_be32(scene, course + scen::descriptor::ai_block + 4 * k));
    }

    const int16_t terrain = s16(intro + scen::descriptor::terrain);
    ASSERT_GE(terrain, 0);
    EXPECT_TRUE(sr::find_asset(image(), sr::terrain::terrain_asset_type, static_cast<uint32_t>(terrain)).has_value());
    const int16_t environment = s16(intro + scen::descriptor::environment);
    ASSERT_GE(environment, 0);
    EXPECT_TRUE(sr::find_asset(image(), sr::environment_asset_type, static_cast<uint32_t>(environment)).has_value());
    const uint32_t track_module = sr::load_be32(scene, intro + scen::descriptor::track_module);
    EXPECT_TRUE(std::any_of(image().modules.begin(), image().modules.end(),
                            [&](const sr::TestModule& m) { return m.tag == track_module; }))
        << "no module " << std::hex << track_module;
}

// An attract run starts the intro's first demo on track 27 (the run start's own number): its
// scene must hold a course to drive on, or the intro shows the bare clear colour with the
// car's shadow.
TEST(SyntheticImageContents, TheIntrosFirstTrackStandsOnTheCourseWithItsTerrainEnvironmentAndTrackModule) {
    expect_the_course(27);
}

// Each later demo of the intro runs on the track its table names for it: every one of them
// must stand on the course too, or the light-blue clear colour comes back when it starts.
TEST(SyntheticImageContents, EveryLaterDemoOfTheIntroStandsOnTheCourse) {
    namespace intr = game::front_end::attract_intro;
    const std::vector<uint8_t> intro = module_image(four_cc("intr"));
    ASSERT_FALSE(intro.empty());
    for (uint32_t demo = 1; demo < intr::demo_count; ++demo) {
        const uint32_t track = sr::load_be32(intro, intr::state::tracks + 4 * demo);
        SCOPED_TRACE("demo " + std::to_string(demo));
        ASSERT_LT(track, game::world::scene::scene_count);
        expect_the_course(track);
    }
}

// A fresh save opens the track list's first two tracks, which are also the attract demo's
// rotation: each must load the AI module and start the computer's cars apart, or the demo on
// it has no leader for its camera, which then looks level along y from the world's origin.
TEST(SyntheticImageContents, TheTracksAFreshSaveOpensRaceTheComputersCarsFromTheCoursesGrid) {
    namespace scen = game::world::scene;
    constexpr uint32_t fresh_save_tracks = 2;
    constexpr uint32_t grid_entries = 8; // seven computer cars and the human's place
    const std::vector<uint8_t> scene = module_image(four_cc("scen"));
    ASSERT_FALSE(scene.empty());
    const auto descriptor = [&](uint32_t n) { return scen::state::scenes + scen::descriptor::bytes * n; };
    const uint32_t course = descriptor(sr::load_be32(scene, scen::state::track_numbers));
    for (uint32_t k = 0; k < fresh_save_tracks; ++k) {
        const uint32_t track = sr::load_be32(scene, scen::state::track_numbers + 4 * k);
        SCOPED_TRACE("track " + std::to_string(track));
        ASSERT_LT(track, game::world::scene::scene_count);
        expect_the_course(track);
        EXPECT_NE(scene[descriptor(track) + scen::descriptor::ai_wanted], 0);
        for (uint32_t word = 0; word < 4 * grid_entries; ++word) {
            EXPECT_EQ(sr::load_be32(scene, descriptor(track) + scen::descriptor::ai_block + 4 * word),
                      sr::load_be32(scene, course + scen::descriptor::ai_block + 4 * word))
                << "grid word " << word;
        }
    }
}

// A scene's environment gives its fog's far distance, which its cameras keep as their far
// plane: at or below zero that plane lies behind the eye and the views draw nothing of the
// world. The course (the track list's first scene), the intro's demos (all on its scene's
// environment, above) and the first arena are the scenes a player meets through the program.
TEST(SyntheticImageContents, TheCourseAndTheFirstArenaKeepTheirCamerasFarPlaneAheadOfTheEye) {
    namespace scen = game::world::scene;
    const std::vector<uint8_t> scene = module_image(four_cc("scen"));
    ASSERT_FALSE(scene.empty());
    constexpr auto first_arena = static_cast<uint32_t>(game::battle::battle::first_arena);
    for (const uint32_t number : {sr::load_be32(scene, scen::state::track_numbers), first_arena}) {
        SCOPED_TRACE("scene " + std::to_string(number));
        const uint32_t descriptor = scen::state::scenes + scen::descriptor::bytes * number;
        const auto id = static_cast<int16_t>(sr::load_be32(scene, descriptor + scen::descriptor::environment) >> 16);
        ASSERT_GE(id, 0);
        const std::optional<sr::PlacedAsset> file =
            sr::find_asset(image(), sr::environment_asset_type, static_cast<uint32_t>(id));
        ASSERT_TRUE(file.has_value());
        const std::span<const uint8_t> bytes(image().bytes.data() + file->location, file->size);
        constexpr uint8_t record_tag[] = {'C', 'O', 'M', 'M'};
        const auto tag = std::search(bytes.begin(), bytes.end(), std::begin(record_tag), std::end(record_tag));
        ASSERT_NE(tag, bytes.end());
        const std::vector<uint8_t> record(tag + 8, bytes.end());
        constexpr uint32_t far_distance = 0x48;
        // Past the chase camera's distance behind its car and the course's length ahead.
        EXPECT_GE(std::bit_cast<float>(sr::load_be32(record, far_distance)), 100.0f);
    }
}

} // namespace
} // namespace synthetic_image_contents_test
