// The pause menu's settings: the on/off steps and their shared latch, the byte stepper and
// the three-way setting with its two-player skip, the language step within its three
// values, the options page's opening and drawing, and the settings kept in the save block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "pause_world.h"

namespace pause_options_test {
namespace {

using namespace pause_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;

class PauseOptions : public PauseWorld {
protected:
    // Each test starts with the options page open over the race page, so calls recorded during
    // this set-up are in the spy list unless a test clears it.
    void SetUp() override {
        PauseWorld::SetUp();
        load();
        run(paus::paus_openOptionsPage_offset);
    }
    // Options are single bytes counted from game_options. The routines named 69, 6B and 6C work on
    // indices 1, 3 and 4.
    uint8_t option(uint32_t index) { return ram.read_u8(paus_globals::game_options + index); }
    void set_option(uint32_t index, uint8_t value) { ram.write_u8(paus_globals::game_options + index, value); }
    /// Runs `routine` once released, once with the direction pressed, then released again.
    void press(uint32_t routine, uint32_t direction) {
        // The released run comes first so that a latch left over from an earlier step cannot
        // swallow the press. The routine therefore runs three times per press, which matters
        // wherever its calls are counted.
        answers().direction = 0;
        run(routine);
        answers().direction = direction;
        run(routine);
        answers().direction = 0;
        run(routine);
    }
};

TEST_F(PauseOptions, OnOffLatchIsSharedByEveryOnOffItem) {
    set_option(1, 0);
    set_option(4, 0);
    answers().direction = paus::input_code::right;
    run(paus::paus_toggleOption69_offset);
    run(paus::paus_toggleOption69_offset);
    EXPECT_EQ(option(1), 1) << "held: flips once";
    // The direction has not been let go since the first item flipped. With a latch for each item,
    // moving the selection during a press would flip every item passed over.
    run(paus::paus_toggleOption6C_offset);
    EXPECT_EQ(option(4), 0) << "a press still held when the selection moved does not flip the next item";
    answers().direction = 0;
    // The released run of this second item clears the common latch. The press after it goes left
    // and still turns 0 into 1, as right did for the other item: either direction flips.
    run(paus::paus_toggleOption6C_offset);
    answers().direction = paus::input_code::left;
    run(paus::paus_toggleOption6C_offset);
    EXPECT_EQ(option(4), 1);
}

TEST_F(PauseOptions, AudioOutputToggleHandsTheByteToTheSoundManager) {
    set_option(0, 1);
    press(paus::paus_toggleAudioOutput_offset, paus::input_code::left);
    const auto mono = calls_to(four_cc("sndm"), sndm_slot::set_mono);
    // press() runs the routine three times and each run hands the byte over, whether it flipped or
    // not: first the old 1, then 0 after the flip.
    ASSERT_EQ(mono.size(), 3u);
    EXPECT_EQ(mono[0].word(0), 1u);
    EXPECT_EQ(mono[1].word(0), 0u); // after the press's flip
    EXPECT_EQ(option(0), 0);
}

// The three-way setting: players, value before, direction, value after.
struct ThreeWayCase {
    int32_t players;
    uint8_t before;
    // 1 steps down, 2 steps up and 0 is no press.
    uint32_t direction;
    uint8_t after;
};
class ThreeWay : public PauseOptions, public ::testing::WithParamInterface<ThreeWayCase> {};

TEST_P(ThreeWay, StepsOncePerPressSkippingTheMiddleWithTwoPlayers) {
    const ThreeWayCase& c = GetParam();
    ram.write_u32(paus_globals::players, static_cast<uint32_t>(c.players));
    set_option(3, c.before);
    answers().direction = c.direction;
    run(paus::paus_stepOption6B_offset);
    // A step that ignored the latch would show here: one player going up from 0 would end at 2
    // instead of 1.
    run(paus::paus_stepOption6B_offset); // held
    EXPECT_EQ(option(3), c.after);
}

// Going up from 0 gives 1 with one player but 2 with two players, as the middle value is skipped.
// Both ends wrap: 2 up gives 0, and 0 down gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, ThreeWay,
                         ::testing::Values(ThreeWayCase{1, 0, 2, 1}, ThreeWayCase{1, 2, 2, 0}, ThreeWayCase{3, 0, 1, 2},
                                           ThreeWayCase{4, 1, 1, 0}, ThreeWayCase{2, 0, 2, 2}, ThreeWayCase{2, 2, 1, 0},
                                           ThreeWayCase{2, 2, 2, 0}, ThreeWayCase{2, 0, 1, 2}, ThreeWayCase{1, 1, 0, 1},
                                           // A value outside the range comes back in.
                                           ThreeWayCase{1, 7, 1, 2}, ThreeWayCase{1, 7, 2, 0}));

TEST_F(PauseOptions, LanguageWrapsAndStaysWithinItsThreeValues) {
    struct Case {
        int32_t before;
        uint32_t direction;
        int32_t after;
    };
    // For a value out of range the direction decides, not the side it lies on: 9 and -4 both
    // become 2 when stepped down and 0 when stepped up. A step that only added one and wrapped
    // would turn -4 into -3 and then 2, which is why -4 is tried both ways.
    for (const Case c : {Case{0, 1, 2}, Case{2, 2, 0}, Case{1, 1, 0}, Case{1, 2, 2}, Case{1, 0, 1}, Case{9, 1, 2},
                         Case{9, 2, 0}, Case{-4, 2, 0}, Case{-4, 1, 2}}) {
        ram.write_u32(paus_globals::language, static_cast<uint32_t>(c.before));
        press(paus::paus_stepLanguage_offset, c.direction);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(paus_globals::language)), c.after)
            << c.before << " " << c.direction;
    }
    // Held: once.
    ram.write_u32(paus_globals::language, 0);
    // The last press() ended with a released run, so the first of these three frames counts as a
    // new press and the other two as held.
    answers().direction = paus::input_code::right;
    for (int frame = 0; frame < 3; ++frame) {
        run(paus::paus_stepLanguage_offset);
    }
    EXPECT_EQ(ram.read_u32(paus_globals::language), 1u);
}

