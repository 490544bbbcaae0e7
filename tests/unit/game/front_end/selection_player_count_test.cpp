// The player-count choices and the way into the car selection: the count each writes before
// its cue and the old page's leave, the page it enters, the way back the car selection keeps,
// the cue heard only while armed, and the empty handlers.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/engine/audio/sound_manager.h"
#include "selection_actions_world.h"

namespace selection_player_count_test {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr int16_t action_probe_handler = 150; // a handler table entry the fixture does not use

// The car selection's way back as each leave found it.
std::vector<uint32_t>& parents_at_leave() {
    // A function-local static, since the replacement routine is a plain function pointer and
    // cannot reach the fixture. It outlives each test, so SetUp has to clear it.
    static std::vector<uint32_t> parents;
    return parents;
}
void leave_noting_car_select_parent(uint8_t* rdram, trelic_context* ctx) {
    // Reads the parent cell before doing anything else, so the value is the one present when the
    // old page is left. Comparing it with the parent at the end tells whether the way back was
    // written before the leave or after it.
    parents_at_leave().push_back(slct::module.cells(rdram).u32(slct_state::page_1fe60 + slct::page::parent));
    // Still logs the call like the ordinary replacement, because the tests also look for the leave
    // in routines_run().
    logged_routine<slct::slct_leavePage_offset>(rdram, ctx);
}

class SelectionPlayerCount : public SelectionActionsWorld {
protected:
    // Overwrites the leave entry already in the inherited list instead of adding a second one for
    // the same offset. GoogleTest constructs the fixture before calling SetUp, so the list is
    // complete by then.
    SelectionPlayerCount() {
        for (auto& stand_in : module_stand_ins_) {
            if (stand_in.offset == slct::slct_leavePage_offset) {
                stand_in.function = leave_noting_car_select_parent;
            }
        }
    }
    void SetUp() override {
        SelectionActionsWorld::SetUp();
        parents_at_leave().clear();
    }
    uint32_t car_select_parent() { return parent_of(slct_state::page_1fe60); }
};

TEST_F(SelectionPlayerCount, EachTransitionWritesItsCountBeforeTheCueAndTheLeaveThenEntersItsPage) {
    // A marker outside the real counts. Rows that carry it expect count_before to survive the
    // call.
    constexpr int32_t unchanged = -1;
    const struct {
        uint32_t routine;
        int32_t players;   // unchanged: the count stays as it was
        int32_t cue_index; // of slct_playCue9, -1 none
        uint32_t page;
    } cases[] = {
        {slct::slct_choosePlayers2_offset, 2, 0, slct_state::multiplayer_page},
        {slct::slct_chooseThreePlayers_offset, 3, 1, slct_state::multiplayer_page},
        {slct::slct_choosePlayers4_offset, 4, 2, slct_state::multiplayer_page},
        {slct::slct_openPage20104_offset, unchanged, -1, slct_state::page_20104},
        {slct::slct_openCarSelect_offset, unchanged, -1, slct_state::page_1fe60},
    };
    // Differs from 2, 3 and 4, so both a missing write and an unwanted one show up.
    constexpr int32_t count_before = 9;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine);
        // The exact routine list and only_call_of below need a log that holds this case alone.
        routine_calls().clear();
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(count_before));
        run(c.routine);
        // The list is ordered: leave, then enter, with the cue put in front for the three choices
        // that have one. The two plain openings expect just the last two.
        std::vector<uint32_t> expected = {slct::slct_leavePage_offset, slct::slct_enterPage_offset};
        if (c.cue_index >= 0) {
            expected.insert(expected.begin(), slct::slct_playCue9_offset);
        }
        // Fatal on mismatch, because the checks below look up single calls that must be in the
        // log.
        ASSERT_EQ(routines_run(), expected);
        const int32_t players = c.players == unchanged ? count_before : c.players;
        // Each logged call carries the player count at the time it ran. For the three-player
        // choice the cue must already see 3 instead of 9, which proves the write comes first.
        for (const RoutineCall& call : routine_calls()) {
            EXPECT_EQ(call.players, players) << "at the routine 0x" << std::hex << call.offset;
        }
        if (c.cue_index >= 0) {
            EXPECT_EQ(only_call_of(slct::slct_playCue9_offset).a0, static_cast<uint32_t>(c.cue_index));
        }
        EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(c.page));
        EXPECT_EQ(roll_direction(), roll_unset);
        EXPECT_EQ(main_word(slct_globals::players), players);
    }
}

