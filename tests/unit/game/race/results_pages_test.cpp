// The results pages from the synthetic image with the real string module: the name entry
// (typing, erasing, ending, the cursor's moves and repeat, the page's places), the best-times
// page (fields, separators, blinking highlights), the summary's count-up, skip, threshold,
// sounds and award, the results tables' rows and the standings' row classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "results_world.h"

namespace race_test {
namespace results_pages_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace rs = game::race::results::results_state;
using Rgb = std::vector<uint32_t>;
// The name entry types or picks with this button, and the summary skips its count with it.
constexpr uint32_t a_button = resu::button::a;
// Red, green and blue as the texts are drawn. The pages give gold to the player's row and to new
// records, grey to ordinary rows, and blue-grey to standings rows from the fourth place down.
const Rgb gold_rgb{251, 204, 30};
const Rgb grey_rgb{210, 210, 210};
const Rgb orange_rgb{255, 127, 30};
const Rgb cyan_rgb{30, 227, 255};
const Rgb blue_grey_rgb{120, 120, 190};

// Drops place, font and text, so that a colour compares with the constants above in one check.
Rgb rgb(const ResultsText& t) { return {t.r, t.g, t.b}; }

// Starts each test with the module loaded and race kind 1. A test that needs another kind writes
// it before it enters or draws its state.
class ResultsPages : public ResultsWorld {
protected:
    // The base class comes first, because the write to emulated RAM and the load both build on
    // what it sets up.
    void SetUp() override {
        ResultsWorld::SetUp();
        ram.write_u32(resu_globals::race_kind, 1);
        load();
    }
    int32_t cursor() { return static_cast<int32_t>(ram.read_u32(cell(resu_state::entry_cursor))); }
    int32_t length() { return static_cast<int32_t>(ram.read_u32(cell(resu_state::entry_length))); }
    // The default step, an eighth of a second, is exact in binary, so timers fed with it add up
    // without rounding. Nothing is cleared here: a test that looks at a later frame by index calls
    // clear_drawn() before drawing it.
    void draw(float frame_time = 0.125f) {
        ram.write_u32(resu_globals::frame_time, bits(frame_time));
        resu_call(resu::slot::draw);
    }
    /// Draws one frame with `mask` pressed on pad 0 (nothing pressed after it).
    void press(uint32_t mask, uint32_t pad = 0) {
        // The mask goes to one pad, so a test can tell whose press the page listens to.
        pressed_ = {{pad, mask}};
        draw();
        pressed_.clear();
    }
    /// Times sound `id` was started, through a handle or the sound manager's own.
    size_t cue_count(uint32_t id) {
        // The two calls carry the id in different words: a start through a handle has it in word
        // 1, a one-shot in word 0. Persistent starts are not counted, so tests check those on
        // their own.
        size_t n = 0;
        for (const SpyCall& c : calls_to(four_cc("sndm"), sndm_slot::play_handle)) {
            n += c.word(1) == id ? 1 : 0;
        }
        for (const SpyCall& c : calls_to(four_cc("sndm"), sndm_slot::play_one_shot)) {
            n += c.word(0) == id ? 1 : 0;
        }
        return n;
    }
    // Leaves one record to name: `place` goes into the first rank slot and no_entry into the
    // second. A zero first byte empties the name. All of this is in RAM before set_state enters
    // the page.
    void start_name_entry(int32_t place) {
        ram.write_u32(resu_globals::new_record_ranks, static_cast<uint32_t>(place));
        ram.write_u32(resu_globals::new_record_ranks + 4, resu::no_entry);
        ram.write_u8(record_name(static_cast<uint32_t>(place)), 0);
        resu_call(resu::slot::set_state, {rs::name_entry});
    }
};

TEST_F(ResultsPages, NameEntryTypesEightCharactersThenOnlyEnds) {
    // Items 0 to 39 are the characters, 40 erases, 41 is the space and 42 ends the entry. Place 1
    // rather than 0 shows that the text goes to the ranked record's own name.
    start_name_entry(1);
    ram.write_u32(cell(resu_state::entry_cursor), 2); // 'C'
    for (int i = 0; i < 7; ++i) {
        press(a_button);
    }
    // Typing leaves the cursor on its letter until the name is full.
    EXPECT_EQ(cursor(), 2);
    // Z types as A does. This eighth letter fills the name, and the cursor then jumps to the end
    // item. The time limit stays at 10, so a full name does not end the state by itself.
    press(resu::button::z);
    EXPECT_EQ(text_at(record_name(1)), "CCCCCCCC");
    EXPECT_EQ(cursor(), 42);
    EXPECT_EQ(float_at(resu_globals::state_time_limit), 10.0f);
    // Back on a letter, since the cursor now stands on the end item, where A would end the entry
    // instead of trying a ninth character.
    ram.write_u32(cell(resu_state::entry_cursor), 5);
    press(a_button);
    EXPECT_EQ(text_at(record_name(1)), "CCCCCCCC") << "a ninth character";
    ram.write_u32(cell(resu_state::entry_cursor), 42);
    press(a_button);
    EXPECT_EQ(float_at(resu_globals::state_time_limit), 0.0f);
    // With no second record to name, the index goes to 10, past both rank slots, instead of to 1.
    EXPECT_EQ(ram.read_u32(cell(resu_state::entry_index)), 10u);
}

TEST_F(ResultsPages, NameEntryErasesSpacesAndEndsOnStart) {
    start_name_entry(0);
    // Erasing an empty name must leave the length at 0; a step below it would put the next letter
    // before the name's start.
    press(resu::button::b);
    EXPECT_EQ(length(), 0);
    EXPECT_EQ(ram.read_u8(record_name(0)), 0u);
    press(a_button); // 'A'
    ram.write_u32(cell(resu_state::entry_cursor), 41);
    press(a_button);
    ram.write_u32(cell(resu_state::entry_cursor), 39);
    press(a_button); // '?'
    EXPECT_EQ(text_at(record_name(0)), "A ?");
    // Both ways to erase take one character each: the erase item turns "A ?" into "A " and the B
    // button then removes the space, leaving "A".
    ram.write_u32(cell(resu_state::entry_cursor), 40);
    press(a_button);
    press(resu::button::b);
    EXPECT_EQ(text_at(record_name(0)), "A");
    EXPECT_EQ(length(), 1);
    // START ends the entry from any length and keeps what was typed, here a single letter.
    press(resu::button::start);
    EXPECT_EQ(float_at(resu_globals::state_time_limit), 0.0f);
    EXPECT_EQ(text_at(record_name(0)), "A");
}

TEST_F(ResultsPages, NameEntryCursorMoves) {
    struct Case {
        int32_t from;
        uint32_t button; // held
        int32_t to;
    };
    // The characters stand in five rows of eight with the three commands as a row below. Sideways
    // moves wrap within a row (0 goes to 7, 42 to 40). Up from the top row and down from the
    // bottom row lead to the command nearest the column, and a command leads back to column 1, 3
    // or 6. Each direction has two masks, for instance 0x0002 and 0x0200 for left.
    const Case cases[] = {
        {0, 0x0002, 7},   {9, 0x0200, 8},   {40, 0x0002, 42}, {42, 0x0002, 41}, {7, 0x0001, 0},
        {42, 0x0100, 40}, {40, 0x0001, 41}, {1, 0x0008, 40},  {4, 0x0800, 41},  {6, 0x0008, 42},
        {40, 0x0008, 33}, {41, 0x0008, 35}, {42, 0x0008, 38}, {20, 0x0008, 12}, {33, 0x0004, 40},
        {36, 0x0400, 41}, {39, 0x0004, 42}, {40, 0x0004, 1},  {41, 0x0004, 3},  {42, 0x0004, 6},
        {12, 0x0004, 20},
    };
    start_name_entry(0);
    for (const Case& c : cases) {
        // Placing the cursor directly makes each case independent of where the one before it
        // ended.
        ram.write_u32(cell(resu_state::entry_cursor), static_cast<uint32_t>(c.from));
        held_ = {{0, c.button}};
        draw();
        // A direction moves at once only at the start of a hold, so each case has to end with a
        // frame in which nothing is held.
        held_.clear();
        draw(); // lets the repeat timer go
        EXPECT_EQ(cursor(), c.to) << c.from << " with " << c.button;
    }
}

TEST_F(ResultsPages, HeldDirectionMovesAtOnceThenAtTheRepeatTimes) {
    start_name_entry(0);
    held_ = {{0, 0x0001}};
    std::vector<int32_t> cursors;
    for (int i = 0; i < 11; ++i) {
        draw(0.125f);
        cursors.push_back(cursor());
    }
    // Repeat after 0.35 s, the timer starting again once past 0.75 s.
    EXPECT_EQ(cursors, (std::vector<int32_t>{1, 1, 1, 2, 3, 4, 5, 6, 6, 6, 7}));
}

TEST_F(ResultsPages, NameEntryKeepsTheGridAndCommandsBetweenTheBandsAndItsTitleAndNameOnThem) {
    // The bands are 32 rows high from their y; each text's line is the font's height from its y.
    constexpr int32_t band_rows = 32;
    // Here y grows upwards: band 1 is the upper band, and a text's y is the bottom of its line.
    // With the bands at 185 and 22, the space between them runs from 22 + 32 = 54 to 185.
    const auto band1 = static_cast<int32_t>(ram.read_u32(cell(resu_state::band1_y)));
    const auto band2 = static_cast<int32_t>(ram.read_u32(cell(resu_state::band2_y)));
    start_name_entry(0);
    write_text(record_name(0), "AB");
    draw();
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 40u + 3u + 2u);
    // The first 43 texts are the 40 characters and the three commands. The tightest fit below is
    // the command row at 58 against 54; at the top, the first row's 168 plus a line of 10 gives
    // 178 against 185.
    for (size_t k = 0; k < 43; ++k) {
        EXPECT_GE(texts[k].y, band2 + band_rows) << texts[k].text << " reaches into the lower band";
        EXPECT_LE(texts[k].y + line_height, band1) << texts[k].text << " reaches into the upper band";
    }
    // The last two texts are the title and the name. The title at 196 ends at 206, inside 185 to
    // 217; the name at 33 ends at 43, inside 22 to 54.
    for (const auto& [text, band] : {std::pair{texts[43], band1}, std::pair{texts[44], band2}}) {
        EXPECT_GE(text.y, band) << text.text;
        EXPECT_LE(text.y + line_height, band + band_rows) << text.text;
    }
}

