// The battle's start: players and their views, the cars dressed with their markers, the
// view effect option, the hidden goal marker at the arena's goal, the map's scale and centre
// from the arena's half size, the saved camera tint and the result banners.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/screen_layout.h"
#include "game/race/developer_menu.h"
#include "game/vehicle/player.h"

namespace battle_start_test {
namespace {

using namespace battle_test;
namespace plyr_slot = game::vehicle::player::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace cara_slot = game::car::car::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace camm_slot = game::car::camera::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace battle_options = game::battle::battle::options;

constexpr uint32_t tint = 0x228; // the camera record's tint colour
// Spied DOBJ allocations count up from here, clear of the players' own objects 20 to 23, so an
// index in a logged call tells whose object it is.
constexpr uint32_t first_object = 40;
constexpr uint32_t first_sprite = 110;
constexpr uint32_t world = 0x80345670u;

// One call of a stood-in batl routine: which one, a0 (the player record) and a1 read as a float.
// For a reset, `seconds` is just whatever a1 held, so the tests leave it unchecked.
struct Logged {
    std::string name;
    uint32_t record;
    float seconds;
};
std::vector<Logged>& logged() {
    static std::vector<Logged> l;
    return l;
}
// State shared by the fixture and the spy behaviours, which receive only the memory and the
// context.
std::array<uint32_t, 4> g_objects{};
// The elements of each matrix given to set_joint_matrix, 16 per call, copied during the call
// because the argument is only an address whose memory may be reused afterwards.
std::vector<float> g_goal_matrix;
uint32_t g_next_object = 0, g_next_sprite = 0;

template <const char* Name>
void logging_stand_in(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    // A float that follows a pointer argument travels in an integer register under the o32
    // convention, so a1 holds its bits and is reinterpreted, not converted.
    logged().push_back({Name, a.word(0), std::bit_cast<float>(a.word(1))});
}
// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char reset[] = "reset", whiteout[] = "whiteout", flip[] = "flip", zoom[] = "zoom";

class BattleStart : public BattleWorld {
protected:
    // The four routines that the start calls within its own module are replaced by image offset,
    // so the tests see who was reset or given an effect without running those routines.
    BattleStart() {
        const uint32_t tag = batl::module.tag();
        module_stand_ins_ = {{tag, batl::batl_resetPlayer_offset, logging_stand_in<reset>},
                             {tag, batl::batl_startWhiteout_offset, logging_stand_in<whiteout>},
                             {tag, batl::batl_startViewFlip_offset, logging_stand_in<flip>},
                             {tag, batl::batl_startViewZoom_offset, logging_stand_in<zoom>}};
    }
    // Builds four complete players whatever number a test starts, with values that differ by
    // player so that mixed-up indices show. The order matters: cells have addresses only after
    // load(), and the logs are cleared last to drop the calls made while setting up.
    void SetUp() override {
        BattleWorld::SetUp();
        load();
        // These two modules have no word in the main data's slot table, so their handles go into
        // the module's own cells.
        ram.write_u32(cell(batl_state::player_module), acquire(four_cc("plyr")));
        ram.write_u32(cell(batl_state::car_module), acquire(four_cc("cara")));
        // g_objects holds four entries, so max_players must not exceed four.
        for (uint32_t i = 0; i < batl::max_players; ++i) {
            const uint32_t object = alloc(128);
            const uint32_t camera = alloc(0x240);
            ram.write_u32(object + batl::player_object::appearance, 0x80300000u + 0x100 * i);
            ram.write_u32(object + batl::player_object::camera, camera);
            ram.write_u32(object + batl::player_object::display_object, 20 + i);
            ram.write_u32(object + batl::player_object::number, i);
            // Player 0 gets 0.25, 0.375, 0.625 and each later player 1.0 more per component, so a
            // saved tint names the camera it came from.
            put_floats(camera + tint, {0.25f + i, 0.375f + i, 0.625f + i});
            // The colours are 7, -3, 11 and 13. The negative one shows whether the 16-bit value is
            // sign-extended on its way to the car.
            ram.write_u16(batl_globals::car_colours + batl_globals::car_colour_stride * i,
                          static_cast<uint16_t>(i == 1 ? -3 : 7 + 2 * i));
            g_objects[i] = object;
        }
        g_next_object = first_object;
        g_next_sprite = first_sprite;
        g_goal_matrix.clear();
        auto& behave = spy_behaviours();
        // Hands out the prepared object for the player index in a0; an index past the fourth
        // throws.
        behave[{four_cc("plyr"), plyr_slot::create_player}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, g_objects.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        behave[{four_cc("DOBJ"), dobj_slot::alloc}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, g_next_object++);
        };
        behave[{four_cc("SPRT"), sprt_slot::alloc}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, g_next_sprite++);
        };
        // The FMTX spy has to write a real identity, or the goal matrix could not be compared.
        // Elements 0, 5, 10 and 15 are the diagonal, the multiples of 5.
        behave[{four_cc("FMTX"), fmtx_slot::identity}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = game::kit::Arguments(rdram, ctx).word(0);
            for (uint32_t e = 0; e < 16; ++e) {
                game::kit::guest_word(rdram, m + 4 * e) = std::bit_cast<uint32_t>(e % 5 == 0 ? 1.0f : 0.0f);
            }
        };
        // The third argument is the matrix address, after the object and the joint index.
        behave[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = game::kit::Arguments(rdram, ctx).word(2);
            for (uint32_t e = 0; e < 16; ++e) {
                g_goal_matrix.push_back(std::bit_cast<float>(game::kit::guest_word(rdram, m + 4 * e)));
            }
        };
        // Set to 1 so that the zero expected after the start can only come from the start itself.
        ram.write_u32(cell(batl_state::start_pending), 1);
        logged().clear();
        spy_calls().clear();
    }

