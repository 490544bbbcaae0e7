// The eight-car showroom scene behind the page at 0x1FC80: every preview car placed and
// turned by its column of the image's layout tables (z turn before x turn, its own index as
// its variant), the camera on car 0's place, the menu's item state by the number of
// players; leaving hides all eight and gives terrain 11 and environment 0 back.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "selection_scene_trace.h"

namespace selection_scene11_test {

using namespace selection_scene_trace;
namespace fmtx_slot = game::engine::float_matrices::slot;

// The asset tags that the enter acquires and the leave releases, QZTR with number 11 and QZEN with
// number 0.
const uint32_t qztr = four_cc("QZTR");
const uint32_t qzen = four_cc("QZEN");

class SelectionScene11 : public SelectionSceneWorld {
protected:
    void enter() { run(slct::slct_enterPage_offset, {cell(slct_state::page_1fc80)}); }
    // The tables follow one another, each with one float per car. Tables 0 to 2 are the place, 3
    // the x turn and 5 the z turn, so layout(5, 2) reads 8 bytes into the sixth table.
    float layout(uint32_t table, uint32_t car) {
        return image_float(slct_state::scene11_layout + table * slct::layout::car_table_bytes + 4 * car);
    }
    int16_t showroom_item_state() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::scene11_item_state))); }
};

TEST_F(SelectionScene11, EnterPosesEveryCarFromItsColumnAndPutsTheCameraOnCarZero) {
    // The yaw and the select action start with values the enter must replace, by 10.0 and 0 at the
    // end of this test.
    ram.write_u32(cell(slct_state::camera_yaw), bits(200.0f));
    ram.write_u16(cell(slct_state::select_action), 4);
    enter();

    // Entries made of a module and a number name the slot called. This first part happens once:
    // sound, assets, terrain and environment, then the camera. The cars follow in the loop below.
    std::vector<std::string> expected = {"sound options", "sndm 56", "reset latches", "acquire QZTR 11", "acquire QZEN 0",
                                         "TERR 2",        "UENV 6",  "FMTX 7",        "FMTX 11",         "camm 10",
                                         "FMTX 3"};
    for (uint32_t car = 0; car < 8; ++car) {
        for (const char* step : {"FMTX 7", "FMTX 11", "FMTX 10", "FMTX 10", "cara 5"}) {
            expected.emplace_back(step);
        }
        expected.push_back("visible " + std::to_string(car) + " 1");
    }
    expected.emplace_back("turn");
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(calls_words(four_cc("sndm"), 56, 0), std::vector<uint32_t>{219});
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].registers()[0], uint32_t{view});
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].registers()[1], 11u);
    EXPECT_EQ(calls_to(four_cc("UENV"))[0].registers()[1], 0u);
    EXPECT_EQ(ram.read_u32(camera_ + camera_record::env_id), 0u);

    // The camera stands on car 0's place itself, turning about a pivot at -8.0.
    const auto fm = calls_to(four_cc("FMTX"));
    // The matrix calls are read by position: 0 and 1 build the camera's matrix, 2 copies the view
    // matrix to the working one, and the cars' calls start at 3.
    const uint32_t camera_matrix = fm[0].word(0);
    EXPECT_EQ(fm[1].registers(), (std::array<uint32_t, 4>{camera_matrix, bits(layout(0, 0)), bits(layout(1, 0)),
                                                         bits(layout(2, 0))}));
    EXPECT_EQ(calls_to(four_cc("camm"), camm_slot::set_view_matrix)[0].word(1), camera_matrix);
    EXPECT_EQ(float_at(camera_ + camera_record::pivot_height), -8.0f);
    EXPECT_EQ(fm[2].word(0), working());
    EXPECT_EQ(fm[2].word(1), view_matrix());

    const float factor = image_float(slct_state::scene11_turn);
    const auto poses = calls_to(four_cc("cara"), cara_slot::set);
    ASSERT_EQ(poses.size(), 8u);
    // The module passes a double as two words, high word first. 10.0 is 0x4024000000000000, so on
    // a little-endian host speed[1] is the high word 0x40240000 and speed[0] is 0, which is why
    // the list below names speed[1] first.
    const auto speed = std::bit_cast<std::array<uint32_t, 2>>(10.0);
    for (uint32_t car = 0; car < 8; ++car) {
        // Four matrix calls per car: car 0 has 3 to 6, car 7 has 31 to 34. A further matrix call
        // in the enter would shift this index.
        const size_t k = 3 + 4 * car; // the car's identity, translate, z turn, x turn
        const uint32_t car_matrix = fm[k].word(0);
        EXPECT_EQ(fm[k].slot, fmtx_slot::identity);
        EXPECT_NE(car_matrix, camera_matrix);
        EXPECT_EQ(fm[k + 1].registers(), (std::array<uint32_t, 4>{car_matrix, bits(layout(0, car)),
                                                                 bits(layout(1, car)), bits(layout(2, car))}))
            << "car " << car;
        // The z turn is made before the x turn. Matrix rotations do not commute, so the other
        // order would tilt the cars differently.
        EXPECT_EQ(fm[k + 2].single_word(1), layout(5, car) * factor) << "car " << car;
        EXPECT_EQ(fm[k + 2].word(2), uint32_t{'z'});
        EXPECT_EQ(fm[k + 3].single_word(1), layout(3, car) * factor) << "car " << car;
        EXPECT_EQ(fm[k + 3].word(2), uint32_t{'x'});
        // The handle comes first, then attribute numbers each followed by its value, then a
        // closing 0. Attribute 14 takes two words because its value is a double, which makes 17
        // words in all.
        const std::vector<uint32_t> pairs(poses[car].words.begin(), poses[car].words.begin() + 17);
        EXPECT_EQ(pairs, (std::vector<uint32_t>{car_handle + car, 2, 0, 5, 0, 6, 0, 14, speed[1], speed[0], 9, 1, 15,
                                                car_matrix, 8, car, 0}))
            << "car " << car;
    }

    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 3u);
    EXPECT_EQ(float_at(cell(slct_state::camera_yaw)), 10.0f);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 3u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 0u);
    ASSERT_EQ(events().turns.size(), 1u);
    const Turn& turn = events().turns[0];
    EXPECT_EQ((std::array<float, 4>{turn.x, turn.z, turn.pitch, turn.fifth}), (std::array<float, 4>{0, 0, -10.0f, 0}));
    EXPECT_EQ(turn.third, 0u);
}

