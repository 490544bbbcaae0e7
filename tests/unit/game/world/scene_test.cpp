// scen: the number tables, a scene's set-up (record, assets, rain, glare, lights, the
// atmosphere, hidden models, the song), the frame, the atmosphere copy and blend, and the
// debug page's callbacks.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <bit>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/world/glare.h"
#include "scene_world.h"

namespace engine_test {
namespace scene_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace sr = scen::scene_record;
namespace desc = scen::descriptor;
namespace atm = scen::atmosphere;

// Runs the scene module against spied neighbours and checks the scene record, the shared game
// globals and the calls sent out. The fixture sets a plain starting state of game state 5, one
// opponent, one player and a full environment; a test changes what it needs, calls set_up with a
// scene number and reads the results. Set-ups may follow one another in a test, because globals,
// module words and scene descriptors carry over between them. The spy log also accumulates until
// it is cleared, so later counts include earlier set-ups.
class Scene : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        scene_ = ram.read_u32(scen::module_words::scene);
        ASSERT_NE(scene_, 0u);
        state_ = game::kit::export_slot(rdram(), scene_, scen::slot::scene_record);
        // Keys 1, 2 and 7 fill the atmosphere, 3 is the table range, and 6, 8 and 9 are the world
        // light's direction, ambient and colour. The getter spy takes one pointer argument per
        // value, so a list of the wrong length would make it read the next key as an address; a
        // missing key makes it throw.
        environment_ = {{1, {0.5f, 0.25f, 0.75f}}, {2, {0.5f, 0.125f}}, {3, {0.25f, 0.375f}},
                        {6, {0, 0, -1}},           {7, {640.0f}},       {8, {0.1f, 0.1f, 0.1f}},
                        {9, {0.7f, 0.6f, 0.5f}}};
        set_global(globals::current_game_state, 5);
        set_global(globals::opponent_count, 1);
        set_global(globals::players, 1);
        spy_calls().clear();
    }
    // Descriptors sit in a table in the module's own data, so a test sees changes that a set-up
    // makes to them.
    uint32_t descriptor(uint32_t n) { return scen::module.address_of(scen::state::scenes + n * desc::bytes); }
    int32_t cell_word(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(scen::module.address_of(offset))); }
    void set_up(uint32_t n) { call_slot(scene_, scen::slot::set_up, {n}); }
    // The signed argument is passed as its bit pattern, which lets a test hand over a negative
    // index.
    uint32_t number(uint32_t slot, int32_t argument) {
        return call_slot(scene_, slot, {static_cast<uint32_t>(argument)}).v0;
    }
    uint32_t atmosphere() { return state_ + sr::atmosphere; }
    uint32_t scene_ = 0;
    uint32_t state_ = 0;
};

TEST_F(Scene, TheTablesClampAnIndexAndGiveZeroForANumberNotInThem) {
    EXPECT_EQ(state_, scen::module.address_of(0x2DF8));
    // Index -3 is clamped to the first entry, track 7, and 9 to the last, index 5. In the other
    // direction 99 is not in the table and gives 0, the same answer as for the first entry.
    EXPECT_EQ(number(scen::slot::track_for_index, -3), 7u);
    EXPECT_EQ(number(scen::slot::track_for_index, 9), 9u) << "the sixth";
    EXPECT_EQ(number(scen::slot::arena_for_index, 20), 26u);
    EXPECT_EQ(number(scen::slot::index_of_track, 25), 4u);
    EXPECT_EQ(number(scen::slot::index_of_track, 99), 0u);
    EXPECT_EQ(number(scen::slot::index_of_arena, 26), 8u);
}