    // Writes the player count into the battle's state and runs the start routine by its image
    // offset. It may be called again within one test; the state then carries over from the
    // previous start.
    void start(uint32_t players) {
        ram.write_u32(battle(battle_state::player_count), players);
        run(batl::batl_startBattle_offset);
    }
    // Cuts each logged call down to its first `words` words, so that registers beyond the
    // arguments of interest, which hold leftovers, do not take part in the comparison.
    std::vector<std::vector<uint32_t>> calls(uint32_t tag, uint32_t slot, size_t words) {
        std::vector<std::vector<uint32_t>> c;
        for (const SpyCall& call : calls_to(tag, slot)) {
            c.emplace_back(call.words.begin(), call.words.begin() + static_cast<long>(words));
        }
        return c;
    }
};

// Follows a whole start with two players. The expected lists are in call order, so they also fix
// the order in which cars, markers and the goal are handled.
TEST_F(BattleStart, TwoPlayersGetTheirObjectsViewsDressedCarsAndMarkers) {
    ram.write_u32(batl_globals::language, 1);
    start(2);
    EXPECT_EQ(calls(four_cc("plyr"), plyr_slot::create_player, 1), (std::vector<std::vector<uint32_t>>{{0}, {1}}));
    ASSERT_EQ(logged().size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ram.read_u32(player(i, battle_player::object)), g_objects[i]);
        EXPECT_EQ(logged()[i].name, "reset");
        EXPECT_EQ(logged()[i].record, player(i));
    }
    // The layout call takes the count and the address of an array of camera addresses. That array
    // is read here after the start has returned.
    const auto layout = calls_to(four_cc("scrn"), scrn_slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 2u);
    EXPECT_EQ(ram.read_u32(layout[0].word(1)), ram.read_u32(g_objects[0] + batl::player_object::camera));
    EXPECT_EQ(ram.read_u32(layout[0].word(1) + 4), ram.read_u32(g_objects[1] + batl::player_object::camera));

    // The colour is the fifth argument. Player 1's -3 must arrive as 0xFFFFFFFD; a zero-extended
    // halfword would give 0x0000FFFD.
    EXPECT_EQ(calls(four_cc("cara"), cara_slot::set, 6),
              (std::vector<std::vector<uint32_t>>{{0x80300000u, 9, 12, 8, 7, 0},
                                                  {0x80300100u, 9, 12, 8, static_cast<uint32_t>(-3), 0}}));
    EXPECT_EQ(calls(four_cc("cara"), cara_slot::update, 1),
              (std::vector<std::vector<uint32_t>>{{0x80300000u}, {0x80300100u}}));

