// The menu entry handlers: the page switches with what they record, the battle request, the
// volume rows (the menu module steps the level, the sound manager takes it), the option rows
// with their steppers and ranges, and the sound preview's one emitter voice.
#include <gtest/gtest.h>

#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "selection_actions_world.h"

namespace selection_entry_handlers_test {

using namespace selection_test;
namespace emit_slot = game::engine::emitters::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// Adds nothing to the base; it gives these tests a suite name and SelectionSoundPreview a base to
// extend. GoogleTest builds a new fixture object for each test, so a test arranges the memory it
// depends on itself.
class SelectionEntryHandlers : public SelectionActionsWorld {};

// Each recorded RoutineCall carries a snapshot of some memory words (roll direction, game mode,
// play mode) beside its arguments. Comparing the snapshots of two neighbouring calls shows between
// which of them a handler wrote a value, which the final memory alone could not tell.
TEST_F(SelectionEntryHandlers, PageSwitchesRecordTheirChoicesAroundTheLeave) {
    // These start values differ from what the handlers write (players 3, mode 7, play 2), so a
    // changed word proves a write. They are set once, not per case, and the checks after the loop
    // rely on the cases running in table order.
    ram.write_u32(slct_globals::players, 1);
    ram.write_u32(slct_globals::game_mode, 2);
    ram.write_u32(slct_globals::play_mode, 1);
    const struct {
        uint32_t routine;
        std::vector<uint32_t> routines; // ending in leave, enter
        // The first two cases call no cue routine, so their 0 is never compared.
        uint32_t cue_index;             // of the routine before the leave or after it
        uint32_t page;
        // roll_unset means the handler must leave the marker alone; 0 means it must have written 0
        // by the time it leaves the page.
        int32_t roll;
    } cases[] = {
        {slct::slct_switchToPage1F770_offset,
         {slct::slct_leavePage_offset, slct::slct_enterPage_offset},
         0,
         slct_state::title_sequence_page,
         roll_unset},
        {slct::slct_switchToPage1F994_offset,
         {slct::slct_applySoundOptions_offset, slct::slct_leavePage_offset, slct::slct_enterPage_offset},
         0,
         slct_state::page_1f994,
         0},
        {slct::slct_chooseThreePlayers_offset,
         {slct::slct_playCue9_offset, slct::slct_leavePage_offset, slct::slct_enterPage_offset},
         1,
         slct_state::multiplayer_page,
         roll_unset},
        {slct::slct_chooseSevenAndSwitchToPage1FC38_offset,
         {slct::slct_leavePage_offset, slct::slct_playCue6_offset, slct::slct_enterPage_offset},
         1,
         slct_state::page_1fc38,
         roll_unset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine);
        routine_calls().clear();
        // Put back for each case because the second one overwrites it with 0, which would
        // otherwise still be there when the third expects the marker.
        ram.write_u32(cell(slct_state::roll_direction), static_cast<uint32_t>(roll_unset));
        run(c.routine);
        EXPECT_EQ(routines_run(), c.routines);
        for (const RoutineCall& call : routine_calls()) {
            if (call.offset == slct::slct_playCue6_offset || call.offset == slct::slct_playCue9_offset) {
                EXPECT_EQ(call.a0, c.cue_index);
            }
        }
        // The page goes over as an address, the cell of the page's state, not as a number.
        EXPECT_EQ(only_call_of(slct::slct_enterPage_offset).a0, cell(c.page));
        EXPECT_EQ(only_call_of(slct::slct_leavePage_offset).roll_direction, c.roll) << "set before the leave";
    }
    // Three players stay counted; mode 7 and play 2 (the last case) are written after the leave.
    EXPECT_EQ(main_word(slct_globals::players), 3);
    // The log is cleared at the top of each pass, so here it holds only the last case. Its leave
    // still saw mode 2 and the cue after it saw 7, which places the write between the two calls.
    EXPECT_EQ(only_call_of(slct::slct_leavePage_offset).game_mode, 2);
    EXPECT_EQ(only_call_of(slct::slct_playCue6_offset).game_mode, 7);
    EXPECT_EQ(only_call_of(slct::slct_playCue6_offset).play_mode, 2);
}

// Both values are raised to a minimum and otherwise kept: players to at least 2, the track to at
// least 17. Players 0 with track 16 become 2 and 17, where 16 is the last value that is raised; 2
// with 17 sits on both limits and stays, and 3 with 20 passes through unchanged.
TEST_F(SelectionEntryHandlers, TheBattleRequestMakesRoomForTwoPlayersOnABattleTrack) {
    const struct {
        int32_t players, track, players_after, track_after;
    } cases[] = {{3, 20, 3, 20}, {1, 3, 2, 17}, {0, 16, 2, 17}, {2, 17, 2, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, track " << c.track);
        routine_calls().clear();
        // A marker other than the battle state, so each case proves its own write instead of
        // finding the previous one's.
        ram.write_u32(slct_globals::requested_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
        ram.write_u32(slct_globals::current_track, static_cast<uint32_t>(c.track));
        run(slct::slct_requestState6_offset);
        EXPECT_EQ(requested_state(), slct::game_state::battle);
        EXPECT_EQ(routines_run(), std::vector<uint32_t>{slct::slct_leavePage_offset}) << "no page is entered";
        EXPECT_EQ(main_word(slct_globals::players), c.players_after);
        EXPECT_EQ(main_word(slct_globals::current_track), c.track_after);
    }
}

TEST_F(SelectionEntryHandlers, TheTwoControllerPageNeedsTheSecondControllerAndClearsItsBlock) {
    // The end is exclusive: two_controller_word is the last word that belongs to the cleared
    // range.
    constexpr uint32_t block_end = slct_globals::two_controller_word + 4;
    const auto fill = [&] {
        // Fills one word more on each side of the block. The pattern is nonzero, so a cleared word
        // shows, and the two outer words reveal a clear that starts too early or runs too far.
        for (uint32_t address = slct_globals::two_controller_block - 4; address < block_end + 4; address += 4) {
            ram.write_u32(address, 0xA5A5A5A5u);
        }
    };
    fill();
    ram.write_u32(slct_globals::play_mode, 1);
    // One bit per port, bit 0 being the first. With only that bit set, the query for port 1 finds
    // no controller and the handler must take its refusing path.
    answers().present_ports = 0b0001;
    run(slct::slct_openTwoControllerPage_offset);
    EXPECT_EQ(routines_run(), std::vector<uint32_t>{slct::slct_disableMultiPadItems_offset});
    // A refusal has to leave both the block and the play mode as they were, so the clear may only
    // happen after the controller check.
    EXPECT_EQ(ram.read_u32(slct_globals::two_controller_block), 0xA5A5A5A5u);
    EXPECT_EQ(main_word(slct_globals::play_mode), 1);
    // Asserted rather than expected, because the next line indexes the first call and would read
    // past an empty list.
    ASSERT_EQ(calls_to(four_cc("CONT"), cont_slot::is_present).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::is_present)[0].word(0), 1u);

    routine_calls().clear();
    answers().present_ports = 0b0011;
    run(slct::slct_openTwoControllerPage_offset);
    EXPECT_EQ(routines_run(), (std::vector<uint32_t>{slct::func_selection_00415CA0_offset, slct::slct_leavePage_offset,
                                                     slct::slct_enterPage_offset}));
    EXPECT_EQ(routine_calls()[0].a0, 2u);
    // Steps through each word up to the exclusive end, so a partly cleared block fails with the
    // address of the word that was missed.
    for (uint32_t address = slct_globals::two_controller_block; address < block_end; address += 4) {
        EXPECT_EQ(ram.read_u32(address), 0u) << std::hex << address;
    }
    EXPECT_EQ(ram.read_u32(slct_globals::two_controller_block - 4), 0xA5A5A5A5u);
    EXPECT_EQ(ram.read_u32(block_end), 0xA5A5A5A5u);
    // The leave still sees the unset roll direction while the enter sees 1, so the write falls
    // between them. This test does not set the marker itself; it relies on the value the fixture
    // starts with.
    const RoutineCall leave = only_call_of(slct::slct_leavePage_offset);
    EXPECT_EQ(leave.roll_direction, roll_unset);
    const RoutineCall enter = only_call_of(slct::slct_enterPage_offset);
    EXPECT_EQ(enter.a0, cell(slct_state::page_1ff9c));
    EXPECT_EQ(enter.roll_direction, 1);
    EXPECT_EQ(enter.play_mode, 4);
}

TEST_F(SelectionEntryHandlers, AVolumeRowAppliesTheLevelTheMenuModuleStepped) {
    // Static so that the lambda below can read it without a capture; the loop changes it before
    // each run and the spy picks up the current value.
    static int32_t stepped;
    // Stands in for the menu module: argument 0 is the guest address of the level, and the spy
    // writes the stepped value straight through it. The handler must therefore read the level
    // again after the call.
    spy_behaviours()[{four_cc("menu"), menu_slot::step_value_with_repeat}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::guest_word(rdram, game::kit::Arguments(rdram, ctx).word(0)) = static_cast<uint32_t>(stepped);
    };
    const struct {
        uint32_t routine, level, row, apply_slot;
    } cases[] = {
        {slct::slct_volumeRow80025D10_offset, slct_globals::emitter_group1_level, 0, sndm_slot::set_category1_level},
        {slct::slct_volumeRow80025D0C_offset, slct_globals::emitter_group0_level, 1, sndm_slot::set_category0_level},
        {slct::slct_volumeRow80025D08_offset, slct_globals::music_level, 2, sndm_slot::set_music_level},
    };
    // Makes the current page known, since the handler passes it on to the menu module as the fifth
    // argument.
    show(slct_state::page_1f994);
    // A level out of 0..8 (a damaged save note's, on its way back) goes over as the nearest level.
    const struct { int32_t stepped, applied; } levels[] = {{6, 6}, {0, 0}, {8, 8}, {199, 8}, {-3, 0}};
    // Runs every row with every level, so each row's own apply call is checked at the limits as
    // well as inside them.
    for (const auto& c : cases) {
        for (const auto& l : levels) {
            SCOPED_TRACE(testing::Message() << "row " << c.row << ", level " << l.stepped);
            spy_calls().clear();
            stepped = l.stepped;
            // None of the stepped values is 3, so a handler that applied the level it read before
            // the step would fail in each case.
            ram.write_u32(c.level, 3);
            run(c.routine);
            // The order is part of the check: suppress the cue, step the level, then apply it.
            // Exactly three calls are required before they are indexed.
            const std::vector<SpyCall> calls = spy_calls();
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].tag, four_cc("sndm"));
            EXPECT_EQ(calls[0].slot, sndm_slot::suppress_cue);
            EXPECT_EQ(calls[0].word(0), 171u);
            EXPECT_EQ(calls[1].tag, four_cc("menu"));
            EXPECT_EQ(calls[1].slot, menu_slot::step_value_with_repeat);
            // The first four arguments travel in registers: the level's address, the top level 8,
            // 1 and the row. The fifth no longer fits there and is read from the stack.
            EXPECT_EQ(calls[1].registers(), (std::array<uint32_t, 4>{c.level, 8, 1, c.row}));
            EXPECT_EQ(calls[1].word(4), cell(slct_state::page_1f994)) << "the current page, on the stack";
            EXPECT_EQ(calls[2].tag, four_cc("sndm"));
            EXPECT_EQ(calls[2].slot, c.apply_slot);
            EXPECT_EQ(calls[2].word(0), static_cast<uint32_t>(l.applied));
            // The limit applies only to the value handed to the sound manager. With 199 stepped,
            // the manager gets 8 while the cell still holds 199.
            EXPECT_EQ(main_word(c.level), l.stepped) << "the setting keeps what the menu module left";
        }
    }
}

