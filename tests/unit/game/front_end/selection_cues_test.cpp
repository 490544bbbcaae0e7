// The interface cues and the sound options: every cue function's sound on its own cue word,
// nothing at all while the interface level is 0 (the armed cue stays armed), an idle cue that
// only readies the voice, one sound per arming, the indices with no sound, and the levels the
// sound manager gets, held to its nine.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "selection_world.h"

namespace selection_cues_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr float volume_scale = 0.75f;
constexpr uint32_t no_index = 0; // what a0 holds for a cue function that takes none

class SelectionCues : public SelectionWorld {
protected:
    // The order matters: base set-up, the spy's answer, load, then the log cleared last, so that a
    // test sees only the calls its own run makes. Reading the first call with at(0) depends on
    // that.
    void SetUp() override {
        SelectionWorld::SetUp();
        // The answer differs from 1, so a cue that skipped the scaling would fail the volume
        // check.
        spy_behaviours()[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, volume_scale);
        };
        load();
        spy_calls().clear();
    }
    // Cue words are 32-bit and lie 4 bytes apart, so cue 7 sits 28 bytes after cue 0. A word of 1
    // is an armed cue and 0 an idle one.
    uint32_t cue_word(uint32_t cue) { return cell(slct_state::cue_words + 4 * cue); }
    std::vector<uint32_t> cue_words() {
        std::vector<uint32_t> words;
        for (uint32_t cue = 0; cue < slct::cue_count; ++cue) {
            words.push_back(ram.read_u32(cue_word(cue)));
        }
        return words;
    }
    // Arming all the words, not just the one under test, lets a comparison of the whole list show
    // a routine that clears a neighbour's word.
    void arm_all() {
        for (uint32_t cue = 0; cue < slct::cue_count; ++cue) {
            ram.write_u32(cue_word(cue), 1);
        }
    }
    /// The sound manager's slots called since the log was cleared, leaving out its sound flags.
    std::vector<uint32_t> sound_slots() {
        std::vector<uint32_t> slots;
        for (const SpyCall& call : calls_to(four_cc("sndm"))) {
            // slct_flagSoundsAndCue0 makes three suppress_cue calls before it gets to its cue.
            // Left in, they would keep its row from matching the four-call sequence that the rows
            // of cue_rows share.
            if (call.slot != sndm_slot::suppress_cue) {
                slots.push_back(call.slot);
            }
        }
        return slots;
    }
};

// One call and its outcome: routine is run with index as its only argument, must clear the word
// numbered cue and must hand sound to play_handle.
struct CueRow {
    uint32_t routine;
    uint32_t index;
    uint32_t cue;
    uint32_t sound;
};
// Sound 229 is listed twice, for cue 1 with index 1 and for cue 9 with index 0, so the sound alone
// does not tell which cue ran; the cleared word does.
const CueRow cue_rows[] = {
    {slct::slct_flagSoundsAndCue0_offset, 3, 0, 122},  {slct::func_selection_00415CA0_offset, 0, 1, 185},
    {slct::func_selection_00415CA0_offset, 1, 1, 229}, {slct::func_selection_00415CA0_offset, 2, 1, 183},
    {slct::func_selection_00415CA0_offset, 3, 1, 186}, {slct::func_selection_00415CA0_offset, 4, 1, 187},
    {slct::slct_playCue2_offset, no_index, 2, 182},    {slct::slct_playCue3_offset, no_index, 3, 123},
    {slct::slct_playCue4_offset, no_index, 4, 181},    {slct::slct_playCue5_offset, 0, 5, 191},
    {slct::slct_playCue5_offset, 1, 5, 192},           {slct::slct_playCue5_offset, 2, 5, 193},
    {slct::slct_playCue5_offset, 3, 5, 194},           {slct::slct_playCue6_offset, 0, 6, 224},
    {slct::slct_playCue6_offset, 1, 6, 225},           {slct::slct_playCue7_offset, no_index, 7, 228},
    {slct::slct_playCue8_offset, 0, 8, 226},           {slct::slct_playCue8_offset, 1, 8, 184},
    {slct::slct_playCue8_offset, 2, 8, 227},           {slct::slct_playCue9_offset, 0, 9, 229},
    {slct::slct_playCue9_offset, 1, 9, 238},           {slct::slct_playCue9_offset, 2, 9, 239},
    {slct::slct_playCue10_offset, no_index, 10, 188},
};

