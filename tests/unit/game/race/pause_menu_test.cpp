// The pause menu's pages, frame and input: the entry and the opened menu, latches held
// across opening and acting once per press, the first item taken out while a player's
// controller is missing, going back, the race page's set-up, handler numbers outside the
// table, and the actions behind the items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/race/results.h"
#include "game/world/scene.h"
#include "pause_world.h"

namespace pause_menu_test {
namespace {

using namespace pause_test;
namespace sndm_slot = game::engine::sound_manager::slot;

class PauseMenu : public PauseWorld {};

// Loads in the race state with the largest field, four players and seven opponents. Their sum of
// eleven is above the limit, so car_count shows the ceiling of eight and not the sum.
TEST_F(PauseMenu, EntryOpensTheRacePageWithEveryLatchHeld) {
    ram.write_u32(paus_globals::players, 4);
    ram.write_u32(paus_globals::opponent_count, 7);
    load(5);
    EXPECT_EQ(ram.read_u32(cell(paus_state::car_count)), 8u); // never above eight cars
    EXPECT_EQ(current_page(), cell(paus_state::race_pause_page));
    EXPECT_EQ(ram.read_u32(cell(paus_state::open_menu)), 0u);
    // A latch at 1 means its button counts as already held. Opening sets them so that the press
    // which brought the menu up cannot also act on an item; the confirm test below depends on
    // this.
    for (uint32_t which = 0; which < paus::latch_count; ++which) {
        EXPECT_EQ(latch(which), 1) << which;
    }
    EXPECT_NE(ram.read_u32(cell(paus_state::menu_module)), 0u);
    EXPECT_NE(ram.read_u32(cell(paus_state::results_module)), 0u);
    EXPECT_FLOAT_EQ(float_at(cell(paus_state::close_delay)), 0.5f);
    // The three handles are readied in order, after the menu's sounds.
    const auto inits = calls_to(four_cc("sndm"), sndm_slot::init_handle);
    ASSERT_EQ(inits.size(), 3u);
    // The handles lie 8 bytes apart, so the calls must name sound_handles + 0, + 8 and + 16 in
    // that sequence.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(inits[i].word(0), cell(paus_state::sound_handles + 8 * i));
    }
}

TEST_F(PauseMenu, BattleStateOpensItsOwnPage) {
    // The number given to load() is the game state the module starts in: 5 opens the race page
    // with open_menu 0, 6 the battle page with open_menu 1.
    load(6);
    EXPECT_EQ(current_page(), cell(paus_state::battle_pause_page));
    EXPECT_EQ(ram.read_u32(cell(paus_state::open_menu)), 1u);
}

TEST_F(PauseMenu, ConfirmHeldFromOpeningDoesNotActUntilReleased) {
    load();
    // Item 3 is used because its action leaves a visible mark: it writes 14 to the next game
    // state, while -1 means that nothing was requested.
    set_cursor(paus_state::race_pause_page, 3); // quit
    answers().input_code = paus::input_code::confirm;
    for (int frame = 0; frame < 3; ++frame) {
        pause_call(paus::slot::update);
    }
    EXPECT_EQ(next_state(), -1) << "a press held from the opening frame acts";
    // The update without input is what clears the latch. Without this frame the confirm that
    // follows would still count as the press held since opening.
    answers().input_code = 0;
    pause_call(paus::slot::update);
    answers().input_code = paus::input_code::confirm;
    pause_call(paus::slot::update);
    EXPECT_EQ(next_state(), 14);
    // The 14 from the press just made has to be wiped first, or a second request from the held
    // button could not be told from the first.
    ram.write_u32(paus_globals::next_game_state, static_cast<uint32_t>(-1));
    pause_call(paus::slot::update);
    EXPECT_EQ(next_state(), -1) << "a held confirm acts once";
}

TEST_F(PauseMenu, BackActsOncePerPressAndReturnsToTheParent) {
    load();
    run(paus::paus_openPageA_offset);
    EXPECT_EQ(current_page(), cell(paus_state::page_a));
    // Opening page A records the page that was current as its parent, and that is where back
    // leads.
    EXPECT_EQ(ram.read_u32(cell(paus_state::page_a) + paus::page::parent), cell(paus_state::race_pause_page));
    EXPECT_EQ(cursor(paus_state::page_a), 1);
    answers().input_code = 0;
    pause_call(paus::slot::update); // releases the latches of the opening
    // The answer 2 differs from page A's cursor of 1, so a 2 on the race page afterwards shows
    // that going back selects the item the menu module names instead of carrying the old cursor
    // over.
    answers().first_selectable = 2;
    answers().input_code = paus::input_code::back;
    pause_call(paus::slot::update);
    EXPECT_EQ(current_page(), cell(paus_state::race_pause_page));
    EXPECT_EQ(cursor(paus_state::race_pause_page), 2);
    // Going back makes the one graphics sync. The calls are not cleared after page A is opened, so
    // the count also shows that opening it makes none.
    EXPECT_EQ(calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::sync).size(), 1u);
    // Still held: the race page has no parent, and nothing more happens anyway.
    run(paus::paus_openPageA_offset);
    // Page A is open again and has a parent to return to, so only the latch can keep the
    // still-held back from leaving it.
    pause_call(paus::slot::update);
    EXPECT_EQ(current_page(), cell(paus_state::page_a)) << "a held back acts once";
}

