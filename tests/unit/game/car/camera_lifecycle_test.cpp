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

// Adds nothing to the shared world; it only gives these tests a suite name of their own.
class CameraLifecycle : public CameraWorld {};

TEST_F(CameraLifecycle, TheFirstFourLiveCamerasGetTheirOwnEnvironmentAndDestroyFreesOnlyTheChannel) {
    std::vector<int32_t> ids;
    std::vector<uint32_t> cams;
    // One more than there are environment copies. The id is 4 plus the number of cameras alive
    // before the call, giving 4 to 7, and the fifth camera gets -1.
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
    // The table holds one four-byte address per channel, so offset 4 belongs to channel 1.
    EXPECT_EQ(cells().u32(camm::state::camera_table + 4), cams[1]);
    // Two calls for each of the five cameras.
    EXPECT_EQ(calls_to(chan_tag, chan_slot::set_flags).size(), 10u) << "tag 1, then the creation's own";

    // A copy of the whole record, so that any stray write by destroy shows up, not just those to
    // known fields.
    const std::vector<uint8_t> before = ram.read_bytes(cams[4], rec::size);
    call_slot(module_, camm::slot::destroy, {cams[4]});
    EXPECT_EQ(calls_to(chan_tag, chan_slot::close).back().word(0), 4u);
    std::vector<uint8_t> after = ram.read_bytes(cams[4], rec::size);
    EXPECT_EQ(after[0], 0xFF);
    EXPECT_EQ(after[1], 0xFF);
    // Puts the two channel bytes back after checking that they hold -1, so the rest can be
    // compared in one go.
    after[0] = before[0];
    after[1] = before[1];
    EXPECT_EQ(after, before) << "only the channel changes";
    EXPECT_EQ(cells().s32(camm::state::camera_count), 4);
    EXPECT_EQ(cells().u32(camm::state::camera_table + 16), cams[4]) << "the table entry stays";
    // The count says four live cameras: the next one has no environment copy.
    EXPECT_EQ(at(create()).s32(rec::env_id), -1);
    // After the extra camera the count is 5; these two calls bring it to 3, and 4 + 3 gives id 7.
    // The ids released here were 4 and 5, so a search for a free one would answer differently.
    call_slot(module_, camm::slot::destroy, {cams[0]});
    call_slot(module_, camm::slot::destroy, {cams[1]});
    EXPECT_EQ(at(create()).s32(rec::env_id), 7) << "the id the count implies, not the freed one";
}

TEST_F(CameraLifecycle, FieldOfViewByOptionAndTheSpecialModes) {
    // One camera creation under given settings. fov_cell is the address of the constant expected
    // as the horizontal field of view, not the value itself.
    struct Case {
        uint8_t option;
        int32_t game_mode;
        int32_t game_state;
        uint32_t fov_cell;
        bool hint_cleared;
    };
    const uint32_t by_option = camm::state::fov_by_option;
    // Options 0 to 3 pick the word at 4 x option, and 7 is held to the last entry at +12. Game
    // mode 2 or state 6 replaces the table with the special value. Clearing the hint depends on
    // the option alone: 1 and 2 clear it in the special modes as well.
    for (const Case& c : {Case{0, 0, 5, by_option, false}, Case{1, 0, 5, by_option + 4, true},
                          Case{2, 0, 5, by_option + 8, true}, Case{3, 0, 5, by_option + 12, false},
                          Case{7, 0, 5, by_option + 12, false}, Case{0, 2, 5, camm::state::special_fov, false},
                          Case{2, 2, 5, camm::state::special_fov, true},
                          Case{1, 0, 6, camm::state::special_fov, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.option) << " " << c.game_mode << " " << c.game_state);
        ram.write_u8(camm::main_data::fov_option, c.option);
        set_s32(camm::main_data::game_mode, c.game_mode);
        set_game_state(c.game_state);
        // Raised again for every case, because a creation that cleared it would make the next case
        // look cleared too.
        set_s32(camm::main_data::fov_hint_enable, 1);
        const uint32_t cam = create();
        EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_x), constant(c.fov_cell));
        EXPECT_EQ(ram.read_u32(camm::main_data::fov_hint_enable), c.hint_cleared ? 0u : 1u);
    }
}

TEST_F(CameraLifecycle, ACameraWithoutATableChannelWritesNothingOutsideTheTable) {
    // Both sides of the valid channels 0 to 7, and one further step beyond, where an unchecked
    // index would land on other cells.
    for (const int32_t channel : {-1, 8, 9}) {
        SCOPED_TRACE(channel);
        next_channel_ = channel;
        // Taken before the creation, as it is the creation's own writes that are under test.
        const std::vector<uint8_t> cells_before =
            ram.read_bytes(camm::module.address_of(camm::state::current_camera), camm::state::end - camm::state::current_camera);
        const uint32_t cam = create();
        ASSERT_NE(cam, 0u);
        std::vector<uint8_t> cells_after =
            ram.read_bytes(camm::module.address_of(camm::state::current_camera), camm::state::end - camm::state::current_camera);
        // Only the camera count moved.
        const uint32_t count_at = camm::state::camera_count - camm::state::current_camera;
        // The count does change, even for a camera without a table entry. Its four bytes are
        // overwritten with the old ones so that the comparison covers everything else.
        for (uint32_t k = 0; k < 4; ++k) {
            cells_after[count_at + k] = cells_before[count_at + k];
        }
        EXPECT_EQ(cells_after, cells_before);
        // The odd channel number is still kept in the camera's record; only the table is left
        // alone.
        EXPECT_EQ(at(cam).s16(rec::channel), channel);
    }
}

