// The car scenes on terrains 8 and 9: what their enter handlers ask of the matrix, camera, car,
// terrain and environment modules and of the module's own helpers, in order and with the
// image's origins and factor; scene 9's page adjustment by the save's progress; and the leave
// handlers giving the same world back after the graphics task.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "selection_scene_log.h"

namespace selection_scenes_8_9_test {

using namespace selection_scene_log;
namespace sndm_slot = game::engine::sound_manager::slot;

// Kept as a raw word, since it is compared as bits and not as a float. Scene 9's test looks for it
// as the third argument of the camera turn, where scene 8's test expects zero bits.
constexpr uint32_t angle_z_word = 0x5A5A;
constexpr float fifth_argument = -3.25f;

// Readers and checks shared by the two scenes. The tests use origin() for what the image holds and
// float_at() or read_u16() for what the handlers left in RAM.
class SelectionScenes89 : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        // The scene camera's parameters (zero-initialised state) as another page left them.
        ram.write_u32(cell(slct_state::camera_angle_z), angle_z_word);
        set_f32(slct_state::scene_camera_f, fifth_argument);
        // Non-zero pivots tell the scenes apart: scene 9 must pass 1.75 and -0.625 on to the
        // camera turn, while scene 8 must pass 0.0 for both although the same cells are set.
        set_f32(slct_state::camera_pivot_x, 1.75f);
        set_f32(slct_state::camera_pivot_z, -0.625f);
    }
    // Component k (0 = x, 1 = y, 2 = z) of three consecutive 4-byte floats, read from the image,
    // so expectations do not depend on anything a handler writes to RAM.
    float origin(uint32_t offset, uint32_t k) { return image_f32(offset + 4 * k); }
    /// Item 3 of page 0x1FD74's first entry and the y of its first position record.
    int16_t fourth_item_state() { return item_state(slct_state::page_1fd74, 3); }
    // Two reads: the page's positions field yields an address, and the y is the halfword 2 bytes
    // into the record found there. The cast restores the sign.
    int16_t menu_y() {
        return static_cast<int16_t>(
            ram.read_u16(ram.read_u32(cell(slct_state::page_1fd74) + slct::page::positions) + 2));
    }
    // The select action has no parameter because both scenes must leave it at 0. Floats are
    // compared exactly, so callers pass the very values expected.
    void expect_scene_state(uint32_t banner, float yaw, uint16_t clear, int32_t environment, float height) {
        EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), banner);
        EXPECT_EQ(float_at(cell(slct_state::camera_yaw)), yaw);
        EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), clear);
        EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 0u);
        EXPECT_EQ(camera_environment(), environment);
        EXPECT_EQ(pivot_height(), height);
    }
};

TEST_F(SelectionScenes89, Scene8StandsTheCarAtItsOriginTiltedAndTurnsTheCameraAboutTheOrigin) {
    // A non-zero action beforehand makes the later check for 0 prove that the handler clears it.
    ram.write_u16(cell(slct_state::select_action), 7);
    run(slct::slct_enterScene8_offset);

    // The matrix addresses are not known in advance, so they are taken from the identity calls:
    // the first is the car's, the second the camera's. The size is asserted before the list is
    // indexed.
    const std::vector<uint32_t> m = identities();
    ASSERT_EQ(m.size(), 2u);
    const uint32_t car = m[0], camera_matrix = m[1];
    const float x = origin(slct_state::scene8_origin, 0), y = origin(slct_state::scene8_origin, 1);
    const float z = origin(slct_state::scene8_origin, 2);
    ASSERT_TRUE(std::signbit(z)) << "the image's origin z is -0.0, which the camera's translation makes +0.0";
    std::vector<Call> expected = {own(slct::slct_applySoundOptions_offset),
                                  {four_cc("sndm"), sndm_slot::suppress_cue, {219}}};
    // Terrain 8 with environment 18; the same 18 must come back from camera_environment() below.
    append(expected, world_shown(8, 18));
    // The camera's matrix is lowered by 8.5, the pivot height checked at the end, while the car is
    // placed at the unchanged y and keeps the negative zero in z.
    append(expected, {fmtx(fmtx_slot::identity, {car}),
                      fmtx(fmtx_slot::identity, {camera_matrix}),
                      translate(camera_matrix, x, y - 8.5f, 0.0f),
                      {four_cc("camm"), camm_slot::set_view_matrix, {camera_, camera_matrix}},
                      fmtx(fmtx_slot::copy, {working(), view()}),
                      translate(car, x, y, z),
                      rotate(car, std::bit_cast<float>(0xBE0EFA34u), 'x'),
                      pose(0, car, 4),
                      visible(0, true),
                      own(slct::slct_turnCamera_offset, {bits(0.0f), bits(0.0f), bits(0.0f), bits(-20.0f), 0})});
    expect_calls(expected);
    expect_scene_state(10, 120.0f, 3, 18, -8.5f);
}

