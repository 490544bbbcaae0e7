// The main menu's scene: entering the page at 0x1FC38 opens its items by the save's
// progress count, clears the per-race words of main data, and shows car 0 in terrain 9 and
// environment 11 with the camera below it; leaving hides the car and gives the world back.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/world/scene.h"
#include "selection_scene_trace.h"

namespace selection_main_scene_test {

using namespace selection_scene_trace;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace scen_slot = game::world::scene::slot;

// What the scene spy answers. It differs from the track 4 written before each entry, so finding 23
// there proves that the answer was stored.
constexpr uint32_t scene_track = 23;
// Tags under which the scene's terrain 9 and environment 11 are acquired and released.
const uint32_t qztr = four_cc("QZTR");
const uint32_t qzen = four_cc("QZEN");

// Runs the page's real enter and leave routines and checks the memory they write and the calls
// they make. The track lookup is answered by a spy, so no scene table is needed.
class SelectionMainScene : public SelectionSceneWorld {
protected:
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        // Gives the same track whatever index is asked for; the index itself is checked from the
        // recorded call.
        spy_behaviours()[{four_cc("scen"), scen_slot::track_for_index}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, scene_track);
        };
    }
    // Goes through the general page entry with the page's address as argument, so what the tests
    // see includes how that entry reaches the main scene.
    void enter() { run(slct::slct_enterPage_offset, {cell(slct_state::page_1fc38)}); }
    void set_save_count(int32_t count) { ram.write_u32(slct_globals::save_word_cff8, static_cast<uint32_t>(count)); }
    int16_t menu_y() {
        // The page holds a pointer to its positions; each is a pair of halfwords, and the second
        // one, two bytes in, is the height.
        return static_cast<int16_t>(ram.read_u16(ram.read_u32(cell(slct_state::page_1fc38) + slct::page::positions) + 2));
    }
};

// One world serves all the counts without a reset, so each entry must write every state and the
// height afresh. Count 0 comes after count 4, for instance, and has to close all the items and
// move the menu back from 106 to 81.
TEST_F(SelectionMainScene, TheSaveCountOpensTheItemsAndPlacesTheMenuOnEveryEntry) {
    struct Case {
        int32_t count;
        std::array<int16_t, 4> states;
        int16_t y;
    };
    // Items 0..2 open below the count (else hidden); the fourth only at exactly four.
    const Case cases[] = {{1, {1, 0, 0, 2}, 81}, {3, {1, 1, 1, 2}, 81}, {4, {1, 1, 1, 1}, 106},
                          {0, {0, 0, 0, 2}, 81}, {5, {1, 1, 1, 2}, 81}, {2, {1, 1, 0, 2}, 81}};
    for (const Case& c : cases) {
        set_save_count(c.count);
        enter();
        std::array<int16_t, 4> states{};
        for (int32_t k = 0; k < 4; ++k) {
            states[static_cast<size_t>(k)] = item_state(slct_state::page_1fc38, k);
        }
        EXPECT_EQ(states, c.states) << "count " << c.count;
        EXPECT_EQ(menu_y(), c.y) << "count " << c.count;
    }
}