TEST_F(SelectionScene11, TheShowroomItemStateFollowsThePlayersOnEveryEntry) {
    struct Case {
        int32_t players;
        int16_t state;
    };
    // One player or none gives state 1, two or more give 2. The second {1, 1} follows a larger
    // count, so the state must also go back down.
    const Case cases[] = {{1, 1}, {2, 2}, {4, 2}, {3, 2}, {1, 1}, {0, 1}};
    for (const Case& c : cases) {
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
        // 9 is neither of the two results, so each entry has to write the field itself.
        ram.write_u16(cell(slct_state::scene11_item_state), 9);
        enter();
        EXPECT_EQ(showroom_item_state(), c.state) << "players " << c.players;
    }
    EXPECT_EQ(item_state(slct_state::page_1fc80, 1), showroom_item_state()) << "the field is item 1's state";
}

TEST_F(SelectionScene11, LeaveHidesAllEightWaitsThenGivesBackWhatTheEnterTook) {
    enter();
    // A copy, taken before the events are reset, so that the releases can be compared with it
    // afterwards.
    const auto acquired = events().acquired;
    events() = Events{};
    spy_calls().clear();
    run(slct::slct_leaveScene11_offset);

    std::vector<std::string> expected;
    for (uint32_t car = 0; car < 8; ++car) {
        expected.push_back("visible " + std::to_string(car) + " 0");
    }
    // The cars are hidden and the two calls GMGR 29 and TANM 2 made before any asset is released.
    // Releasing earlier could take away data that is still being drawn.
    for (const char* step : {"GMGR 29", "TANM 2", "release QZTR 11", "release QZEN 0", "TERR 2", "UENV 6"}) {
        expected.emplace_back(step);
    }
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(acquired, (std::vector<std::pair<uint32_t, uint32_t>>{{qztr, 11}, {qzen, 0}}));
    EXPECT_EQ(events().released, acquired);
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].word(0), uint32_t{view});
    // -1 takes the terrain off the view, and the environment likewise, once their assets have been
    // released.
    EXPECT_EQ(calls_to(four_cc("TERR"))[0].word(1), static_cast<uint32_t>(-1));
    EXPECT_EQ(calls_to(four_cc("UENV"))[0].word(1), static_cast<uint32_t>(-1));
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(camera_ + camera_record::env_id)), -1);
}

} // namespace selection_scene11_test