TEST_F(Scene, SetUpFillsTheRecordAcquiresTheAssetsAndInitialisesTheFourLights) {
    set_up(0);
    EXPECT_EQ(ram.read_u32(state_ + sr::track_module_tag), 0u);
    EXPECT_EQ(ram.read_string(state_ + sr::track_tag).substr(0, 4), "S000");
    EXPECT_EQ(ram.read_u8(state_ + sr::terrain_id), 0u);
    EXPECT_EQ(ram.read_u8(state_ + sr::environment_id), 0u);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(state_ + sr::player_table)), 2);
    EXPECT_EQ(ram.read_u8(state_ + sr::ai_wanted), 1u);
    EXPECT_EQ(ram.read_u32(state_ + sr::ai_block), descriptor(0) + desc::ai_block);
    // The global holds a pointer to the name, not its text, hence the two reads.
    EXPECT_EQ(ram.read_string(ram.read_u32(globals::record + globals::scene_name)), "SCENE 00");
    EXPECT_EQ(ram.read_u32(state_ + sr::track_module), 0u);
    const auto excluded = calls(four_cc("isct"), game::engine::collision_queries::slot::add_pass_code);
    ASSERT_EQ(excluded.size(), 1u);
    EXPECT_EQ(excluded[0].word(0), 629u);
    // The lights: the world light from the environment, then the four records.
    ASSERT_EQ(world_lights_.size(), 1u);
    EXPECT_EQ(world_lights_[0].direction, (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(world_lights_[0].ambient, (std::array<float, 3>{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(world_lights_[0].colour, (std::array<float, 3>{0.7f, 0.6f, 0.5f}));
    // The main light and the three point lights lie back to back, 44 bytes apart. They are
    // initialised in that order, so they draw 5, 6, 7, 8 from the spy's queue; only the first has
    // type 0.
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t r = state_ + sr::light_data + 44 * k;
        EXPECT_EQ(ram.read_u16(r), 5 + k);
        EXPECT_EQ(ram.read_u16(r + 2), k == 0 ? 0u : 1u);
    }
    // The atmosphere: the fog's range0 0.5 gives mode 1.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(atmosphere())), 1);
    // The seven floats are the colour from key 1, the two ranges from key 2, the distance from key
    // 7 and a last value of 0.
    EXPECT_EQ(floats_at(atmosphere() + 4, 7), (std::vector<float>{0.5f, 0.25f, 0.75f, 0.5f, 0.125f, 640.0f, 0.0f}));
}

TEST_F(Scene, WithoutAnEnvironmentTheAtmosphereAndWorldLightTakeTheirDefaults) {
    // The fixture's environment is still filled, so the defaults below also show that none of its
    // values were used for scene 28.
    set_up(28);
    EXPECT_EQ(static_cast<int8_t>(ram.read_u8(state_ + sr::environment_id)), -1);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(atmosphere())), 0);
    EXPECT_EQ(floats_at(atmosphere() + 4, 7), (std::vector<float>{1, 1, 1, 0, 0, 300, 0}));
    ASSERT_EQ(world_lights_.size(), 1u);
    EXPECT_EQ(world_lights_[0].direction, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(world_lights_[0].colour, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(world_lights_[0].ambient, (std::array<float, 3>{0.3125f, 0.3125f, 0.3125f}));
}

// A range counts only when its range0 lies strictly between 0 and 1. The fog range is looked at
// first and gives mode 1, then the table range gives mode 2; if neither qualifies the mode is 0.
struct AtmosphereCase {
    const char* name;
    float fog_range0, table_range0;
    int32_t mode;
};
class AtmosphereModes : public Scene, public ::testing::WithParamInterface<AtmosphereCase> {};

TEST_P(AtmosphereModes, TheRangeDecidesTheModeAndAnOffModeIsZeroedEachFrame) {
    const AtmosphereCase& c = GetParam();
    environment_[2] = {c.fog_range0, 0.5f};
    environment_[3] = {c.table_range0, 0.75f};
    set_up(0);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(atmosphere())), c.mode);
    // Both range1 values put in above are non-zero, so a zero after this frame can only come from
    // the mode being off.
    call_slot(scene_, scen::slot::update);
    const float range1 = float_at(atmosphere() + atm::range1);
    EXPECT_EQ(range1 == 0.0f, c.mode == 0);
}

// In the first case both ranges qualify and the fog range wins. In the second its 1.0 is an edge,
// so the table's 0.25 decides. The third puts one range on each edge, 0 and 1.
INSTANTIATE_TEST_SUITE_P(Cases, AtmosphereModes,
                         ::testing::Values(AtmosphereCase{"FogRange", 0.5f, 0.25f, 1},
                                           AtmosphereCase{"TableRange", 1.0f, 0.25f, 2},
                                           AtmosphereCase{"BothAtAnEdge", 0.0f, 1.0f, 0}),
                         [](const ::testing::TestParamInfo<AtmosphereCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Scene, Terrain34RainsAndTheGlareFlagAcquiresGlareWithTheTerrainsSun) {
    set_up(1);
    EXPECT_EQ(global(globals::weather_mode), 2);
    EXPECT_NE(ram.read_u32(scen::module_words::rain), 0u);
    EXPECT_EQ(ram.read_u32(scen::module_words::glare), 0u) << "no glare flag";
    // The rain of scene 1 must not outlast it: this set-up puts the weather mode back to 0 and
    // clears the rain module's word.
    set_up(30);
    EXPECT_EQ(global(globals::weather_mode), 0);
    EXPECT_EQ(ram.read_u32(scen::module_words::rain), 0u);
    EXPECT_NE(ram.read_u32(scen::module_words::glare), 0u);
    EXPECT_TRUE(calls(four_cc("glar"), game::world::glare::slot::set).empty()) << "terrain 21 sets no sun";
    set_up(29);
    const auto sun = calls(four_cc("glar"), game::world::glare::slot::set);
    ASSERT_EQ(sun.size(), 1u);
    EXPECT_EQ(sun[0].word(0), 3u);
    // A double argument fills two words, high half first, and starts on an even word. The integer
    // in word 0 therefore leaves word 1 as padding, and the sun's position is read from words 2, 4
    // and 6.
    const auto dbl = [&](size_t w) {
        return std::bit_cast<double>((uint64_t{sun[0].word(w)} << 32) | sun[0].word(w + 1));
    };
    EXPECT_EQ((std::array<double, 3>{dbl(2), dbl(4), dbl(6)}), (std::array<double, 3>{-1200.0, 654.75, 3210.5}));
    EXPECT_EQ(sun[0].word(8), 0u);
}

TEST_F(Scene, TheSelectorSceneTakesItsColumnAndStateThreeClearsIt) {
    set_global(globals::opponent_count, 3);
    // Scene 6, a selector scene without a track module (scenes 5 and 7, the course, load one).
    set_up(6);
    EXPECT_EQ(ram.read_u32(game::main_segment::rawDataSwitch), 113u) << "row 1, column 8";
    set_global(globals::opponent_count, 0);
    set_global(globals::players, 2);
    set_up(6);
    EXPECT_EQ(ram.read_u32(game::main_segment::rawDataSwitch), 114u) << "row 1, column 12";
    // The word still holds 114 from the set-up before, so the 0 shows that state 3 writes it
    // rather than skipping the selector.
    set_global(globals::current_game_state, 3);
    set_up(6);
    EXPECT_EQ(ram.read_u32(game::main_segment::rawDataSwitch), 0u);
}

TEST_F(Scene, StateTwoHidesTheListedModelsAndSceneEightAlsoOnTerrain21) {
    set_global(globals::current_game_state, 2);
    // Objects 0 and 3 hold the listed model 41 and object 2 holds 133; object 1 holds 9, which is
    // not listed and must stay.
    object_models_ = {41, 9, 133, 41};
    placements_[7] = {0x00050003u, 0x00060001u};
    set_up(8);
    const auto freed = calls(four_cc("DOBJ"), dobj_slot::free);
    std::vector<uint32_t> objects;
    for (const auto& c : freed) {
        objects.push_back(c.word(0));
    }
    // The spy keeps answering the same models after a free, so the second pass, made for the twin
    // terrain, frees the same three objects again.
    EXPECT_EQ(objects, (std::vector<uint32_t>{0, 3, 2, 0, 3, 2})) << "model 41, then 133, twice";
    const auto finds = calls(four_cc("TERR"), terr_slot::find_model_placements);
    // Three listed models are looked up on each of the two terrains. Only model 7 has placements
    // here, two of them, so the passes together disable four.
    ASSERT_EQ(finds.size(), 6u);
    EXPECT_EQ(finds[0].word(0), 18u) << "the scene's terrain";
    EXPECT_EQ(finds[3].word(0), 21u) << "the twin terrain";
    // The twin's number stands in the record only during the second pass; later readers depend on
    // the scene's own terrain being put back.
    EXPECT_EQ(ram.read_u8(state_ + sr::terrain_id), 18u) << "restored";
    const auto disabled = calls(four_cc("TERR"), terr_slot::set_placement_props);
    ASSERT_EQ(disabled.size(), 4u);
    EXPECT_EQ(disabled[0].registers(), (std::array<uint32_t, 4>{0x00050003u, 1, 0xFFFFFFFFu, 0}));
}

TEST_F(Scene, InARaceTheSelectorByteAndTwoPlayersHideFlaggedAndMarkedModels) {
    // Models 1 and 3 loaded: 1 flagged (a bit of 0x70 in byte 5), 3 marked (word +0x20).
    const std::map<uint32_t, std::pair<uint8_t, uint32_t>> loaded = {{1, {0x20, 0}}, {3, {0x80, 7}}};
    // Stands in for the model loader: it finds which asset is being opened by comparing locations,
    // then returns a zeroed model with that asset's two fields filled in. An asset outside the
    // table above would make the lookup throw.
    spy_behaviours()[{four_cc("QZMD"), 1}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
        uint32_t id = 0;
        while (id < model_ids && call(qzAssetGetLocation, {four_cc("QZMD"), id}) != location) {
            ++id;
        }
        const uint32_t m = zeroed(0x40);
        game::kit::guest_put_u8(rdram, m + 5, loaded.at(id).first);
        game::kit::guest_word(rdram, m + 0x20) = loaded.at(id).second;
        game::kit::return_unsigned(ctx, m);
    };
    for (const auto& [id, fields] : loaded) {
        ASSERT_NE(call(qzAssetAcquire, {four_cc("QZMD"), id}), 0u);
    }
    // Object 0 holds the marked model 3 and object 1 the flagged model 1. Models 2 and 0 are never
    // acquired, so objects 2 and 3 stay. Model 3's byte 0x80 lies outside the mask 0x70, so it
    // does not count as flagged.
    object_models_ = {3, 1, 2, 0};
    // Clears the log after reading it, so each answer covers only the set-ups since the last one.
    const auto hidden = [&] {
        std::vector<uint32_t> objects;
        for (const auto& c : calls(four_cc("DOBJ"), dobj_slot::free)) {
            objects.push_back(c.word(0));
        }
        spy_calls().clear();
        return objects;
    };
    ram.write_u8(game::car::camera::main_data::fog_option, 1);
    set_up(0);
    EXPECT_EQ(hidden(), (std::vector<uint32_t>{0})) << "byte 1: the marked model";
    set_global(globals::players, 2);
    set_up(0);
    // The first 0 comes from the selector byte as before; the two-player rule then frees the
    // marked object 0 again and the flagged object 1.
    EXPECT_EQ(hidden(), (std::vector<uint32_t>{0, 0, 1})) << "then marked and flagged for two players";
    ram.write_u32(game::tracks::track_module::race_kind, 2);
    set_up(0);
    EXPECT_TRUE(hidden().empty()) << "not in race kind 2";

    // Race kind and player count go back to their earlier values, so that the result below depends
    // on the selector byte alone.
    ram.write_u32(game::tracks::track_module::race_kind, 0);
    set_global(globals::players, 1);
    ram.write_u8(game::car::camera::main_data::fog_option, 2);
    const uint32_t flag_word = zeroed(4);
    const uint32_t terrain = ram.read_u32(scen::module_words::terrain);
    // This entry of the terrain's table is used as the address of a word, not as a function, so
    // the spy's entry is replaced by a word the test can read.
    ram.write_u32(terrain + 4 * terr_slot::hide_flagged_models, flag_word);
    set_up(0);
    EXPECT_EQ(ram.read_u32(flag_word), 1u) << "byte 2 leaves the flagged models to the terrain";
    EXPECT_TRUE(hidden().empty());
}

TEST_F(Scene, NoTerrainHidesNothing) {
    set_global(globals::current_game_state, 2);
    // These objects hold a model that state 2 hides in scene 8, so it is the absence of a terrain
    // in scene 13 that keeps them.
    object_models_ = {41, 41, 41, 41};
    set_up(13);
    EXPECT_TRUE(calls(four_cc("DOBJ"), dobj_slot::free).empty());
    EXPECT_TRUE(calls(four_cc("TERR"), terr_slot::find_model_placements).empty());
}

TEST_F(Scene, StateFourClearsTheSongAndALaterSetUpLeavesTheMusicAlone) {
    set_global(globals::current_game_state, 4);
    set_up(0);
    // The -1 is written into the descriptor itself and so outlives the set-up. That is why the
    // next set-up of scene 0, in state 5, neither stops the music nor starts a song; the stop
    // count of 1 is still the first call.
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(descriptor(0) + desc::song)), -1);
    EXPECT_EQ(calls(four_cc("MIDI"), midi_slot::stop).size(), 1u);
    EXPECT_TRUE(calls(four_cc("sndm"), sndm_slot::set_music_song).empty());
    set_global(globals::current_game_state, 5);
    set_up(0);
    EXPECT_EQ(calls(four_cc("MIDI"), midi_slot::stop).size(), 1u);
    EXPECT_TRUE(calls(four_cc("sndm"), sndm_slot::set_music_song).empty());

    // Scene 12 has its own descriptor, untouched by the clearing above, so its song 9 is started.
    set_up(12);
    const auto songs = calls(four_cc("sndm"), sndm_slot::set_music_song);
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].word(0), 9u);
    ASSERT_EQ(calls(four_cc("sndm"), sndm_slot::music_command).size(), 1u);
    EXPECT_EQ(calls(four_cc("sndm"), sndm_slot::set_music_level).size(), 2u);
}

