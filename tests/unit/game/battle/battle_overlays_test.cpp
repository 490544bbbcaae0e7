// The battle's overlays: the draw order by phase with the map left out while frozen or
// switched off, the full-screen projection around it, the map's size and texture, the car
// arrows and letter dots, the gauges' places for two, three and four players and their
// blink, the hit flashes and the developer timing lines.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "battle_world.h"
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_binding.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_memory.h"
#include "game/race/pause.h"

namespace battle_overlays_test {
namespace {

using namespace battle_test;
using namespace game::battle::battle; // the routine offsets
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace cara_slot = game::car::car::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace paus_slot = game::race::pause::slot;
namespace car_record = game::car::car::car_record;
namespace object_field = game::battle::battle::player_object;
namespace letter_field = game::battle::battle::letter;
namespace batl_options = game::battle::battle::options;

constexpr uint32_t objects = 0x80640000u; // player objects, 0x100 apart
constexpr uint32_t cameras = 0x80650000u; // camera records, 0x100 apart
constexpr uint32_t looks = 0x80660000u;   // car appearances, 0x1000 apart
constexpr uint32_t car_objects = 20;      // player i's car display object is 20 + i
constexpr uint32_t letter_objects = 40;   // letter k's display object is 40 + k
constexpr uint32_t frame_texture = 1033, fill_texture = 42;
constexpr int32_t frame_w = 12, frame_h = 40, fill_w = 8, fill_h = 36;
constexpr uint32_t screen_w = 304, screen_h = 232;

/// A sibling routine standing in at its offset, logged among the spy calls.
template <uint32_t Offset>
void logged(uint8_t*, trelic_context* ctx) {
    // The offset goes into the slot field, so a stood-in routine and a spied module call share one
    // log and their relative order can be checked. The arguments are left empty, since the order
    // test looks only at which routine ran.
    spy_calls().push_back(SpyCall{four_cc("batl"), Offset, {}, 0.0f, 0.0f, 0.0, 0.0, {}});
    game::kit::return_unsigned(ctx, 0);
}

// The base set is copied and widened before the fixture exists, because the tags to spy on are a
// constructor argument of BattleWorld.
std::set<uint32_t> overlay_spies() {
    std::set<uint32_t> tags = BattleWorld::spied();
    tags.insert({four_cc("CHAN"), four_cc("TEXT"), four_cc("DGEO")});
    return tags;
}

// The fixture replaces the engine's answers with simple formulas of the index asked for: the
// view's rectangle from the channel, the position from the display object, the colour from the
// colour index. The tests repeat the same formulas to get their expected numbers, so a change here
// must be made there too.
class BattleOverlaysTest : public BattleWorld {
protected:
    BattleOverlaysTest() : BattleWorld(overlay_spies()) {}

