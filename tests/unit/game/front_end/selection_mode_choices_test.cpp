// The mode and variant choices: the mode stepped with left and right on a mode page (the
// module's own stepper, once per push, wrapping), select going on at once whatever its latch,
// the words each choice writes before the setup page is opened, the way back the setup page
// keeps, and the current player's toggle byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "selection_actions_world.h"

namespace selection_mode_choices_test {

using namespace selection_test;

constexpr int16_t update_probe_handler = 150; // a handler table entry the fixture does not use

/// With the module's own stepper: only the page changes and the cues stand in.
class SelectionModeChoices : public SelectionActionsWorld {
protected:
    // The base class constructor has already filled the list, and SetUp has not run yet, so
    // dropping the entry here lets the module's own stepper take part in the tests.
    SelectionModeChoices() {
        std::erase_if(module_stand_ins_,
                      [](const auto& stand_in) { return stand_in.offset == slct::slct_stepValueFromInput_offset; });
    }
    void SetUp() override {
        SelectionActionsWorld::SetUp();
        free_latches();
        // The stepper remembers the last direction; zero makes the first push of a test count as a
        // new one.
        ram.write_u32(cell(slct_state::last_direction_int), 0);
    }
    /// The mode page's update: the routine under test in the page's update slot, run by the
    /// module's update as the game module runs it.
    void make_mode_page(uint32_t page_offset) {
        show(page_offset);
        // The page holds an index, not an address, so the routine is entered in the handler table
        // first and the page is then pointed at that entry.
        ram.write_u32(cell(slct_state::page_handlers) + 4 * update_probe_handler,
                      cell(slct::slct_chooseModeByStep_offset));
        ram.write_u16(cell(page_offset) + slct::page::update_handler, static_cast<uint16_t>(update_probe_handler));
        // Both request words are cleared so that nothing left by an earlier case is carried out in
        // the update that is being tested.
        ram.write_u32(cell(slct_state::action_request), 0);
        ram.write_u32(cell(slct_state::call_request), 0);
    }
    // Goes through the module's exported update instead of calling the routine directly, so the
    // lookup from page to handler is exercised too.
    void update() { slct_call(slct::slot::update); }
    void set_player(int16_t player) { ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player)); }
};

TEST_F(SelectionModeChoices, LeftAndRightStepTheModeOncePerPushAndWrapAroundZeroToSeven) {
    make_mode_page(slct_state::page_1fcf0);
    const struct {
        uint32_t direction;
        int32_t mode; // after the frame
    } frames[] = {
        {slct::action::left, 7},  {slct::action::left, 7},  {slct::action::none, 7},  {slct::action::right, 0},
        {slct::action::right, 0}, {slct::action::none, 0},  {slct::action::right, 1}, {slct::action::none, 1},
        {slct::action::left, 0},  {slct::action::right, 0}, {slct::action::none, 0},  {slct::action::left, 7},
    };
    ram.write_u32(slct_globals::game_mode, 0);
    for (size_t k = 0; k < std::size(frames); ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        // Emptied for each frame so that exactly one question about the direction can be demanded
        // of it.
        spy_calls().clear();
        answers().direction = frames[k].direction;
        update();
        EXPECT_EQ(main_word(slct_globals::game_mode), frames[k].mode);
        const auto directions = calls_to(four_cc("menu"), menu_slot::horizontal_direction);
        ASSERT_EQ(directions.size(), 1u);
        EXPECT_EQ(directions[0].word(1), cell(slct_state::page_1fcf0)) << "the current page's direction";
    }
    EXPECT_TRUE(routine_calls().empty()) << "no select, no page change";
}

TEST_F(SelectionModeChoices, OnlySelectGoesOnAndItsLatchIsSetButNeverTested) {
    // Select appears with its latch at 0 and at 1, and the result is the same. Back and none leave
    // the latch as they found it, even at 1, so this routine does not release it either.
    const struct {
        uint32_t action;
        uint8_t latch_before;
        bool goes_on;
        uint8_t latch_after;
    } cases[] = {
        // A select held from the page before goes on at once.
        {slct::action::select, 0, true, 1}, {slct::action::select, 1, true, 1}, {slct::action::back, 0, false, 0},
        {slct::action::back, 1, false, 1},  {slct::action::none, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", latch " << int{c.latch_before});
        make_mode_page(slct_state::page_1f904);
        // Cleared after the page has been prepared, so that the lists checked below hold nothing
        // but the calls of the update.
        routine_calls().clear();
        spy_calls().clear();
        ram.write_u8(cell(slct_state::input_latches + slct::latch::select), c.latch_before);
        answers().action = c.action;
        update();
        EXPECT_EQ(latch(0, slct::latch::select), c.latch_after);
        const auto actions = calls_to(four_cc("menu"), menu_slot::confirm_or_back);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].word(0), 0u);
        EXPECT_EQ(actions[0].word(1), ram.read_u32(cell(slct_state::page_1f904) + slct::page::entries));
        // Order matters here: the old page is left before the setup page is entered. Without
        // select neither routine may run.
        EXPECT_EQ(routines_run(),
                  c.goes_on ? (std::vector<uint32_t>{slct::slct_leavePage_offset, slct::slct_enterPage_offset})
                            : std::vector<uint32_t>{});
        if (c.goes_on) {
            EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(slct_state::setup_page));
        }
    }
}