TEST_F(SelectionScenes89, Scene9StandsTheCarTurnedByTheImageFactorAndTurnsTheCameraAboutThePivot) {
    run(slct::slct_enterScene9_offset);

    const std::vector<uint32_t> m = identities();
    ASSERT_EQ(m.size(), 2u);
    const uint32_t car = m[0], camera_matrix = m[1];
    const float x = origin(slct_state::scene9_origin, 0), y = origin(slct_state::scene9_origin, 1);
    const float z = origin(slct_state::scene9_origin, 2);
    std::vector<Call> expected = {own(slct::slct_applySoundOptions_offset),
                                  {four_cc("sndm"), sndm_slot::suppress_cue, {219}}};
    append(expected, world_shown(9, 11));
    // Unlike scene 8, z goes into both translations as the image holds it. The car turns about z
    // by 11 times the image's factor, and the camera turn takes all but its fourth argument from
    // the cells filled in SetUp.
    append(expected, {fmtx(fmtx_slot::identity, {car}),
                      fmtx(fmtx_slot::identity, {camera_matrix}),
                      translate(camera_matrix, x, y - 9.0f, z),
                      {four_cc("camm"), camm_slot::set_view_matrix, {camera_, camera_matrix}},
                      fmtx(fmtx_slot::copy, {working(), view()}),
                      translate(car, x, y, z),
                      rotate(car, 11.0f * image_f32(slct_state::scene9_car_turn), 'z'),
                      pose(0, car, 1),
                      visible(0, true),
                      own(slct::slct_turnCamera_offset,
                          {bits(1.75f), bits(-0.625f), angle_z_word, bits(-10.0f), bits(fifth_argument)})});
    expect_calls(expected);
    expect_scene_state(8, 10.0f, 1, 11, -9.0f);
}

TEST_F(SelectionScenes89, Scene9OpensTheFourthItemAndMovesTheMenuByTheProgressOnEveryVisit) {
    struct Case {
        int32_t progress;
        int16_t state;
        int16_t y;
    };
    // In order: each visit writes both fields again, whatever the last one left.
    const Case cases[] = {{4, 1, 106}, {3, 2, 81}, {4, 1, 106}, {5, 2, 81}, {0, 2, 81}, {-4, 2, 81}};
    // Only progress 4 gives state 1 and y 106. Its neighbours 3 and 5 both give state 2 and y 81,
    // so the handler tests for equality and not for a threshold, and -4 shows that the sign
    // counts.
    for (const Case c : cases) {
        ram.write_u32(slct_globals::save_word_cff8, static_cast<uint32_t>(c.progress));
        run(slct::slct_enterScene9_offset);
        EXPECT_EQ(fourth_item_state(), c.state) << "progress " << c.progress;
        EXPECT_EQ(menu_y(), c.y) << "progress " << c.progress;
        run(slct::slct_leaveScene9_offset);
    }
    // The last visit, with progress -4, left item 3 at state 2; items 0 to 2 must still be 1.
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(item_state(slct_state::page_1fd74, k), 1) << "item " << k << " is not the scene's";
    }
}

TEST_F(SelectionScenes89, LeavesHideTheCarWaitForTheGraphicsTaskThenGiveTheSameWorldBack) {
    struct Case {
        uint32_t enter, leave;
        uint32_t terrain, environment;
    };
    for (const Case c : {Case{slct::slct_enterScene8_offset, slct::slct_leaveScene8_offset, 8, 18},
                         Case{slct::slct_enterScene9_offset, slct::slct_leaveScene9_offset, 9, 11}}) {
        SCOPED_TRACE(testing::Message() << "terrain " << c.terrain);
        run(c.enter);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((references()[{qztr, c.terrain}]), 1);
        EXPECT_EQ((references()[{qzen, c.environment}]), 1);
        // Drops the enter handler's calls, so that the expected list holds the leave handler's
        // alone.
        spy_calls().clear();
        run(c.leave);
        std::vector<Call> expected = {visible(0, false)};
        append(expected, world_given_back(c.terrain, c.environment));
        expect_calls(expected);
        EXPECT_EQ(camera_environment(), -1);
        // Goes over every counted asset, not just the terrain and environment, so one released too
        // seldom or too often by either scene shows up as a non-zero count.
        for (const auto& [asset, count] : references()) {
            EXPECT_EQ(count, 0) << describe(asset.first, asset.second, {});
        }
    }
}

/// Through the page mechanism: the fixture's pages name the scenes' handlers.
TEST_F(SelectionScenes89, ThePagesEnterAndLeaveTheirScenes) {
    struct Case {
        uint32_t page;
        uint32_t terrain;
    };
    for (const Case c : {Case{slct_state::page_20160, 8}, Case{slct_state::page_1fd74, 9}}) {
        references().clear();
        run(slct::slct_enterPage_offset, {cell(c.page)});
        EXPECT_EQ((references()[{qztr, c.terrain}]), 1) << std::hex << c.page;
        // Takes no page argument: the page to leave is the one entered just before.
        run(slct::slct_leavePage_offset);
        EXPECT_EQ((references()[{qztr, c.terrain}]), 0) << std::hex << c.page;
    }
}

} // namespace selection_scenes_8_9_test