TEST_F(SelectionMainScene, EveryEntryTakesTheSceneTrackAndClearsThePerRaceWordsAlone) {
    // Words beside the cleared ones that must keep their values: the car-chosen bytes before
    // the series index, the word after the replay flag, the word after the points.
    const uint32_t beside[] = {slct_globals::series_race_index - 2, slct_globals::replay + 2,
                               slct_globals::race_points + 2 * slct_globals::race_points_count};
    // The second visit dirties everything again, so a clear that ran on the first entry alone
    // would fail.
    for (int visit = 0; visit < 2; ++visit) {
        ram.write_u32(slct_globals::current_track, 4);
        ram.write_u16(slct_globals::series_race_index, 3);
        for (const uint32_t word : {slct_globals::series_pending, slct_globals::bonus_counter,
                                    slct_globals::player_series_points, slct_globals::results_sequence}) {
            // The value changes with the visit, 0x1234 and then 0x1235, and is never 0, so each
            // word has to be cleared anew.
            ram.write_u32(word, 0x1234 + static_cast<uint32_t>(visit));
        }
        ram.write_u16(slct_globals::replay, 1);
        for (uint32_t k = 0; k < slct_globals::race_points_count; ++k) {
            ram.write_u16(slct_globals::race_points + 2 * k, static_cast<uint16_t>(10 + k));
        }
        for (const uint32_t address : beside) {
            ram.write_u16(address, 0xBEEF);
        }
        // Drops the calls of the visit before, so the count of one lookup below belongs to this
        // entry.
        spy_calls().clear();
        enter();

        const auto scene_calls = calls_to(four_cc("scen"), scen_slot::track_for_index);
        ASSERT_EQ(scene_calls.size(), 1u);
        EXPECT_EQ(scene_calls[0].word(0), 0u);
        EXPECT_EQ(ram.read_u32(slct_globals::current_track), scene_track);
        EXPECT_EQ(ram.read_u16(slct_globals::series_race_index), 0u);
        EXPECT_EQ(ram.read_u32(slct_globals::series_pending), 0u);
        EXPECT_EQ(ram.read_u32(slct_globals::bonus_counter), 0u);
        EXPECT_EQ(ram.read_u32(slct_globals::player_series_points), 0u);
        EXPECT_EQ(ram.read_u32(slct_globals::results_sequence), 0u);
        EXPECT_EQ(ram.read_u16(slct_globals::replay), 0u) << "visit " << visit;
        for (uint32_t k = 0; k < slct_globals::race_points_count; ++k) {
            EXPECT_EQ(ram.read_u16(slct_globals::race_points + 2 * k), 0u) << k;
        }
        for (const uint32_t address : beside) {
            EXPECT_EQ(ram.read_u16(address), 0xBEEFu) << std::hex << address;
        }
    }
}