    void SetUp() override {
        BattleWorld::SetUp();
        for (const auto& [tag, word] :
             {std::pair{four_cc("CHAN"), slot_words::view_channels}, std::pair{four_cc("TEXT"), slot_words::textures},
              std::pair{four_cc("DGEO"), slot_words::frame_vertices}}) {
            // The module under test reaches these engine modules through handles stored at fixed
            // words, so the handles are written before load() runs its code. A zero handle stops
            // the set-up with the tag in the message.
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << tag;
            ram.write_u32(word, handle);
        }
        // The arrows' screen matrices live in the drawing's stack frame: the log keeps each.
        test::spies::matrix_argument_slots().insert({four_cc("FMTX"), fmtx_slot::set_view});
        auto& b = spy_behaviours();
        b[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, screen_w);
        };
        b[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, screen_h);
        };
        // Channel c's view: left 10c + 3, right 10c + 150, top 20c + 7, bottom 20c + 101.
        b[{four_cc("CHAN"), chan_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto c = static_cast<int32_t>(a.word(0));
            // A failed ASSERT returns from the lambda only, so a request for another key leaves
            // the four output words unwritten as well as failing the test.
            ASSERT_EQ(a.word(1), game::engine::view_channels::key::rectangle);
            // Arguments 2 to 5 are pointers that receive left, right, top and bottom in this
            // order. Channel 1 gives 13, 160, 27 and 121; channel 2 gives 23, 170, 47 and 141.
            const int32_t rect[4] = {10 * c + 3, 10 * c + 150, 20 * c + 7, 20 * c + 101};
            for (int k = 0; k < 4; ++k) {
                kit::guest_word(rdram, a.word(2 + k)) = static_cast<uint32_t>(rect[k]);
            }
        };
        b[{four_cc("TEXT"), text_slot::get_info}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const bool frame = a.word(0) == frame_texture;
            kit::guest_word(rdram, a.word(2)) = static_cast<uint32_t>(frame ? frame_w : fill_w);
            kit::guest_word(rdram, a.word(3)) = static_cast<uint32_t>(frame ? frame_h : fill_h);
        };
        // Display object o stands at (o + 0.75, -2o - 0.5) in the world.
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto o = static_cast<float>(a.word(0));
            // Bytes 48 and 52 are elements 12 and 13 of the 4 x 4 float matrix, its x and y
            // translation; the other elements are not written. Object 20 stands at (20.75, -40.5),
            // and the fractions make rounding visible in the map tests.
            kit::guest_put_f32(rdram, a.word(2) + 48, o + 0.75f);
            kit::guest_put_f32(rdram, a.word(2) + 52, -2.0f * o - 0.5f);
        };
        // Colour index c is (c, 2c, 3c).
        b[{four_cc("cara"), cara_slot::get_colour}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Arguments 1 to 3 point at single bytes for red, green and blue. Index 5 gives 5, 10
            // and 15, so swapped channels would show.
            for (uint32_t k = 0; k < 3; ++k) {
                kit::guest_put_u8(rdram, a.word(1 + k), static_cast<uint8_t>((k + 1) * a.word(0)));
            }
        };
        load();
        // A fatal assertion inside a called function returns only from that function, so the
        // set-up has to ask for the failure and stop before it writes into a module that did not
        // load.
        if (HasFatalFailure()) {
            return;
        }
        // The car module is looked up, not acquired: the game has it loaded.
        ram.write_u32(cell(batl_state::car_module), acquire(four_cc("cara")));
        // Builds the chain the drawing code follows: player record, player object, then camera,
        // whose first halfword is the channel of the view. The channel is i + 1, so code that took
        // the player's index for the channel would land on the wrong rectangle.
        for (uint32_t i = 0; i < max_players; ++i) {
            const uint32_t object = objects + 0x100 * i;
            ram.write_u32(player(i, battle_player::object), object);
            ram.write_u32(object + object_field::camera, cameras + 0x100 * i);
            ram.write_u16(cameras + 0x100 * i, static_cast<uint16_t>(i + 1)); // the view's channel
            ram.write_u32(object + object_field::appearance, looks + 0x1000 * i);
            ram.write_u32(object + object_field::display_object, car_objects + i);
        }
        // Every letter starts as held, so a test sees dots only for the letters it puts on the
        // field itself.
        for (uint32_t k = 0; k < letter_set::record_count; ++k) {
            ram.write_u32(letter_at(k, letter_field::display_object), letter_objects + k);
            ram.write_u32(letter_at(k, letter_field::state), static_cast<uint32_t>(letter_state::held));
        }
        // Set-up and loading make spied calls of their own; they are dropped so that a test counts
        // only what its routine does.
        spy_calls().clear();
    }

    uint32_t letter_at(uint32_t k, uint32_t offset) const {
        return battle(battle_state::letters + letter_set::records + k * letter_field::bytes + offset);
    }
    void players(int32_t n) { ram.write_u32(battle(battle_state::player_count), static_cast<uint32_t>(n)); }
    // The log is emptied before each run, so after a loop of draws it holds only the last one.
    void draw(uint32_t offset) {
        spy_calls().clear();
        run(offset);
    }
    /// The DGEO polygons drawn, each as its vertices' words (x, y, z, s, t, r, g, b, a).
    std::vector<std::vector<std::vector<int32_t>>> polygons() const {
        std::vector<std::vector<std::vector<int32_t>>> out;
        for (const SpyCall& c : calls_to(four_cc("DGEO"))) {
            // A fan call opens a new polygon and the vertices that follow go to the latest one.
            // Vertices that come before the first fan are ignored.
            if (c.slot == dgeo_slot::mark_fan) {
                out.emplace_back();
            } else if (c.slot == dgeo_slot::add_vertex && !out.empty()) {
                std::vector<int32_t> v;
                for (size_t w = 0; w < 9; ++w) {
                    // Read as signed, because the arrows use negative coordinates: -4 has to
                    // compare as -4 and not as 0xFFFFFFFC.
                    v.push_back(static_cast<int32_t>(c.word(w)));
                }
                out.back().push_back(v);
            }
        }
        return out;
    }
};

