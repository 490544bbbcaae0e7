// The battle module's entry and shutdown: the main-data words it overrides for the
// battle's life and gives back, the camera value by the number of players, its profiling
// sections, neighbours and assets in the game's order, the battle state's start, the seed
// of the random numbers and the sets' start routines.
#include <string>
#include <tuple>
#include <vector>

#include "battle_world.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/scalar_math.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/profiling.h"

namespace battle_module_test {
namespace {

using namespace battle_test;
namespace ms = game::main_segment;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace math_slot = game::engine::scalar_math::slot;

/// What the entry asked of the main segment and of its own set routines, in order.
std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}
// Unpacks a tag from the highest byte down, the cast keeping the low eight bits of each shift:
// 0x70617573 gives "paus".
std::string tag_text(uint32_t tag) {
    return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
            static_cast<char>(tag)};
}

void logged_acquire(uint8_t* rdram, trelic_context* ctx) {
    events().push_back("acquire " + tag_text(game::kit::Arguments(rdram, ctx).word(0)));
    qzModuleAcquire(rdram, ctx);
}
void logged_release(uint8_t* rdram, trelic_context* ctx) {
    events().push_back("release " + tag_text(game::kit::Arguments(rdram, ctx).word(0)));
    qzModuleRelease(rdram, ctx);
}
void logged_get(uint8_t* rdram, trelic_context* ctx) {
    events().push_back("get " + tag_text(game::kit::Arguments(rdram, ctx).word(0)));
    qzModuleGet(rdram, ctx);
}
std::vector<std::pair<uint32_t, uint32_t>>& acquired_assets() {
    static std::vector<std::pair<uint32_t, uint32_t>> assets;
    return assets;
}
void logged_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    acquired_assets().emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}
/// Profiling names in the order added; each gets slot 30 + its number.
std::vector<std::string>& profile_names() {
    static std::vector<std::string> names;
    return names;
}
std::string guest_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    // The condition reads the next byte before each pass, so the initial 0 is never tested and an
    // empty text ends at once. The closing zero byte is not copied.
    for (uint8_t c = 0; (c = game::kit::guest_u8(rdram, address)) != 0; ++address) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}
void logged_profile_add(uint8_t* rdram, trelic_context* ctx) {
    profile_names().push_back(guest_text(rdram, game::kit::Arguments(rdram, ctx).word(0)));
    // The name is already in the list here, hence the minus one: the first name gets 30 + 1 - 1 =
    // 30 and the fifth gets 34.
    game::kit::return_signed(ctx, 30 + static_cast<int32_t>(profile_names().size()) - 1);
}
template <const char* Name>
void logged_set_routine(uint8_t* rdram, trelic_context* ctx) {
    events().push_back(std::string(Name) + " " + std::to_string(game::kit::Arguments(rdram, ctx).word(0)));
}
// These are named arrays because a string literal cannot be a template argument.
constexpr char letters_name[] = "letters";
constexpr char boxes_name[] = "boxes";
constexpr char shots_name[] = "shots";

// Exactly representable as a float (87/32), and times 1000 it is 2718.75, so truncating to 2718
// can be told from rounding to 2719.
constexpr float seconds_since_power_on = 2.71875f;

std::set<uint32_t> with_math_spied() {
    std::set<uint32_t> tags = BattleWorld::spied();
    tags.insert(four_cc("MATH"));
    return tags;
}