TEST_F(SelectionCues, EachCueSoundsOnItsOwnWordAndNothingAtLevelZero) {
    for (const int32_t level : {0, 5}) {
        for (const CueRow& row : cue_rows) {
            SCOPED_TRACE(testing::Message()
                         << "level " << level << ", routine 0x" << std::hex << row.routine << ", index " << row.index);
            ram.write_u32(slct_globals::emitter_group1_level, static_cast<uint32_t>(level));
            arm_all();
            spy_calls().clear();
            run(row.routine, {row.index});

            std::vector<uint32_t> expected_words(slct::cue_count, 1);
            if (level == 0) {
                EXPECT_TRUE(sound_slots().empty()) << "the sound manager was called at level 0";
                EXPECT_EQ(cue_words(), expected_words) << "an armed cue is kept for a later level";
                continue;
            }
            // The order is checked too: the level is applied first, then a voice is readied, and
            // the scale is read before the play call that uses it.
            EXPECT_EQ(sound_slots(), (std::vector<uint32_t>{sndm_slot::set_category1_level, sndm_slot::init_handle,
                                                            sndm_slot::get_volume_scale_b, sndm_slot::play_handle}));
            EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_category1_level).at(0).word(0), 5u);
            const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_handle);
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].word(0), calls_to(four_cc("sndm"), sndm_slot::init_handle).at(0).word(0))
                << "the voice readied is the one played";
            EXPECT_EQ(plays[0].word(1), row.sound);
            EXPECT_EQ(plays[0].word(2), 0x7FFFu);
            // 0.8125 x 0.75 is 0.609375, which a float holds exactly, so plain equality works
            // without a tolerance.
            EXPECT_EQ(plays[0].single_word(3), 0.8125f * volume_scale) << "the image's cue volume, scaled";
            EXPECT_EQ(plays[0].single_word(4), 0.5f);
            expected_words[row.cue] = 0;
            EXPECT_EQ(cue_words(), expected_words) << "only its own cue is disarmed";
        }
    }
}

TEST_F(SelectionCues, TheFlagsComeFirstWhateverTheChoice) {
    for (const uint32_t choice : {0u, 1u, 2u, 3u, 4u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "choice " << static_cast<int32_t>(choice));
        arm_all();
        spy_calls().clear();
        run(slct::slct_flagSoundsAndCue0_offset, {choice});
        const auto& calls = spy_calls();
        ASSERT_GE(calls.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(calls[k].tag, four_cc("sndm"));
            EXPECT_EQ(calls[k].slot, sndm_slot::suppress_cue);
            // The flags are checked by position: 14, then 12, then 219, ahead of any level or play
            // call.
            EXPECT_EQ(calls[k].word(0), (std::vector<uint32_t>{14, 12, 219}[k]));
        }
        // This test does not write the level, so choice 3 can sound only because the fixture
        // leaves a non-zero one.
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle).size(), choice == 3 ? 1u : 0u);
    }
}

TEST_F(SelectionCues, AnIndexWithNoSoundDoesNothing) {
    // Most rows hold the first index past a routine's last sound, such as 4 for slct_playCue5,
    // which has sounds for 0 to 3. The two with the top bit set are negative as signed numbers, so
    // a signed upper bound alone would let them through.
    const struct {
        uint32_t routine;
        uint32_t index;
    } rows[] = {
        {slct::func_selection_00415CA0_offset, 5}, {slct::func_selection_00415CA0_offset, 0xFFFFFFFFu},
        {slct::slct_playCue5_offset, 4},           {slct::slct_playCue6_offset, 2},
        {slct::slct_playCue8_offset, 3},           {slct::slct_playCue9_offset, 3},
        {slct::slct_playCue9_offset, 0x80000000u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << row.routine << ", index " << row.index);
        arm_all();
        spy_calls().clear();
        run(row.routine, {row.index});
        // An idle cue still applies the level and readies a voice; an index with no sound must
        // return before the first call to a spied module.
        EXPECT_TRUE(spy_calls().empty()) << "not even the level is applied";
        EXPECT_EQ(cue_words(), std::vector<uint32_t>(slct::cue_count, 1));
    }
}

TEST_F(SelectionCues, AnIdleCueReadiesTheVoiceOnlyAndAnArmingSoundsOnce) {
    ram.write_u32(cue_word(7), 0);
    run(slct::slct_playCue7_offset);
    // The sequence stops before get_volume_scale_b, since an idle cue has no volume to work out.
    EXPECT_EQ(sound_slots(), (std::vector<uint32_t>{sndm_slot::set_category1_level, sndm_slot::init_handle}));

    ram.write_u32(cue_word(7), 1);
    spy_calls().clear();
    // The first run plays and clears the word, the second finds 0: one play call, two level calls.
    run(slct::slct_playCue7_offset);
    run(slct::slct_playCue7_offset);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_category1_level).size(), 2u) << "re-applied on every call";
}