// The overlays with every drawing routine of the module standing in at its offset.
class OverlayOrderTest : public BattleOverlaysTest {
protected:
    // The list is filled in the constructor because gtest runs that before SetUp, where the module
    // is loaded. With the drawing routines stood in, only the choice and order made by
    // batl_drawOverlays is under test.
    OverlayOrderTest() {
        module_stand_ins_ = {{module.tag(), batl_drawMap_offset, logged<batl_drawMap_offset>},
                             {module.tag(), batl_drawMapMarkers_offset, logged<batl_drawMapMarkers_offset>},
                             {module.tag(), batl_drawEnergyGauges_offset, logged<batl_drawEnergyGauges_offset>},
                             {module.tag(), batl_drawWeaponIcons_offset, logged<batl_drawWeaponIcons_offset>},
                             {module.tag(), batl_drawLetterColumns_offset, logged<batl_drawLetterColumns_offset>},
                             {module.tag(), batl_drawHitFlashes_offset, logged<batl_drawHitFlashes_offset>},
                             {module.tag(), batl_drawResults_offset, logged<batl_drawResults_offset>}};
    }
};

TEST_F(OverlayOrderTest, EachPhaseDrawsItsOverlaysInOrderInsideTheScreenProjection) {
    const std::vector<uint32_t> running = {batl_drawMap_offset,           batl_drawMapMarkers_offset,
                                           batl_drawEnergyGauges_offset,  batl_drawWeaponIcons_offset,
                                           batl_drawLetterColumns_offset, batl_drawHitFlashes_offset};
    // Drops the first two entries, the map and its markers, which are left out together; the other
    // four keep their order.
    const std::vector<uint32_t> without_map(running.begin() + 2, running.end());
    // A value that stands for the paus module's draw call, so that call can be listed next to the
    // routine offsets.
    constexpr uint32_t pause_menu = 0xFFFF0003u;
    struct Case {
        int32_t phase;
        uint16_t replay;
        uint32_t map_off;
        std::vector<uint32_t> drawn;
    };
    // The replay flag and the map option each remove the map on their own while the battle runs.
    // With both set, the standings still draw the results. Phases 4 and -1 draw no overlay, yet
    // the projection and render state checks below apply to them too.
    for (const Case& c :
         {Case{batl::phase::running, 0, 0, running}, Case{batl::phase::running, 0, 1, without_map},
          Case{batl::phase::running, 1, 0, without_map}, Case{batl::phase::result, 0, 0, {batl_drawResults_offset}},
          Case{batl::phase::standings, 1, 1, {batl_drawResults_offset}},
          Case{batl::phase::post_battle_menu, 0, 0, {pause_menu}}, Case{4, 0, 0, {}}, Case{-1, 0, 0, {}}}) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " replay " << c.replay << " mapOff " << c.map_off);
        ram.write_u32(battle(battle_state::phase), static_cast<uint32_t>(c.phase));
        ram.write_u16(batl_globals::replay, c.replay);
        ram.write_u32(batl_globals::options + batl_options::map_off, c.map_off);
        draw(batl_drawOverlays_offset);

        std::vector<uint32_t> drawn;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == four_cc("batl")) {
                drawn.push_back(call.slot);
            } else if (call.tag == four_cc("paus") && call.slot == paus_slot::draw) {
                drawn.push_back(pause_menu);
            }
        }
        EXPECT_EQ(drawn, c.drawn);

        // Before the overlays: the viewport and projection of the whole screen, the render mode pushed and set.
        const std::vector<SpyCall>& log = spy_calls();
        // The fixed places 2 to 7 in the log pin the order of the preparation: viewport,
        // projection matrix built, projection set, render state pushed, flags set, flags cleared.
        // The size check keeps the indexing within the log.
        ASSERT_GE(log.size(), 8u);
        EXPECT_EQ(log[2].slot, gmgr_slot::push_viewport);
        EXPECT_EQ((std::vector<uint32_t>{log[2].word(0), log[2].word(1), log[2].word(2), log[2].word(3)}),
                  (std::vector<uint32_t>{0, screen_w, 0, screen_h}));
        ASSERT_EQ(log[3].slot, fmtx_slot::ortho_2d);
        // The viewport takes the full size, 304 by 232, while the projection runs to the last
        // pixel, 303 and 231. An edge that is off by one here would shift or scale everything
        // drawn in pixels.
        EXPECT_EQ((std::vector<float>{log[3].single_word(1), log[3].single_word(2), log[3].single_word(3),
                                      log[3].single_word(4)}),
                  (std::vector<float>{0.0f, screen_w - 1.0f, 0.0f, screen_h - 1.0f}));
        EXPECT_EQ(log[4].slot, fmtx_slot::set_projection);
        // The matrix handed over as the projection must be the one that ortho_2d has just filled.
        EXPECT_EQ(log[4].word(0), log[3].word(0));
        EXPECT_EQ(log[5].slot, stat_slot::push);
        EXPECT_EQ(log[6].slot, stat_slot::set_flags);
        EXPECT_EQ(log[6].word(0), 0x04800000u);
        EXPECT_EQ(log[7].slot, stat_slot::clear_flags);
        EXPECT_EQ(log[7].word(0), 0xBA7C0000u);
        // The pushed render state is popped as the very last call, also in the phases that draw
        // nothing, so push and pop stay balanced from frame to frame.
        EXPECT_EQ(log.back().tag, four_cc("STAT"));
        EXPECT_EQ(log.back().slot, stat_slot::pop);
    }
}

