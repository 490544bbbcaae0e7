// The pause module's sounds, titles and Controller Pak page: the one-shot cues (the random
// one drawing its number armed or not), the shutdown, the page titles in their language,
// the blinking prompt, and the save page's status table and messages.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/race/results.h"
#include "pause_world.h"

namespace pause_cues_pak_test {
namespace {

using namespace pause_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace pak = game::race::pause::pak_message;

// The module is already loaded when a test body starts, so words a test writes are seen by later
// calls but not by the module's entry.
class PauseCues : public PauseWorld {
protected:
    void SetUp() override {
        PauseWorld::SetUp();
        load();
    }
    // Asks the scalar math module whose handle the pause module holds, so both use one generator.
    // Reading the seed must not advance it, or the expected values worked out below would be a
    // step off.
    uint32_t random_seed() { return call_slot(ram.read_u32(paus_words::scalar_math), math_slot::get_random_seed).v0; }
};

TEST_F(PauseCues, DisarmedRandomCueStillAdvancesTheGenerator) {
    ram.write_u32(cell(paus_state::random_cue_armed), 0);
    const uint32_t before = random_seed();
    pause_call(paus::slot::play_random_cue);
    // Exactly one step of the generator, wrapping at 32 bits: a seed of 1 becomes 1103527590. Were
    // the draw skipped while the cue is disarmed, later random numbers would depend on the arming.
    EXPECT_EQ(random_seed(), before * 1103515245u + 12345u);
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_handle).empty());
}

TEST_F(PauseCues, ArmedRandomCuePlaysOneOfThreeSoundsOnceOnItsHandle) {
    ram.write_u32(cell(paus_state::random_cue_armed), 1);
    const uint32_t next = random_seed() * 1103515245u + 12345u;
    // Bits 16 to 30 of the new seed give a fraction from 0 up to but not including 1, so three
    // times it truncates to 0, 1 or 2 and the sound is 216, 217 or 218. From a seed of 1 the bits
    // are 16838, the fraction about 0.514, and the sound 217.
    const float r = static_cast<float>((next >> 16) & 0x7FFF) / 32768.0f;
    const uint32_t expected = 216 + static_cast<uint32_t>(static_cast<int32_t>(r * 3.0f));
    pause_call(paus::slot::play_random_cue);
    // The first call has cleared the arming, so this one must stay silent. It may step the
    // generator again, which is harmless because the expected sound was worked out from the first
    // step.
    pause_call(paus::slot::play_random_cue);
    const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_handle);
    ASSERT_EQ(plays.size(), 1u);
    // Handles lie eight bytes apart: the random cue uses the second, the restart sound the first
    // and cue 246 the third.
    EXPECT_EQ(plays[0].word(0), cell(paus_state::sound_handles + 8));
    EXPECT_EQ(plays[0].word(1), expected);
    EXPECT_EQ(plays[0].word(2), 0x7FFFu);
    EXPECT_FLOAT_EQ(plays[0].single_word(4), 0.5f);
    EXPECT_EQ(ram.read_u32(cell(paus_state::random_cue_armed)), 0u);
}

TEST_F(PauseCues, RestartSoundAndCue246PlayOncePerArming) {
    ram.write_u32(cell(paus_state::restart_cue_armed), 1);
    pause_call(paus::slot::play_restart_sound);
    pause_call(paus::slot::play_restart_sound);
    run(paus::paus_playCue246_offset); // armed at load by the module's data
    run(paus::paus_playCue246_offset);
    const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_handle);
    // Four calls leave two plays, one per cue, so the second call of each was silent.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].word(0), cell(paus_state::sound_handles));
    EXPECT_EQ(plays[0].word(1), 215u);
    EXPECT_EQ(plays[1].word(0), cell(paus_state::sound_handles + 16));
    EXPECT_EQ(plays[1].word(1), 246u);
}

TEST_F(PauseCues, ShutdownLetsTheMenuGoOnceAndStopsEveryHandle) {
    pause_call(paus::slot::shutdown);
    EXPECT_EQ(ram.read_u32(cell(paus_state::menu_module)), 0u);
    pause_call(paus::slot::shutdown); // no handle: nothing to release
    const auto stops = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
    // Three handles for each of two shutdowns: the second still stops the sounds although the menu
    // module has already been let go. The loop checks the first round, at offsets 0, 8 and 16.
    ASSERT_EQ(stops.size(), 6u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stops[i].word(0), cell(paus_state::sound_handles + 8 * i));
    }
}