TEST_F(ResultsPages, NameEntryDrawsTheGridCommandsTitleAndName) {
    start_name_entry(0);
    write_text(record_name(0), "AB");
    // Item 9 is the second letter of the second row, so its place checks the column step and the
    // row step together.
    ram.write_u32(cell(resu_state::entry_cursor), 9);
    ram.write_u32(resu_globals::language, 1);
    draw();
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 40u + 3u + 2u);
    // Item k stands in column k % 8 and row k / 8, at x = 51 + 30 x column and y = 168 - 22 x row.
    // Item 9 gives 81 and 146, and item 39, in the fifth row, gives y = 80.
    EXPECT_EQ(texts[0].text, "A");
    EXPECT_EQ(texts[0].x, 51);
    EXPECT_EQ(texts[0].y, 168);
    EXPECT_EQ(rgb(texts[0]), (Rgb{255, 255, 255}));
    EXPECT_EQ(texts[9].text, "J");
    EXPECT_EQ(texts[9].x, 81);
    EXPECT_EQ(texts[9].y, 146);
    EXPECT_EQ(rgb(texts[9]), gold_rgb);
    EXPECT_EQ(texts[39].text, "?");
    EXPECT_EQ(texts[39].y, 80);
    // Commands: erase, space (4 further right in language 1), end.
    EXPECT_EQ(texts[40].text, "K0L1<");
    // Five characters of six units are 30 wide, so a text centred on 96 starts 15 to its left.
    EXPECT_EQ(texts[40].x, 96 - 15);
    EXPECT_EQ(texts[41].text, "K1L1_");
    EXPECT_EQ(texts[41].x, 164 - 15);
    EXPECT_EQ(texts[42].text, "K2L1>");
    EXPECT_EQ(texts[42].y, 58);
    EXPECT_EQ(texts[43].text, "NE1");
    // A band's text is centred in its 32 rows: half the band up, half the line height of 10 back
    // down, 185 + 16 - 5 = 196. The name below follows the same rule from 22.
    EXPECT_EQ(texts[43].y, 185 - 5 + 16);
    EXPECT_EQ(texts[43].font, 0u);
    EXPECT_EQ(texts[44].text, "AB");
    EXPECT_EQ(texts[44].x, 160 - 6);
    EXPECT_EQ(texts[44].y, 22 - 5 + 16);
    EXPECT_EQ(rgb(texts[44]), cyan_rgb);
}