TEST_F(BattleOverlaysTest, TheMapIsTheArenaImageAroundTheCentreLargerWithThreePlayers) {
    ram.write_u32(battle(battle_state::map_centre_x), 230);
    ram.write_u32(battle(battle_state::map_centre_y), 69);
    ram.write_u32(batl_globals::current_track, 23);
    // The half size is 46 pixels with three players and 32 otherwise. Around (230, 69) three
    // players get x 184 to 275 and y 23 to 114, a square of 92 pixels; two or four get x 198 to
    // 261 and y 37 to 100. The far edge is inclusive, hence the - 1.
    for (const auto& [n, half] : {std::pair{2, 32}, std::pair{3, 46}, std::pair{4, 32}}) {
        SCOPED_TRACE(n);
        players(n);
        draw(batl_drawMap_offset);
        const std::vector<SpyCall> texture = calls_to(four_cc("STAT"), stat_slot::set_texture_index);
        ASSERT_EQ(texture.size(), 1u);
        // The image comes from a table of words indexed by the current track, so track 23 reads
        // the word 92 bytes in.
        EXPECT_EQ(texture[0].word(0), data_word(batl_state::map_images + 4 * 23));
        const std::vector<SpyCall> white = calls_to(four_cc("GMGR"), gmgr_slot::set_prim_fill_color_f);
        ASSERT_EQ(white.size(), 1u);
        // The first two floats travel in f12 and f14, the next two as bit patterns in argument
        // words 2 and 3, so the four components are collected from both places.
        EXPECT_EQ((std::vector<float>{white[0].f12, white[0].f14, white[0].single_word(2), white[0].single_word(3)}),
                  (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
        const std::vector<SpyCall> rect = calls_to(four_cc("STAT"), stat_slot::draw_rect);
        ASSERT_EQ(rect.size(), 1u);
        EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(rect[0].word(0)), static_cast<int32_t>(rect[0].word(1)),
                                        static_cast<int32_t>(rect[0].word(2)), static_cast<int32_t>(rect[0].word(3))}),
                  (std::vector<int32_t>{230 - half, 230 + half - 1, 69 - half, 69 + half - 1}));
        EXPECT_EQ((std::vector<float>{rect[0].single_word(4), rect[0].single_word(5), rect[0].single_word(6),
                                      rect[0].single_word(7)}),
                  (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    }
}

TEST_F(BattleOverlaysTest, EveryCarGetsAnArrowAlongItsHeadingAndOnlyLettersOnTheFieldADot) {
    players(3);
    // A map pixel is the world position times this scale plus the map's centre. Car 0 at (20.75,
    // -40.5) lands on (240.375, 48.75).
    put_floats(battle(battle_state::map_scale), {0.5f});
    ram.write_u32(battle(battle_state::map_centre_x), 230);
    ram.write_u32(battle(battle_state::map_centre_y), 69);
    for (uint32_t i = 0; i < 3; ++i) {
        // Each car gets its own colour index and its own heading, so an arrow drawn with another
        // car's data fails the comparison.
        ram.write_u16(batl_globals::car_colours + batl_globals::car_colour_stride * i, static_cast<uint16_t>(5 + i));
        put_floats(looks + 0x1000 * i + car_record::float_3d0, {0.25f + static_cast<float>(i)});
    }
    // Letters 4 and 29 lie on the field, letter 9 waits and the rest are held from the set-up, so
    // exactly two dots are due, in the order of the records.
    ram.write_u32(letter_at(4, letter_field::state), static_cast<uint32_t>(letter_state::on_field));
    ram.write_u32(letter_at(4, letter_field::kind), 3);
    ram.write_u32(letter_at(9, letter_field::state), static_cast<uint32_t>(letter_state::waiting));
    ram.write_u32(letter_at(29, letter_field::state), static_cast<uint32_t>(letter_state::on_field));
    ram.write_u32(letter_at(29, letter_field::kind), 5);
    draw(batl_drawMapMarkers_offset);

    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), 0xFFFu);
    std::vector<uint32_t> colour_indices;
    for (const SpyCall& c : calls_to(four_cc("cara"), cara_slot::get_colour)) {
        colour_indices.push_back(c.word(0));
    }
    EXPECT_EQ(colour_indices, (std::vector<uint32_t>{5, 6, 7}));

    // Each arrow: a screen matrix at the car's map pixel, turned about z by its heading.
    const std::vector<SpyCall> turns = calls_to(four_cc("FMTX"), fmtx_slot::rotate);
    const std::vector<SpyCall> views = calls_to(four_cc("FMTX"), fmtx_slot::set_view);
    ASSERT_EQ(turns.size(), 3u);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx_slot::pop).size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The headings 0.25, 1.25 and 2.25 are exact in binary, so they can be compared without a
        // tolerance.
        EXPECT_EQ(turns[i].single_word(1), 0.25f + static_cast<float>(i));
        EXPECT_EQ(turns[i].word(2), static_cast<uint32_t>('z'));
        // The matrix that was turned must be the one loaded as the view. Its contents are compared
        // from the log's copy, because the memory it lived in may hold something else once the
        // routine has returned.
        EXPECT_EQ(views[i].word(0), turns[i].word(0));
        const float o = static_cast<float>(car_objects + i);
        EXPECT_EQ((std::vector<float>{views[i].matrix[12], views[i].matrix[13], views[i].matrix[14]}),
                  (std::vector<float>{(o + 0.75f) * 0.5f + 230.0f, (-2.0f * o - 0.5f) * 0.5f + 69.0f, 0.0f}));
    }
    const auto polys = polygons();
    ASSERT_EQ(polys.size(), 6u);
    for (uint32_t i = 0; i < 3; ++i) {
        const int32_t c = static_cast<int32_t>(5 + i);
        // Each car takes two triangles: a black one first, then a smaller one in the car's colour
        // on top, which leaves a dark rim. Both point along +y before the matrix turns them, and
        // both use alpha 200. Car 1 has colour index 6 and so the colour (6, 12, 18).
        EXPECT_EQ(polys[2 * i],
                  (std::vector<std::vector<int32_t>>{
                      {0, 5, 0, 0, 0, 0, 0, 0, 200}, {-4, -5, 0, 0, 0, 0, 0, 0, 200}, {4, -5, 0, 0, 0, 0, 0, 0, 200}}));
        EXPECT_EQ(polys[2 * i + 1], (std::vector<std::vector<int32_t>>{{0, 3, 0, 0, 0, c, 2 * c, 3 * c, 200},
                                                                       {-2, -3, 0, 0, 0, c, 2 * c, 3 * c, 200},
                                                                       {2, -3, 0, 0, 0, c, 2 * c, 3 * c, 200}}));
    }

    // Dots of the letters on the field only, in their kind's colour, 4 x 4 around the truncated pixel.
    const std::vector<SpyCall> fills = calls_to(four_cc("GEOM"), geom_slot::set_color);
    const std::vector<SpyCall> rects = calls_to(four_cc("GEOM"), geom_slot::fill_rect);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(rects.size(), 2u);
    for (const auto& [n, k, kind] : {std::tuple{0u, 4u, 3u}, std::tuple{1u, 29u, 5u}}) {
        SCOPED_TRACE(k);
        // The colour table holds three floats per kind, 12 bytes, so kind 3 starts 36 bytes in.
        // Alpha is not in the table and is expected as 1.
        const uint32_t colour = letter_colours + 12 * kind;
        EXPECT_EQ((std::vector<float>{fills[n].f12, fills[n].f14, fills[n].single_word(2), fills[n].single_word(3)}),
                  (std::vector<float>{data_float(colour), data_float(colour + 4), data_float(colour + 8), 1.0f}));
        const float o = static_cast<float>(letter_objects + k);
        // The pixel is truncated toward zero, not rounded down. Letter 4, object 44, gives
        // (252.375, 24.75) and the dot 250..253 by 22..25. Letter 29, object 69, gives y = -0.25,
        // which becomes 0 and not -1, so its dot spans y -2 to 1.
        const auto mx = static_cast<int32_t>((o + 0.75f) * 0.5f + 230.0f);
        const auto my = static_cast<int32_t>((-2.0f * o - 0.5f) * 0.5f + 69.0f);
        EXPECT_EQ(
            (std::vector<int32_t>{static_cast<int32_t>(rects[n].word(0)), static_cast<int32_t>(rects[n].word(1)),
                                  static_cast<int32_t>(rects[n].word(2)), static_cast<int32_t>(rects[n].word(3))}),
            (std::vector<int32_t>{mx - 2, my - 2, mx + 1, my + 1}));
    }
}