TEST_F(PauseMenu, PageWithoutParentIgnoresBack) {
    load();
    ram.write_u32(cell(paus_state::race_pause_page) + paus::page::parent, 0);
    // The routine is run directly, so no latch can be the reason that nothing happens. With a
    // parent of 0 it must leave before the sync too, hence the check for no graphics calls.
    run(paus::paus_goBack_offset);
    EXPECT_EQ(current_page(), cell(paus_state::race_pause_page));
    EXPECT_TRUE(calls_to(four_cc("GMGR")).empty());
}

// Which controller is missing, in which game state: the first item's state afterwards and
// where a cursor that stood on it goes.
struct AbsentCase {
    // Written after the module has loaded in state 5, so every case starts from the same pages and
    // differs only in what the update does.
    int32_t game_state;
    int32_t players;
    // One bit per port, bit 0 for player 0: 0b1110 means that player 0's controller is missing and
    // the other three are there.
    uint32_t present_ports;
    // Item states as the page stores them: 1 is selectable, 0 is taken out.
    int16_t race_item0;
    int16_t race_cursor;
    int16_t battle_item0;
    int16_t battle_cursor;
    // Shows how far the loop got. It counts up from player 0 and, in race or battle, stops at the
    // first missing controller: with two players and ports 0b01 it asks for port 0, then port 1,
    // so 2; with 0b1110 it stops after 1.
    size_t controller_queries;
};
class AbsentController : public PauseWorld, public ::testing::WithParamInterface<AbsentCase> {};

