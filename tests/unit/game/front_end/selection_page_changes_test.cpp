// The page-change actions: which cue each plays, what it writes into main data and the page
// records, the roll direction it hands the film roll, and that it leaves the current page
// before it enters the next; the race start enters none and asks for the race state.
#include <gtest/gtest.h>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/strings.h"
#include "selection_actions_world.h"

namespace selection_page_changes_test {

using namespace selection_test;
namespace strg_slot = game::engine::strings::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

/// The cue routine an action plays, 0 none, and the index it passes (-1 none).
struct Cue {
    uint32_t routine = 0;
    // Left at -1, the routine must still run but its first argument goes unchecked, as for the
    // setup page's cue, which is built from a routine alone.
    int32_t index = -1;
};
const Cue no_cue{};

// The checks compare the whole record of routine calls, so a test that runs several actions has to
// clear routine_calls() before each one, or calls of the case before would be counted too.
class SelectionPageChanges : public SelectionActionsWorld {
protected:
    /// Checks the routines an action ran: its cue if any, then leave, then enter `page`, and the
    /// roll direction the film roll gets after it.
    void expect_change(Cue cue, uint32_t page, int32_t roll) {
        // The list is compared complete and in order: three entries with a cue, two without. An
        // extra routine, a missing one or an enter ahead of the leave fails the check.
        std::vector<uint32_t> expected;
        if (cue.routine != 0) {
            expected.push_back(cue.routine);
            if (cue.index >= 0) {
                EXPECT_EQ(only_call_of(cue.routine).a0, static_cast<uint32_t>(cue.index));
            }
        }
        // An action that plays its cue after the leave does not fit this order and has to spell
        // out its own list, as the mode page's test does.
        expected.push_back(slct::slct_leavePage_offset);
        expected.push_back(slct::slct_enterPage_offset);
        EXPECT_EQ(routines_run(), expected);
        // A page is handed over as the address of its cell, the same form the parent fields hold.
        EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(page));
        // Passing roll_unset proves the word untouched only if it held that value before the run,
        // so the caller has to see to that.
        EXPECT_EQ(roll_direction(), roll);
    }
};

// Each opener starts from the same unset roll word, so the table can tell an action that writes a
// direction from one that leaves the word alone.
TEST_F(SelectionPageChanges, EachPlainChangePlaysItsCueLeavesAndEntersItsPage) {
    const struct {
        uint32_t routine;
        Cue cue;
        uint32_t page;
        int32_t roll; // roll_unset: left alone
        // The direction as it stood when the leave routine was called. A value of 0 or 1 here
        // means the action had written it before leaving the page.
        int32_t roll_at_leave;
    } cases[] = {
        {slct::slct_openPage1F904_offset, Cue{slct::func_selection_00415CA0_offset, 3}, slct_state::page_1f904, 0, 0},
        {slct::slct_openPage1FED0_offset, no_cue, slct_state::page_1fed0, 1, 1},
        {slct::slct_openLayoutChoicePage_offset, no_cue, slct_state::layout_choice_page, 0, 0},
        {slct::slct_openCheatPage_offset, no_cue, slct_state::cheat_page, 0, 0},
        {slct::slct_openVariantNext_offset, no_cue, slct_state::page_1fc80, roll_unset, roll_unset},
        {slct::slct_openPage1FF2C_offset, no_cue, slct_state::page_1ff2c, roll_unset, roll_unset},
        {slct::slct_openPage1FD74_offset, no_cue, slct_state::page_1fd74, roll_unset, roll_unset},
        {slct::slct_openPage1FE04_offset, Cue{slct::func_selection_00415CA0_offset, 4}, slct_state::page_1fe04, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine);
        routine_calls().clear();
        // Written again for each case, because an earlier opener leaves its 0 or 1 behind. Without
        // this, slct_openVariantNext would show the 0 of the cheat page opener instead of
        // roll_unset.
        ram.write_u32(cell(slct_state::roll_direction), static_cast<uint32_t>(roll_unset));
        run(c.routine);
        expect_change(c.cue, c.page, c.roll);
        EXPECT_EQ(only_call_of(slct::slct_leavePage_offset).roll_direction, c.roll_at_leave);
    }
}