TEST_F(SelectionEntryHandlers, EachOptionRowStepsItsSettingThroughItsRange) {
    // Byte settings go with the byte stepper and word settings with the value stepper. The pairing
    // matters, since a word-sized write to a byte setting would also change the bytes next to it.
    const struct {
        uint32_t routine, stepper, setting, minimum, maximum;
    } cases[] = {
        {slct::slct_rowByte80025E6B_offset, slct::slct_stepByteFromInput_offset, slct_globals::option_17b, 0, 2},
        {slct::slct_rowWord8002CD78_offset, slct::slct_stepValueFromInput_offset, slct_globals::cheat_word_cd78, 0, 8},
        {slct::slct_rowWord8002CD80_offset, slct::slct_stepValueFromInput_offset, slct_globals::cheat_word_cd80, 0, 6},
        {slct::slct_rowWord8002CD8C_offset, slct::slct_stepValueFromInput_offset, slct_globals::cheat_word_cd8c, 0, 1},
        {slct::slct_rowWord8002CD90_offset, slct::slct_stepValueFromInput_offset, slct_globals::cheat_word_cd90, 0, 3},
        {slct::slct_rowByte8002CC96_offset, slct::slct_stepByteFromInput_offset, slct_globals::cheat_byte_cc96, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine);
        routine_calls().clear();
        run(c.routine);
        ASSERT_EQ(routines_run(), std::vector<uint32_t>{c.stepper});
        // Only the handover is checked here, the setting's address and its inclusive limits; what
        // the stepper does with them is not this test's concern.
        EXPECT_EQ(routine_calls()[0].a0, c.setting);
        EXPECT_EQ(routine_calls()[0].a1, c.minimum);
        EXPECT_EQ(routine_calls()[0].a2, c.maximum);
    }
    routine_calls().clear();
    // The toggle row stands apart from the table because it hands over the address and no range is
    // expected with it.
    run(slct::slct_rowToggle80025E6C_offset);
    ASSERT_EQ(routines_run(), std::vector<uint32_t>{slct::slct_toggleFromInput_offset});
    EXPECT_EQ(routine_calls()[0].a0, slct_globals::option_17c);
}