// The list is walked once, forwards, and a match at an entry causes a new draw. The last draw
// gives entry 1, which lies behind the walk at entry 5, so song 5 stands.
TEST_F(Scene, InStateSixASongDrawnEqualToALaterEntryIsDrawnAgainThere) {
    set_global(globals::current_game_state, 6);
    // Scene 0 plays song 3, the list's first entry: drawn as 7 (entry 2), which the list
    // meets again at entry 2 and draws as 13 (entry 5), met again at entry 5: 5 (entry 1).
    draws_ = {0.34f, 0.9f, 0.2f};
    set_up(0);
    // An empty queue shows that the three draws were all taken.
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(ram.read_u16(descriptor(0) + desc::song), 5u);
    EXPECT_EQ(calls(four_cc("sndm"), sndm_slot::set_music_song).back().word(0), 5u);
}

TEST_F(Scene, TheFrameRunsTheTrackModule) {
    set_up(12);
    const uint32_t track = ram.read_u32(state_ + sr::track_module);
    ASSERT_NE(track, 0u);
    // A frame passes through to the track module that set_up loaded, so set_up has to come first.
    call_slot(scene_, scen::slot::update);
    EXPECT_EQ(calls(four_cc("tk01"), game::tracks::track_module::slot::update).size(), 1u);
}