// The option byte is adjusted on the way out: with two players a 1 becomes 2, while a 1 with one
// or three players, and a 0 or 2 with two, stay as they were.
TEST_F(SelectionPageChanges, TheRaceStartAsksForTheRaceAndEntersNoPage) {
    const struct {
        int32_t players;
        uint8_t option, expected;
    } cases[] = {{2, 1, 2}, {1, 1, 1}, {3, 1, 1}, {2, 0, 0}, {2, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, option " << int{c.option});
        routine_calls().clear();
        // The request of the previous case would already read as the race state, so it is
        // overwritten with a value that cannot pass.
        ram.write_u32(slct_globals::requested_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
        ram.write_u8(slct_globals::option_17b, c.option);
        run(slct::slct_startRace_offset);
        EXPECT_EQ(ram.read_u8(slct_globals::option_17b), c.expected);
        EXPECT_EQ(requested_state(), slct::game_state::race);
        // The list holds the leave alone, so a cue or an enter would fail here as well.
        EXPECT_EQ(routines_run(), std::vector<uint32_t>{slct::slct_leavePage_offset});
    }
}

TEST_F(SelectionPageChanges, OnePlayerOpensTheOnePlayerModePageWithItsItemsSelectable) {
    // Starting from four players makes the 1 seen at the enter a value the action must have
    // written.
    ram.write_u32(slct_globals::players, 4);
    // The two items start in different states, hidden and skipped, so the action has to make them
    // selectable from either one.
    ram.write_u16(item(slct_state::page_1fcf0, 1) + slct::item::state, slct::item::hidden);
    ram.write_u16(item(slct_state::page_1fbb4, 0) + slct::item::state, slct::item::skipped);
    const uint32_t other_state = item(slct_state::page_1fcf0, 0) + slct::item::state;
    ram.write_u16(other_state, slct::item::skipped);
    run(slct::slct_chooseOnePlayer_offset);
    expect_change({slct::func_selection_00415CA0_offset, 0}, slct_state::page_1fbb4, 1);
    EXPECT_EQ(only_call_of(slct::slct_leavePage_offset).roll_direction, roll_unset) << "set after the leave";
    // Taken from the recorded enter call, so the count has to be in place before the page is
    // entered and not just by the end of the action.
    EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).players, 1);
    EXPECT_EQ(item_state(slct_state::page_1fcf0, 1), slct::item::selectable);
    EXPECT_EQ(item_state(slct_state::page_1fbb4, 0), slct::item::selectable);
    EXPECT_EQ(ram.read_u16(other_state), slct::item::skipped) << "only item 1 of the mode page changes";
    // The parent link is set as well: the mode page now has the page just opened as its parent.
    EXPECT_EQ(parent_of(slct_state::page_1fcf0), cell(slct_state::page_1fbb4));
}

// Two runs of one action: the first is refused and must leave the state alone, the second is
// accepted and must change all of it.
TEST_F(SelectionPageChanges, TwoPlayersNeedTheSecondControllerThenOpenTheSetupPage) {
    // None of these values equals what an accepted choice writes (mode 0, play mode 3, two
    // players), so both the refusal and the later writes can be seen.
    ram.write_u32(slct_globals::game_mode, 5);
    ram.write_u32(slct_globals::play_mode, 1);
    ram.write_u32(slct_globals::players, 1);
    show(slct_state::page_1fcf0);
    const uint32_t setup_parent = parent_of(slct_state::setup_page);

    // Bit 1 is clear, so the second port is empty while ports 0, 2 and 3 are filled. Having enough
    // controllers in total does not help.
    answers().present_ports = 0b1101;
    run(slct::slct_chooseTwoPlayers_offset);
    // A refusal runs this one routine and plays no cue, leaves no page and enters none.
    EXPECT_EQ(routines_run(), std::vector<uint32_t>{slct::slct_disableMultiPadItems_offset});
    EXPECT_EQ(main_word(slct_globals::players), 1);
    EXPECT_EQ(main_word(slct_globals::play_mode), 1);
    EXPECT_EQ(main_word(slct_globals::game_mode), 5);
    EXPECT_EQ(roll_direction(), roll_unset);
    EXPECT_EQ(parent_of(slct_state::setup_page), setup_parent);
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(calls_to(four_cc("CONT"), cont_slot::is_present).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::is_present)[0].word(0), 1u);

    routine_calls().clear();
    // Now only the second port is filled, and the choice goes through without a controller in port
    // 0.
    answers().present_ports = 0b0010;
    run(slct::slct_chooseTwoPlayers_offset);
    // The setup page's opener leaves the page a second time.
    EXPECT_EQ(routines_run(), (std::vector<uint32_t>{slct::func_selection_00415CA0_offset, slct::slct_leavePage_offset,
                                                     slct::slct_leavePage_offset, slct::slct_enterPage_offset}));
    EXPECT_EQ(routine_calls()[0].a0, 1u);
    // The recorded call keeps main data as it was at the enter, so the checks below show that
    // players, both modes and the roll were written before the setup page was entered.
    const RoutineCall enter = only_call_of(slct::slct_enterPage_offset);
    EXPECT_EQ(enter.a0, cell(slct_state::setup_page));
    EXPECT_EQ(enter.players, 2);
    EXPECT_EQ(enter.game_mode, 0);
    EXPECT_EQ(enter.play_mode, 3);
    EXPECT_EQ(enter.roll_direction, 1);
    EXPECT_EQ(parent_of(slct_state::page_1fcf0), cell(slct_state::main_page));
    EXPECT_EQ(parent_of(slct_state::setup_page), cell(slct_state::page_1fcf0)) << "the page it was opened from";
}