    // Car objects drawn and collidable; markers drawn, out of collisions, placed by their callback.
    EXPECT_EQ(calls(four_cc("DOBJ"), dobj_slot::add_flags, 2),
              (std::vector<std::vector<uint32_t>>{{20, 2}, {20, 1}, {first_object, 2}, {21, 2}, {21, 1},
                                                  {first_object + 1, 2}}));
    // The callback's address lies in the loaded image, and the word after it is the player index,
    // which tells the shared callback whose marker it is placing.
    const uint32_t callback = cell(batl::batl_placePlayerMarker_offset);
    EXPECT_EQ(calls(four_cc("DOBJ"), dobj_slot::set, 5),
              (std::vector<std::vector<uint32_t>>{{first_object, 4, callback, 0, 0},
                                                  {first_object + 1, 4, callback, 1, 0}}));
    // The goal takes the third allocation, after the two markers: object 42.
    const uint32_t goal = first_object + 2;
    EXPECT_EQ(calls(four_cc("DOBJ"), dobj_slot::set_model, 2),
              (std::vector<std::vector<uint32_t>>{{first_object, data_word(batl_state::marker_models)},
                                                  {first_object + 1, data_word(batl_state::marker_models + 4)},
                                                  {goal, data_word(batl_state::goal_marker_models + 4)}}));
    // A marker loses flag 1 only, while the goal loses 2 as well and so stays undrawn.
    EXPECT_EQ(calls(four_cc("DOBJ"), dobj_slot::clear_flags, 2),
              (std::vector<std::vector<uint32_t>>{{first_object, 1}, {first_object + 1, 1}, {goal, 2}, {goal, 1}}));
    EXPECT_EQ(ram.read_u32(player(0, battle_player::marker)), first_object);
    EXPECT_EQ(ram.read_u32(player(1, battle_player::marker)), first_object + 1);
    EXPECT_EQ(calls(four_cc("camm"), camm_slot::apply_projection, 1),
              (std::vector<std::vector<uint32_t>>{{ram.read_u32(g_objects[0] + batl::player_object::camera)},
                                                  {ram.read_u32(g_objects[1] + batl::player_object::camera)}}));

    // The goal marker: hidden, at the arena's goal lifted by 2.
    EXPECT_EQ(ram.read_u32(battle(battle_state::goal_marker)), goal);
    // Exactly one matrix is set during the start, the goal's, since the markers wait for their
    // callback.
    const auto placed = calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].word(0), goal);
    EXPECT_EQ(placed[0].word(1), 0u);
    // An identity with the translation in elements 12 to 14; the lift goes on the third coordinate
    // only.
    std::vector<float> expected(16, 0.0f);
    expected[0] = expected[5] = expected[10] = expected[15] = 1.0f;
    expected[12] = data_float(batl_state::goal_points);
    expected[13] = data_float(batl_state::goal_points + 4);
    expected[14] = data_float(batl_state::goal_points + 8) + 2.0f;
    EXPECT_EQ(g_goal_matrix, expected);

    EXPECT_EQ(calls(four_cc("ggui"), ggui_slot::set_tuning_callback, 1),
              (std::vector<std::vector<uint32_t>>{{cell(batl::batl_buildTuningWindow_offset)}}));
    EXPECT_EQ(calls(four_cc("ggui"), ggui_slot::set_menu_visible, 1), (std::vector<std::vector<uint32_t>>{{0}}));
    // This test sets no dynamics world, so the dynamics module must be left alone.
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
    // Player 0's camera is the one whose tint is saved.
    EXPECT_EQ(floats_at(battle(battle_state::saved_tint), 3), (std::vector<float>{0.25f, 0.375f, 0.625f}));
    EXPECT_EQ(ram.read_u32(cell(batl_state::start_pending)), 0u);
}

// The scale is a span in map units divided by the arena's half size, so a larger arena gets a
// smaller scale. Three players get a span of 46 centred at (230, 69); the other counts get 32,
// with four players centred at x 160 instead of 260.
TEST_F(BattleStart, TheMapScalesToTheArenaAndSitsWhereTheViewsLeaveRoom) {
    struct MapCase {
        uint32_t players;
        int32_t arena;
        float span;
        int32_t x, y;
    };
    const MapCase cases[] = {{1, 17, 32.0f, 260, 120}, {2, 21, 32.0f, 260, 120}, {3, 25, 46.0f, 230, 69},
                             {4, 19, 32.0f, 160, 120}};
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.players);
        ram.write_u32(batl_globals::current_track, static_cast<uint32_t>(c.arena));
        start(c.players);
        // The table stores half sizes as signed integers and is indexed by the track number
        // itself, whereas the goal table below starts at the first arena.
        const auto extent = static_cast<float>(
            static_cast<int32_t>(data_word(batl_state::arena_half_sizes + 4 * static_cast<uint32_t>(c.arena))));
        EXPECT_FLOAT_EQ(float_at(battle(battle_state::map_scale)), c.span / extent);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(battle(battle_state::map_centre_x))), c.x);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(battle(battle_state::map_centre_y))), c.y);
        // The goal of this arena.
        const uint32_t goal = batl_state::goal_points + 12 * static_cast<uint32_t>(c.arena - first_arena);
        // Stops the test before the indexing below if no matrix was placed.
        ASSERT_GE(g_goal_matrix.size(), 16u);
        EXPECT_EQ(g_goal_matrix[12], data_float(goal));
        EXPECT_EQ(g_goal_matrix[14], data_float(goal + 8) + 2.0f);
        // The behaviour appends, so without this the next round would read this arena's goal
        // again.
        g_goal_matrix.clear();
    }
}