TEST_F(PauseCues, TitlesAreCentredInTheirLanguageAndBoundedToItsTables) {
    // Each pair is the language set and the table entry expected. Language 7 lies outside the
    // tables and falls back to entry 0.
    for (const auto& [language, index] : {std::pair{0u, 0u}, std::pair{2u, 2u}, std::pair{7u, 0u}}) {
        ram.write_u32(paus_globals::language, language);
        spy_calls().clear();
        pause_call(paus::slot::draw);
        const auto texts = calls_to(four_cc("menu"), menu_slot::draw_text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(text_at(texts[0].word(7)), table_text(paus_state::pause_title, index)) << language;
        // The title starts at x 140, 20 pixels left of the middle of a 320-pixel screen, and at y
        // 165, in each of the languages tried.
        EXPECT_EQ(texts[0].word(0), 160u - 20u);
        EXPECT_EQ(texts[0].word(1), 143u + 22u);
        EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::fill_rect).size(), 1u);
    }
}

TEST_F(PauseCues, NoticePromptBlinksWithoutTheDimmingBox) {
    show(paus_state::notice_page);
    // Half a second, like the timer's other numbers, is an exact binary fraction, so the second
    // frame lands precisely on the bound of -0.75. A step such as 0.1 would round and could miss
    // the case of equality.
    ram.write_f32(paus_globals::frame_time, 0.5f);
    // Timer 0.25 at load, bound -0.75, reload 0.625.
    std::vector<bool> shown;
    for (int frame = 0; frame < 5; ++frame) {
        spy_calls().clear();
        run(paus::paus_drawTitle_offset);
        // Two texts mean the title and the prompt; with the prompt hidden the title is drawn
        // alone.
        shown.push_back(drawn_texts().size() == 2);
        EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::fill_rect).empty());
    }
    // 0.25 -> -0.25 (hidden), -0.75 (equal to the bound: still counts), -1.25, then reload 0.625.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(PauseCues, ThreeLinePageFormatsEveryLineWithRoomForIt) {
    // A long argument: the line's buffer grows past the game's 64 bytes.
    const std::string long_text(150, 'x');
    const uint32_t text = alloc(160);
    // The loop runs one past the last character to write the terminating zero, so 151 of the 160
    // bytes are used.
    for (size_t i = 0; i <= long_text.size(); ++i) {
        ram.write_u8(text + static_cast<uint32_t>(i), i < long_text.size() ? 'x' : 0);
    }
    ram.write_u32(cell(paus_state::three_line_arguments + 12), text);
    spy_calls().clear();
    run(paus::paus_drawThreeLinePage_offset);
    const auto formats = calls_to(four_cc("STRG"), game::engine::strings::slot::print);
    ASSERT_EQ(formats.size(), 3u);
    // The first word of each print call is its destination, so the distance between two
    // destinations is the room the earlier line was given. The long line needs 150 characters and
    // a zero, 151 bytes, which rounds up to 152 at a multiple of eight.
    EXPECT_GE(formats[1].word(0) - formats[0].word(0), 64u);
    EXPECT_GE(formats[2].word(0) - formats[1].word(0), 152u);
}

// The save page's status table: the pak status in state 2 and what the page shows next.
struct PakCase {
    uint32_t status;
    // The status kept from the run before. When it differs from the new one, as in the case of 3
    // followed by 1, the page announces first and writes nothing yet.
    uint32_t previous;
    // Compared with file number 3, which the test stores as the expected file. Both -1 and 4 end
    // in the no_file message without a write.
    int32_t found_file;
    // What the write answers; it has no effect in the cases where nothing is written.
    uint32_t write_result;
    int16_t message;
    bool written;
};
class PakStatus : public PauseCues, public ::testing::WithParamInterface<PakCase> {};