TEST_F(ResultsPages, TwoTimedCarsNameBothRecordsEachOnItsOwnPad) {
    // Kind 3 uses both rank slots: slot 0 belongs to pad 0 and slot 1 to pad 1.
    ram.write_u32(resu_globals::race_kind, 3);
    ram.write_u32(resu_globals::new_record_ranks, 0);
    ram.write_u32(resu_globals::new_record_ranks + 4, 1);
    ram.write_u8(record_name(0), 0);
    ram.write_u8(record_name(1), 0);
    resu_call(resu::slot::set_state, {rs::name_entry});
    press(a_button, 1);
    EXPECT_EQ(ram.read_u8(record_name(0)), 0u) << "the second pad does not type the first name";
    press(a_button, 0);
    EXPECT_EQ(text_at(record_name(0)), "A");
    // Text 43 is the title of the first frame drawn, after the 40 characters and three commands.
    // In this kind it puts the car's name before the entry's own title.
    EXPECT_EQ(drawn_texts()[43].text, "CAR0L0+NE0");
    // Ending the first name moves the index to 1 but stays in the frame's state; the change of
    // state waits for the update.
    ram.write_u32(cell(resu_state::entry_cursor), 42);
    press(a_button, 0);
    EXPECT_EQ(ram.read_u32(cell(resu_state::entry_index)), 1u);
    // The update enters the name entry again, for the second record.
    ram.write_u32(resu_globals::frame_time, bits(0.125f));
    resu_call(resu::slot::update);
    EXPECT_EQ(results_state(), rs::name_entry);
    // Entering again resets the cursor, which stood on the end item. Without that, the second
    // pad's first press would end its entry instead of typing.
    EXPECT_EQ(cursor(), 0);
    press(a_button, 1);
    EXPECT_EQ(text_at(record_name(1)), "A");
    EXPECT_EQ(text_at(record_name(0)), "A");
}

