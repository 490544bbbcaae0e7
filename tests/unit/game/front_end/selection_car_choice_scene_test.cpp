// The car-choice scene behind the car selection page: the default cars of players who chose
// none, the page's state and select action, the caption texture by text variant with the
// scene's terrain and environment, the camera and the players' cars placed from the image's
// tables (two players' worth), and the colour variant step of the current player.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/terrain/terrain.h"
#include "selection_world.h"

namespace selection_car_choice_scene_test {
namespace {

using namespace selection_test;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace camera_record = game::car::camera::record;
namespace cara_tag = game::car::car::tag;

// Written into the current camera's channel field in SetUp, so the terrain and environment calls
// can be checked for taking their channel from the camera.
constexpr uint32_t camera_view = 2;
// Player p's preview car is the handle first_car + p, which lets a test tell from a spied call
// whose car was meant.
constexpr uint32_t first_car = 0x6B0;
// Indexed by text variant: 0 takes 1452, 1 takes 1449 and 2 takes 1448. The order matters, since
// the caption test compares the index with the variant.
constexpr uint32_t caption_ids[] = {1452, 1449, 1448};

// A double reaches a guest call as two words, the upper one first. For 10.0, whose bits are
// 0x4024000000000000, this gives 0x40240000 and low() gives 0.
uint32_t high(double value) {
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(value) >> 32);
}
uint32_t low(double value) {
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(value));
}

using MatrixCall = std::pair<uint32_t, std::vector<uint32_t>>;
// Cuts a spied call down to the words its slot takes, so whatever else was recorded behind them
// cannot upset a comparison. Identity takes one word, the matrix, and shares the fallback with
// every slot not named here.
MatrixCall shape(const engine_test::SpyCall& c) {
    const size_t taken = c.slot == fmtx_slot::translate ? 4
                         : c.slot == fmtx_slot::rotate  ? 3
                         : c.slot == fmtx_slot::copy    ? 2
                                                        : 1;
    return {c.slot, std::vector<uint32_t>(c.words.begin(), c.words.begin() + taken)};
}