class BattleModule : public BattleWorld {
protected:
    BattleModule() : BattleWorld(with_math_spied()) {
        main_segment_stand_ins_ = {{ms::qzModuleAcquire_address, logged_acquire, true},
                                   {ms::qzModuleRelease_address, logged_release, true},
                                   {ms::qzModuleGet_address, logged_get, true},
                                   {ms::qzAssetAcquire_address, logged_asset_acquire, true},
                                   {ms::qzProfAdd_address, logged_profile_add, true}};
        const uint32_t tag = batl::module.tag();
        module_stand_ins_ = {{tag, batl::batl_createLetters_offset, logged_set_routine<letters_name>},
                             {tag, batl::batl_initBoxes_offset, logged_set_routine<boxes_name>},
                             {tag, batl::batl_initShots_offset, logged_set_routine<shots_name>}};
    }
    // The base runs first, so anything its set-up logs is wiped before the test body starts.
    void SetUp() override {
        BattleWorld::SetUp();
        events().clear();
        acquired_assets().clear();
        profile_names().clear();
        // The clock answer is keyed by module tag and slot and goes back as a float, which makes
        // the seed derived from it predictable.
        spy_behaviours()[{four_cc("MATH"), math_slot::random_from_count}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, seconds_since_power_on);
        };
    }
    void TearDown() override {
        events().clear();
        BattleWorld::TearDown();
    }
};

TEST_F(BattleModule, TheBattleHoldsFourMainWordsForItsLifeAndGivesThemBack) {
    const uint32_t effect_word = effect_word_cell();
    // A zero cell would send the writes and reads below to address 0, so the test stops here.
    ASSERT_NE(effect_word, 0u);
    // Four different values, so that a word restored into the wrong place shows. The race phase
    // starts at 5 for the same kind of reason: its reset to 0 has to be visible.
    ram.write_u32(batl_globals::shadow_word, 0x55);
    ram.write_u32(batl_globals::player_word, 0x66);
    ram.write_u32(batl_globals::motion_word, 0x77);
    ram.write_u32(effect_word, 0x88);
    ram.write_u16(batl_globals::race_phase, 5);
    load();
    EXPECT_EQ(ram.read_u32(batl_globals::shadow_word), 1u);
    EXPECT_EQ(ram.read_u32(batl_globals::player_word), 11u);
    EXPECT_EQ(ram.read_u32(batl_globals::motion_word), 2u);
    EXPECT_EQ(ram.read_u32(effect_word), 0x88u) << "only kept";
    EXPECT_EQ(ram.read_u16(batl_globals::race_phase), 0u);

    // Overwrites the words as play might, so the checks after the shutdown pass only if the values
    // come from the copies saved at entry.
    ram.write_u32(batl_globals::shadow_word, 0x5);
    ram.write_u32(batl_globals::player_word, 0x6);
    ram.write_u32(batl_globals::motion_word, 0x7);
    ram.write_u32(effect_word, 0x8);
    ram.write_u32(batl_globals::cars, 0x01010101);
    // The entry makes its own calls to the sound module, and these would fail the check that the
    // shutdown only stops handles.
    spy_calls().clear();
    events().clear();
    battle_call(batl::slot::shutdown);
    EXPECT_EQ(ram.read_u32(batl_globals::shadow_word), 0x55u);
    EXPECT_EQ(ram.read_u32(batl_globals::player_word), 0x66u);
    EXPECT_EQ(ram.read_u32(batl_globals::motion_word), 0x77u);
    EXPECT_EQ(ram.read_u32(effect_word), 0x88u);
    EXPECT_EQ(ram.read_u32(batl_globals::cars), 0u);
    std::vector<uint32_t> stopped;
    for (const SpyCall& call : calls_to(four_cc("sndm"))) {
        EXPECT_EQ(call.slot, sndm_slot::stop_handle);
        stopped.push_back(call.word(0));
    }
    // Expected order is start cue then result cue for each of four indices, eight stops in all.
    // What is compared is the address of each handle, not its content.
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < 4; ++i) {
        handles.push_back(cell(batl_state::start_cue_handles + 8 * i));
        handles.push_back(cell(batl_state::result_cue_handles + 8 * i));
    }
    EXPECT_EQ(stopped, handles);
    EXPECT_TRUE(events().empty()) << "the shutdown releases nothing";
}