TEST_F(Scene, TheBlendMixesTheFloatsAndChoosesAMode) {
    const uint32_t a = zeroed(32), b = zeroed(32), dst = zeroed(32);
    ram.write_u32(a, 1);
    // After the mode word come three colour floats, range0, range1, the distance and a last float.
    // A has mode 1 and B mode 2, so the mode that comes out tells which side was chosen.
    put_floats(a + 4, {0.0f, 0.0f, 0.0f, 0.2f, 0.0f, 100.0f, 0.0f});
    ram.write_u32(b, 2);
    put_floats(b + 4, {1.0f, 1.0f, 1.0f, 0.4f, 1.0f, 200.0f, 1.0f});
    const auto blend = [&](float t) {
        caller().word(dst).word(a).word(b).single(t).call_export(scene_, scen::slot::blend_atmosphere);
        return static_cast<int32_t>(ram.read_u32(dst));
    };
    // With both modes on, A's is kept at 0.5 and B's is taken at 0.6. At 0.5 range0 is 0.2 + 0.5 *
    // 0.2 = 0.3 and the distance lies midway between 100 and 200.
    EXPECT_EQ(blend(0.5f), 1);
    EXPECT_NEAR(float_at(dst + atm::range0), 0.3f, 1e-6f);
    EXPECT_EQ(float_at(dst + atm::distance), 150.0f);
    EXPECT_EQ(blend(0.6f), 2);
    ram.write_u32(a, 0);
    EXPECT_EQ(blend(0.2f), 2) << "the one mode that is on";
    // A negative weight takes A unchanged instead of extrapolating, which would give a distance of
    // 100 - 100 = 0.
    EXPECT_EQ(blend(-1.0f), 0);
    EXPECT_EQ(float_at(dst + atm::distance), 100.0f) << "A whole";
    put_floats(a + atm::range0, {0.0f});
    put_floats(b + atm::range0, {0.0f});
    // The same weight with B's mode 2 still on gives 0 here, since a range0 of 0 turns the result
    // off whatever the modes say.
    EXPECT_EQ(blend(0.5f), 0) << "a blended range0 of 0";
    call_slot(scene_, scen::slot::copy_atmosphere, {dst, b});
    EXPECT_EQ(floats_at(dst + 4, 7), floats_at(b + 4, 7));
}