TEST_F(SelectionModeChoices, EachChoiceWritesItsWordsAfterItsCueAndOpensTheSetupPage) {
    // Nine is a value none of these choices writes, so a word that still reads 9 was not touched.
    constexpr int32_t before = 9;
    constexpr int32_t unchanged = before;
    const struct {
        uint32_t routine;
        int32_t cue_index; // of slct_playCue8, -1 none
        int32_t game_mode, play_mode, race_variant;
    } cases[] = {
        {slct::slct_chooseMode0_offset, 2, 0, 5, unchanged},
        {slct::slct_chooseVariantSetup0_offset, -1, unchanged, unchanged, 0},
        {slct::slct_chooseVariantSetup1_offset, -1, unchanged, unchanged, 1},
        {slct::slct_chooseVariantSetup2_offset, -1, unchanged, unchanged, 2},
        {slct::slct_chooseVariantSetup3_offset, -1, unchanged, unchanged, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine);
        routine_calls().clear();
        for (const uint32_t word : {slct_globals::game_mode, slct_globals::play_mode, slct_globals::race_variant}) {
            ram.write_u32(word, static_cast<uint32_t>(before));
        }
        show(slct_state::page_1f904);
        run(c.routine);
        std::vector<uint32_t> expected = {slct::slct_leavePage_offset, slct::slct_enterPage_offset};
        if (c.cue_index >= 0) {
            // Only the first row has a cue. It must precede the page change, hence the insertion
            // at the front.
            expected.insert(expected.begin(), slct::slct_playCue8_offset);
            const RoutineCall cue = only_call_of(slct::slct_playCue8_offset);
            EXPECT_EQ(cue.a0, static_cast<uint32_t>(c.cue_index));
            // Each recorded call carries the mode words as they were when it ran. Still 9 at the
            // cue and already new when the page is left, they place the write between the two.
            EXPECT_EQ(cue.game_mode, before) << "the cue first";
            EXPECT_EQ(cue.play_mode, before);
        }
        EXPECT_EQ(routines_run(), expected);
        const RoutineCall leave = only_call_of(slct::slct_leavePage_offset);
        EXPECT_EQ(leave.game_mode, c.game_mode);
        EXPECT_EQ(leave.play_mode, c.play_mode);
        EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(slct_state::setup_page));
        // Read from memory once the choice has finished, so unlike the two mode words it is not
        // tied to the moment the page is left.
        EXPECT_EQ(main_word(slct_globals::race_variant), c.race_variant);
        EXPECT_EQ(roll_direction(), roll_unset);
    }
}

TEST_F(SelectionModeChoices, TheModeStepGoesOnFromAnyPageAndOnlyThreeBecomeTheWayBack) {
    // A page that no row opens from, so a parent that was kept cannot be mistaken for one that was
    // newly set.
    const uint32_t kept_parent = cell(slct_state::page_20104);
    const struct {
        uint32_t opener;
        bool becomes_parent, cue;
    } cases[] = {
        {slct_state::page_1fcf0, true, false},  {slct_state::page_1fd74, true, true},
        {slct_state::main_page, true, false},   {slct_state::page_1fc80, false, false},
        {slct_state::cheat_page, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from 0x" << std::hex << c.opener);
        make_mode_page(c.opener);
        routine_calls().clear();
        // Rewritten for every row, because a row that sets the parent would otherwise pass its
        // page on to the next.
        ram.write_u32(cell(slct_state::setup_page) + slct::page::parent, kept_parent);
        answers().action = slct::action::select;
        update();
        std::vector<uint32_t> expected = {slct::slct_leavePage_offset, slct::slct_enterPage_offset};
        if (c.cue) {
            expected.insert(expected.begin(), slct::slct_playCue10_offset);
        }
        // The way forward is the same from all five pages; what differs is the extra cue from one
        // of them and the parent link checked next.
        EXPECT_EQ(routines_run(), expected);
        EXPECT_EQ(parent_of(slct_state::setup_page), c.becomes_parent ? cell(c.opener) : kept_parent);
    }
}

TEST_F(SelectionModeChoices, TheToggleSetsOnlyTheCurrentPlayersByteAndNeverClearsIt) {
    constexpr uint32_t records = slct::player_slots * slct_globals::player_entry_bytes;
    const struct {
        int16_t player;
        // The byte before the call tells the possible operations apart: 1 must stay 1, so it is
        // not flipped, and 0xEE must become 1, so it is a plain write and not an OR, which would
        // give 0xEF.
        uint8_t before;
    } cases[] = {{0, 0}, {0, 1}, {3, 0xEE}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << ", byte " << int{c.before});
        // Fills the records of all player slots with one value, so that a write to a neighbouring
        // field or another player's record stands out.
        for (uint32_t k = 0; k < records; ++k) {
            ram.write_u8(slct_globals::player_entries + k, c.before);
        }
        set_player(c.player);
        run(slct::slct_setPlayerToggle_offset);
        // The one byte allowed to differ lies in the current player's record: for player 3 that is
        // three whole records plus the flag's position.
        const uint32_t toggle =
            static_cast<uint32_t>(c.player) * slct_globals::player_entry_bytes + slct_globals::player_flag;
        for (uint32_t k = 0; k < records; ++k) {
            EXPECT_EQ(ram.read_u8(slct_globals::player_entries + k), k == toggle ? 1 : c.before) << "byte " << k;
        }
    }
    EXPECT_TRUE(routine_calls().empty());
}

} // namespace selection_mode_choices_test