TEST_F(BattleOverlaysTest, GaugesSitAtTheLeftOfEachViewButPlayersOneAndThreeRightWithThreeOrMore) {
    struct Case {
        int32_t players;
        std::vector<bool> right;
    };
    // One flag per player in the battle, true for a gauge at the right edge. With one or two
    // players both gauges stay at the left; from three on, indices 1 and 3 move to the right.
    for (const Case& c : {Case{1, {false}}, Case{2, {false, false}}, Case{3, {false, true, false}},
                          Case{4, {false, true, false, true}}}) {
        SCOPED_TRACE(c.players);
        players(c.players);
        for (uint32_t i = 0; i < 4; ++i) {
            // All four records get energy, whatever the player count, so a gauge drawn for someone
            // outside the battle would show up as an extra polygon.
            put_floats(player(i, battle_player::energy), {0.5f});
        }
        draw(batl_drawEnergyGauges_offset);
        const auto polys = polygons();
        ASSERT_EQ(polys.size(), 2 * c.right.size());
        for (uint32_t i = 0; i < c.right.size(); ++i) {
            SCOPED_TRACE(i);
            const int32_t channel = static_cast<int32_t>(i + 1);
            // The gauges are inset by 2 pixels at the sides and 4 at the top. Player 0 on channel
            // 1 has left 15 and top 31. Player 1 on channel 2 has right 168, so a right-hand frame
            // starts at 156 and its fill at 160.
            const int32_t left = 10 * channel + 3 + 2, right = 10 * channel + 150 - 2, top = 20 * channel + 7 + 4;
            const int32_t x = c.right[i] ? right - frame_w : left;
            // Texture coordinates count 32 per texel, so the whole 12 x 40 frame runs to 384 and
            // 1280.
            EXPECT_EQ(polys[2 * i], (std::vector<std::vector<int32_t>>{
                                        {x, top, 0, 0, 0, 255, 255, 255, 240},
                                        {x + frame_w, top, 0, 32 * frame_w, 0, 255, 255, 255, 240},
                                        {x + frame_w, top + frame_h, 0, 32 * frame_w, 32 * frame_h, 255, 255, 255, 240},
                                        {x, top + frame_h, 0, 0, 32 * frame_h, 255, 255, 255, 240}}));
            const int32_t fx = c.right[i] ? right - fill_w : left;
            // Half energy shows half of the 36 rows. The fill starts at the top edge, and its
            // texture is cut at the same 18 rows, so the image is cropped and not squeezed.
            const int32_t fh = fill_h / 2;
            EXPECT_EQ(polys[2 * i + 1], (std::vector<std::vector<int32_t>>{
                                            {fx, top, 0, 0, 0, 255, 255, 255, 240},
                                            {fx + fill_w, top, 0, 32 * fill_w, 0, 255, 255, 255, 240},
                                            {fx + fill_w, top + fh, 0, 32 * fill_w, 32 * fh, 255, 255, 255, 240},
                                            {fx, top + fh, 0, 0, 32 * fh, 255, 255, 255, 240}}));
        }
        std::vector<uint32_t> textures;
        for (const SpyCall& t : calls_to(four_cc("STAT"), stat_slot::set_texture_index)) {
            textures.push_back(t.word(0));
        }
        EXPECT_EQ(textures.size(), 2 * c.right.size());
        EXPECT_EQ(textures.at(0), frame_texture);
        EXPECT_EQ(textures.at(1), fill_texture);
    }
}