TEST_P(AbsentController, TakesTheFirstItemOutOfThePausePage) {
    const AbsentCase& c = GetParam();
    load(5);
    ram.write_u32(paus_globals::current_game_state, static_cast<uint32_t>(c.game_state));
    ram.write_u32(paus_globals::players, static_cast<uint32_t>(c.players));
    // Both cursors start on item 0, the item that may be taken out. Setting up both pages lets
    // each case also check that the page of the other state is left alone.
    set_cursor(paus_state::race_pause_page, 0);
    set_cursor(paus_state::battle_pause_page, 0);
    answers().present_ports = c.present_ports;
    // With 2 as the menu module's answer, a cursor at 2 means the module was asked and a cursor at
    // 1 means the code chose item 1 itself.
    answers().first_selectable = 2;
    // The query count below is for one update alone, so the calls made while loading are dropped.
    spy_calls().clear();
    pause_call(paus::slot::update);
    EXPECT_EQ(item_state(paus_state::race_pause_page, 0), c.race_item0);
    EXPECT_EQ(cursor(paus_state::race_pause_page), c.race_cursor);
    EXPECT_EQ(item_state(paus_state::battle_pause_page, 0), c.battle_item0);
    EXPECT_EQ(cursor(paus_state::battle_pause_page), c.battle_cursor);
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::is_present).size(), c.controller_queries);
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsentController,
                         ::testing::Values(
                             // Everyone present: both first items selectable, cursors stay.
                             AbsentCase{5, 2, 0b11, 1, 0, 1, 0, 2},
                             // Player 1 missing in the race: the cursor moves to the first selectable item.
                             AbsentCase{5, 2, 0b01, 0, 2, 1, 0, 2},
                             // Player 0 missing: the loop stops at player 0.
                             AbsentCase{5, 4, 0b1110, 0, 2, 1, 0, 1},
                             // In battle the cursor goes straight to item 1.
                             AbsentCase{6, 2, 0b01, 1, 0, 0, 1, 2},
                             // In another state a missing controller changes nothing and the loop goes on.
                             AbsentCase{9, 3, 0b000, 1, 0, 1, 0, 3}));

TEST_F(PauseMenu, ReconnectedControllerMakesTheItemSelectableAgain) {
    load(5);
    ram.write_u32(paus_globals::players, 2);
    answers().present_ports = 0b01;
    pause_call(paus::slot::update);
    // Stops the test if the item was never taken out, since the final check for 1 would then pass
    // without any reconnection having worked.
    ASSERT_EQ(item_state(paus_state::race_pause_page, 0), 0);
    answers().present_ports = 0b11;
    pause_call(paus::slot::update);
    EXPECT_EQ(item_state(paus_state::race_pause_page, 0), 1);
}

TEST_F(PauseMenu, RacePageSetUpFollowsTheKindOfRace) {
    struct Case {
        int32_t race_kind, bonus;
        int16_t item1_state, item1_handler, item2_state;
    };
    // Kind 2 gives item 1 handler 7 and item 2 state 2; the other kinds give handler 6 and state
    // 1. The bonus counter matters only for kind 2 here: at 1 item 1 is selectable, at 0 it is
    // not, while kind 1 keeps it selectable with a counter of 0.
    for (const Case c : {Case{2, 1, 1, 7, 2}, Case{2, 0, 0, 7, 2}, Case{1, 0, 1, 6, 1}, Case{5, 3, 1, 6, 1}}) {
        ram.write_u32(paus_globals::race_kind, static_cast<uint32_t>(c.race_kind));
        ram.write_u32(paus_globals::bonus_counter, static_cast<uint32_t>(c.bonus));
        // The page is set up while the module loads, so the race kind and bonus have to be in
        // place before this call.
        load();
        EXPECT_EQ(item_state(paus_state::race_pause_page, 1), c.item1_state) << c.race_kind << " " << c.bonus;
        EXPECT_EQ(item_handler(paus_state::race_pause_page, 1), c.item1_handler);
        EXPECT_EQ(item_state(paus_state::race_pause_page, 2), c.item2_state);
        // Lets the module go so that the next case's load() sets the page up afresh from its own
        // values.
        release(paus::module.tag());
    }
}