// Each option value selects one routine, which must be called once per player in player order with
// -1.0 seconds; option 0 must call none of the three.
TEST_F(BattleStart, TheViewEffectOptionLastsTheWholeBattleForEveryPlayer) {
    const std::pair<int32_t, const char*> cases[] = {{0, ""}, {1, "whiteout"}, {2, "flip"}, {3, "zoom"}};
    for (const auto& [effect, name] : cases) {
        SCOPED_TRACE(effect);
        ram.write_u32(batl_globals::options + battle_options::view_effect, static_cast<uint32_t>(effect));
        logged().clear();
        start(4);
        std::vector<uint32_t> records;
        for (const Logged& l : logged()) {
            // Resets are logged by every start too, so they are skipped to leave the effect calls.
            if (l.name != "reset") {
                EXPECT_EQ(l.name, name);
                EXPECT_EQ(l.seconds, -1.0f);
                records.push_back(l.record);
            }
        }
        const std::vector<uint32_t> every = {player(0), player(1), player(2), player(3)};
        EXPECT_EQ(records, effect == 0 ? std::vector<uint32_t>{} : every);
    }
}

// All four banner slots are filled even with two players. Each slot makes four SPRT set calls,
// first the image of both sprites and then the position of both, hence 16 in all.
TEST_F(BattleStart, EveryBannerSlotGetsTheLanguagesPairAtItsPlaceForThePlayerCount) {
    for (const uint32_t players : {2u, 4u}) {
        SCOPED_TRACE(players);
        ram.write_u32(batl_globals::language, 2);
        spy_calls().clear();
        // Restarts the sprite numbering so that both rounds expect the same indices.
        g_next_sprite = first_sprite;
        start(players);
        const auto sets = calls(four_cc("SPRT"), sprt_slot::set, 7);
        ASSERT_EQ(sets.size(), 16u);
        for (uint32_t k = 0; k < 4; ++k) {
            // Sprites are allocated in pairs: slot 1 has 112 and 113.
            const uint32_t a = first_sprite + 2 * k, b = a + 1;
            EXPECT_EQ(ram.read_u32(cell(batl_state::banner_sprites + 4 * k)), a);
            EXPECT_EQ(ram.read_u32(cell(batl_state::second_banner_sprites + 4 * k)), b);
            // A language's pair is two words, 8 bytes, so language 2 starts at byte 16.
            const uint32_t pair = batl_state::normal_banners + 16;
            // Words 4 to 6 are copied from the call itself, so only the first four are really
            // compared.
            EXPECT_EQ(sets[4 * k], (std::vector<uint32_t>{a, 9, data_word(pair), 0, sets[4 * k][4], sets[4 * k][5],
                                                          sets[4 * k][6]}));
            EXPECT_EQ(sets[4 * k + 1][0], b);
            EXPECT_EQ(sets[4 * k + 1][2], data_word(pair + 4));
            // The position tables hold the entries for three or four players first and those for
            // fewer from entry 4. With two players, slot 1 reads entry 5, at byte 20.
            const uint32_t entry = players < 3 ? 4 + k : k;
            // The table's x is moved 5 to the left, and both sprites of a pair share the place.
            const uint32_t x = data_word(batl_state::banner_x + 4 * entry) - 5;
            const uint32_t y = data_word(batl_state::banner_y + 4 * entry);
            EXPECT_EQ(sets[4 * k + 2], (std::vector<uint32_t>{a, 2, x, y, 3, 1, 0}));
            EXPECT_EQ(sets[4 * k + 3], (std::vector<uint32_t>{b, 2, x, y, 3, 1, 0}));
        }
    }
}

// Once the global names a world, the start passes it to world_prepare a single time, not once per
// player, and asks nothing else of the module. The value is only a recognisable word, since the
// module is a spy.
TEST_F(BattleStart, ADynamicsWorldIsPreparedOnce) {
    ram.write_u32(batl_globals::dynamics_world, world);
    start(3);
    EXPECT_EQ(calls(four_cc("udyn"), udyn_slot::world_prepare, 1), (std::vector<std::vector<uint32_t>>{{world}}));
    EXPECT_EQ(calls_to(four_cc("udyn")).size(), 1u);
}

} // namespace
} // namespace battle_start_test
