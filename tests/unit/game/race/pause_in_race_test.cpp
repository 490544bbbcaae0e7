// Pausing a race with the real race and pause modules side by side: Start on the first
// controller opens the race's pause page, the D-pad moves its cursor, "continue" resumes
// with the race clock where it stood, and "quit" asks for the game's first state.
#include "pause_in_race_world.h"

namespace pause_in_race_test {

using namespace pause_in_race_world;

TEST_F(PauseInRaceWorld, StartOpensThePausePageAndContinueResumesWithTheClockKept) {
    race_in_progress();
    frame();
    ASSERT_FALSE(paused());
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::draw_page).empty()) << "no menu over a running race";
    const float before = clock();
    EXPECT_GT(before, 12.5f) << "the race clock runs while racing";

    frame({.start = true});
    ASSERT_EQ(pause_request(), 1) << "Start asks for the pause";
    const float paused_at = clock();
    frame();
    EXPECT_TRUE(paused());
    EXPECT_EQ(ram.read_u32(pause_cell(paus_state::current_page)), pause_cell(paus_state::race_pause_page));
    const std::vector<SpyCall> drawn = calls_to(four_cc("menu"), menu_slot::draw_page);
    ASSERT_FALSE(drawn.empty()) << "the pause page is drawn over the race";
    EXPECT_EQ(drawn.back().word(0), pause_cell(paus_state::race_pause_page));
    EXPECT_EQ(clock(), paused_at) << "a paused frame does not run the race";

    const int16_t opened_on = cursor();
    frame({.down = true});
    frame();
    EXPECT_GT(cursor(), opened_on) << "the D-pad moves the page's cursor";

    const int16_t resume = item_running(paus::paus_resume_offset);
    ASSERT_GE(resume, 0);
    move_to(resume);
    ASSERT_EQ(cursor(), resume);
    frame({.menu_code = paus::input_code::confirm});
    EXPECT_EQ(pause_request(), 0) << "continue asks for the pause to end";
    EXPECT_EQ(clock(), paused_at) << "no pause frame advanced the race clock";
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(paus_globals::next_game_state)), -1);

    frame();
    EXPECT_FALSE(paused());
    EXPECT_GT(clock(), paused_at) << "the race runs again";
}

TEST_F(PauseInRaceWorld, QuitFromThePausePageRequestsTheFirstGameState) {
    race_in_progress();
    frame({.start = true});
    frame();
    ASSERT_TRUE(paused());
    const float before = clock();
    const int16_t quit = item_running(paus::paus_quitRace_offset);
    ASSERT_GT(quit, cursor()) << "quit lies below where the page opens";
    move_to(quit);
    ASSERT_EQ(cursor(), quit);
    frame({.menu_code = paus::input_code::confirm});
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(paus_globals::next_game_state)), 14);
    EXPECT_TRUE(paused()) << "quitting leaves the race to the game's state change";
    EXPECT_EQ(clock(), before);
}

} // namespace pause_in_race_test
