// The choice actions and the player records: the three-way option's stepper, the mode word
// written before the next page is entered, the current player's flag byte and button map.
#include <gtest/gtest.h>

#include "selection_actions_world.h"

namespace selection_choice_actions_test {

using namespace selection_test;

// Each test plants words in guest memory, runs one action by its offset, then reads memory back or
// looks at the recorded routine calls. A record holds the call's arguments and the game mode at
// that moment, which is how the order of a write and a call can be checked.
class SelectionChoiceActions : public SelectionActionsWorld {
protected:
    void set_player(int16_t player) { ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player)); }
};

TEST_F(SelectionChoiceActions, TheThreeWayOptionStepsTheVariantWordThroughZeroToTwo) {
    run(slct::slct_stepThreeWayOption_offset);
    // An assert, since the lines below index the first call and must not run on an empty list.
    ASSERT_EQ(routines_run(), std::vector<uint32_t>{slct::slct_stepValueFromInput_offset});
    EXPECT_EQ(routine_calls()[0].a0, slct_globals::race_variant);
    EXPECT_EQ(routine_calls()[0].a1, 0u);
    EXPECT_EQ(routine_calls()[0].a2, 2u);
}

TEST_F(SelectionChoiceActions, TheModeWordIsWrittenBeforeTheNextPageIsEntered) {
    const struct {
        uint32_t routine, cue_index;
        int32_t mode;
    } cases[] = {{slct::slct_chooseSevenAndContinue_offset, 0, 7}, {slct::slct_chooseOneAndContinue_offset, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The records pile up from case to case, and only_call_of needs a single match for each
        // routine.
        routine_calls().clear();
        // 4 is neither of the modes written, so a call that recorded 4 ran before the write.
        ram.write_u32(slct_globals::game_mode, 4);
        run(c.routine);
        EXPECT_EQ(routines_run(), (std::vector<uint32_t>{slct::slct_playCue8_offset, slct::slct_leavePage_offset,
                                                         slct::slct_enterPage_offset}));
        const RoutineCall cue = only_call_of(slct::slct_playCue8_offset);
        EXPECT_EQ(cue.a0, c.cue_index);
        EXPECT_EQ(cue.game_mode, 4) << "the cue first";
        EXPECT_EQ(only_call_of(slct::slct_leavePage_offset).game_mode, c.mode);
        const RoutineCall enter = only_call_of(slct::slct_enterPage_offset);
        EXPECT_EQ(enter.a0, cell(slct_state::page_1fd74));
        EXPECT_EQ(enter.game_mode, c.mode);
        // The direction is still unset when the page is entered, so the action has not written it
        // by then.
        EXPECT_EQ(enter.roll_direction, roll_unset);
    }
}

TEST_F(SelectionChoiceActions, ClearingTheFlagTouchesOnlyTheCurrentPlayersByte) {
    constexpr uint32_t records = slct::player_slots * slct_globals::player_entry_bytes;
    for (uint32_t player : {0u, 3u}) {
        SCOPED_TRACE(player);
        // Every byte of every record gets a non-zero mark, so a clear wider than one byte or in
        // another player's record shows up.
        for (uint32_t k = 0; k < records; ++k) {
            ram.write_u8(slct_globals::player_entries + k, 0xEE);
        }
        set_player(static_cast<int16_t>(player));
        run(slct::slct_clearPlayerFlag_offset);
        const uint32_t flag = player * slct_globals::player_entry_bytes + slct_globals::player_flag;
        for (uint32_t k = 0; k < records; ++k) {
            EXPECT_EQ(ram.read_u8(slct_globals::player_entries + k), k == flag ? 0 : 0xEE) << "byte " << k;
        }
    }
}

TEST_F(SelectionChoiceActions, APresetFillsTheCurrentPlayersButtonMapAndOnlyThree) {
    constexpr uint32_t words = slct::preset_bytes / 4;
    constexpr uint32_t maps = slct::player_slots * words;
    // Each word names its preset and place: preset 2, word 5 is 0x5E700205. A copy from the wrong
    // preset or shifted by a word cannot pass.
    const auto preset_word = [](uint32_t preset, uint32_t k) { return 0x5E700000u + preset * 0x100 + k; };
    for (uint32_t preset = 0; preset < slct::preset_count; ++preset) {
        for (uint32_t k = 0; k < words; ++k) {
            ram.write_u32(cell(slct_state::presets + slct::preset_bytes * preset + 4 * k), preset_word(preset, k));
        }
    }
    // Words past the three presets, where a fourth would stand.
    for (uint32_t k = 0; k < words; ++k) {
        // An index check that let 3 through would copy these marks into the map.
        ram.write_u32(cell(slct_state::presets + slct::preset_bytes * slct::preset_count + 4 * k), 0xBAD00000u + k);
    }
    set_player(2);
    // 3 keeps the map; a choice past it comes from a Controller Pak save and keeps it too.
    for (const uint32_t preset : {0u, 2u, 1u, 3u, 4u, 200u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(preset);
        for (uint32_t k = 0; k < maps; ++k) {
            // Refilled for each choice, so that a map filled by the choice before cannot pass for
            // a kept one.
            ram.write_u32(slct_globals::button_maps + 4 * k, 0xC0DE0000u + k);
        }
        run(slct::slct_applyPlayerPreset_offset, {preset});
        for (uint32_t k = 0; k < maps; ++k) {
            // Dividing the word index by the map length gives the player; with nine-word maps,
            // player 2 owns words 18 to 26.
            const bool players_map = k / words == 2;
            const uint32_t expected =
                players_map && preset < slct::preset_count ? preset_word(preset, k % words) : 0xC0DE0000u + k;
            EXPECT_EQ(ram.read_u32(slct_globals::button_maps + 4 * k), expected) << "word " << k;
        }
    }
}

} // namespace selection_choice_actions_test