// Two matrices are prepared, one for the camera and one for the car. The camera goes to the view
// first and the car is posed and shown afterwards, with the turn as the final step.
TEST_F(SelectionMainScene, EnterBuildsTheSceneInOrderWithCarZeroOnItsStandAndTheCameraBelow) {
    // The yaw must come through the entry unchanged, while the pivot, the angle word and
    // scene_camera_f are values to recognise in the arguments of the recorded turn.
    ram.write_u32(cell(slct_state::camera_yaw), bits(77.0f));
    ram.write_u32(cell(slct_state::camera_pivot_x), bits(1.25f));
    ram.write_u32(cell(slct_state::camera_pivot_z), bits(-6.5f));
    ram.write_u32(cell(slct_state::camera_angle_z), 0x5A5A);
    ram.write_u32(cell(slct_state::scene_camera_f), bits(3.75f));
    // Both cells start away from their expected results: the select action goes from 5 to 0 and
    // the clear mode from 1 to 3.
    ram.write_u16(cell(slct_state::select_action), 5);
    ram.write_u16(cell(slct_state::clear_mode), 1);
    enter();

    // Terrain and environment are acquired before they are handed to TERR and UENV, and the car
    // becomes visible after its pose has been set.
    const std::vector<std::string> expected = {
        "sound options", "sndm 56",  "scen 1",          "acquire QZTR 9", "acquire QZEN 11", "TERR 2",
        "UENV 6",        "FMTX 7",   "FMTX 7",          "FMTX 11",        "camm 10",         "FMTX 3",
        "FMTX 11",       "FMTX 10",  "cara 5",          "visible 0 1",    "cara 2",          "turn"};
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(calls_words(four_cc("sndm"), 56, 0), std::vector<uint32_t>{219});
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].word(0), uint32_t{view});
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].word(1), 9u);
    EXPECT_EQ(calls_to(four_cc("UENV"))[0].word(0), uint32_t{view});
    EXPECT_EQ(calls_to(four_cc("UENV"))[0].word(1), 11u);
    EXPECT_EQ(ram.read_u32(camera_ + camera_record::env_id), 11u);

    // The stand's position is read from the module image as three floats in a row, so the test
    // follows the data and fixes just the offset of the camera.
    const float x = image_float(slct_state::main_scene_origin);
    const float y = image_float(slct_state::main_scene_origin + 4);
    const float z = image_float(slct_state::main_scene_origin + 8);
    // Indices follow the FMTX calls in the trace: 0 and 1 prepare the two matrices, 2 moves the
    // camera, 3 is the call with the working and view matrices, 4 moves the car and 5 turns it.
    const auto fm = calls_to(four_cc("FMTX"));
    const uint32_t car_matrix = fm[0].word(0), camera_matrix = fm[1].word(0);
    EXPECT_NE(car_matrix, camera_matrix);
    // The camera shares the car's x and z and sits 9 units lower in y, the same -9 that is stored
    // as its pivot height.
    EXPECT_EQ(fm[2].registers(), (std::array<uint32_t, 4>{camera_matrix, bits(x), bits(y - 9.0f), bits(z)}));
    const auto placed = calls_to(four_cc("camm"), camm_slot::set_view_matrix);
    EXPECT_EQ(placed[0].word(0), camera_);
    EXPECT_EQ(placed[0].word(1), camera_matrix);
    EXPECT_EQ(float_at(camera_ + camera_record::pivot_height), -9.0f);
    EXPECT_EQ(fm[3].word(0), working());
    EXPECT_EQ(fm[3].word(1), view_matrix());
    EXPECT_EQ(fm[4].registers(), (std::array<uint32_t, 4>{car_matrix, bits(x), bits(y), bits(z)}));
    EXPECT_EQ(fm[5].word(0), car_matrix);
    // The angle is eleven times the turn stored in the image, applied to the car's matrix about z.
    EXPECT_EQ(fm[5].single_word(1), 11.0f * image_float(slct_state::main_scene_car_turn));
    EXPECT_EQ(fm[5].word(2), uint32_t{'z'});

    // Car 0's pose: the pairs in order, the speed a double on an 8-byte boundary, type 1,
    // the matrix, variant 4.
    const SpyCall pose = calls_to(four_cc("cara"), cara_slot::set)[0];
    // Seventeen words: the car's handle, the key and value pairs, and the closing 0.
    const std::vector<uint32_t> pairs(pose.words.begin(), pose.words.begin() + 17);
    // On a little-endian host the low half of the double comes first, while the guest has the high
    // half first, hence speed[1] before speed[0]. Key 14 is word 7, so the double starts at word
    // 8, byte 32, and needs no padding.
    const auto speed = std::bit_cast<std::array<uint32_t, 2>>(10.0);
    EXPECT_EQ(pairs, (std::vector<uint32_t>{car_handle, 2, 0, 5, 0, 6, 0, 14, speed[1], speed[0], 9, 1, 15,
                                            car_matrix, 8, 4, 0}));
    EXPECT_EQ(calls_to(four_cc("cara"), cara_slot::update)[0].word(0), car_handle);

    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 7u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 3u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 0u);
    EXPECT_EQ(float_at(cell(slct_state::camera_yaw)), 77.0f) << "the main scene keeps the yaw";
    // Ends the test if there was no turn or more than one, since the next line takes the first
    // entry by reference.
    ASSERT_EQ(events().turns.size(), 1u);
    const Turn& turn = events().turns[0];
    EXPECT_EQ(turn.x, 1.25f);
    EXPECT_EQ(turn.z, -6.5f);
    EXPECT_EQ(turn.third, 0x5A5Au);
    EXPECT_EQ(turn.pitch, -10.0f);
    EXPECT_EQ(turn.fifth, 3.75f);
}

// Hiding the car comes first, then the GMGR and TANM calls, then the releases, and last TERR and
// UENV are told that nothing is shown.
TEST_F(SelectionMainScene, LeaveHidesTheCarWaitsThenGivesBackWhatTheEnterTook) {
    enter();
    // A copy, taken before the events are emptied, so that what leaving releases can be compared
    // with what entering took, order included.
    const auto acquired = events().acquired;
    events() = Events{};
    spy_calls().clear();
    run(slct::slct_leaveMainScene_offset);

    const std::vector<std::string> expected = {"visible 0 0",     "GMGR 29", "TANM 2", "release QZTR 9",
                                               "release QZEN 11", "TERR 2",  "UENV 6"};
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(events().released, acquired);
    EXPECT_EQ(acquired, (std::vector<std::pair<uint32_t, uint32_t>>{{qztr, 9}, {qzen, 11}}));
    // The view is given -1 in place of a terrain and an environment number, and the camera
    // record's env_id ends at -1 as well.
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].word(1), static_cast<uint32_t>(-1));
    EXPECT_EQ(calls_to(four_cc("UENV"))[0].word(1), static_cast<uint32_t>(-1));
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].word(0), uint32_t{view});
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(camera_ + camera_record::env_id)), -1);
}

} // namespace selection_main_scene_test