TEST_F(CameraLifecycle, TheSceneEnvironmentIsCopiedAndItsFogTaken) {
    ram.write_u8(scene_ + camm::foreign::scene_environment, 2);
    // 0xFE read as a signed byte is -2, which widens to 0xFFFFFFFE. An unsigned read would pass
    // 0xFE and fail the last check.
    ram.write_u8(scene_ + camm::foreign::scene_terrain, 0xFE);
    put_floats(scene_ + camm::foreign::scene_default_fog + camm::fog::colour, {0.25f, 0.5f, 0.75f});
    const uint32_t cam = create();
    const auto copies = calls_to(uenv_tag, game::engine::environment::slot::copy);
    ASSERT_EQ(copies.size(), 1u);
    // Word 0 is the destination and word 1 the source: the scene's environment 2 is copied into
    // the first camera's own 4.
    EXPECT_EQ(copies[0].word(0), 4u);
    EXPECT_EQ(copies[0].word(1), 2u);
    const auto binds = calls_to(uenv_tag, game::engine::environment::slot::set_channel_env);
    ASSERT_EQ(binds.size(), 1u);
    // The channel is bound to the copy, so later fog writes for this camera do not touch the
    // scene's environment 2.
    EXPECT_EQ(binds[0].word(1), 4u);
    // Target and current start out equal, which leaves the first blend no colour to cross.
    EXPECT_EQ(floats_at(cam + rec::fog_target + camm::fog::colour, 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(floats_at(cam + rec::fog_current + camm::fog::colour, 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    const auto terrain = calls_to(terr_tag, game::engine::terrain::slot::set_channel_terrain);
    ASSERT_EQ(terrain.size(), 1u);
    EXPECT_EQ(terrain[0].word(1), 0xFFFFFFFEu) << "the terrain id widened as a signed byte";
}

TEST_F(CameraLifecycle, ANewChannelIsRegisteredWithEveryDrawingModuleInOrder) {
    // The optional modules' words all point at one spy: its slots show the order.
    const uint32_t optional = acquire(four_cc("GMGR"));
    const uint32_t rain = acquire(four_cc("plyr")); // a spy in the rain module's word
    // Reduces the log to registrations. Calls to the scene, channel and replay spies are dropped,
    // and of the environment and terrain calls only slots 5 and 1 are kept, since those two
    // modules are also called for other reasons during a creation.
    const auto registrations = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag != scen_tag && call.tag != chan_tag && call.tag != rply_tag && call.tag != uenv_tag &&
                call.tag != terr_tag) {
                seen.emplace_back(call.tag, call.slot);
            } else if ((call.tag == uenv_tag && call.slot == 5) || (call.tag == terr_tag && call.slot == 1)) {
                seen.emplace_back(call.tag, call.slot);
            }
        }
        return seen;
    };
    // The part that does not depend on optional modules. The order is checked along with the
    // content, as the vectors are compared element by element.
    const std::vector<std::pair<uint32_t, uint32_t>> always = {
        {four_cc("SORT"), 3}, {four_cc("DOBJ"), 3}, {uenv_tag, 5}, {terr_tag, 1},
        {four_cc("FXFX"), 1}, {four_cc("UDBG"), 8}, {four_cc("ggui"), 8}};
    spy_calls().clear();
    create();
    std::vector<std::pair<uint32_t, uint32_t>> expected = always;
    expected.emplace_back(cara_tag, 13); // the car module is loaded: its view callback
    EXPECT_EQ(registrations(), expected);
    // All six words receive the same spy address, so these modules appear under one tag and only
    // their slot numbers and positions tell them apart.
    for (const uint32_t word : {camm::neighbour_words::glare, camm::neighbour_words::ripples, camm::neighbour_words::skid_marks,
                                camm::neighbour_words::spray, camm::neighbour_words::channel_hook,
                                camm::neighbour_words::particle_effects}) {
        ram.write_u32(word, optional);
    }
    ram.write_u32(camm::neighbour_words::rain, rain);
    // Slot 1 of the rain module answers with a recognisable handle, which must then appear as the
    // first argument of slot 2 and in the camera's record.
    spy_behaviours()[{four_cc("plyr"), 1}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 0x80123400u; };
    spy_calls().clear();
    const uint32_t cam = create();
    expected = always;
    // The slots of the six optional modules in calling order; they come after the fixed part and
    // before the car module's callback.
    for (const uint32_t slot : {1u, 3u, 1u, 1u, 4u, 1u}) {
        expected.emplace_back(four_cc("GMGR"), slot);
    }
    expected.emplace_back(cara_tag, 13);
    expected.emplace_back(four_cc("plyr"), 1);
    expected.emplace_back(four_cc("plyr"), 2);
    EXPECT_EQ(registrations(), expected);
    const auto rain_calls = calls_to(four_cc("plyr"));
    // Only the first three registers are pinned; the fourth is taken from the call itself and so
    // accepts any value.
    EXPECT_EQ(rain_calls[0].registers(), (std::array<uint32_t, 4>{1, bits(1.0f), 0, rain_calls[0].word(3)}));
    EXPECT_EQ(rain_calls[1].word(0), 0x80123400u);
    EXPECT_EQ(rain_calls[1].word(1), 1u);
    EXPECT_EQ(at(cam).u32(rec::rain_handle), 0x80123400u);
}

} // namespace camera_lifecycle_test