/// The sound preview against the emitter and sound manager spies.
class SelectionSoundPreview : public SelectionEntryHandlers {
protected:
    // The base must be set up first, as the checks below read memory it prepares. They are fatal
    // on purpose: GoogleTest skips the test body after a fatal failure in SetUp, and the expected
    // rates in the tests hold only for a floor of 0.375 and a divisor of 96.
    void SetUp() override {
        SelectionEntryHandlers::SetUp();
        // The fixture's preview constants: the rate floor and divisor.
        ASSERT_EQ(ram.read_f32(cell(slct_state::preview_rate_floor)), 0.375f);
        ASSERT_EQ(ram.read_f32(cell(slct_state::preview_rate_divisor)), 96.0f);
        // Captures the fixture, not the value, so a test can change next_voice_ or sound_rate_
        // between runs and the next call returns the new one.
        spy_behaviours()[{four_cc("EMIT"), emit_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, next_voice_);
        };
        spy_behaviours()[{four_cc("sndm"), sndm_slot::get_sound_rate}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, sound_rate_);
        };
    }
    // The selection counts from one and 0 means nothing selected, so selection 3 plays sound index
    // 2.
    void select(uint8_t sound) { ram.write_u8(slct_globals::sound_cheat, sound); }
    // Read as signed because -1 marks that no voice is held.
    int32_t voice() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::preview_voice))); }
    // Holds the selection number last handled, not the sound index; the handler compares it with
    // the current selection to decide whether there is anything to do.
    int32_t sound() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::preview_sound))); }
    // Keeps the slots in call order and leaves out the sound manager's calls, so a test can
    // compare the whole emitter sequence at once.
    std::vector<uint32_t> emitter_slots() {
        std::vector<uint32_t> slots;
        for (const SpyCall& call : calls_to(four_cc("EMIT"))) {
            slots.push_back(call.slot);
        }
        return slots;
    }

    uint32_t next_voice_ = 9;
    int32_t sound_rate_ = 144;
};

