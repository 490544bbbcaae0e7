// Cameras made and unmade: the environment copies of the first four live cameras, the
// field of view by option and game mode, the camera table indexed by channel (and nothing
// written outside it), and what destroying leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "camera_world.h"
#include "game/engine/environment/environment.h"
#include "game/engine/terrain/terrain.h"

namespace camera_lifecycle_test {

using namespace camera_world;

class CameraLifecycle : public CameraWorld {};

TEST_F(CameraLifecycle, TheFirstFourLiveCamerasGetTheirOwnEnvironmentAndDestroyFreesOnlyTheChannel) {
    std::vector<int32_t> ids;
    std::vector<uint32_t> cams;
    for (int k = 0; k < 5; ++k) {
        cams.push_back(create());
        ids.push_back(at(cams.back()).s32(rec::env_id));
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 5, 6, 7, -1}));
    const game::kit::GuestRecord cam = at(cams[0]);
    EXPECT_EQ(cam.s32(rec::preset_index), -1);
    EXPECT_FLOAT_EQ(cam.f32(rec::far_plane), 300.0f);
    EXPECT_FLOAT_EQ(cam.f32(rec::fov_degrees), constant(camm::state::default_fov_degrees));
    EXPECT_FLOAT_EQ(cam.f32(rec::channel_vector + 8), 1.0f);
    EXPECT_EQ(cam.s32(rec::orbit_direction), 1);
    EXPECT_EQ(cam.s32(rec::zoom_curve), 2);
    EXPECT_FLOAT_EQ(cam.f32(rec::zoom_curve + 12), 200.0f);
    EXPECT_EQ(cells().u32(camm::state::camera_table + 4), cams[1]);
    EXPECT_EQ(calls_to(chan_tag, chan_slot::set_flags).size(), 10u) << "tag 1, then the creation's own";

    const std::vector<uint8_t> before = ram.read_bytes(cams[4], rec::size);
    call_slot(module_, camm::slot::destroy, {cams[4]});
    EXPECT_EQ(calls_to(chan_tag, chan_slot::close).back().word(0), 4u);
    std::vector<uint8_t> after = ram.read_bytes(cams[4], rec::size);
    EXPECT_EQ(after[0], 0xFF);
    EXPECT_EQ(after[1], 0xFF);
    after[0] = before[0];
    after[1] = before[1];
    EXPECT_EQ(after, before) << "only the channel changes";
    EXPECT_EQ(cells().s32(camm::state::camera_count), 4);
    EXPECT_EQ(cells().u32(camm::state::camera_table + 16), cams[4]) << "the table entry stays";
    // The count says four live cameras: the next one has no environment copy.
    EXPECT_EQ(at(create()).s32(rec::env_id), -1);
    call_slot(module_, camm::slot::destroy, {cams[0]});
    call_slot(module_, camm::slot::destroy, {cams[1]});
    EXPECT_EQ(at(create()).s32(rec::env_id), 7) << "the id the count implies, not the freed one";
}

TEST_F(CameraLifecycle, FieldOfViewByOptionAndTheSpecialModes) {
    struct Case {
        uint8_t option;
        int32_t game_mode;
        int32_t game_state;
        uint32_t fov_cell;
        bool hint_cleared;
    };
    const uint32_t by_option = camm::state::fov_by_option;
    for (const Case& c : {Case{0, 0, 5, by_option, false}, Case{1, 0, 5, by_option + 4, true},
                          Case{2, 0, 5, by_option + 8, true}, Case{3, 0, 5, by_option + 12, false},
                          Case{7, 0, 5, by_option + 12, false}, Case{0, 2, 5, camm::state::special_fov, false},
                          Case{2, 2, 5, camm::state::special_fov, true},
                          Case{1, 0, 6, camm::state::special_fov, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.option) << " " << c.game_mode << " " << c.game_state);
        ram.write_u8(camm::main_data::fov_option, c.option);
        set_s32(camm::main_data::game_mode, c.game_mode);
        set_game_state(c.game_state);
        set_s32(camm::main_data::fov_hint_enable, 1);
        const uint32_t cam = create();
        EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_x), constant(c.fov_cell));
        EXPECT_EQ(ram.read_u32(camm::main_data::fov_hint_enable), c.hint_cleared ? 0u : 1u);
    }
}

TEST_F(CameraLifecycle, ACameraWithoutATableChannelWritesNothingOutsideTheTable) {
    for (const int32_t channel : {-1, 8, 9}) {
        SCOPED_TRACE(channel);
        next_channel_ = channel;
        const std::vector<uint8_t> cells_before =
            ram.read_bytes(camm::module.address_of(camm::state::current_camera), camm::state::end - camm::state::current_camera);
        const uint32_t cam = create();
        ASSERT_NE(cam, 0u);
        std::vector<uint8_t> cells_after =
            ram.read_bytes(camm::module.address_of(camm::state::current_camera), camm::state::end - camm::state::current_camera);
        // Only the camera count moved.
        const uint32_t count_at = camm::state::camera_count - camm::state::current_camera;
        for (uint32_t k = 0; k < 4; ++k) {
            cells_after[count_at + k] = cells_before[count_at + k];
        }
        EXPECT_EQ(cells_after, cells_before);
        EXPECT_EQ(at(cam).s16(rec::channel), channel);
    }
}

TEST_F(CameraLifecycle, TheSceneEnvironmentIsCopiedAndItsFogTaken) {
    ram.write_u8(scene_ + camm::foreign::scene_environment, 2);
    ram.write_u8(scene_ + camm::foreign::scene_terrain, 0xFE);
    put_floats(scene_ + camm::foreign::scene_default_fog + camm::fog::colour, {0.25f, 0.5f, 0.75f});
    const uint32_t cam = create();
    const auto copies = calls_to(uenv_tag, game::engine::environment::slot::copy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].word(0), 4u);
    EXPECT_EQ(copies[0].word(1), 2u);
    const auto binds = calls_to(uenv_tag, game::engine::environment::slot::set_channel_env);
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].word(1), 4u);
    EXPECT_EQ(floats_at(cam + rec::fog_target + camm::fog::colour, 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(floats_at(cam + rec::fog_current + camm::fog::colour, 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    const auto terrain = calls_to(terr_tag, game::engine::terrain::slot::set_channel_terrain);
    ASSERT_EQ(terrain.size(), 1u);
    EXPECT_EQ(terrain[0].word(1), 0xFFFFFFFEu) << "the terrain id widened as a signed byte";
}

} // namespace camera_lifecycle_test