// Runs the scene's entry and variant step against spied modules. Each test writes the globals a
// player's choice would leave, calls enter() or step(), then reads back the module's cells and the
// logged calls. Expected placements are read from the loaded image instead of being repeated here.
class SelectionCarChoice : public SelectionWorld {
protected:
    /// Directory entries, without files, so that the scene's references are counted.
    std::vector<module_test::AssetFiles> asset_types() const override {
        // The counts must exceed the highest id the tests look up: terrain 3, environment 18 and
        // caption 1452.
        return {{four_cc("QZTR"), std::vector<module_test::ModuleSlot>(20)},
                {four_cc("QZEN"), std::vector<module_test::ModuleSlot>(20)},
                {four_cc("QZTX"), std::vector<module_test::ModuleSlot>(1460)}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        // Two reads, because camera_slot holds the address of the word that holds the camera, not
        // the camera itself.
        camera_ = ram.read_u32(ram.read_u32(cell(slct_state::camera_slot)));
        ASSERT_NE(camera_, 0u);
        ram.write_u16(camera_ + camera_record::channel, camera_view);
        // A known handle for each preview car, and no player with a chosen car. A test that needs
        // its own cars kept must set car_chosen itself, or entering the scene replaces them with
        // defaults.
        for (uint32_t p = 0; p < slct::player_slots; ++p) {
            ram.write_u32(cell(slct_state::preview_cars + 4 * p), first_car + p);
            ram.write_u8(slct_globals::car_chosen + p, 0);
        }
        // The baseline for tests that do not care: play mode 1 and the first caption. Tests about
        // either value overwrite it before entering.
        ram.write_u32(slct_globals::play_mode, 1);
        ram.write_u32(slct_globals::text_variant, 0);
        show(slct_state::page_1fe60);
        // Cleared last, so that the matrix calls a test indexes from 0 are those of the routine it
        // runs and not of the load.
        spy_calls().clear();
    }
    void enter() { run(slct::slct_enterCarChoiceScene_offset); }
    void step() { run(slct::slct_stepCarVariant_offset); }
    void set_players(uint32_t n) { ram.write_u32(slct_globals::players, n); }
    uint32_t references(const char (&type)[5], uint32_t id) { return call(qzAssetGetRefCount, {four_cc(type), id}); }
    float image_float(uint32_t offset) { return float_at(cell(offset)); }
    // The layout is a run of float tables, one float per player in each. Player 1 in table 3 is
    // therefore read at 3 * player_table_bytes + 4 from the start.
    float layout(uint32_t table, uint32_t player) {
        return image_float(slct_state::car_choice_layout + table * slct::layout::player_table_bytes + 4 * player);
    }
    // Cars count from 1 and the table from 0, two bytes an entry: car 1 is at offset 0, car 7 at
    // 12. Car 0 has no entry and must not be passed.
    int16_t default_variant(int32_t car) {
        return static_cast<int16_t>(
            ram.read_u16(cell(slct_state::default_variants) + 2 * static_cast<uint32_t>(car - 1)));
    }
    uint32_t entry_field(uint32_t player, uint32_t field) {
        return slct_globals::player_entries + player * slct_globals::player_entry_bytes + field;
    }
    void set_car(uint32_t player, int16_t car, int16_t variant) {
        ram.write_u16(entry_field(player, slct_globals::car_choice), static_cast<uint16_t>(car));
        ram.write_u16(entry_field(player, slct_globals::car_variant), static_cast<uint16_t>(variant));
    }
    std::pair<int16_t, int16_t> car_of(uint32_t player) {
        return {static_cast<int16_t>(ram.read_u16(entry_field(player, slct_globals::car_choice))),
                static_cast<int16_t>(ram.read_u16(entry_field(player, slct_globals::car_variant)))};
    }
    // The signed first halfword of the player's car-choice entry, which the camera test presets to
    // -1 and expects to become 1 for one entry.
    int16_t mark(uint32_t player) {
        return static_cast<int16_t>(ram.read_u16(cell(slct_state::car_choice_entries) + player * slct::entry::bytes));
    }

    uint32_t camera_ = 0;
};

// The cases give player p car p + 1 in modes 0 and 1. In mode 2 the first car depends on the
// group: 4 for group 1, 7 for group 2. Slots at or past the player count keep what they had.
TEST_F(SelectionCarChoice, PlayersWithoutAChosenCarGetTheDefaultOfTheirGroupEveryTime) {
    struct Case {
        uint32_t players;
        int32_t play_mode;
        int32_t group;
        std::array<uint8_t, 4> chosen;
        std::array<int16_t, 4> cars; // expected; 0 = kept as it was
    };
    // In the first row player 0 has chosen and players 2 and 3 are not playing, so only player 1
    // changes, to car 2. In the third, player 1's choice leaves a gap in 4, 5, 6, 7 and does not
    // shift the cars after it.
    const Case cases[] = {
        {2, 1, 2, {1, 0, 0, 0}, {0, 2, 0, 0}}, {2, 2, 2, {0, 0, 0, 0}, {7, 8, 0, 0}},
        {4, 2, 1, {0, 1, 0, 0}, {4, 0, 6, 7}}, {4, 0, 1, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {1, 1, 0, {0, 0, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        set_players(c.players);
        ram.write_u32(slct_globals::play_mode, static_cast<uint32_t>(c.play_mode));
        ram.write_u32(slct_globals::race_variant, static_cast<uint32_t>(c.group));
        for (uint32_t p = 0; p < 4; ++p) {
            ram.write_u8(slct_globals::car_chosen + p, c.chosen[p]);
        }
        // Entering twice: what the player changed in between is reset unless the car is chosen.
        for (int round = 0; round < 2; ++round) {
            // Seeds cars 11, 10, 9, 8, none of which is that player's expected default, so a
            // missing reset shows. The variant also depends on the round: player 0 starts with 17,
            // then 16.
            for (uint32_t p = 0; p < 4; ++p) {
                set_car(p, static_cast<int16_t>(11 - p), static_cast<int16_t>(17 + p - round));
            }
            enter();
            for (uint32_t p = 0; p < 4; ++p) {
                const int16_t car = c.cars[p];
                const std::pair<int16_t, int16_t> expected =
                    car == 0 ? std::pair<int16_t, int16_t>{static_cast<int16_t>(11 - p),
                                                           static_cast<int16_t>(17 + p - round)}
                             : std::pair<int16_t, int16_t>{car, default_variant(car)};
                EXPECT_EQ(car_of(p), expected) << "players " << c.players << " mode " << c.play_mode << " player " << p;
            }
        }
    }
}

TEST_F(SelectionCarChoice, EnterSetsThePagesStateAndTheSelectActionByWhereItCameFrom) {
    struct Case {
        uint32_t parent; // image offset, or 0
        uint16_t select_action;
    };
    for (const Case c : {Case{slct_state::multiplayer_page, 2}, Case{slct_state::main_page, 1}, Case{0, 1}}) {
        // No parent has to be a null word. Passing 0 through cell() would give the address of the
        // module's start instead.
        ram.write_u32(cell(slct_state::page_1fe60) + slct::page::parent, c.parent == 0 ? 0 : cell(c.parent));
        // Set beforehand, so the zeros checked after entering prove that the scene clears the
        // confirmations.
        for (uint32_t b = 0; b < slct::player_slots; ++b) {
            ram.write_u8(cell(slct_state::player_confirmed + b), 1);
        }
        // Latches are released for each case, otherwise the ones set by the previous entry would
        // satisfy the checks below.
        free_latches();
        set_players(3);
        spy_calls().clear();
        enter();
        EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), c.select_action) << "parent " << c.parent;
        EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 5u);
        EXPECT_EQ(float_at(cell(slct_state::camera_yaw)), 10.0f);
        EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 3u);
        for (uint32_t p = 0; p < slct::player_slots; ++p) {
            EXPECT_EQ(latch(p, slct::latch::select), 1u);
            EXPECT_EQ(latch(p, slct::latch::right), 1u);
            EXPECT_EQ(ram.read_u8(cell(slct_state::player_confirmed + p)), 0u);
        }
        // The sound options set one cue player; the scene's count follows.
        const auto counts = calls_words(four_cc("sndm"), sndm_slot::set_cue_player_count, 0);
        // Fatal, because back() on an empty vector is undefined. Only the last count is compared,
        // as earlier calls may carry another value.
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.back(), 3u);
    }
}