TEST_F(PauseOptions, OpeningInTheOptionsStateTurnsOneIntoTwo) {
    // Only the pair of state 2 and value 1 is changed, to 2. A 0 in that state stays 0, and a 1 in
    // the race state stays 1.
    for (const auto& [state, before, after] : {std::tuple{2, 1, 2}, std::tuple{2, 0, 0}, std::tuple{5, 1, 1}}) {
        ram.write_u32(paus_globals::current_game_state, static_cast<uint32_t>(state));
        set_option(3, static_cast<uint8_t>(before));
        // Opening stores the current page as the parent. The options page is still open from the
        // set-up or the previous case, so without this it would not be the race page that gets
        // recorded.
        show(paus_state::race_pause_page);
        run(paus::paus_openOptionsPage_offset);
        EXPECT_EQ(option(3), after) << state << " " << before;
        EXPECT_EQ(current_page(), cell(paus_state::options_page));
        EXPECT_EQ(ram.read_u32(cell(paus_state::options_page) + paus::page::parent), cell(paus_state::race_pause_page));
    }
}

TEST_F(PauseOptions, SettingsPageSelectsTheFirstItemOfEachListAndKeepsItsParent) {
    // A marker value: unlike the options page, the settings page must not write its parent on
    // opening, so the marker has to survive.
    ram.write_u32(cell(paus_state::settings_page) + paus::page::parent, 0xABCD0);
    answers().first_selectable = 1;
    run(paus::paus_openSettingsPage_offset);
    EXPECT_EQ(current_page(), cell(paus_state::settings_page));
    EXPECT_EQ(ram.read_u32(cell(paus_state::settings_page) + paus::page::parent), 0xABCD0u);
    const uint32_t lists = first_list(paus_state::settings_page);
    EXPECT_EQ(ram.read_u16(lists + paus::list::cursor), 1);
    // The page's second list follows the first directly, list::bytes further on, and gets a cursor
    // of its own.
    EXPECT_EQ(ram.read_u16(lists + paus::list::bytes + paus::list::cursor), 1);
    // One call for each of the two lists, plus the one made in SetUp, which is still in the list
    // because nothing has cleared it.
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::first_normal_item).size(), 2u + 1u); // with the options page's
}

TEST_F(PauseOptions, RowFiveFollowsOptionFour) {
    ram.write_u32(paus_globals::language, 1);
    // Option 3 holds 2 while option 4 is off. The drawn text must then be the one for 0, and the
    // stored 2 must show again once option 4 is on.
    set_option(3, 2);
    set_option(4, 0);
    spy_calls().clear();
    run(paus::paus_drawOptionsPage_offset);
    EXPECT_EQ(item_state(paus_state::options_page, 5), 0);
    auto prints = calls_to(four_cc("FONT"), font_slot::print);
    ASSERT_EQ(prints.size(), 12u); // four rows and two labels, each with its shadow
    // The table has three text addresses per language, 12 bytes in all. Language 1 starts at + 12,
    // and value 2 is 8 bytes further, at + 20.
    const std::string three_way_zero = text_at(ram.read_u32(cell(paus_state::three_way_texts + 12 * 1)));
    // Each row takes two prints, shadow first, so index 4 is the shadow of the third row drawn.
    EXPECT_EQ(text_at(prints[4].word(2)), three_way_zero);
    set_option(4, 1);
    // Without this the second draw's prints would follow the first twelve, and index 4 would still
    // be the old text.
    spy_calls().clear();
    run(paus::paus_drawOptionsPage_offset);
    EXPECT_EQ(item_state(paus_state::options_page, 5), 1);
    prints = calls_to(four_cc("FONT"), font_slot::print);
    EXPECT_EQ(text_at(prints[4].word(2)), text_at(ram.read_u32(cell(paus_state::three_way_texts + 12 + 8))));
}