TEST_P(PakStatus, MovesTheMessageOn) {
    const PakCase& c = GetParam();
    show(paus_state::page_5b58);
    ram.write_u16(paus_globals::pak_message, pak::run);
    ram.write_u16(paus_globals::pak_status, static_cast<uint16_t>(c.previous));
    ram.write_u32(paus_globals::pak_file_number, 3);
    ram.write_u16(paus_globals::pak_company_code, 0x1234);
    ram.write_u32(paus_globals::pak_game_code, 0x4E565247);
    answers().pak_status = c.status;
    answers().found_file = c.found_file;
    answers().write_result = c.write_result;
    run(paus::paus_updatePakPage_offset);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(paus_globals::pak_message)), c.message);
    // The page stores the new status whatever the outcome, so on the next run an unchanged status
    // compares equal and is not taken as a change.
    EXPECT_EQ(ram.read_u16(paus_globals::pak_status), c.status);
    const auto writes = calls_to(four_cc("CONT"), cont_slot::write_file);
    ASSERT_EQ(writes.size(), c.written ? 1u : 0u);
    if (c.written) {
        // The first four arguments travel in registers and the fifth on the stack, which is why
        // the address of the save block is checked apart from them.
        EXPECT_EQ(writes[0].registers(), (std::array<uint32_t, 4>{0, 3, 0, 1024}));
        EXPECT_EQ(writes[0].word(4), paus_globals::save_block);
        const auto ids = calls_to(four_cc("CONT"), cont_slot::set_pak_ids);
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0].word(0), 0x1234u);
        EXPECT_EQ(ids[0].word(1), 0x4E565247u);
    }
}

// The same number means different things as a status and as a write result: status 1 lets the save
// go ahead, while a write answering 1 shows absent. Statuses 1 and 3 can reach the write; 0, 12
// and 18 show absent, 2 refused, 8 and 17 no_file. For {1, 1, 3, 0} the status is unchanged, file
// 3 matches and the write answers 0, so the message becomes saved.
INSTANTIATE_TEST_SUITE_P(
    Cases, PakStatus,
    ::testing::Values(PakCase{18, 18, 3, 0, pak::absent, false}, PakCase{1, 3, 3, 0, pak::announce, false},
                      PakCase{3, 3, -1, 0, pak::no_file, false}, PakCase{1, 1, 4, 0, pak::no_file, false},
                      PakCase{1, 1, 3, 0, pak::saved, true}, PakCase{3, 3, 3, 1, pak::absent, true},
                      PakCase{1, 1, 3, 2, pak::no_file, true}, PakCase{1, 1, 3, 9, pak::no_file, true},
                      PakCase{1, 1, 3, 17, pak::no_file, true}, PakCase{1, 1, 3, 5, pak::failed, true},
                      PakCase{1, 1, 3, 30, pak::failed, true}, PakCase{2, 2, 3, 0, pak::refused, false},
                      PakCase{8, 8, 3, 0, pak::no_file, false}, PakCase{17, 17, 3, 0, pak::no_file, false},
                      PakCase{0, 0, 3, 0, pak::absent, false}, PakCase{12, 12, 3, 0, pak::absent, false}));

TEST_F(PauseCues, AnnounceHoldsForItsTimerThenRunsTheSave) {
    show(paus_state::page_5b58);
    ram.write_u16(paus_globals::pak_message, pak::announce);
    ram.write_f32(cell(paus_state::pak_message_timer), 0.0f);
    run(paus::paus_drawPakPage_offset);
    EXPECT_EQ(ram.read_u16(paus_globals::pak_message), pak::run) << "a timer of 0 goes straight on";
    EXPECT_FLOAT_EQ(float_at(cell(paus_state::pak_message_timer)), 2.0f);
    ram.write_u16(paus_globals::pak_message, pak::saved);
    // The timer was reloaded to 2.0 when the announcement ended. The first draw takes it to 0.5
    // and the saved message stays; the second takes it to -1.0, and the page moves on to leave and
    // clears its entered word.
    ram.write_f32(paus_globals::frame_time, 1.5f);
    run(paus::paus_drawPakPage_offset);
    EXPECT_EQ(ram.read_u16(paus_globals::pak_message), pak::saved);
    run(paus::paus_drawPakPage_offset);
    EXPECT_EQ(ram.read_u16(paus_globals::pak_message), pak::leave);
    EXPECT_EQ(ram.read_u32(cell(paus_state::page_5b58) + paus::page::entered), 0u);
}