TEST_F(SelectionCarChoice, TheCaptionTextureFollowsTheTextVariantBesideTheScenesWorld) {
    // 3 and -1 lie outside the three captions and must take no reference at all.
    for (const int32_t variant : {0, 1, 2, 3, -1}) {
        ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(variant));
        // Counts are compared as differences, since references from earlier passes of this loop
        // may still be held. With variant 1, only id 1449 gains one.
        std::array<uint32_t, 3> before{};
        for (size_t k = 0; k < 3; ++k) {
            before[k] = references("QZTX", caption_ids[k]);
        }
        const uint32_t terrain = references("QZTR", 3), environment = references("QZEN", 18);
        spy_calls().clear();
        enter();
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t gained = static_cast<int32_t>(k) == variant ? 1 : 0;
            EXPECT_EQ(references("QZTX", caption_ids[k]), before[k] + gained)
                << "variant " << variant << " id " << caption_ids[k];
        }
        EXPECT_EQ(references("QZTR", 3), terrain + 1);
        EXPECT_EQ(references("QZEN", 18), environment + 1);
        EXPECT_EQ(ram.read_u32(camera_ + camera_record::env_id), 18u);
        const auto shown_terrain = calls_to(four_cc("TERR"), terr_slot::set_channel_terrain);
        const auto shown_environment = calls_to(four_cc("UENV"), uenv_slot::set_channel_env);
        ASSERT_EQ(shown_terrain.size(), 1u);
        ASSERT_EQ(shown_environment.size(), 1u);
        EXPECT_EQ(shown_terrain[0].word(0), camera_view);
        EXPECT_EQ(shown_terrain[0].word(1), 3u);
        EXPECT_EQ(shown_environment[0].word(0), camera_view);
        EXPECT_EQ(shown_environment[0].word(1), 18u);
    }
}