// Both ways of ending must lead through the same steps: the limit falls to 0, the index goes 0, 1,
// 10, and the update picks the next state from it.
TEST_F(ResultsPages, TwoTimedCarsEndEachNameOnStartOrTheEndItem) {
    // How the first name ends, then the second, each on its own pad.
    const bool start = true, end_item = false;
    for (const auto& [first, second] : {std::pair{start, start}, {end_item, start}, {start, end_item}}) {
        SCOPED_TRACE(testing::Message() << "first by " << (first ? "START" : "the end item") << ", second by "
                                        << (second ? "START" : "the end item"));
        ram.write_u32(resu_globals::race_kind, 3);
        ram.write_u32(resu_globals::new_record_ranks, 0);
        ram.write_u32(resu_globals::new_record_ranks + 4, 1);
        // The round before left the index at 10, which would mean that no name is left to enter.
        ram.write_u32(cell(resu_state::entry_index), 0);
        resu_call(resu::slot::set_state, {rs::name_entry});
        // The limit is checked before the update runs, because the update acts on it and may enter
        // a state that sets its own.
        const auto end_name = [&](bool by_start, uint32_t pad) {
            if (by_start) {
                press(resu::button::start, pad);
            } else {
                ram.write_u32(cell(resu_state::entry_cursor), 42);
                press(a_button, pad);
            }
            EXPECT_EQ(float_at(resu_globals::state_time_limit), 0.0f);
            ram.write_u32(resu_globals::frame_time, bits(0.125f));
            resu_call(resu::slot::update);
        };
        end_name(first, 0);
        EXPECT_EQ(ram.read_u32(cell(resu_state::entry_index)), 1u);
        ASSERT_EQ(results_state(), rs::name_entry) << "the second record's entry";
        end_name(second, 1);
        EXPECT_EQ(ram.read_u32(cell(resu_state::entry_index)), 10u);
        // With both names done the update goes on to the best times instead of entering the name
        // entry a third time.
        EXPECT_EQ(results_state(), rs::best_times);
    }
}

TEST_F(ResultsPages, BestTimesPageFormatsAndBlinksTheNewRecords) {
    ram.write_u32(resu_globals::race_kind, 3);
    // Ranks count from 0, so the second and fourth lines are the new records. Line r has its name
    // in text 1 + 2r and its time in text 2 + 2r, between the title and the text on the lower
    // band.
    ram.write_u32(resu_globals::new_record_ranks, 1);
    ram.write_u32(resu_globals::new_record_ranks + 4, 3);
    ram.write_u32(record_time(1), bits(75.5f));
    write_text(record_name(1), "ZED");
    ram.write_u8(record_name(2), 0);
    // Less than one frame's step: the first frame still draws the highlight, and its step then
    // takes the timer to -0.025.
    ram.write_u32(cell(resu_state::records_blink), bits(0.1f));
    resu_call(resu::slot::set_state, {rs::best_times});
    draw(0.125f);
    auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 12u);
    // The columns stand 16 out from the title's ends (six units a character here).
    const std::string title = "BEST TIMES OF TRACK BT0";
    // The title's 23 characters are 138 wide, so half is 69. It starts at 91, the names at 75, and
    // the times, twelve characters that end at 245, at 173.
    const int32_t title_half = 6 * static_cast<int32_t>(title.size()) / 2;
    EXPECT_EQ(texts[0].text, title);
    EXPECT_EQ(texts[0].x, 160 - title_half);
    EXPECT_EQ(texts[3].text, "2.ZED");
    EXPECT_EQ(texts[3].x, 160 - title_half - 16);
    // Lines start at 120 + 2.5 x 10 = 145 and go down by 15, which puts the second at 130.
    EXPECT_EQ(texts[3].y, 130);
    EXPECT_EQ(texts[4].text, " 1  m15  s50");
    EXPECT_EQ(texts[4].x, 160 + 16 + title_half - 6 * 12);
    // The title leaves each line room for its place, an eight-letter name and its time.
    for (size_t i = 1; i <= 10; i += 2) {
        // The longest name text is ten characters, 60 units: from 75 it ends at 135, while the
        // time's start less one character is 167.
        EXPECT_LE(texts[i].x + 6 * static_cast<int32_t>(std::string("5.ABCDEFGH").size()), texts[i + 1].x - 6)
            << texts[i].text << " runs into " << texts[i + 1].text;
    }
    EXPECT_EQ(texts[5].text, "3.") << "an empty name shows only the place";
    std::vector<Rgb> colours;
    for (size_t i = 1; i <= 10; i += 2) {
        colours.push_back(rgb(texts[i]));
    }
    EXPECT_EQ(colours, (std::vector<Rgb>{grey_rgb, gold_rgb, grey_rgb, gold_rgb, grey_rgb}));
    EXPECT_EQ(texts[11].text, "BS0");
    EXPECT_EQ(texts[11].y, 22 - 5 + 16);

    // The timer is now below 0: the highlight is off, and back on after a quarter second.
    clear_drawn();
    draw(0.125f);
    EXPECT_EQ(rgb(drawn_texts()[3]), grey_rgb);
    // Two more steps take the timer from -0.15 to -0.275, past the quarter second. The frame that
    // looks for gold is the second one, and clearing before each draw keeps index 3 on that frame.
    for (int i = 0; i < 2; ++i) {
        clear_drawn();
        draw(0.125f);
    }
    EXPECT_EQ(rgb(drawn_texts()[3]), gold_rgb);
}