TEST_F(PauseOptions, OptionsPageDrawsShadowFirstAndTheSelectedRowAmber) {
    set_cursor(paus_state::options_page, 4);
    set_option(4, 1);
    spy_calls().clear();
    run(paus::paus_drawOptionsPage_offset);
    const auto colours = calls_to(four_cc("FONT"), font_slot::set_colour);
    const auto prints = calls_to(four_cc("FONT"), font_slot::print);
    ASSERT_EQ(colours.size(), 12u);
    // Layout (131, 171), reference width 40, step 11 + 4: rows from y 171 - 45.
    EXPECT_EQ(prints[0].word(0), 131u + 40u + 2u);
    EXPECT_EQ(static_cast<int32_t>(prints[0].word(1)), 171 - 45 - 2);
    EXPECT_EQ(colours[0].registers(), (std::array<uint32_t, 4>{0, 0, 0, 175}));
    EXPECT_EQ(colours[1].registers(), (std::array<uint32_t, 4>{210, 210, 210, 255})); // row 3
    // Even indices are shadows and odd ones the texts themselves, so 3 is the second row drawn,
    // the one under the cursor.
    EXPECT_EQ(colours[3].registers(), (std::array<uint32_t, 4>{251, 204, 30, 255}));  // row 4, selected
    // Labels beside rows 2 and 6: y = 171 - r x 11 - r x 4, x = 131 - 40 - 10.
    EXPECT_EQ(prints[9].word(0), 81u);
    // The four rows use prints 0 to 7, so the labels themselves are 9 and 11, at 171 - 2 x 15 =
    // 141 and 171 - 6 x 15 = 81.
    EXPECT_EQ(static_cast<int32_t>(prints[9].word(1)), 171 - 30);
    EXPECT_EQ(static_cast<int32_t>(prints[11].word(1)), 171 - 90);
    // The three sliders, one step apart, between saving and restoring the render mode.
    const auto rects = calls_to(four_cc("STAT"), game::engine::render_state::slot::draw_rect);
    // Only a lower bound, at least one rectangle for each slider; how many a slider takes is left
    // open.
    EXPECT_GE(rects.size(), 3u);
}

TEST_F(PauseOptions, SettingsGoIntoTheSaveBlock) {
    ram.write_u32(paus_globals::music_level, 3);
    ram.write_u32(paus_globals::effects_level, 5);
    ram.write_u32(paus_globals::voice_level, 7);
    for (uint32_t i = 0; i < 5; ++i) {
        // Each option gets a different value, so a byte stored in the wrong place shows up.
        set_option(i, static_cast<uint8_t>(0x10 + i));
    }
    run(paus::paus_storeOptions_offset);
    const uint32_t block = paus_globals::save_block;
    EXPECT_EQ(ram.read_u32(block + 0x2D0), 3u);
    EXPECT_EQ(ram.read_u32(block + 0x2D4), 5u);
    EXPECT_EQ(ram.read_u32(block + 0x2D8), 7u);
    EXPECT_EQ(ram.read_u8(block + 0x2DC), 0x10);
    EXPECT_EQ(ram.read_u8(block + 0x2DD), 0x11);
    // Option 2 is not among the four bytes stored, so the value 0x12 is passed over and options 3
    // and 4 move up one place behind option 1.
    EXPECT_EQ(ram.read_u8(block + 0x2DE), 0x13);
    EXPECT_EQ(ram.read_u8(block + 0x2DF), 0x14);
}

TEST_F(PauseOptions, VolumesGoToTheSoundManagerVoiceFirst) {
    ram.write_u32(paus_globals::music_level, 3);
    ram.write_u32(paus_globals::effects_level, 5);
    ram.write_u32(paus_globals::voice_level, 7);
    // Opening the menu already made sound calls; the comparison below covers the whole list, so
    // they have to go first.
    spy_calls().clear();
    run(paus::paus_enableMenuSounds_offset);
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (const SpyCall& call : calls_to(four_cc("sndm"))) {
        seen.emplace_back(call.slot, call.word(0));
    }
    // Order counts as well as content: voice, effects, music, then all cues allowed before two are
    // suppressed. The argument seen with allow_all_cues is copied into the expectation because its
    // value does not matter, and the size check avoids reading a fourth entry that is not there.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {sndm_slot::set_category1_level, 7}, {sndm_slot::set_category0_level, 5},
        {sndm_slot::set_music_level, 3},     {sndm_slot::allow_all_cues, seen.size() > 3 ? seen[3].second : 0},
        {sndm_slot::suppress_cue, 219},      {sndm_slot::suppress_cue, 14}};
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace pause_options_test
