// AI cars racing over the program's terrain: the race of the drivers' race test with the
// terrain module real and the synthetic terrain loaded beneath the course, so that the AI
// cars' bodies in the dynamics and their surface tests meet real ground. The terrain's flat
// row carries the course from its start to the first bend's middle (the bends and the far
// straight run over the ramps and walls, which are no road surface), and the race is
// watched while the cars drive there: no car sinks below the terrain or rises above it, each
// keeps to its speed control and the course, and two runs on freshly loaded modules agree to
// the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "game/engine/collision/collision_queries.h"
#include "game/main_segment/game_globals.h"
#include "race_world.h"
#include "synthetic_terrain_assets.h"
#include "synthetic_rom/terrain_files.h"

namespace engine_test {
namespace drivers_terrain_race_test {
namespace {

namespace tf = synthetic_rom::terrain;

/// The terrain's flat row: y below 100, away from its edges.
constexpr float flat_row_end = 95.0f;
constexpr int frames = 240;

class DriversTerrainRace : public RaceWorld {
protected:
    DriversTerrainRace() : RaceWorld(terrain_race_spies()) {}
    static std::set<uint32_t> terrain_race_spies() {
        std::set<uint32_t> spied = race_spies();
        spied.erase(terr_tag);
        return spied;
    }
    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types = RaceWorld::asset_types();
        for (module_test::AssetFiles& type : synthetic_terrain_assets::terrain_and_chunks()) {
            types.push_back(std::move(type));
        }
        return types;
    }
    void SetUp() override {
        RaceWorld::SetUp();
        ram.write_u32(game::main_segment::rawDataSwitch, 0); // no companion data: no sector culling
        ASSERT_NE(call(qzAssetAcquire, {tf::terrain_asset_type, tf::synthetic_terrain_id}), 0u);
        ram.write_u8(scene_ + game::world::scene::scene_record::terrain_id, tf::synthetic_terrain_id);
        answers_ = alloc(32);
        point_ = alloc(16);
    }

    /// The terrain's height under (x, y), from the collision queries over the terrain module.
    float terrain_height(float x, float y) {
        put_floats(point_, {x, y, 5.0f});
        const uint32_t found =
            call_slot(word(aimd::module_words::collision), game::engine::collision_queries::slot::terrain_height,
                      {answers_, answers_ + 4, answers_ + 8, 2, point_, 0})
                .v0;
        return found != 0 ? float_at(answers_ + 4) : -1.0e9f;
    }

    /// The race's first frames, checked while the cars drive over the flat row; every
    /// car's state frame by frame, as bits.
    std::vector<uint32_t> run() {
        std::vector<uint32_t> trace;
        start_race(ai_cars);
        player_top_speed = opening_speed;
        player_acceleration = opening_acceleration;
        int watched = 0;
        for (int f = 0; f < frames; ++f) {
            frame();
            for (uint32_t i = 0; i < ai_cars; ++i) {
                const uint32_t d = driver(i);
                const std::vector<float> p = vec_at(d + aimd::driver::position);
                for (const float v : p) {
                    trace.push_back(std::bit_cast<uint32_t>(v));
                }
                trace.push_back(word(d + aimd::driver::forward_speed));
                if (p[1] >= flat_row_end) {
                    continue;
                }
                ++watched;
                SCOPED_TRACE(testing::Message() << "car " << i << " at frame " << f);
                const float ground = terrain_height(p[0], p[1]);
                EXPECT_GE(p[2], ground - 0.05f) << "sunk into the terrain";
                EXPECT_LE(p[2], ground + 2.0f) << "flying";
                EXPECT_LE(chords_.off_centre(p[0], p[1]), course_.width / 2.0f) << "off the course";
                EXPECT_EQ(field_s16(d, aimd::driver::destroyed_state), 0);
            }
        }
        EXPECT_GT(watched, static_cast<int>(ai_cars) * 60) << "the cars drove a while over the flat row";
        for (uint32_t i = 0; i < ai_cars; ++i) {
            EXPECT_GT(field(driver(i), aimd::driver::track_distance), 100.0f) << "car " << i << " drove on";
        }
        return trace;
    }

    const synthetic_rom::track::CourseDescription course_ = synthetic_rom::track::synthetic_course();
    const CourseChords chords_{course_};
    uint32_t answers_ = 0, point_ = 0;
};

TEST_F(DriversTerrainRace, AICarsHoldTheRealGroundAndTwoRunsAgree) {
    const std::vector<uint32_t> first = run();
    ASSERT_FALSE(HasFailure());
    TearDown();
    SetUp();
    const std::vector<uint32_t> second = run();
    EXPECT_TRUE(second == first) << "the runs differ";
}

} // namespace
} // namespace drivers_terrain_race_test
} // namespace engine_test