TEST_F(ResultsPages, BestTimesPageOtherKindsHighlightOnlyTheFirstRankAndLanguage2Separators) {
    ram.write_u32(resu_globals::new_record_ranks, 0);
    // The second slot holds a valid rank on purpose: outside kind 3 it must be ignored, so the
    // third line, text 5, stays grey.
    ram.write_u32(resu_globals::new_record_ranks + 4, 2);
    ram.write_u32(resu_globals::language, 2);
    ram.write_u32(cell(resu_state::records_blink), bits(0.2f));
    resu_call(resu::slot::set_state, {rs::best_times});
    draw();
    const auto texts = drawn_texts();
    EXPECT_EQ(rgb(texts[1]), gold_rgb);
    EXPECT_EQ(rgb(texts[5]), grey_rgb);
    EXPECT_EQ(texts[1].text.substr(0, 2), "1)");
    EXPECT_EQ(texts[2].text, " 1  '00  \"00");
}

// Enters the summary of a race of kind 2. The bonus counter at 3 and the award level at 2 are
// starting values that show a grant as 4 and 3, and a wrongly repeated one as more.
class Summary : public ResultsPages {
protected:
    // The finish time is written after set_state because entering the summary collects the times
    // and would replace it.
    void SetUp() override {
        ResultsPages::SetUp();
        ram.write_u32(resu_globals::race_kind, 2);
        ram.write_u32(resu_globals::race_class, 0); // threshold 37
        ram.write_u32(resu_globals::bonus_counter, 3);
        ram.write_u32(resu_globals::award_level, 2);
        resu_call(resu::slot::set_state, {rs::summary});
        // After the entry's collection, which the drivers' spy leaves empty.
        ram.write_u32(resu_globals::finish_times, bits(83.25f));
        ram.write_u32(resu_globals::player_car, 0);
    }
    int32_t count() { return static_cast<int32_t>(ram.read_u32(cell(resu_state::count_shown))); }
    /// Holds the tick back, so that only a skip moves the count.
    void hold_the_tick() { ram.write_u32(cell(resu_state::tick_timer), bits(1000.0f)); }
    // Sets the state's age directly instead of drawing frames up to it, then gives one frame with
    // A pressed.
    void skip_at(float state_time) {
        ram.write_u32(resu_globals::state_time, bits(state_time));
        press(a_button);
    }
};

TEST_F(Summary, CountsUpWithTheTickReachesTheThresholdAndEndsWithItsSound) {
    ram.write_u32(resu_globals::count_target, 50);
    // Each frame of 0.25 s adds one to the count. The loop stops one short of the threshold of 37,
    // so the next frame alone must bring both the bonus and sound 235.
    for (int i = 0; i < 36; ++i) {
        draw(0.25f);
    }
    EXPECT_EQ(count(), 36);
    EXPECT_EQ(ram.read_u32(resu_globals::bonus_counter), 3u);
    draw(0.25f);
    EXPECT_EQ(count(), 37);
    EXPECT_EQ(ram.read_u32(resu_globals::bonus_counter), 4u);
    EXPECT_EQ(cue_count(235), 1u);
    // Thirteen of these frames reach 50; the other seven check that the count stops there and that
    // no sound starts again.
    for (int i = 0; i < 20; ++i) {
        draw(0.25f);
    }
    EXPECT_EQ(count(), 50);
    EXPECT_EQ(ram.read_u32(cell(resu_state::count_finished)), 1u);
    // Sound 248 is started once for the whole count, not once a tick. When the count is done it is
    // killed and sound 247 starts. The at(0) throws if nothing was killed, instead of reading past
    // an empty list.
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle_persistent).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle_persistent)[0].word(1), 248u);
    EXPECT_EQ(cue_count(247), 1u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::kill_sound).at(0).word(0), 12u);
    EXPECT_EQ(cue_count(235), 1u);
    // Count line: orange from the threshold on.
    const auto texts = drawn_texts();
    const ResultsText* shown = find_text(texts, "#50");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rgb(*shown), orange_rgb);
    // The count ends at x = 260: three characters are 18 wide.
    EXPECT_EQ(shown->x, 260 - 18);
}

TEST_F(Summary, SkipGrantsTheFullCountAwardOnceAndThenEndsTheState) {
    ram.write_u32(resu_globals::count_target, 100);
    // The race's index in the series picks the flag byte that records the award, so the byte at
    // offset 2 is the one to be set.
    ram.write_u16(resu_globals::series_race_index, 2);
    hold_the_tick();
    skip_at(0.4f);
    EXPECT_EQ(count(), 0) << "A in the first half second does nothing";
    // One press takes the count from 0 to 100. It passes 37 on the way, so the bonus is granted
    // just as by ticking, and a full 100 also raises the award level and marks the progress as
    // changed.
    skip_at(0.6f);
    EXPECT_EQ(count(), 100);
    EXPECT_EQ(ram.read_u32(resu_globals::bonus_counter), 4u);
    EXPECT_EQ(ram.read_u8(resu_globals::race_flags + 2), 1u);
    EXPECT_EQ(ram.read_u32(resu_globals::award_level), 3u);
    EXPECT_EQ(ram.read_u16(resu_globals::progress_changed), 1u);
    const auto texts = drawn_texts();
    const ResultsText* message = find_text(texts, "FC0");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(rgb(*message), orange_rgb);
    EXPECT_EQ(float_at(resu_globals::state_time_limit), 60.0f);
    // With the count complete, A ends the state. The award level staying at 3 shows that this
    // second press does not grant it again.
    skip_at(1.0f);
    EXPECT_EQ(float_at(resu_globals::state_time_limit), 0.0f);
    EXPECT_EQ(ram.read_u32(resu_globals::award_level), 3u);
}