// The count is raised to a minimum, not set: 0 and 1 become 2, while 3 and 4 pass through
// unchanged.
TEST_F(SelectionPageChanges, TheMultiplayerPageAsksForAtLeastTwoPlayers) {
    const struct { int32_t before, after; } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        routine_calls().clear();
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.before));
        run(slct::slct_openMultiplayerPage_offset);
        expect_change(no_cue, slct_state::multiplayer_page, roll_unset);
        // Seeing the old count at the leave and the new one at the enter places the write between
        // the two calls.
        EXPECT_EQ(only_call_of(slct::slct_leavePage_offset).players, c.before) << "changed after the leave";
        EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).players, c.after);
    }
}

TEST_F(SelectionPageChanges, AVariantChoiceRecordsTheVariantAndItsWordThenOpensTheNextPage) {
    const uint32_t routines[] = {slct::slct_chooseVariant0_offset, slct::slct_chooseVariant1_offset,
                                 slct::slct_chooseVariant2_offset, slct::slct_chooseVariant3_offset};
    for (uint32_t variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        routine_calls().clear();
        // 9 lies outside both expected ranges, 0 to 3 for the variant and 3 to 6 for its word, so
        // a leftover value cannot pass.
        ram.write_u32(slct_globals::race_variant, 9);
        ram.write_u32(slct_globals::race_variant_word, 9);
        run(routines[variant]);
        // The variant doubles as the cue's index. Variant 0 gives index 0, which is still checked,
        // since only a negative index skips the comparison.
        expect_change({slct::slct_playCue5_offset, static_cast<int32_t>(variant)}, slct_state::page_1fc80, roll_unset);
        EXPECT_EQ(main_word(slct_globals::race_variant), static_cast<int32_t>(variant));
        // The word runs three ahead of the variant: choosing variant 2 stores 2 and 5.
        EXPECT_EQ(main_word(slct_globals::race_variant_word), static_cast<int32_t>(3 + variant));
    }
}

TEST_F(SelectionPageChanges, TheModePageComposesItsTitleInTheTextVariant) {
    // Three distinct addresses, used here only to tell which table entry reached the print call.
    constexpr uint32_t variant_titles[] = {0x80300000u, 0x80300100u, 0x80300200u};
    for (uint32_t variant = 0; variant < 3; ++variant) {
        // The title table holds 32-bit addresses, so variant 2 sits 8 bytes in.
        ram.write_u32(cell(slct_state::title_texts + 4 * variant), variant_titles[variant]);
    }
    // The last entry is tried before the first, so the title has to follow the text variant and
    // not the order of the runs.
    for (uint32_t variant : {2u, 0u}) {
        SCOPED_TRACE(variant);
        routine_calls().clear();
        // The print count below is for one run, so the calls of the previous pass must go.
        spy_calls().clear();
        ram.write_u32(slct_globals::text_variant, variant);
        ram.write_u32(slct_globals::play_mode, 3);
        run(slct::slct_openPage1FCF0_offset);
        // Here the cue comes after the leave, which is why expect_change is not used.
        EXPECT_EQ(routines_run(), (std::vector<uint32_t>{slct::slct_leavePage_offset, slct::slct_playCue6_offset,
                                                         slct::slct_enterPage_offset}));
        EXPECT_EQ(only_call_of(slct::slct_playCue6_offset).a0, 0u);
        EXPECT_EQ(only_call_of(slct::slct_leavePage_offset).play_mode, 3);
        // Play mode reads 3 at the leave and 1 at the cue, so the action changes it between those
        // two steps.
        EXPECT_EQ(only_call_of(slct::slct_playCue6_offset).play_mode, 1);
        EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(slct_state::page_1fcf0));
        const auto prints = calls_to(four_cc("STRG"), strg_slot::print);
        ASSERT_EQ(prints.size(), 1u);
        // The print call gets the title buffer, then the format, then the title chosen by the text
        // variant.
        EXPECT_EQ(prints[0].word(0), slct_globals::title_text);
        EXPECT_EQ(prints[0].word(1), cell(slct_state::title_text_format));
        EXPECT_EQ(prints[0].word(2), variant_titles[variant]);
    }
}