TEST_F(SelectionCues, ACueIsDisarmedAlsoWhenNoVoiceIsFree) {
    // 255 is the answer that stands for no free voice here. The word must be cleared whatever the
    // answer, or the cue would sound on a later call.
    spy_behaviours()[{four_cc("sndm"), sndm_slot::play_handle}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 255);
    };
    // The cue is not armed here, so the play call expected below needs load to have left its word
    // non-zero.
    run(slct::slct_playCue10_offset);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle).size(), 1u);
    EXPECT_EQ(ram.read_u32(cue_word(10)), 0u);
}

TEST_F(SelectionCues, ThePlayerTakesTheSoundIdsLowHalfSigned) {
    const uint32_t word = cue_word(4);
    // 0x00012345 keeps 0x2345, whose top bit is clear; 0x0001FFFF keeps 0xFFFF, which is -1 as a
    // signed half and goes out as 0xFFFFFFFF.
    for (const auto& [given, played] : {std::pair{0x00012345u, 0x2345u}, std::pair{0x0001FFFFu, 0xFFFFFFFFu}}) {
        ram.write_u32(word, 1);
        spy_calls().clear();
        run(slct::slct_playCue_offset, {given, word});
        ASSERT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle).size(), 1u);
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle)[0].word(1), played);
        EXPECT_EQ(ram.read_u32(word), 0u);
    }
}

TEST_F(SelectionCues, SoundOptionsApplyTheThreeLevelsThenOpenEveryListener) {
    // Three different levels, all within 0 to 8, so that a swapped pair shows and none is altered
    // on the way.
    ram.write_u32(slct_globals::emitter_group1_level, 6);
    ram.write_u32(slct_globals::emitter_group0_level, 2);
    ram.write_u32(slct_globals::music_level, 7);
    run(slct::slct_applySoundOptions_offset);
    const auto& calls = spy_calls();
    // The order is part of the check. A second value of -1 marks a call whose argument is not
    // compared.
    const std::vector<std::pair<uint32_t, int32_t>> expected = {
        {sndm_slot::set_category1_level, 6}, {sndm_slot::set_category0_level, 2},  {sndm_slot::set_music_level, 7},
        {sndm_slot::allow_all_cues, -1},     {sndm_slot::set_cue_player_count, 1}, {sndm_slot::enable_player_cues, 0},
        {sndm_slot::enable_player_cues, 1},  {sndm_slot::enable_player_cues, 2},   {sndm_slot::enable_player_cues, 3},
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(calls[k].tag, four_cc("sndm")) << k;
        EXPECT_EQ(calls[k].slot, expected[k].first) << k;
        if (expected[k].second >= 0) {
            EXPECT_EQ(calls[k].word(0), static_cast<uint32_t>(expected[k].second)) << k;
        }
    }
}

TEST_F(SelectionCues, LevelsOfADamagedSaveAreHeldToTheSoundManagersNine) {
    // Each level indexes the sound manager's table of nine volumes.
    ram.write_u32(slct_globals::emitter_group1_level, 12);
    // The limits work on signed values: 12 becomes 8 and -2 becomes 0. Taken as unsigned, -2 would
    // be 0xFFFFFFFE and end up as 8.
    ram.write_u32(slct_globals::emitter_group0_level, static_cast<uint32_t>(-2));
    ram.write_u32(slct_globals::music_level, 0x7FFFFFFFu);
    run(slct::slct_applySoundOptions_offset);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_category1_level).at(0).word(0), 8u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_category0_level).at(0).word(0), 0u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_music_level).at(0).word(0), 8u);

    // A cue hands over the same level; a negative one is not 0, so the cue still sounds.
    for (const auto& [level, applied] : {std::pair{12, 8u}, std::pair{-2, 0u}}) {
        ram.write_u32(slct_globals::emitter_group1_level, static_cast<uint32_t>(level));
        ram.write_u32(cue_word(2), 1);
        spy_calls().clear();
        run(slct::slct_playCue2_offset);
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_category1_level).at(0).word(0), applied) << level;
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle).size(), 1u) << level;
    }
    // Only the value handed over is limited; the last pass wrote -2 and memory must still hold it.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::emitter_group1_level)), -2) << "the setting is kept";
}

} // namespace
} // namespace selection_cues_test