TEST_F(Summary, ACountAlreadyAwardedOrOfNothingGrantsNothing) {
    ram.write_u32(resu_globals::count_target, 100);
    // The flag of series race 0 is already set, so a full count changes neither the award level
    // nor the texts.
    ram.write_u8(resu_globals::race_flags, 1);
    hold_the_tick();
    skip_at(0.6f);
    EXPECT_EQ(count(), 100);
    EXPECT_EQ(ram.read_u32(resu_globals::award_level), 2u);
    EXPECT_EQ(find_text(drawn_texts(), "FC0"), nullptr);

    // Rebuilds the fixture inside the test, so that the second case starts without the first one's
    // flag, count and recorded calls. The framework's own teardown then closes this second setup.
    TearDown();
    SetUp();
    ram.write_u32(resu_globals::count_target, 0);
    draw();
    const ResultsText* shown = find_text(drawn_texts(), "#0");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rgb(*shown), gold_rgb);
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_handle_persistent).empty());
    EXPECT_EQ(cue_count(247), 0u);
    // A count of nothing is complete from the start, so the first accepted press ends the state;
    // there is nothing to skip first.
    skip_at(0.6f);
    EXPECT_EQ(float_at(resu_globals::state_time_limit), 0.0f);
}

TEST_F(Summary, LinesTimesAndTheRecordBlink) {
    ram.write_u32(record_time(0), bits(83.25f));
    // Longer than the frame's 0.125 s, so the highlight is still on when the times are drawn.
    ram.write_u32(cell(resu_state::summary_record_blink), bits(0.2f));
    ram.write_u32(resu_globals::language, 2);
    ram.write_u32(resu_globals::race_class, 3);
    ram.write_u32(resu_globals::player_rank, 4);
    draw(0.125f);
    auto texts = drawn_texts();
    EXPECT_EQ(texts[0].text, "SU2");
    EXPECT_EQ(texts[0].y, 185 + 16 - 5);
    // Line A at band1 - trunc(10 x 1.75).
    EXPECT_EQ(texts[1].text, "VALLEY");
    // The line step is 17.5 truncated to 17, and the next line stands 2 x 17 = 34 below the band,
    // not 35.
    EXPECT_EQ(texts[1].y, 185 - 17);
    EXPECT_EQ(texts[2].text, "C3L2");
    EXPECT_EQ(texts[2].x, 280 - 24);
    EXPECT_EQ(texts[3].text, "RT2");
    EXPECT_EQ(texts[4].text, " 1  '23  \"25");
    EXPECT_EQ(texts[4].y, 185 - 34);
    // The race time equals the record: gold over grey while the blink timer is up.
    EXPECT_EQ(rgb(texts[5]), gold_rgb);
    EXPECT_EQ(texts[7].text, "RC2");
    EXPECT_EQ(texts[8].text, " 1  '23  \"25");
    EXPECT_EQ(texts.back().text, "P4L2/RS2");
    EXPECT_EQ(texts.back().y, 22 + 16 - 5);
}

TEST_F(Summary, TheFlagMessageBlinksOnceTheCountIsDone) {
    ram.write_u32(resu_globals::count_target, 0);
    // Two flags are expected and two are set, at offsets 6 and 23. With a count target of 0 the
    // message need not wait for any counting.
    ram.write_u32(resu_globals::flags_expected, 2);
    ram.write_u8(resu_globals::race_flags + 6, 1);
    ram.write_u8(resu_globals::race_flags + 23, 1);
    ram.write_u32(cell(resu_state::flag_message_blink), bits(0.25f));
    std::vector<bool> shown;
    for (int i = 0; i < 8; ++i) {
        clear_drawn();
        draw(0.25f);
        shown.push_back(find_text(drawn_texts(), "=FM0") != nullptr);
    }
    // One frame on, three off, two on, then off again. The first showing is shorter because the
    // timer was set by hand. Sound 244 starts once, although the message comes on twice.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true, true, false, false}));
    EXPECT_EQ(cue_count(244), 1u);
}

class ResultsTable : public ResultsPages {
protected:
    // Writes the state directly instead of through set_state, so no entry step runs over the order
    // given here. It also takes the names away from the listed cars, so a test has to set its
    // names after this call.
    void order(const std::vector<uint32_t>& cars) {
        ram.write_u32(cell(resu_state::car_count), static_cast<uint32_t>(cars.size()));
        for (size_t i = 0; i < cars.size(); ++i) {
            ram.write_u32(cell(resu_state::finish_order + 4 * static_cast<uint32_t>(i)), cars[i]);
            ram.write_u32(resu_globals::car_name_texts + 4 * cars[i], 0);
        }
        ram.write_u32(resu_globals::results_state, rs::table);
    }
    // Returns the address for a car's entry in car_name_texts. The text and its end have to fit in
    // 16 bytes.
    uint32_t name(const std::string& text) {
        const uint32_t address = alloc(16);
        write_text(address, text);
        return address;
    }
};