TEST_F(PauseMenu, HandlerNumberOutsideTheTableIsRefused) {
    load();
    // Clears the latches held from opening; otherwise the first number's confirm would be
    // swallowed and its handler never looked up.
    answers().input_code = 0;
    pause_call(paus::slot::update);
    // Both ends are tried: -1 is stored as 0xFFFF, and read as a signed value it would pass a
    // check made against the upper end only.
    for (const int16_t number : {int16_t{43}, int16_t{-1}, int16_t{0x7FFF}}) {
        ram.write_u16(item(paus_state::race_pause_page, 0) + paus::item::handler, static_cast<uint16_t>(number));
        set_cursor(paus_state::race_pause_page, 0);
        answers().input_code = paus::input_code::confirm;
        pause_call(paus::slot::update);
        // Each number needs a new press, since a held confirm acts once. Without this released
        // frame the second and third numbers would not be tried at all.
        answers().input_code = 0;
        pause_call(paus::slot::update);
        EXPECT_EQ(current_page(), cell(paus_state::race_pause_page)) << number;
    }
    // The page's own handler numbers are refused the same way.
    ram.write_u16(cell(paus_state::race_pause_page) + paus::page::update_handler, 200);
    ram.write_u16(cell(paus_state::race_pause_page) + paus::page::draw_handler, 0xFFFF);
    pause_call(paus::slot::update);
    pause_call(paus::slot::draw);
    // The one draw call still reaches the menu's draw_page, so refusing the page's own draw
    // handler does not stop the page from being drawn.
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::draw_page).size(), 1u);
}

TEST_F(PauseMenu, LiveItemRunsItsHandlerEveryFrameWhileSelected) {
    load();
    run(paus::paus_openOptionsPage_offset);
    set_cursor(paus_state::options_page, 2); // the music level, a live item
    answers().input_code = 0;
    spy_calls().clear();
    // Two updates without any input must give two handler calls: a live item does not wait for
    // confirm.
    pause_call(paus::slot::update);
    pause_call(paus::slot::update);
    const auto steps = calls_to(four_cc("menu"), menu_slot::step_value_with_repeat);
    ASSERT_EQ(steps.size(), 2u);
    // The handler hands over the address of the level, not its value, so the stepping is done on
    // the setting in place.
    EXPECT_EQ(steps[0].word(0), paus_globals::music_level);
    EXPECT_EQ(steps[0].word(1), 8u);
    EXPECT_EQ(steps[0].word(3), 2u);
    EXPECT_EQ(steps[0].word(4), cell(paus_state::options_page));
}

TEST_F(PauseMenu, ActionsRequestTheirStates) {
    load();
    run(paus::paus_quitRace_offset);
    EXPECT_EQ(next_state(), 14);

    ram.write_u32(paus_globals::next_game_state, static_cast<uint32_t>(-1));
    run(paus::paus_restartRace_offset);
    EXPECT_EQ(next_state(), -1) << "neither race nor battle loaded";
    // Restart goes by which module is loaded. With only the battle module it requests state 6;
    // once the race module is loaded as well, the race wins and the request is 5.
    acquire(four_cc("batl"));
    run(paus::paus_restartRace_offset);
    EXPECT_EQ(next_state(), 6);
    acquire(four_cc("race"));
    run(paus::paus_restartRace_offset);
    EXPECT_EQ(next_state(), 5);
    EXPECT_EQ(ram.read_u32(cell(paus_state::restart_cue_armed)), 1u);
    EXPECT_EQ(ram.read_u32(cell(paus_state::random_cue_armed)), 1u);

    // The track number is a word but the option is a single byte, so of 0x1234 only 0x34 is kept,
    // in option 7 or option 6 depending on the routine.
    ram.write_u32(paus_globals::current_track, 0x1234);
    run(paus::paus_quitKeepingTrack7_offset);
    EXPECT_EQ(ram.read_u8(paus_globals::game_options + 7), 0x34);
    run(paus::paus_quitKeepingTrack6_offset);
    EXPECT_EQ(ram.read_u8(paus_globals::game_options + 6), 0x34);
}

TEST_F(PauseMenu, ResumeAsksTheReplayModuleToFlipThePause) {
    load();
    // The request is the opposite of the current flag: paused 1 asks for 0, paused 0 asks for 1.
    // The replay module is a spy that does not apply it, so the test changes the flag by hand
    // between the two runs.
    ram.write_u16(paus_globals::paused, 1);
    run(paus::paus_resume_offset);
    ram.write_u16(paus_globals::paused, 0);
    run(paus::paus_resume_offset);
    const auto requests = calls_to(four_cc("rply"), game::car::replay::slot::request_pause);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].word(0), 0u);
    EXPECT_EQ(requests[1].word(0), 1u);
}