TEST_F(BattleModule, TheCameraValueComesFromTheImageOnlyWithTwoPlayers) {
    for (const uint32_t players : {1u, 2u, 3u, 4u}) {
        ram.write_u32(batl_globals::players, players);
        // Zeroed on each pass so that a 0.5 left by the pass before cannot satisfy the check.
        ram.write_u32(camera_value_cell(), 0);
        load();
        EXPECT_EQ(float_at(camera_value_cell()), players == 2 ? data_float(batl_state::two_player_camera) : 0.5f)
            << players << " players";
        // Loading leaves two references, the arena's and the module's own, so both are dropped
        // before the next pass loads again.
        release(batl::module.tag());
        release(batl::module.tag());
    }
}

TEST_F(BattleModule, ModulesAreTakenInTheGamesOrderTheCarModuleOnlyLookedUp) {
    const uint32_t car_module = acquire(four_cc("cara"));
    // Counted after the test's own acquire and before the load, so an equal count at the end shows
    // that the battle took no reference.
    const uint32_t car_references = ref_count(static_cast<uint32_t>(find_id(four_cc("cara"))));
    load();
    // The set routines come after the last acquire, each given the address of its own part of the
    // battle state.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"acquire paus", "get cara", "acquire plyr", "acquire motn", "acquire batl",
                                        "acquire VATR", "letters " + std::to_string(battle(battle_state::letters)),
                                        "boxes " + std::to_string(battle(battle_state::boxes)),
                                        "shots " + std::to_string(battle(battle_state::shots))}));
    EXPECT_EQ(ram.read_u32(cell(batl_state::pause_module)), get(four_cc("paus")));
    EXPECT_EQ(ram.read_u32(cell(batl_state::car_module)), car_module);
    EXPECT_EQ(ram.read_u32(cell(batl_state::player_module)), get(four_cc("plyr")));
    EXPECT_EQ(ram.read_u32(cell(batl_state::motion_module)), get(four_cc("motn")));
    EXPECT_EQ(ram.read_u32(cell(batl_state::attributes_module)), get(four_cc("VATR")));
    EXPECT_EQ(ref_count(static_cast<uint32_t>(find_id(four_cc("cara")))), car_references);
    EXPECT_EQ(ref_count(static_cast<uint32_t>(find_id(batl::module.tag()))), 2u) << "the arena's and its own";
}

TEST_F(BattleModule, AssetsAreTakenInTheGamesOrderWithTheTablesByLanguageAndArena) {
    // Both indices are non-zero, so a lookup that ignored them would read the table's first entry
    // instead.
    constexpr uint32_t language = 2;
    constexpr uint32_t arena = first_arena + 4;
    ram.write_u32(batl_globals::language, language);
    ram.write_u32(batl_globals::current_track, arena);
    load();
    const uint32_t qztx = four_cc("QZTX"), qzmd = four_cc("QZMD"), qzbt = four_cc("QZBT");
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    // The lists are compared as whole vectors, so order and repeats count as much as the ids.
    for (const uint32_t id : {1048, 42, 1033, 1008, 1010, 1016, 1005, 1012, 1014, 1004, 1018, 1019, 1002, 1003, 1007}) {
        expected.emplace_back(qztx, id);
    }
    for (const uint32_t id :
         {52, 96, 272, 274, 280, 262, 266, 264, 268, 278, 270, 276, 61, 46, 4, 283, 285, 284, 282, 55}) {
        expected.emplace_back(qzmd, id);
    }
    // One word per language: language 2 reads at byte 8 of the table.
    expected.emplace_back(qzmd, data_word(batl_state::goal_marker_models + 4 * language));
    expected.emplace_back(four_cc("QZPX"), 6);
    expected.emplace_back(four_cc("QZTS"), 12);
    for (uint32_t id = 1039; id <= 1046; ++id) {
        expected.emplace_back(qztx, id);
    }
    // Indexed by the full track number, first_arena included, not by the arena's place among the
    // arenas.
    expected.emplace_back(qztx, data_word(batl_state::map_images + 4 * arena));
    // Each language has a pair of words, so language 2 reads bytes 16 and 20, first from the
    // winner table and then from the normal one.
    for (const uint32_t table : {batl_state::winner_banners, batl_state::normal_banners}) {
        expected.emplace_back(qzbt, data_word(table + 8 * language));
        expected.emplace_back(qzbt, data_word(table + 8 * language + 4));
    }
    EXPECT_EQ(acquired_assets(), expected);
}