TEST_F(PauseCues, FaultStaysShownAndBackReturnsToIdle) {
    show(paus_state::page_5b58);
    answers().pak_status = 0; // no pak
    answers().input_code = 0;
    // This first run marks the page as entered. The message is set to run only afterwards, so the
    // loop below begins on a page already entered.
    run(paus::paus_updatePakPage_offset); // the idle page, buttons released
    ASSERT_EQ(ram.read_u32(cell(paus_state::page_5b58) + paus::page::entered), 1u);
    ram.write_u16(paus_globals::pak_message, pak::run);
    for (int frame = 0; frame < 3; ++frame) {
        run(paus::paus_updatePakPage_offset);
        EXPECT_EQ(ram.read_u16(paus_globals::pak_message), pak::absent);
        spy_calls().clear();
        run(paus::paus_drawPakPage_offset);
        EXPECT_EQ(drawn_texts(), (std::vector<std::string>{table_text(paus_state::pak_title, 0),
                                                           table_text(paus_state::pak_absent_line, 0),
                                                           table_text(paus_state::pak_fault_second_line, 0)}));
        // Drawing the fault puts the message back to run, so the next update checks the pak again.
        // That is how the fault stays on screen for as long as the pak is missing.
        EXPECT_EQ(ram.read_u16(paus_globals::pak_message), pak::run);
    }
    // No draw follows this update, so the message is still absent when back is pressed: the button
    // is answered from the fault itself and not from a fresh check.
    run(paus::paus_updatePakPage_offset);
    answers().input_code = paus::input_code::back;
    run(paus::paus_updatePakPage_offset);
    EXPECT_EQ(ram.read_u16(paus_globals::pak_message), pak::idle);
    // Back leaves the fault but not the page, which still counts as entered.
    EXPECT_EQ(ram.read_u32(cell(paus_state::page_5b58) + paus::page::entered), 1u);
}

TEST_F(PauseCues, IdleLineFollowsProgress) {
    show(paus_state::page_5b58);
    for (const uint16_t changed : {uint16_t{0}, uint16_t{1}}) {
        ram.write_u16(paus_globals::progress_changed, changed);
        spy_calls().clear();
        run(paus::paus_drawPakPage_offset);
        const auto formats = calls_to(four_cc("STRG"), game::engine::strings::slot::print);
        ASSERT_EQ(formats.size(), 1u);
        // The second word of the print call is the format and the third the text. Changed progress
        // alters both: a plus sign follows, and the line comes from another table.
        EXPECT_EQ(text_at(formats[0].word(1)), changed ? "%s+" : "%s");
        EXPECT_EQ(text_at(formats[0].word(2)),
                  table_text(changed ? paus_state::pak_idle_line_changed : paus_state::pak_idle_line, 0));
    }
}

TEST_F(PauseCues, LeavingTheSaveGoesToTheResultsOrTheMenuAfterIt) {
    show(paus_state::page_5b58);
    struct Case {
        int32_t race_kind;
        uint16_t changed;
        int32_t rank;
        int16_t message;
        int32_t results_state; // -1 none
        bool menu_opened;
    };
    // For race kind 2, changed progress with rank 1 opens the menu, the same with rank 3 asks the
    // results module for state 9, and unchanged progress with rank 1 asks for state 11. Race kind
    // 1 opens the menu whether or not progress changed.
    for (const Case c :
         {Case{2, 1, 1, pak::idle, -1, true}, Case{2, 1, 3, pak::idle, 9, false}, Case{2, 0, 1, pak::idle, 11, false},
          Case{1, 1, 5, pak::idle, -1, true}, Case{1, 0, 5, pak::idle, -1, true}}) {
        // Shown anew for each case, because the case before may have left the result page as the
        // current one.
        show(paus_state::page_5b58);
        ram.write_u32(paus_globals::race_kind, static_cast<uint32_t>(c.race_kind));
        ram.write_u16(paus_globals::progress_changed, c.changed);
        ram.write_u32(paus_globals::player_rank, static_cast<uint32_t>(c.rank));
        ram.write_u16(paus_globals::pak_message, pak::leave);
        spy_calls().clear();
        run(paus::paus_updatePakPage_offset);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(paus_globals::pak_message)), c.message) << c.race_kind;
        const auto states = calls_to(four_cc("resu"), game::race::results::slot::set_state);
        ASSERT_EQ(states.size(), c.results_state < 0 ? 0u : 1u);
        if (c.results_state >= 0) {
            EXPECT_EQ(states[0].word(0), static_cast<uint32_t>(c.results_state));
        }
        // Checked in both directions: when a results state was set, the current page must not have
        // become the result page.
        EXPECT_EQ(current_page() == cell(paus_state::result_page), c.menu_opened);
    }
}

} // namespace
} // namespace pause_cues_pak_test