TEST_F(SelectionCarChoice, TheCameraStandsBeforeTheFirstCarOrBetweenTwoAndTurnsFromThere) {
    const float pivot_x = 0.75f, pivot_z = -1.25f;
    ram.write_u32(cell(slct_state::camera_pivot_x), bits(pivot_x));
    ram.write_u32(cell(slct_state::camera_pivot_z), bits(pivot_z));
    ram.write_u32(cell(slct_state::camera_angle_z), 0x1234);
    // Both players' z are needed: the view for two or more cars is worked out from the pair.
    const float z0 = layout(slct::layout::z, 0), z1 = layout(slct::layout::z, 1);
    struct Case {
        uint32_t players;
        float distance;
        float camera_z;
        float camera_x;
        float pitch;
        uint32_t marked;
    };
    // (z0 - z1) + z1 is not shortened to z0: float rounding can make them differ, and the
    // translate is compared bit by bit. Four players expect the same as two, because only the
    // first two cars are placed.
    const Case cases[] = {
        {1, -6.75f, z0, image_float(slct_state::car_choice_x_one), -17.5f, 0},
        {2, image_float(slct_state::car_choice_distance_more),
         ((z0 - z1) + z1) - image_float(slct_state::car_choice_z_offset), image_float(slct_state::car_choice_x_more),
         -18.5f, 1},
        {4, image_float(slct_state::car_choice_distance_more),
         ((z0 - z1) + z1) - image_float(slct_state::car_choice_z_offset), image_float(slct_state::car_choice_x_more),
         -18.5f, 1},
    };
    for (const Case& c : cases) {
        set_players(c.players);
        // Both marks start at -1, so the test sees which entry is set to 1 and that the other is
        // left alone: entry 0 for one player, entry 1 for more.
        for (uint32_t p = 0; p < 2; ++p) {
            ram.write_u16(cell(slct_state::car_choice_entries) + p * slct::entry::bytes, static_cast<uint16_t>(-1));
        }
        spy_calls().clear();
        enter();
        EXPECT_EQ(mark(c.marked), 1) << "players " << c.players;
        EXPECT_EQ(mark(1 - c.marked), -1) << "players " << c.players;
        EXPECT_EQ(float_at(camera_ + camera_record::pivot_height), c.distance);

        const auto fmtx = calls_to(four_cc("FMTX"));
        ASSERT_GE(fmtx.size(), 4u);
        // The addresses of the two scratch matrices are learned from the first two calls. The
        // later checks then require the same matrix to be translated and handed to the camera
        // module.
        const uint32_t stand = fmtx[0].word(0), view = fmtx[1].word(0);
        EXPECT_NE(stand, view);
        EXPECT_EQ(shape(fmtx[0]), (MatrixCall{fmtx_slot::identity, {stand}}));
        EXPECT_EQ(shape(fmtx[1]), (MatrixCall{fmtx_slot::identity, {view}}));
        EXPECT_EQ(shape(fmtx[2]), (MatrixCall{fmtx_slot::translate,
                                              {view, bits(layout(slct::layout::x, 0)), bits(layout(slct::layout::y, 0)),
                                               bits(c.camera_z)}}));
        // Copy takes the destination first: the working matrix is filled from the view matrix,
        // ready for the turn that is composed onto it.
        EXPECT_EQ(shape(fmtx[3]),
                  (MatrixCall{fmtx_slot::copy,
                              {camera_ + camera_record::work_matrix, camera_ + camera_record::view_matrix}}));
        const auto placed = calls_to(four_cc("camm"), camm_slot::set_view_matrix);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].word(0), camera_);
        EXPECT_EQ(placed[0].word(1), view);

        // The turn: the last five matrix calls, about the pivot x the image's offset moves.
        ASSERT_GE(fmtx.size(), 9u);
        // Counted from the end, because the car placements in between add four calls per car. The
        // five are translate, yaw, pitch, translate back and copy, which puts the pitch at turn +
        // 2.
        const size_t turn = fmtx.size() - 5;
        EXPECT_EQ(shape(fmtx[turn]), (MatrixCall{fmtx_slot::translate,
                                                 {camera_ + camera_record::work_matrix, bits(-(c.camera_x + pivot_x)),
                                                  bits(-c.distance), bits(-pivot_z)}}));
        EXPECT_EQ(fmtx[turn + 2].single_word(1), image_float(slct_state::turn_pitch_factor) * c.pitch);
    }
}