TEST_F(BattleModule, TheBattleStateStartsFromTheImageAndTheCueHandlesAreEmptied) {
    ram.write_u32(batl_globals::players, 3);
    load();
    EXPECT_EQ(ram.read_u32(battle(battle_state::player_count)), 3u);
    // The three damage values lie one after another in the image as floats, at bytes 0, 4 and 8.
    EXPECT_EQ(float_at(battle(battle_state::bump_damage_factor)), data_float(batl_state::damage_tuning));
    EXPECT_EQ(float_at(battle(battle_state::least_damage)), data_float(batl_state::damage_tuning + 4));
    EXPECT_EQ(float_at(battle(battle_state::most_damage)), data_float(batl_state::damage_tuning + 8));
    EXPECT_EQ(float_at(battle(battle_state::shot_speed)), 100.0f);
    EXPECT_EQ(ram.read_u32(battle(battle_state::letter_spawn_count)), 0u);
    EXPECT_EQ(ram.read_u32(battle(battle_state::box_spawn_count)), 0u);
    // Read as an unsigned word, so -1 arrives as 0xFFFFFFFF and is cast back before comparing.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(battle(battle_state::winner))), -1);
    EXPECT_EQ(ram.read_u32(battle(battle_state::phase)), 0u);
    EXPECT_EQ(float_at(battle(battle_state::elapsed)), 0.0f);
    EXPECT_EQ(ram.read_u32(cell(batl_state::start_pending)), 1u);

    std::vector<uint32_t> emptied;
    for (const SpyCall& call : calls_to(four_cc("sndm"))) {
        EXPECT_EQ(call.slot, sndm_slot::init_handle);
        emptied.push_back(call.word(0));
    }
    // The entry empties the same eight handles, in the same interleaved order, that the shutdown
    // later stops.
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < 4; ++i) {
        handles.push_back(cell(batl_state::start_cue_handles + 8 * i));
        handles.push_back(cell(batl_state::result_cue_handles + 8 * i));
    }
    EXPECT_EQ(emptied, handles);
}

TEST_F(BattleModule, FiveProfilingSectionsAreAddedAndTheRandomNumbersSeededFromTheClock) {
    load();
    EXPECT_EQ(profile_names(), (std::vector<std::string>{"batl plyr", "batl pickups", "batl bumps+managers",
                                                         "batl dynamics", "batl draw"}));
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ram.read_u32(cell(batl_state::profile_slots + 4 * i)), 30 + i);
    }
    // Filtered by slot because the clock reading goes to the same module. The size is asserted
    // before the first element is used.
    const auto seeds = calls_to(four_cc("MATH"), math_slot::seed_random);
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(seeds[0].word(0)), 2718) << "trunc(seconds x 1000)";
}

TEST_F(BattleModule, TheDynamicsWorldGetsItsValueOnlyWhenThereIsOne) {
    for (const uint32_t world : {0u, 0x80345670u}) {
        ram.write_u32(batl_globals::dynamics_world, world);
        // Drops the calls of the pass before, so each count covers one load only.
        spy_calls().clear();
        load();
        const auto calls = calls_to(four_cc("udyn"));
        if (world == 0) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].slot, udyn_slot::world_set_param);
            // The float is compared by its bit pattern, as the registers hold raw words. The
            // fourth register is compared with itself, so only the first three are pinned down.
            EXPECT_EQ(calls[0].registers(), (std::array<uint32_t, 4>{world, 0, bits(1.0f), calls[0].word(3)}));
        }
        release(batl::module.tag());
        release(batl::module.tag());
    }
}

} // namespace
} // namespace battle_module_test