TEST_F(SelectionPlayerCount, TheCarSelectionGoesBackToTheLastOfItsThreeOpeners) {
    // The address of a page that is not among the openers below, so a kept parent cannot be
    // mistaken for a newly written one.
    const uint32_t first_parent = cell(slct_state::page_20218);
    ram.write_u32(cell(slct_state::page_1fe60) + slct::page::parent, first_parent);
    // In turn: each opener in the list takes the way back, any other page leaves it alone.
    const struct {
        uint32_t opener;
        uint32_t parent; // after the opening
    } steps[] = {
        {slct_state::main_page, first_parent},
        {slct_state::setup_page, cell(slct_state::setup_page)},
        {slct_state::page_1fcf0, cell(slct_state::setup_page)},
        {slct_state::page_1fc80, cell(slct_state::page_1fc80)},
        {slct_state::multiplayer_page, cell(slct_state::multiplayer_page)},
        {slct_state::page_1fe60, cell(slct_state::multiplayer_page)},
    };
    // The parent is deliberately not reset between steps, so the order of the rows matters. The
    // setup page writes its own address, page_1fcf0 must leave that address standing, and
    // page_1fc80 then replaces it. In the last row the car selection opens itself and must not
    // become its own parent.
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "opened from 0x" << std::hex << step.opener);
        routine_calls().clear();
        parents_at_leave().clear();
        show(step.opener);
        run(slct::slct_openCarSelect_offset);
        EXPECT_EQ(car_select_parent(), step.parent);
        // The single-element vector also requires exactly one leave per opening.
        EXPECT_EQ(parents_at_leave(), std::vector<uint32_t>{step.parent}) << "recorded before the leave";
        EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(slct_state::page_1fe60));
    }
}

TEST_F(SelectionPlayerCount, AChoiceItemReachesItsActionThroughTheHandlerTable) {
    // Player 0 confirms an item whose handler is the four-player choice; the next frame runs it.
    const uint32_t page = slct_state::page_1fc80;
    show(page);
    ram.write_u16(cell(page) + slct::page::update_handler, static_cast<uint16_t>(fixture_handler::menu_update));
    set_current_item(page, 0);
    ram.write_u16(item(page, 0) + slct::item::kind, 0);
    ram.write_u16(item(page, 0) + slct::item::handler, static_cast<uint16_t>(action_probe_handler));
    // The table holds one four-byte address per handler, so entry 150 lies 600 bytes in. The entry
    // must hold the routine's address in the loaded module, hence cell() around the offset.
    ram.write_u32(cell(slct_state::page_handlers) + 4 * action_probe_handler, cell(slct::slct_choosePlayers4_offset));
    ram.write_u16(cell(slct_state::select_action), static_cast<uint16_t>(fixture_select_action::empty));
    free_latches();
    // Starts from 1 so that the 4 expected later can only come from the choice.
    ram.write_u32(slct_globals::players, 1);
    answers().action = slct::action::select;

    // The frame that sees the confirmation only records the request. The empty routine list after
    // it pins down that the page does not change yet.
    slct_call(slct::slot::update);
    EXPECT_EQ(routines_run(), std::vector<uint32_t>{}) << "asked for, not run yet";
    // Withdraws the input, so the second update runs the pending choice without a fresh
    // confirmation.
    answers().action = slct::action::none;
    slct_call(slct::slot::update);
    EXPECT_EQ(main_word(slct_globals::players), 4);
    EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(slct_state::multiplayer_page));
    // Reached through a confirmed item, the choice leaves the film roll word at 1, whereas calling
    // it directly above leaves the roll direction unset.
    EXPECT_EQ(film_roll_word(), 1);
}

TEST_F(SelectionPlayerCount, TheEmptyHandlersChangeNothing) {
    // Covers the module from its start to the end of its bss, so a write to its code, data or
    // variables would make the comparison fail.
    const std::vector<uint8_t> image_before = ram.read_bytes(image_, slct_state::bss_end);
    for (const uint32_t offset : {slct::slct_emptyHandler4B24_offset, slct::slct_emptyHandler4C1C_offset,
                                  slct::slct_emptyHandler6114_offset, slct::slct_emptyHandler6F78_offset}) {
        run(offset);
    }
    EXPECT_EQ(ram.read_bytes(image_, slct_state::bss_end), image_before);
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_TRUE(routine_calls().empty());
}

/// The choices with the module's own cue routines.
class SelectionPlayerCountCues : public SelectionActionsWorld {
protected:
    SelectionPlayerCountCues() : SelectionActionsWorld(true) {}
    // Lists the second argument of each play call in call order, so an empty list means that
    // nothing was played.
    std::vector<uint32_t> sounds_played() {
        std::vector<uint32_t> sounds;
        for (const SpyCall& call : calls_to(four_cc("sndm"), sndm_slot::play_handle)) {
            sounds.push_back(call.word(1));
        }
        return sounds;
    }
};

TEST_F(SelectionPlayerCountCues, TheCountChangesThePageWithItsSoundOnlyWhileTheCueIsArmed) {
    constexpr uint32_t players_cue = 9;
    const struct {
        uint32_t routine;
        int32_t players;
        uint32_t sound;
    } cases[] = {{slct::slct_choosePlayers2_offset, 2, 229}, {slct::slct_choosePlayers4_offset, 4, 239}};
    for (const auto& c : cases) {
        // Runs unarmed first, then armed. The count and the page must change in both runs; just
        // the sound depends on the cue word.
        for (const bool armed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.players << " players, cue armed " << armed);
            routine_calls().clear();
            spy_calls().clear();
            ram.write_u32(slct_globals::players, 1);
            // Cue words are four bytes each, so cue 9 is the word 36 bytes into the table. It is
            // written on both passes, so neither depends on what an earlier run left there.
            ram.write_u32(cell(slct_state::cue_words + 4 * players_cue), armed ? 1 : 0);
            run(c.routine);
            EXPECT_EQ(sounds_played(), armed ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
            EXPECT_EQ(main_word(slct_globals::players), c.players);
            EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(slct_state::multiplayer_page));
        }
    }
}

} // namespace selection_player_count_test