TEST_F(BattleOverlaysTest, AGaugeBelowAQuarterBlinksHalfASecondOnAndOff) {
    players(1);
    struct Case {
        float energy;
        float phase;
        bool fill_drawn;
        float phase_after;
        int32_t fill_height;
    };
    // The phase moves 2 units a second at 30 frames a second, so the way from 1 or -1 to 0 takes
    // 15 frames, half a second.
    const float step = 2.0f * (1.0f / 30.0f);
    // A positive phase means on and counts down, otherwise off and counts up; arriving at or
    // passing 0 jumps to the far end of the other half. From -0.05 one step of about 0.067 passes
    // 0, so the phase becomes 1, but this frame is still drawn as off. At a quarter or more the
    // fill is shown whatever the phase. Heights are truncated: 0.2 of 36 rows is 7.2, drawn as 7.
    for (const Case& c : {Case{0.25f, -1.0f, true, -1.0f, 9},        // a quarter exactly: steady
                          Case{0.75f, 0.5f, true, 0.5f - step, 27},  // the phase runs down while drawn
                          Case{0.2f, -1.0f, false, -1.0f + step, 0}, // below a quarter: off, the phase runs up
                          Case{0.2f, -0.05f, false, 1.0f, 0},        // reaching 0 turns it on for a whole phase
                          Case{0.2f, -step, false, 1.0f, 0},         // reaching 0 exactly turns it on too
                          Case{0.2f, 1.0f, true, 1.0f - step, 7},    // on while the phase is above 0
                          Case{0.2f, step, true, -1.0f, 7},          // down to 0 exactly turns it off
                          Case{0.2f, 0.05f, true, -1.0f, 7},         // reaching 0 turns it off
                          Case{0.0f, 0.5f, true, 0.5f - step, 0}}) { // no energy: the fill is 0 high
        SCOPED_TRACE(testing::Message() << "energy " << c.energy << " phase " << c.phase);
        put_floats(player(0, battle_player::energy), {c.energy});
        put_floats(player(0, battle_player::gauge_blink), {c.phase});
        draw(batl_drawEnergyGauges_offset);
        const auto polys = polygons();
        ASSERT_EQ(polys.size(), c.fill_drawn ? 2u : 1u); // the frame is always drawn
        // Vertex 0 is the top left corner and vertex 2 the bottom right one, so their y difference
        // is the height drawn.
        EXPECT_EQ(polys[0][2][1] - polys[0][0][1], frame_h);
        if (c.fill_drawn) {
            EXPECT_EQ(polys[1][2][1] - polys[1][0][1], c.fill_height);
            EXPECT_EQ(polys[1][2][4], 32 * c.fill_height);
        }
        EXPECT_FLOAT_EQ(float_at(player(0, battle_player::gauge_blink)), c.phase_after);
    }
    // The log holds only the last case, in which one gauge set one view and popped it again.
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx_slot::set_view).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx_slot::pop).size(), 1u);
}