TEST_F(SelectionSoundPreview, ANewSelectionPlaysItsSoundOnAFreshVoiceOnce) {
    select(3);
    run(slct::slct_previewSelectedSound_offset);
    EXPECT_EQ(emitter_slots(), (std::vector<uint32_t>{emit_slot::alloc, emit_slot::set_sound, emit_slot::set_params,
                                                      emit_slot::set_pitch, emit_slot::play}))
        << "no voice to free before the first";
    // The voice from alloc comes first in each emitter call, followed here by the selection less
    // one: 3 gives 2.
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_sound)[0].registers(), (std::array<uint32_t, 4>{9, 2, 0, 0}));
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_params)[0].registers(), (std::array<uint32_t, 4>{9, 5, 0, 0}));
    ASSERT_EQ(calls_to(four_cc("sndm"), sndm_slot::get_sound_rate).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::get_sound_rate)[0].word(0), 2u);
    const SpyCall pitch = calls_to(four_cc("EMIT"), emit_slot::set_pitch)[0];
    EXPECT_EQ(pitch.word(0), 9u);
    EXPECT_EQ(pitch.single_word(1), 1.5f) << "144 over the divisor 96";
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::play)[0].word(0), 9u);
    EXPECT_EQ(voice(), 9);
    EXPECT_EQ(sound(), 3);

    spy_calls().clear();
    run(slct::slct_previewSelectedSound_offset);
    EXPECT_TRUE(spy_calls().empty()) << "the same selection leaves the voice playing";

    // Another selection frees the voice first and takes a new one.
    next_voice_ = 4;
    // The new voice number differs from the old one, so the checks can tell that 9 is freed and 4
    // is used from then on. Selection 1 also covers the lowest sound index, 0.
    select(1);
    run(slct::slct_previewSelectedSound_offset);
    EXPECT_EQ(emitter_slots(), (std::vector<uint32_t>{emit_slot::free, emit_slot::alloc, emit_slot::set_sound,
                                                      emit_slot::set_params, emit_slot::set_pitch, emit_slot::play}));
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::free)[0].word(0), 9u);
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_sound)[0].registers(), (std::array<uint32_t, 4>{4, 0, 0, 0}));
    EXPECT_EQ(voice(), 4);
    EXPECT_EQ(sound(), 1);

    // Nothing selected stops and forgets the voice.
    spy_calls().clear();
    select(0);
    run(slct::slct_previewSelectedSound_offset);
    EXPECT_EQ(emitter_slots(), std::vector<uint32_t>{emit_slot::free});
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::free)[0].word(0), 4u);
    // Both cells are reset together. With the remembered selection at 0, the next run finds it
    // equal to the current one and makes no further calls.
    EXPECT_EQ(voice(), -1);
    EXPECT_EQ(sound(), 0);
    spy_calls().clear();
    run(slct::slct_previewSelectedSound_offset);
    EXPECT_TRUE(spy_calls().empty()) << "no voice left to free";
}