TEST_F(ResultsTable, OnlyListedCarsGetRowsNumberedInOrder) {
    order({4, 0, 2, 1, 3, 5});
    // No listed car is the player, so a row can come only from a name: cars 2 and 5 have one.
    ram.write_u32(resu_globals::player_car, 9);
    ram.write_u32(resu_globals::car_name_texts + 4 * 2, name("ANN"));
    ram.write_u32(resu_globals::car_name_texts + 4 * 5, name("BOB"));
    // The hundredths are cut, not rounded: 83.456 s shows 1, 23 and 45.
    ram.write_u32(resu_globals::finish_times + 4 * 2, bits(83.456f));
    draw();
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "1.ANN");
    EXPECT_EQ(texts[0].x, 40);
    EXPECT_EQ(texts[1].text, " 1  -23  ~45");
    EXPECT_EQ(texts[1].x, 280 - 72);
    EXPECT_EQ(texts[2].text, "2.BOB");
    // Rows from trunc(120 + 4 x 10 x 1.25 - 10) = 160, each trunc(y - 12.5) below.
    EXPECT_EQ(texts[0].y, 134);
    // Cars without a row still take up their line. Car 2 is third in the order, two steps below
    // 160 (147, 134), and car 5 is sixth, at 95. The numbers before the names count the rows
    // drawn, 1 and 2, not these places.
    EXPECT_EQ(texts[2].y, 95);
    EXPECT_EQ(texts[4].text, "TT0");
    EXPECT_EQ(texts[5].text, "@VALLEY");
}

TEST_F(ResultsTable, ThePlayerAloneAndTwoTimedCarsWithMarks) {
    order({1, 0, 2});
    // Car 0 is the player and has no name text, yet gets a row labelled ME. The other two cars are
    // unnamed and get none.
    ram.write_u32(resu_globals::player_car, 0);
    draw();
    auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "1<ME");
    EXPECT_EQ(rgb(texts[0]), gold_rgb);
    EXPECT_EQ(texts[0].y, 147);

    // Both records are emptied, so that the six texts counted below come from the second frame
    // alone.
    spy_calls().clear();
    clear_drawn();
    ram.write_u32(resu_globals::race_kind, 3);
    ram.write_u32(resu_globals::car_name_texts, name("CAR0"));
    ram.write_u32(resu_globals::car_name_texts + 4, name("CAR1"));
    // A marked car shows the mark text where its time would be, so each row still draws two texts.
    ram.write_u8(resu_globals::car_marks + 1, 1);
    ram.write_u8(resu_globals::car_marks + 0, 1);
    ram.write_u32(resu_globals::language, 2);
    draw();
    texts = drawn_texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "1}CAR1");
    EXPECT_EQ(texts[1].text, "(MK2");
    EXPECT_EQ(rgb(texts[1]), orange_rgb);
    EXPECT_EQ(texts[2].text, "2}CAR0") << "the player's own row is an ordinary row in kind 3";
    EXPECT_EQ(rgb(texts[2]), grey_rgb);
    EXPECT_EQ(texts[3].text, "(MK2");
}

TEST_F(ResultsTable, SeriesTableAddsThePointsAndMovesTheSecondBand) {
    ram.write_u32(resu_globals::race_kind, 2);
    order({3, 0});
    ram.write_u32(resu_globals::player_car, 0);
    // Names and times take 4 bytes a car and points 2, so offset 12 here and offset 6 below both
    // belong to car 3.
    ram.write_u32(resu_globals::car_name_texts + 12, name("RIK"));
    ram.write_u16(resu_globals::points_this_race + 6, 13);
    ram.write_u16(resu_globals::points_this_race, 9);
    ram.write_u32(resu_globals::finish_times + 12, bits(61.0f));
    draw();
    // Drawing the series table itself moves the lower band up to 149, and the rows are placed from
    // there: the first at 149 - 20 = 129.
    EXPECT_EQ(ram.read_u32(cell(resu_state::band2_y)), 185u - 36u);
    const auto texts = drawn_texts();
    // Four heading texts, then three for each of the two cars: name, time and points.
    ASSERT_EQ(texts.size(), 4u + 6u);
    EXPECT_EQ(texts[0].text, "TS0");
    EXPECT_EQ(texts[1].text, "RS0&SS0");
    EXPECT_EQ(texts[1].x, 36);
    EXPECT_EQ(texts[2].text, "^RT0");
    EXPECT_EQ(texts[3].text, "`SX0");
    EXPECT_EQ(texts[4].text, "1.RIK");
    EXPECT_EQ(texts[4].x, 34);
    EXPECT_EQ(texts[4].y, 149 - 20);
    EXPECT_EQ(texts[5].text, " 1  =01  +00");
    EXPECT_EQ(texts[5].x, 160);
    EXPECT_EQ(texts[6].text, "13:");
    EXPECT_EQ(texts[7].text, "2<ME");
    EXPECT_EQ(texts[9].text, "9p");
    EXPECT_EQ(rgb(texts[9]), gold_rgb);
}

