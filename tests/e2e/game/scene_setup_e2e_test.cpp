// The synthetic track's scene set up and given back on the program's own modules: the
// scene and light modules, the terrain with its chunks, the environment, the engine lights,
// display objects, collision and the sound manager beneath them (the music player, the
// audio manager and the drawing modules stand in as spies). Set-up
// loads the image's terrain and environment, points the four light records at engine
// lights, takes the atmosphere from the environment's fog and starts the scene's song;
// once the state gives back what it took, the engine heap's use and every asset count are
// as they were before.
#include <gtest/gtest.h>

#include <vector>

#include "engine_world.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/main_segment/game_globals.h"
#include "game/world/scene.h"
#include "synthetic_rom/environment_asset_builder.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/terrain_files.h"

namespace scene_setup_e2e_test {

using namespace engine_test;
namespace scen = game::world::scene;
namespace globals = game::main_segment::game_globals;
namespace tf = synthetic_rom::terrain;
namespace sndm = game::engine::sound_manager;
namespace midi_slot = game::engine::music_player::slot;

class SyntheticScene : public EngineWorld {
protected:
    SyntheticScene()
        : EngineWorld({four_cc("MIDI"), four_cc("AMGR"), four_cc("EMIT"), four_cc("AEAR"), four_cc("scrn"),
                       four_cc("rply"), four_cc("GMGR"), four_cc("CHAN"), four_cc("CBCK"), four_cc("STAT"),
                       four_cc("IMTX"), four_cc("QZTX"), four_cc("MODL"), four_cc("DGEO"), four_cc("SORT"),
                       four_cc("TEXT"), four_cc("TSEQ")}) {}

    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{tf::terrain_asset_type, {tf::terrain_file(tf::synthetic_terrain())}},
                {tf::chunk_asset_type,
                 {tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::flat)),
                  tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::ramp)),
                  tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::wall))}},
                {synthetic_rom::environment_asset_type,
                 {synthetic_rom::write_environment_file(synthetic_rom::image_environment())}}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        const auto word = [](uint32_t index) { return game::main_segment::module_slots::audio_manager + 4 * index; };
        // The sound manager's neighbours first: its entry calls them, and the engine modules
        // below take it as theirs.
        for (const auto& [tag, w] : {std::pair{four_cc("CHAN"), sndm::neighbours::channels},
                                     {four_cc("MIDI"), sndm::neighbours::music},
                                     {four_cc("AMGR"), sndm::neighbours::audio_manager},
                                     {four_cc("AEAR"), sndm::neighbours::ears},
                                     {four_cc("EMIT"), sndm::neighbours::emitters},
                                     {four_cc("FMTX"), sndm::neighbours::float_matrices},
                                     {four_cc("scrn"), sndm::neighbours::screen},
                                     {four_cc("rply"), sndm::neighbours::replay_input},
                                     {four_cc("sndm"), sndm::neighbours::own_slot},
                                     {four_cc("DOBJ"), word(5)},
                                     {four_cc("UENV"), word(8)},
                                     {four_cc("FVEC"), word(11)},
                                     {four_cc("TERR"), word(17)},
                                     {four_cc("MATH"), word(21)},
                                     {four_cc("LGHT"), word(30)},
                                     {four_cc("isct"), word(37)}}) {
            const uint32_t table = acquire(tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(w, table);
        }
        ram.write_u32(game::main_segment::rawDataSwitch, 0); // no companion data
        ram.write_u32(globals::record + globals::current_game_state, 5);
        ram.write_u32(globals::record + globals::opponent_count, 1);
        ram.write_u32(globals::record + globals::players, 1);
    }

    uint32_t refs(uint32_t type, uint32_t id) { return call(qzAssetGetRefCount, {type, id}); }
};

TEST_F(SyntheticScene, TheScenesTerrainEnvironmentLightsAndSongComeAndGoWithoutATrace) {
    const uint32_t free_before = free_total();
    const uint32_t terrain_before = refs(tf::terrain_asset_type, tf::synthetic_terrain_id);
    const uint32_t environment_before = refs(synthetic_rom::environment_asset_type, 0);

    const uint32_t scene = acquire(scen::tag);
    ASSERT_NE(scene, 0u);
    ram.write_u32(scen::module_words::scene, scene);
    const uint32_t lights = acquire(four_cc("lght"));
    ASSERT_NE(lights, 0u);
    ram.write_u32(scen::module_words::scene_lights, lights);
    call_slot(scene, scen::slot::set_up, {0});

    EXPECT_EQ(refs(tf::terrain_asset_type, tf::synthetic_terrain_id), terrain_before + 1);
    EXPECT_EQ(refs(synthetic_rom::environment_asset_type, 0), environment_before + 1);
    const uint32_t record = game::kit::export_slot(rdram(), scene, scen::slot::scene_record);
    EXPECT_EQ(ram.read_u8(record + scen::scene_record::terrain_id), tf::synthetic_terrain_id);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_GE(static_cast<int16_t>(ram.read_u16(record + scen::scene_record::light_data + 44 * k)), 0)
            << "light " << k << " has an engine light";
    }
    // The image's environment has its render-state fog off and its table fog on.
    const uint32_t a = record + scen::scene_record::atmosphere;
    EXPECT_EQ(ram.read_u32(a + scen::atmosphere::mode), 2u);
    EXPECT_EQ(float_at(a + scen::atmosphere::range0), synthetic_rom::image_environment().fog_start);
    EXPECT_EQ(float_at(a + scen::atmosphere::distance), synthetic_rom::image_environment().float_value);
    // The sound manager starts the scene's song 3 on the music player.
    const auto songs = calls_to(four_cc("MIDI"), midi_slot::set_song);
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].word(0), 3u);
    EXPECT_EQ(calls_to(four_cc("MIDI"), midi_slot::play).size(), 1u);
    call_slot(scene, scen::slot::update);

    // The state's end gives back what the scene took.
    call(qzAssetRelease, {tf::terrain_asset_type, tf::synthetic_terrain_id});
    call(qzAssetRelease, {synthetic_rom::environment_asset_type, 0});
    release(four_cc("lght"));
    release(scen::tag);
    EXPECT_EQ(refs(tf::terrain_asset_type, tf::synthetic_terrain_id), terrain_before);
    EXPECT_EQ(refs(synthetic_rom::environment_asset_type, 0), environment_before);
    EXPECT_EQ(free_total(), free_before);
}

} // namespace scene_setup_e2e_test