TEST_F(PauseMenu, NextSeriesRaceAddsThePointsOfEveryCar) {
    ram.write_u32(paus_globals::players, 1);
    // One player and two opponents make three cars. The car count is worked out on loading, so
    // both numbers are written before load().
    ram.write_u32(paus_globals::opponent_count, 2);
    load();
    ram.write_u16(paus_globals::series_race, 1);
    spy_behaviours()[{four_cc("scen"), game::world::scene::slot::track_for_index}] = [](uint8_t* rdram,
                                                                                        trelic_context* ctx) {
        // Answers 40 plus the index asked for. The series race goes from 1 to 2, so track 42
        // proves that the lookup uses the new index; the old one would give 41.
        game::kit::return_unsigned(ctx, 40 + game::kit::Arguments(rdram, ctx).word(0));
    };
    for (uint32_t car = 0; car < 4; ++car) {
        ram.write_u16(paus_globals::race_points + 2 * car, static_cast<uint16_t>(10 * car));
        ram.write_u16(paus_globals::bonus_points + 2 * car, static_cast<uint16_t>(car));
        // A filler no sum here can produce. Car 0 must change from it to 0, car 2 gets 20 + 2 =
        // 22, and car 3, outside the race, must keep it.
        ram.write_u16(paus_globals::points_before + 2 * car, 0xEEEE);
    }
    run(paus::paus_nextSeriesRace_offset);
    EXPECT_EQ(ram.read_u16(paus_globals::series_race), 2);
    EXPECT_EQ(ram.read_u32(paus_globals::current_track), 42u);
    EXPECT_EQ(next_state(), 5);
    EXPECT_EQ(ram.read_u16(paus_globals::points_before + 0), 0);
    EXPECT_EQ(ram.read_u16(paus_globals::points_before + 2), 11);
    EXPECT_EQ(ram.read_u16(paus_globals::points_before + 4), 22);
    EXPECT_EQ(ram.read_u16(paus_globals::points_before + 6), 0xEEEE) << "only the race's three cars";
}

TEST_F(PauseMenu, TwoItemPageClosesHalfASecondAfterItsFirstItem) {
    load();
    show(paus_state::page_59c0);
    answers().input_code = 0;
    run(paus::paus_updateConfirmPage_offset); // releases the opening's latches
    // Already at 0, so a plain decrement would wrap to 0xFFFFFFFF.
    ram.write_u32(paus_globals::bonus_counter, 0);
    ram.write_u32(paus_globals::series_pending, 1);
    set_cursor(paus_state::page_59c0, 0);
    answers().input_code = paus::input_code::confirm;
    // The confirming call takes nothing off the half second. The next two leave 0.3 and 0.1, so
    // the page is still waiting; the one after them goes below zero and lets the item act.
    ram.write_f32(paus_globals::frame_time, 0.2f);
    run(paus::paus_updateConfirmPage_offset);
    EXPECT_EQ(ram.read_u32(cell(paus_state::close_requested)), 1u);
    EXPECT_EQ(ram.read_u32(paus_globals::bonus_counter), 0u) << "stays at 0";
    run(paus::paus_updateConfirmPage_offset);
    run(paus::paus_updateConfirmPage_offset);
    EXPECT_EQ(next_state(), -1);
    run(paus::paus_updateConfirmPage_offset); // 0.5 - 3 x 0.2 < 0: item 0 (quit) acts
    EXPECT_EQ(next_state(), 14);
    EXPECT_EQ(ram.read_u32(paus_globals::series_pending), 0u);
}

} // namespace
} // namespace pause_menu_test