TEST_F(Scene, TheDebugPageBindsItsEntriesAndItsCallbacksNameThePick) {
    uint32_t next_entry = zeroed(16 * 0x40);
    // Argument 6 is where the caller wants the new entry's address. Each entry is 0x40 bytes with
    // a shown value of 2.75, and the block has room for 16, more than the nine made here.
    spy_behaviours()[{four_cc("misc"), misc_slot::add_value_item}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::guest_word(rdram, args.word(6)) = next_entry;
        game::kit::guest_put_f32(rdram, next_entry + game::engine::gui_toolkit::slider::shown_value, 2.75f);
        next_entry += 0x40;
    };
    call_slot(scene_, scen::slot::build_debug_page, {0x80123400u});
    const auto entries = calls(four_cc("misc"), misc_slot::add_value_item);
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].word(1), scen::module.address_of(scen::state::track_label));
    // Argument 5 is the address of the value the entry edits, so the page works directly on the
    // global and on the live atmosphere.
    EXPECT_EQ(entries[0].word(5), globals::record + globals::current_track);
    EXPECT_EQ(entries[3].word(5), atmosphere() + atm::range0);
    EXPECT_EQ(std::bit_cast<float>(entries[5].word(4)), 4321.0f);
    EXPECT_EQ(calls(four_cc("misc"), misc_slot::add_button_item).size(), 2u);
    // The callback takes the shown value 2.75 as the whole number 2, which also picks the name
    // SCENE 02 below.
    EXPECT_EQ(global(globals::current_track), 2) << "the track entry's callback ran at once";
    EXPECT_EQ(global(globals::weather_mode), 2);
    const auto names = calls(four_cc("ugui"), ugui_slot::set_slider_name);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(ram.read_string(names[0].word(1)), "SCENE 02");
    EXPECT_EQ(calls(four_cc("ugui"), ugui_slot::set_slider_labels)[0].word(1),
              scen::module.address_of(scen::state::mode_choice_labels));
}

TEST_F(Scene, MarkingTheScreensSetsEachListedCamerasWord) {
    const uint32_t screen = ram.read_u32(scen::module_words::screen_layout);
    // The list holds camera addresses from +0 and their 16-bit count at +0x10. A camera block of
    // 0x220 bytes just reaches past the marked word at +0x21C.
    const uint32_t list = zeroed(32), one = zeroed(0x220), two = zeroed(0x220);
    ram.write_u32(list, one);
    ram.write_u32(list + 4, two);
    ram.write_u16(list + 0x10, 2);
    ram.write_u32(screen + 4 * 6, list);
    // The function is called by its offset in the module, not through an export slot, and finds
    // the list through entry 6 of the screen layout's table.
    scen::module.call(rdram(), &ctx_, scen::scen_markScreens_offset);
    EXPECT_EQ(ram.read_u32(one + 0x21C), 1u);
    EXPECT_EQ(ram.read_u32(two + 0x21C), 1u);
}

} // namespace
} // namespace scene_test
} // namespace engine_test