// Players 1, 2 and 4 stand for below, at and above the limit of two placed cars.
TEST_F(SelectionCarChoice, TheTablesPlaceAndShowTwoPlayersCarsWithTheirVariants) {
    const float turn = image_float(slct_state::car_choice_turn);
    for (const uint32_t players : {1u, 2u, 4u}) {
        set_players(players);
        for (uint32_t p = 0; p < 4; ++p) {
            // Marked as chosen so that entering keeps the cars and variants set here. Variants 4
            // and 7 for the first two players differ, so a swapped pair would show in the pose.
            ram.write_u8(slct_globals::car_chosen + p, 1);
            set_car(p, static_cast<int16_t>(p + 1), static_cast<int16_t>(3 * p + 4));
        }
        spy_calls().clear();
        enter();
        const uint32_t placed = players < 2 ? players : 2;
        const auto fmtx = calls_to(four_cc("FMTX"));
        // Four calls for the camera, four per car and five for the turn: 13 with one car, 17 with
        // two.
        ASSERT_EQ(fmtx.size(), 4 + 4 * placed + 5) << "players " << players;
        const uint32_t stand = fmtx[0].word(0);
        const auto cars = calls_to(four_cc("cara"));
        ASSERT_EQ(cars.size(), 3 * placed) << "a pose, shown, an update per placed car";
        for (uint32_t p = 0; p < placed; ++p) {
            // Player 0's calls start at index 4 and player 1's at 8.
            const size_t k = 4 + 4 * p;
            // One scratch matrix serves every car, so each placement has to begin with identity or
            // it would build on the previous car's. Tables 3 and 4 hold the angles about z and x,
            // scaled by the image's turn factor.
            const std::vector<MatrixCall> expected = {
                {fmtx_slot::identity, {stand}},
                {fmtx_slot::translate,
                 {stand, bits(layout(slct::layout::x, p)), bits(layout(slct::layout::y, p)),
                  bits(layout(slct::layout::z, p))}},
                {fmtx_slot::rotate, {stand, bits(layout(3, p) * turn), 'z'}},
                {fmtx_slot::rotate, {stand, bits(layout(4, p) * turn), 'x'}}};
            EXPECT_EQ(
                (std::vector<MatrixCall>{shape(fmtx[k]), shape(fmtx[k + 1]), shape(fmtx[k + 2]), shape(fmtx[k + 3])}),
                expected)
                << "player " << p;
            // The car's handle, then tags each followed by its value, closed by a 0. Tag 14 takes
            // two words, as its value is a double; tag 15 takes the address of the matrix just
            // built, and tag 8 the player's variant.
            const std::vector<uint32_t> pose = {first_car + p, 2, 0, 5,  0,     6, 0,         14, high(10.0),
                                                low(10.0),     9, 1, 15, stand, 8, 3 * p + 4, 0};
            EXPECT_EQ(cars[3 * p].slot, cara_slot::set);
            EXPECT_EQ(std::vector<uint32_t>(cars[3 * p].words.begin(), cars[3 * p].words.begin() + 17), pose);
            EXPECT_EQ(cars[3 * p + 1].registers(), (std::array<uint32_t, 4>{first_car + p, cara_tag::shown, 1, 0}));
            EXPECT_EQ(cars[3 * p + 2].slot, cara_slot::update);
        }
    }
}