TEST_F(BattleOverlaysTest, AHitFlashCoversTheViewInRedForItsFrames) {
    players(3);
    // A counter of 3 draws and drops to 2, a counter of 1 still draws while it drops to 0, and 0
    // neither draws nor goes negative. Player 3 lies outside a battle of three, so its 5 stays.
    for (const auto& [i, frames] : {std::pair{0u, 3}, std::pair{1u, 0}, std::pair{2u, 1}, std::pair{3u, 5}}) {
        ram.write_u32(player(i, battle_player::hit_flash), static_cast<uint32_t>(frames));
    }
    draw(batl_drawHitFlashes_offset);
    EXPECT_EQ(ram.read_u32(player(0, battle_player::hit_flash)), 2u);
    EXPECT_EQ(ram.read_u32(player(1, battle_player::hit_flash)), 0u);
    EXPECT_EQ(ram.read_u32(player(2, battle_player::hit_flash)), 0u);
    EXPECT_EQ(ram.read_u32(player(3, battle_player::hit_flash)), 5u); // not in the battle
    const auto polys = polygons();
    ASSERT_EQ(polys.size(), 2u);
    // The two polygons belong to players 0 and 2, on channels 1 and 3. The quad covers the view's
    // full rectangle without the gauges' inset: x 13 to 160 and y 27 to 121 for channel 1.
    for (const auto& [n, channel] : {std::pair{0u, 1}, std::pair{1u, 3}}) {
        const int32_t l = 10 * channel + 3, r = 10 * channel + 150, t = 20 * channel + 7, b = 20 * channel + 101;
        EXPECT_EQ(polys[n], (std::vector<std::vector<int32_t>>{{l, b, 0, 0, 0, 200, 0, 0, 140},
                                                               {l, t, 0, 0, 0, 200, 0, 0, 140},
                                                               {r, t, 0, 0, 0, 200, 0, 0, 140},
                                                               {r, b, 0, 0, 0, 200, 0, 0, 140}}))
            << n;
    }
    // Each flash sets and pops its own view and sets its texture; the player whose counter is 0
    // adds none of these calls.
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx_slot::set_view).size(), 2u);
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx_slot::pop).size(), 2u);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index).size(), 2u);
}

TEST_F(BattleOverlaysTest, TheTimingLinesPrintEachLabelWithItsProfilingSlot) {
    // The five profiling slots get the distinct values 31 to 35, so a label paired with another
    // line's slot would fail.
    for (uint32_t k = 0; k < 5; ++k) {
        ram.write_u32(cell(batl_state::profile_slots + 4 * k), 31 + k);
    }
    draw(batl_drawDevTimings_offset);
    std::vector<std::vector<uint32_t>> lines;
    for (const SpyCall& c : calls_to(four_cc("misc"), misc_slot::draw_profile_line)) {
        lines.push_back({c.word(0), c.word(1), c.word(2)});
    }
    // The rows are in call order: the label's address, the value read from the slot cell, and the
    // third argument, which does not follow the order of the labels.
    EXPECT_EQ(lines, (std::vector<std::vector<uint32_t>>{{cell(0x9AB0), 31, 180},
                                                         {cell(0x9AB4), 32, 170},
                                                         {cell(0x9AC0), 33, 150},
                                                         {cell(0x9AC8), 34, 160},
                                                         {cell(0x9AD0), 35, 150}}));
}

} // namespace
} // namespace battle_overlays_test