// The rate is the sound's rate divided by 96, then limited: 12 gives 0.125 and rises to 0.375, 36
// lands exactly on the floor, 48 gives 0.5, 192 gives 2, and 480 gives 5 and drops to 2. A rate of
// -96 must be taken as signed; it gives -1 and ends at the floor.
TEST_F(SelectionSoundPreview, ThePlaybackRateStaysBetweenTheFloorAndTwo) {
    const struct {
        int32_t sound_rate;
        float rate;
    } cases[] = {{12, 0.375f}, {36, 0.375f}, {48, 0.5f}, {192, 2.0f}, {480, 2.0f}, {-96, 0.375f}};
    uint8_t selection = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound_rate);
        spy_calls().clear();
        sound_rate_ = c.sound_rate;
        // Each case needs a selection not used just before, here 2 to 7, because a repeated one
        // makes the handler return without setting a pitch.
        select(++selection);
        run(slct::slct_previewSelectedSound_offset);
        ASSERT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_pitch).size(), 1u);
        // Exact comparison works because these rates are all exactly representable as floats.
        EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_pitch)[0].single_word(1), c.rate);
    }
}

TEST_F(SelectionSoundPreview, WithNoFreeEmitterTheAttemptWaitsForANewSelection) {
    // The alloc result that stands for no free emitter. The handler does not single it out: it
    // stores 255 as the voice and runs on through to play.
    next_voice_ = 255;
    select(7);
    run(slct::slct_previewSelectedSound_offset);
    EXPECT_EQ(voice(), 255);
    EXPECT_EQ(sound(), 7);
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::play)[0].word(0), 255u) << "the emitter module ignores it";
    // The selection was recorded although nothing sounds, so running the handler again with 7
    // still selected does not try another alloc.
    spy_calls().clear();
    run(slct::slct_previewSelectedSound_offset);
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(SelectionSoundPreview, StoppingHandsTheEmitterTheVoicesLowByte) {
    // A word with bits above the low byte, so the check can tell the two apart: 0x305 must reach
    // the emitter as 5.
    ram.write_u32(cell(slct_state::preview_voice), 0x00000305u);
    // Nonzero beforehand, so the 0 expected at the end proves that stopping also forgets the
    // selection.
    ram.write_u32(cell(slct_state::preview_sound), 4);
    run(slct::slct_stopEmitter_offset);
    ASSERT_EQ(calls_to(four_cc("EMIT"), emit_slot::free).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::free)[0].word(0), 5u);
    EXPECT_EQ(voice(), -1);
    EXPECT_EQ(sound(), 0);
}

} // namespace selection_entry_handlers_test