TEST_F(SelectionPageChanges, TheSetupPageReturnsToTheThreePagesThatOpenIt) {
    // A page that is none of the openers below, so a parent that was kept cannot be mistaken for
    // one that was set.
    const uint32_t kept_parent = cell(slct_state::page_20104);
    // Only page_1fd74 brings a cue, and only page_1f904 leaves the parent as it was; the other
    // three become the parent themselves.
    const struct {
        uint32_t opener;
        bool cue, becomes_parent;
    } cases[] = {{slct_state::page_1fcf0, false, true},
                 {slct_state::page_1fd74, true, true},
                 {slct_state::main_page, false, true},
                 {slct_state::page_1f904, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opened from 0x" << std::hex << c.opener);
        routine_calls().clear();
        // Restored for each case, since the one before may have put its opener here.
        ram.write_u32(cell(slct_state::setup_page) + slct::page::parent, kept_parent);
        show(c.opener);
        run(slct::slct_openSetupPage_offset);
        expect_change(c.cue ? Cue{slct::slct_playCue10_offset} : no_cue, slct_state::setup_page, roll_unset);
        EXPECT_EQ(parent_of(slct_state::setup_page), c.becomes_parent ? cell(c.opener) : kept_parent);
    }
}

/// The choice actions with the module's own cue routines, every cue armed.
class SelectionActionCues : public SelectionActionsWorld {
protected:
    SelectionActionCues() : SelectionActionsWorld(true) {}
    void SetUp() override {
        SelectionActionsWorld::SetUp();
        // The two-player choice stops before its cue when the second port is empty, so all four
        // ports are filled.
        answers().present_ports = 0xF;
    }
    /// The sounds the action started, with the interface level at `level`.
    std::vector<uint32_t> sounds_of(uint32_t routine, uint32_t opener, int32_t level) {
        // Each run starts with all cue words at 1, whatever the run before left in them.
        for (uint32_t cue = 0; cue < slct::cue_count; ++cue) {
            ram.write_u32(cell(slct_state::cue_words + 4 * cue), 1);
        }
        ram.write_u32(slct_globals::emitter_group1_level, static_cast<uint32_t>(level));
        show(opener);
        // Cleared after the page is shown, so that only calls made by the action are collected.
        spy_calls().clear();
        run(routine);
        std::vector<uint32_t> sounds;
        for (const SpyCall& call : calls_to(four_cc("sndm"), sndm_slot::play_handle)) {
            // The sound is the second argument of the play call.
            sounds.push_back(call.word(1));
        }
        return sounds;
    }
};

TEST_F(SelectionActionCues, EachActionPlaysItsSoundAndNoneWhileTheInterfaceLevelIsZero) {
    const struct {
        uint32_t routine;
        uint32_t opener; // the current page when it runs
        uint32_t sound;
    } cases[] = {
        {slct::slct_chooseOnePlayer_offset, slct_state::main_page, 185},
        {slct::slct_chooseTwoPlayers_offset, slct_state::main_page, 229},
        {slct::slct_openTwoControllerPage_offset, slct_state::main_page, 183},
        {slct::slct_openPage1F904_offset, slct_state::main_page, 186},
        {slct::slct_openPage1FE04_offset, slct_state::main_page, 187},
        {slct::slct_chooseVariant0_offset, slct_state::main_page, 191},
        {slct::slct_chooseVariant3_offset, slct_state::main_page, 194},
        {slct::slct_openPage1FCF0_offset, slct_state::main_page, 224},
        {slct::slct_chooseSevenAndSwitchToPage1FC38_offset, slct_state::main_page, 225},
        {slct::slct_openSetupPage_offset, slct_state::page_1fd74, 188},
        {slct::slct_chooseThreePlayers_offset, slct_state::main_page, 238},
        {slct::slct_chooseSevenAndContinue_offset, slct_state::main_page, 226},
        {slct::slct_chooseOneAndContinue_offset, slct_state::main_page, 184},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine);
        // The silent run comes first. Because sounds_of sets up cues, page and level afresh, the
        // second run differs from it only in the level.
        EXPECT_EQ(sounds_of(c.routine, c.opener, 0), std::vector<uint32_t>{});
        EXPECT_EQ(ram.read_u32(cell(slct_state::cue_words + 4 * 1)), 1u) << "the cue stays armed";
        // The whole list is compared, so a second sound from the same action would fail.
        EXPECT_EQ(sounds_of(c.routine, c.opener, 5), std::vector<uint32_t>{c.sound});
    }
}

} // namespace selection_page_changes_test