// Direction 3 steps up and 4 steps down over variants 0 to 20. A step needs the last direction to
// be 0, so holding the stick does not repeat it.
TEST_F(SelectionCarChoice, TheVariantStepsOncePerPressWrappingOverTwentyOne) {
    constexpr uint32_t player = 1;
    ram.write_u16(cell(slct_state::current_player), player);
    struct Case {
        int16_t variant;
        uint32_t direction; // what the menu's vertical navigation answers
        int32_t last;       // the player's last direction before the step
        uint8_t confirmed;
        int16_t expected;
        int32_t last_after;
    };
    // 20 going up wraps to 0, and 0 going down to 20. Changing straight from 3 to 4 keeps variant
    // 7 but records 4, so a release must come before the next step. Confirmed rows keep both
    // values.
    const Case cases[] = {
        {20, 3, 0, 0, 0, 3}, {0, 4, 0, 0, 20, 4}, {7, 3, 0, 0, 8, 3}, {7, 4, 0, 0, 6, 4},   {7, 3, 3, 0, 7, 3},
        {7, 4, 3, 0, 7, 4},  {7, 0, 4, 0, 7, 0},  {7, 3, 0, 1, 7, 0}, {20, 4, 0, 1, 20, 0},
    };
    for (const Case& c : cases) {
        set_car(player, 5, c.variant);
        ram.write_u32(cell(slct_state::variant_direction + 4 * player), static_cast<uint32_t>(c.last));
        ram.write_u8(cell(slct_state::player_confirmed + player), c.confirmed);
        answers().navigation = c.direction;
        spy_calls().clear();
        step();
        EXPECT_EQ(car_of(player).second, c.expected) << "variant " << c.variant << " direction " << c.direction;
        // A confirmed player's stored direction is not touched, so the value written before the
        // step is expected there and last_after is not consulted.
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(slct_state::variant_direction + 4 * player))),
                  c.confirmed != 0 ? c.last : c.last_after);
        const auto navigation = calls_to(four_cc("menu"), menu_slot::navigate_vertical);
        if (c.confirmed != 0) {
            EXPECT_TRUE(navigation.empty()) << "a confirmed player's cursor stays";
            EXPECT_TRUE(calls_to(four_cc("cara")).empty());
            continue;
        }
        ASSERT_EQ(navigation.size(), 1u);
        EXPECT_EQ(navigation[0].word(0), cell(slct_state::input_latches));
        EXPECT_EQ(navigation[0].word(1), player);
        EXPECT_EQ(navigation[0].word(2), page_entry(slct_state::page_1fe60, 0));
        const auto cars = calls_to(four_cc("cara"), cara_slot::set);
        // The car module is called only when the variant really changed; a held or released
        // direction must not set the colour again.
        if (c.expected == c.variant) {
            EXPECT_TRUE(cars.empty());
        } else {
            ASSERT_EQ(cars.size(), 1u);
            EXPECT_EQ(cars[0].registers(), (std::array<uint32_t, 4>{first_car + player, cara_tag::colour,
                                                                    static_cast<uint32_t>(c.expected), 0}));
        }
    }

    // Held up over three frames, let go, then pressed again: two steps.
    set_car(player, 5, 19);
    // The last case left the player confirmed, which would block every step below, so both cells
    // are reset.
    ram.write_u32(cell(slct_state::variant_direction + 4 * player), 0);
    ram.write_u8(cell(slct_state::player_confirmed + player), 0);
    // From 19 the first press gives 20, the two held frames nothing; the 0 releases, and the last
    // press wraps to 0.
    for (const uint32_t direction : {3u, 3u, 3u, 0u, 3u}) {
        answers().navigation = direction;
        step();
    }
    EXPECT_EQ(car_of(player).second, 0);
}

} // namespace
} // namespace selection_car_choice_scene_test