TEST_F(ResultsTable, StandingsRowClassesAndPoints) {
    ram.write_u32(resu_globals::results_state, rs::standings);
    // A value the page would not use, so the check after the draw shows that the draw set the
    // band's place.
    ram.write_u32(cell(resu_state::band2_y), 5);
    ram.write_u32(cell(resu_state::car_count), 8);
    ram.write_u32(resu_globals::player_car, 1);
    for (uint32_t r = 0; r < 8; ++r) {
        // Order and car number differ in every row: the rows hold cars 6, 7, 0, 1, 2, 3, 4, 5, so
        // a page that mixed up the two would show wrong names. The player, car 1, is in the fourth
        // row.
        const uint32_t car = (r + 6) % 8;
        ram.write_u32(cell(resu_state::standings_order + 4 * r), car);
        ram.write_u32(resu_globals::car_name_texts + 4 * car, name("C" + std::to_string(car)));
        // The page shows the sum of both values: the first row has 20 + 3 = 23, and the player's,
        // r = 3, has 17 + 3 = 20.
        ram.write_u16(resu_globals::points_before + 2 * car, static_cast<uint16_t>(20 - r));
        ram.write_u16(resu_globals::points_this_race + 2 * car, 3);
    }
    draw();
    EXPECT_EQ(ram.read_u32(cell(resu_state::band2_y)), 185u - 36u);
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 3u + 16u);
    EXPECT_EQ(texts[0].text, "ST0");
    EXPECT_EQ(texts[1].text, "RS0|SS0");
    EXPECT_EQ(texts[2].text, "$SR0");
    std::vector<Rgb> colours;
    std::vector<std::string> labels;
    // After the three heading texts each row draws its name and then its points, so names are at
    // the odd indices from 3.
    for (size_t i = 3; i < texts.size(); i += 2) {
        colours.push_back(rgb(texts[i]));
        labels.push_back(texts[i].text);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1.C6", "2.C7", "3.C0", "4*C1", "5,C2", "6,C3", "7,C4", "8,C5"}));
    EXPECT_EQ(colours, (std::vector<Rgb>{grey_rgb, grey_rgb, grey_rgb, gold_rgb, blue_grey_rgb, blue_grey_rgb,
                                          blue_grey_rgb, blue_grey_rgb}));
    EXPECT_EQ(texts[4].text, "23P");
    EXPECT_EQ(texts[10].text, "20R");
    EXPECT_EQ(texts[3].y, 149 - 20);
    EXPECT_EQ(texts[5].y, 149 - 32);
}

// The first three rows are grey whoever is in them, but for the player's gold: with the
// player first or last the fourth row is another car's, blue-grey.
class StandingsRows : public ResultsTable {
protected:
    // The order is the plain car order, so the player's row and the player's car have the same
    // number. Returns the colours of the eight names from top to bottom.
    std::vector<Rgb> row_colours_with_the_player_in_row(uint32_t player_row) {
        ram.write_u32(resu_globals::results_state, rs::standings);
        ram.write_u32(cell(resu_state::car_count), 8);
        ram.write_u32(resu_globals::player_car, player_row);
        for (uint32_t car = 0; car < 8; ++car) {
            ram.write_u32(cell(resu_state::standings_order + 4 * car), car);
            ram.write_u32(resu_globals::car_name_texts + 4 * car, name("C" + std::to_string(car)));
        }
        draw();
        const auto texts = drawn_texts();
        std::vector<Rgb> colours;
        for (size_t i = 3; i < texts.size(); i += 2) colours.push_back(rgb(texts[i]));
        return colours;
    }
};

TEST_F(StandingsRows, ThePlayerFirstLeavesTheNextTwoGreyAndTheFourthBlueGrey) {
    // The player's gold replaces one of the three grey rows; it does not push the grey down to the
    // fourth.
    EXPECT_EQ(row_colours_with_the_player_in_row(0),
              (std::vector<Rgb>{gold_rgb, grey_rgb, grey_rgb, blue_grey_rgb, blue_grey_rgb, blue_grey_rgb,
                                blue_grey_rgb, blue_grey_rgb}));
}

TEST_F(StandingsRows, ThePlayerLastLeavesTheFirstThreeGrey) {
    // In the last row gold takes the place of blue-grey, and the first three stay grey.
    EXPECT_EQ(row_colours_with_the_player_in_row(7),
              (std::vector<Rgb>{grey_rgb, grey_rgb, grey_rgb, blue_grey_rgb, blue_grey_rgb, blue_grey_rgb,
                                blue_grey_rgb, gold_rgb}));
}

TEST_F(ResultsTable, StandingsOfNoCarsDrawOnlyThePanel) {
    ram.write_u32(resu_globals::results_state, rs::standings);
    // With no cars the row loop has nothing to do: the three heading texts and a single filled
    // rectangle remain.
    ram.write_u32(cell(resu_state::car_count), 0);
    draw();
    EXPECT_EQ(drawn_texts().size(), 3u);
    EXPECT_EQ(calls_to(four_cc("menu"), game::front_end::menu::slot::fill_rect).size(), 1u);
}

} // namespace
} // namespace results_pages_test
} // namespace race_test
