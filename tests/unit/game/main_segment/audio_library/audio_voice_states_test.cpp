// The sequence players' shared helpers: the voice-state pool, note-kill test, channel
// state from instruments and banks, a note's volume, pan and envelope time, lookups,
// release and oscillator stop, the tempo event and cents to ratios.
#include <gtest/gtest.h>

#include "game/main_segment/audio_library/midi_sequence.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "audio_sequence_player_fixture.h"

namespace audio_sequence_test {
namespace audio_voice_states_test {
namespace {

using VoiceStates = SequencePlayerFixture;

uint32_t v0_of(const trelic_context& ctx) { return test::v0(ctx); }

TEST_F(VoiceStates, MappingTakesTheFreeHeadAndAppendsItToTheActiveList) {
    // Free list: voice 3, 2, 1, 0 (the array's last record first).
    const uint32_t first = v0_of(test::call(rdram(), __mapVoice, {player, 60, 100, 2}));
    const uint32_t second = v0_of(test::call(rdram(), __mapVoice, {player, 62, 90, 5}));
    EXPECT_EQ(first, voice(3));
    EXPECT_EQ(second, voice(2));
    EXPECT_EQ(active(), (std::vector<uint32_t>{voice(3), voice(2)}));
    EXPECT_EQ(word(player + al::seq_player::v_alloc_tail), voice(2));
    EXPECT_EQ(free_states(), (std::vector<uint32_t>{voice(1), voice(0)}));
    EXPECT_EQ(ram.read_u8(second + al::voice_state::channel), 5);
    EXPECT_EQ(ram.read_u8(second + al::voice_state::key), 62);
    EXPECT_EQ(ram.read_u8(second + al::voice_state::velocity), 90);
    EXPECT_EQ(word(second + al::voice_state::client_private), second);
    // On the free list this record pointed at voice(1). Unless that link is cut, the active list
    // would run on into the free records.
    EXPECT_EQ(word(second + al::voice_state::next), 0u);
}

TEST_F(VoiceStates, MappingWithAnEmptyPoolReturnsZeroAndLeavesTheActiveListAlone) {
    // Takes every record, ending with voice(0), so the next request finds the free list empty. The
    // tail must still name voice(0) after the failed call.
    for (int i = 0; i < pool_size; ++i) {
        test::call(rdram(), __mapVoice, {player, 60, 100, 0});
    }
    const std::vector<uint32_t> before = active();
    EXPECT_EQ(v0_of(test::call(rdram(), __mapVoice, {player, 61, 100, 0})), 0u);
    EXPECT_EQ(active(), before);
    EXPECT_EQ(word(player + al::seq_player::v_alloc_tail), voice(0));
}

TEST_F(VoiceStates, UnmappingRelinksHeadAndTailAndPushesOnTheFreeList) {
    // Mapping takes voice 3 first, so three mapped voices stand on the active list as 3, 2, 1.
    // Head, middle and tail each need different links changed, and the tail pointer moves only
    // when the last voice goes.
    struct Case {
        const char* name;
        int mapped;                       // voice states mapped first (voice(3), voice(2), ...)
        int unmapped;                     // pool index to unmap
        std::vector<int> active_after;    // pool indices
        int tail_after;                   // pool index, -1 = none
    };
    const Case cases[] = {
        {"only voice", 1, 3, {}, -1},
        {"tail of three", 3, 1, {3, 2}, 2},
        {"head of three", 3, 3, {2, 1}, 1},
        {"middle of three", 3, 2, {3, 1}, 1},
        {"not on the list", 2, 0, {3, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a newly set up player. The old registrations are dropped first
        // because SetUp makes them again.
        registered_.clear();
        SetUp();
        for (int i = 0; i < c.mapped; ++i) {
            test::call(rdram(), __mapVoice, {player, 60, 100, 0});
        }
        const std::vector<uint32_t> free_before = free_states();
        // The call takes the address of the synthesizer voice embedded in the state, not of the
        // state record, so it has to find the record that contains it.
        test::call(rdram(), __unmapVoice, {player, voice(c.unmapped) + al::voice_state::voice});
        std::vector<uint32_t> expected;
        for (const int i : c.active_after) {
            expected.push_back(voice(i));
        }
        EXPECT_EQ(active(), expected);
        EXPECT_EQ(word(player + al::seq_player::v_alloc_tail), c.tail_after < 0 ? 0u : voice(c.tail_after));
        // A shorter active list means a voice was really unmapped, and it must be the next one
        // handed out.
        if (c.active_after.size() < static_cast<size_t>(c.mapped)) {
            ASSERT_FALSE(free_states().empty());
            EXPECT_EQ(free_states().front(), voice(c.unmapped));
            EXPECT_EQ(free_states().size(), free_before.size() + 1);
        } else {
            // Voice 0 was never mapped and is still free. Pushing it again would put the same
            // record on the free list twice.
            EXPECT_EQ(free_states(), free_before);
        }
    }
}

TEST_F(VoiceStates, NoteKillRemovesOnlyNoteEndsLaterThanTheKillTime) {
    // Note ends are queued under the address of the embedded voice, so that is also what the kill
    // test must be given.
    const uint32_t a = voice(0) + al::voice_state::voice;
    const uint32_t b = voice(1) + al::voice_state::voice;
    struct Case {
        const char* name;
        uint32_t voice;
        int32_t time;
        uint32_t result;
        std::vector<Queued> after;
    };
    // The queue stores each event as a distance from the one before. Events posted at 10000, 40000
    // and 60000 therefore read back as 10000, 30000 and 20000.
    const Queued tick{al::seq_event::seqp_api, 10000, 0, 0, 0};
    const Queued end_a{al::seq_event::note_end, 30000, a, 0, 0};
    const Queued end_b{al::seq_event::note_end, 20000, b, 0, 0};
    // The result is 1 when no note end is left that comes at or before the kill time, including
    // when none was queued. Removing the first note end adds its 30000 to the next event, 20000 +
    // 30000 = 50000, so that one still falls at 60000. The last event has no follower to adjust.
    const Case cases[] = {
        {"ends exactly at the kill time", a, 40000, 0, {tick, end_a, end_b}},
        {"ends later: removed, its delta kept", a, 39999, 1, {tick, {al::seq_event::note_end, 50000, b, 0, 0}}},
        {"last event removed", b, 59999, 1, {tick, end_a}},
        {"ends in time", b, 60000, 0, {tick, end_a, end_b}},
        {"no note end queued", voice(2) + al::voice_state::voice, 0, 1, {tick, end_a, end_b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registered_.clear();
        SetUp();
        post(al::seq_event::seqp_api, 10000);
        post(al::seq_event::note_end, 40000, a);
        post(al::seq_event::note_end, 60000, b);
        // With the last voice no queued event matches, so the result is 1 and the queue stays
        // untouched.
        const auto ctx = test::call(rdram(), __voiceNeedsNoteKill, {player, c.voice, static_cast<uint32_t>(c.time)});
        EXPECT_EQ(v0_of(ctx), c.result);
        EXPECT_EQ(queued(), c.after);
    }
}

TEST_F(VoiceStates, ChannelStateFromInstrumentResetAndInit) {
    // Every field that the reset must restore gets a value other than its default first; the
    // instrument is not touched, as it has to survive.
    test::RecordWriter(ram, channel(3)).u8(al::chan_state::fx_id, 9).u8(al::chan_state::fxmix, 40)
        .u8(al::chan_state::sustain, 100).f32(al::chan_state::pitch_bend, 2.5f).u16(al::chan_state::bend_range, 7);
    test::call(rdram(), __resetPerfChanState, {player, 3});
    EXPECT_EQ(word(channel(3) + al::chan_state::instrument), instrument); // kept
    EXPECT_EQ(ram.read_u16(channel(3) + al::chan_state::bend_range), 200);
    EXPECT_EQ(ram.read_u8(channel(3) + al::chan_state::fx_id), 0);
    EXPECT_EQ(ram.read_u8(channel(3) + al::chan_state::pan), 64);
    EXPECT_EQ(ram.read_u8(channel(3) + al::chan_state::priority), 5);
    EXPECT_EQ(ram.read_u8(channel(3) + al::chan_state::vol), 127);
    EXPECT_EQ(ram.read_u8(channel(3) + al::chan_state::fxmix), 0);
    EXPECT_EQ(ram.read_u8(channel(3) + al::chan_state::sustain), 0);
    EXPECT_EQ(ram.read_f32(channel(3) + al::chan_state::pitch_bend), 1.0f);

    // These values come from the instrument record, not from the defaults: the pan becomes 90
    // where a plain reset gives 64.
    test::call(rdram(), __setInstChanState, {player, other_instrument, 4});
    EXPECT_EQ(word(channel(4) + al::chan_state::instrument), other_instrument);
    EXPECT_EQ(ram.read_u8(channel(4) + al::chan_state::pan), 90);
    EXPECT_EQ(ram.read_u8(channel(4) + al::chan_state::vol), 100);
    EXPECT_EQ(ram.read_u8(channel(4) + al::chan_state::priority), 7);
    EXPECT_EQ(ram.read_u16(channel(4) + al::chan_state::bend_range), 300);

    ram.write_u8(player + al::seq_player::max_channels, 3);
    test::call(rdram(), __initChanState, {player});
    // Unlike the reset of a single channel, the initialisation also clears the instrument.
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(word(channel(c) + al::chan_state::instrument), 0u);
        EXPECT_EQ(ram.read_u8(channel(c) + al::chan_state::pan), 64);
    }
    EXPECT_EQ(word(channel(3) + al::chan_state::instrument), instrument); // past max_channels: untouched
}

TEST_F(VoiceStates, InitFromBankGivesTheFirstInstrumentAndThePercussion) {
    constexpr uint32_t percussion = 0x80101800u;
    test::RecordWriter(ram, percussion).u8(al::al_instrument::pan, 11).u8(al::al_instrument::volume, 22)
        .u8(al::al_instrument::priority, 3).u16(al::al_instrument::bend_range, 50);
    // The first of the three entries is empty. The search has to step over it and take the second,
    // other_instrument, not the third.
    test::RecordWriter(ram, bank).u16(al::al_bank::inst_count, 3).u32(al::al_bank::inst_array, 0)
        .u32(al::al_bank::inst_array + 4, other_instrument).u32(al::al_bank::inst_array + 8, instrument)
        .u32(al::al_bank::percussion, percussion);
    // Channel 9 takes the percussion, so the player needs ten channels for it to exist.
    ram.write_u8(player + al::seq_player::max_channels, 10);
    // Shows that a channel is reset as well as given an instrument; the leftover sustain must be
    // gone afterwards.
    ram.write_u8(channel(2) + al::chan_state::sustain, 99);
    test::call(rdram(), __initFromBank, {player, bank});
    // Only the channels before the percussion channel are expected to have the melodic instrument.
    for (uint32_t c = 0; c < 9; ++c) {
        EXPECT_EQ(word(channel(c) + al::chan_state::instrument), other_instrument) << c;
        EXPECT_EQ(ram.read_u8(channel(c) + al::chan_state::pan), 90) << c;
    }
    EXPECT_EQ(ram.read_u8(channel(2) + al::chan_state::sustain), 0);
    EXPECT_EQ(word(channel(9) + al::chan_state::instrument), percussion);
    EXPECT_EQ(ram.read_u8(channel(9) + al::chan_state::vol), 22);
    EXPECT_EQ(ram.read_u16(channel(9) + al::chan_state::bend_range), 50);
}

TEST_F(VoiceStates, InitFromBankStaysInsideTheChannelArrayAndTheBank) {
    constexpr uint32_t percussion = 0x80101800u;
    // Four channels: the percussion channel 9 lies past the array and must not be written.
    test::RecordWriter(ram, bank).u32(al::al_bank::percussion, percussion);
    ram.write_u8(player + al::seq_player::max_channels, 4);
    // A marker in the memory where channel 9 would lie. It must still be there after the call,
    // although the bank does have a percussion instrument.
    ram.write_u32(channel(9) + al::chan_state::instrument, 0x12345678u);
    test::call(rdram(), __initFromBank, {player, bank});
    EXPECT_EQ(word(channel(3) + al::chan_state::instrument), instrument);
    EXPECT_EQ(word(channel(9) + al::chan_state::instrument), 0x12345678u);

    // A bank whose entries are all empty leaves the channels without an instrument.
    test::RecordWriter(ram, bank).u16(al::al_bank::inst_count, 2).u32(al::al_bank::inst_array, 0)
        .u32(al::al_bank::inst_array + 4, 0).u32(al::al_bank::inst_array + 8, other_instrument)
        .u32(al::al_bank::percussion, 0);
    // The count is 2, so the valid instrument stored in the third entry lies outside the bank and
    // must not be picked.
    test::call(rdram(), __initFromBank, {player, bank});
    EXPECT_EQ(word(channel(0) + al::chan_state::instrument), 0u);
    // A channel without an instrument is a normal state: the lookup must return 0 and not follow
    // the null pointer.
    EXPECT_EQ(v0_of(test::call(rdram(), __lookupSoundQuick, {player, 60, 100, 0})), 0u);
}

TEST_F(VoiceStates, EnvelopeTimeLeftIsNeverNegative) {
    ram.write_u32(voice(0) + al::voice_state::env_end_time, 50000);
    // Up to the end time the result is the plain difference, such as 50000 - 49999 = 1, and 0 at
    // the end itself. Past it the result is a fixed 1000 however late it is, so 50001 and 900000
    // give the same.
    const std::pair<int32_t, int32_t> cases[] = {{0, 50000}, {49999, 1}, {50000, 0}, {50001, 1000}, {900000, 1000}};
    for (const auto& [time, expected] : cases) {
        const auto ctx = test::call(rdram(), __vsDelta, {voice(0), static_cast<uint32_t>(time)});
        EXPECT_EQ(static_cast<int32_t>(test::v0(ctx)), expected) << time;
    }
}

TEST_F(VoiceStates, VolumeAndPanMixNoteChannelSoundAndPlayer) {
    const uint32_t vs = voice(0);
    const uint32_t sound = sounds;
    // The state is filled in by hand and not mapped, since both functions need only its sound, its
    // channel and its own levels.
    ram.write_u32(vs + al::voice_state::sound, sound);
    ram.write_u8(vs + al::voice_state::channel, 6);
    struct Case {
        uint8_t velocity, tremelo, gain, sample_volume, channel_volume;
        int16_t player_volume;
        int16_t volume;
    };
    // Each 7-bit level acts as a fraction of 128, so even full levels stay below the player's
    // volume: 32767 * (127/128)^5 is about 31506, and dropped fraction bits make it 31505. In the
    // third case velocity 64 halves 0x4000 to 8192, and the four levels of 127 bring it to 7938.
    const Case volumes[] = {
        {127, 127, 127, 127, 127, 0x7FFF, 31505},
        {0, 127, 127, 127, 127, 0x7FFF, 0},
        {64, 127, 127, 127, 127, 0x4000, 7938},
        {127, 127, 127, 127, 127, -0x8000, -31507}, // arithmetic shifts round down
    };
    for (const Case& c : volumes) {
        ram.write_u8(vs + al::voice_state::velocity, c.velocity);
        ram.write_u8(vs + al::voice_state::tremelo, c.tremelo);
        ram.write_u8(vs + al::voice_state::env_gain, c.gain);
        ram.write_u8(sound + al::al_sound::sample_volume, c.sample_volume);
        ram.write_u8(channel(6) + al::chan_state::vol, c.channel_volume);
        ram.write_u16(player + al::seq_player::vol, static_cast<uint16_t>(c.player_volume));
        const auto ctx = test::call(rdram(), __vsVol, {vs, player});
        EXPECT_EQ(static_cast<int32_t>(ctx.r2), c.volume) << int(c.velocity) << " " << c.player_volume;
    }
    // The result is channel pan plus sample pan minus the centre, 64, held to 0 to 127. So 100 +
    // 90 - 64 = 126 passes, 100 + 92 - 64 = 128 is cut to 127, and 10 + 20 - 64 = -34 becomes 0.
    const std::tuple<uint8_t, uint8_t, uint32_t> pans[] = {{0, 0, 0}, {127, 127, 127}, {64, 64, 64}, {10, 20, 0},
                                                            {100, 90, 126}, {100, 92, 127}};
    for (const auto& [channel_pan, sample_pan, expected] : pans) {
        ram.write_u8(channel(6) + al::chan_state::pan, channel_pan);
        ram.write_u8(sound + al::al_sound::sample_pan, sample_pan);
        EXPECT_EQ(test::v0(test::call(rdram(), __vsPan, {vs, player})), expected) << int(channel_pan);
    }
}

TEST_F(VoiceStates, LookupVoiceSkipsReleasedNotesAndTakesTheOldestMatch) {
    for (int i = 0; i < 4; ++i) {
        // All four states share key and channel, so only their phase and their place on the active
        // list, oldest first, decide which one is found.
        test::call(rdram(), __mapVoice, {player, 60, 100, 1}); // voice(3), voice(2), voice(1), voice(0)
    }
    ram.write_u8(voice(3) + al::voice_state::phase, al::note_phase::released);
    ram.write_u8(voice(2) + al::voice_state::phase, al::note_phase::released_sustained);
    // A note held by the pedal still counts as a match, unlike the two released phases. It is
    // older than voice(0), so it wins.
    ram.write_u8(voice(1) + al::voice_state::phase, al::note_phase::sustained);
    EXPECT_EQ(test::v0(test::call(rdram(), __lookupVoice, {player, 60, 1})), voice(1));
    EXPECT_EQ(test::v0(test::call(rdram(), __lookupVoice, {player, 60, 2})), 0u);
    EXPECT_EQ(test::v0(test::call(rdram(), __lookupVoice, {player, 61, 1})), 0u);
    // Only the low byte of the key counts.
    EXPECT_EQ(test::v0(test::call(rdram(), __lookupVoice, {player, 0x13C, 1})), voice(1));
}

TEST_F(VoiceStates, LookupSoundSearchesTheKeyAndVelocityRanges) {
    struct Case {
        uint32_t key, velocity;
        int sound; // -1 = none
    };
    // Both ends of a range belong to it. Keys 0 to 40 give sound 0 and keys 81 to 127 give sound
    // 3. Keys 41 to 80 are split by velocity, up to 63 for sound 1 and from 64 for sound 2, so the
    // search must go on to compare velocity after a key match.
    const Case cases[] = {{0, 0, 0},   {40, 127, 0}, {41, 0, 1},    {80, 63, 1},  {41, 64, 2},
                          {80, 127, 2}, {81, 0, 3},  {127, 127, 3}, {60, 100, 2}, {60, 10, 1}};
    for (const Case& c : cases) {
        const uint32_t found = test::v0(test::call(rdram(), __lookupSoundQuick, {player, c.key, c.velocity, 0}));
        EXPECT_EQ(found, c.sound < 0 ? 0u : sounds + 16u * static_cast<uint32_t>(c.sound)) << c.key << "/" << c.velocity;
    }
    // A gap in the velocity ranges finds nothing; so does an instrument without sounds.
    ram.write_u8(key_maps + 8 + al::al_key_map::velocity_max, 50);
    EXPECT_EQ(test::v0(test::call(rdram(), __lookupSoundQuick, {player, 60, 55, 0})), 0u);
    // Key 20 with velocity 10 would match the first sound, so the 0 below can only be due to the
    // empty instrument.
    ram.write_u16(instrument + al::al_instrument::sound_count, 0);
    EXPECT_EQ(test::v0(test::call(rdram(), __lookupSoundQuick, {player, 20, 10, 0})), 0u);
}

TEST_F(VoiceStates, ReleaseInAttackDropsTheEnvelopeStepsAndSchedulesTheNoteEnd) {
    // No envelope phase is written in this test, so the release meets the voice in the phase that
    // mapping gives it.
    const uint32_t vs = v0_of(test::call(rdram(), __mapVoice, {player, 60, 100, 0}));
    const uint32_t v = vs + al::voice_state::voice;
    const uint32_t other = voice(0) + al::voice_state::voice;
    ram.write_u8(vs + al::voice_state::env_gain, 90);
    // Two envelope steps for the released voice stand around events that must survive: one of
    // another kind and an envelope step of another voice.
    post(al::seq_event::seqp_env, 1000, v, 2000, 80);
    post(al::seq_event::seqp_api, 3000);
    post(al::seq_event::seqp_env, 4000, other);
    post(al::seq_event::seqp_env, 5000, v);
    test::call(rdram(), __seqpReleaseVoice, {player, v, 2500});
    // Both steps of this voice are gone and the note end sits at 2500. The events at 3000 and 4000
    // keep their times, now stored as distances of 500 and 1000.
    EXPECT_EQ(queued(), (std::vector<Queued>{{al::seq_event::note_end, 2500, v, 0, 0},
                                             {al::seq_event::seqp_api, 500, 0, 0, 0},
                                             {al::seq_event::seqp_env, 1000, other, 0, 0}}));
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::velocity), 0);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::env_phase), al::envelope_phase::release);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::env_gain), 0);
    // The end time is kept as an absolute time, not as the 2500 passed in: 100000 + 2500 = 102500.
    EXPECT_EQ(static_cast<int32_t>(word(vs + al::voice_state::env_end_time)), 102500);
    // The order of the two calls is part of the check: the priority drops to 0 first, then the
    // volume ramps to 0 over the same 2500 that delays the note end.
    EXPECT_EQ(calls(), (std::vector<RecordedCall>{{al::alSynSetPriority_address, {synthesizer, v, 0}},
                                                  {al::alSynSetVol_address, {synthesizer, v, 0, 2500}}}));
}

TEST_F(VoiceStates, ReleaseAfterTheAttackKeepsQueuedEnvelopeSteps) {
    const uint32_t vs = v0_of(test::call(rdram(), __mapVoice, {player, 60, 100, 0}));
    const uint32_t v = vs + al::voice_state::voice;
    // The decay phase is the only difference that matters here: outside the attack the release
    // leaves the queued step in place.
    ram.write_u8(vs + al::voice_state::env_phase, al::envelope_phase::decay);
    post(al::seq_event::seqp_env, 1000, v);
    test::call(rdram(), __seqpReleaseVoice, {player, v, 3000});
    // The release time of 3000 is counted from now, so after the step at 1000 the note end is
    // stored with a distance of 2000.
    EXPECT_EQ(queued(), (std::vector<Queued>{{al::seq_event::seqp_env, 1000, v, 0, 0},
                                             {al::seq_event::note_end, 2000, v, 0, 0}}));
}

TEST_F(VoiceStates, StopOscillatorsRemovesTheVoicesStepsUntilItsFlagsAreClear) {
    const uint32_t vs = voice(1);
    const uint32_t other = voice(2);
    // Oscillator events name the state record itself, not its embedded voice, and carry the
    // oscillator handle that must be passed to the stop routine.
    post(al::seq_event::trem_osc, 100, other, 0x51);
    post(al::seq_event::trem_osc, 200, vs, 0x52);
    post(al::seq_event::seqp_api, 300);
    post(al::seq_event::vib_osc, 400, vs, 0x53, 0x03000000u);

    // Both flags are set, so the search has to pass over the unrelated event and go on until it
    // has removed a tremolo and a vibrato step.
    ram.write_u8(vs + al::voice_state::flags, al::oscillator_flag::tremolo | al::oscillator_flag::vibrato);
    test::call(rdram(), __seqpStopOsc, {player, vs});
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::flags), 0);
    EXPECT_EQ(calls(), (std::vector<RecordedCall>{{stop_osc_address, {0x52}}, {stop_osc_address, {0x53}}}));
    // The event posted at 300 still falls at that time: its stored distance grows from 100 to 200
    // because the removed step at 200 lay before it.
    EXPECT_EQ(queued(), (std::vector<Queued>{{al::seq_event::trem_osc, 100, other, 0x51, 0},
                                             {al::seq_event::seqp_api, 200, 0, 0, 0}}));

    // Stops as soon as the flags are clear: with only the tremolo flag, a vibrato step stays.
    calls().clear();
    // Together with the step left over from above, the other voice now has tremolo steps at 100,
    // 500 and 600 and a vibrato step at 700.
    post(al::seq_event::trem_osc, 500, other + 0, 0x54);
    post(al::seq_event::trem_osc, 600, other, 0x55);
    post(al::seq_event::vib_osc, 700, other, 0x56);
    ram.write_u8(other + al::voice_state::flags, al::oscillator_flag::tremolo);
    test::call(rdram(), __seqpStopOsc, {player, other});
    // The first tremolo step found clears the only flag, which ends the search. The two later
    // tremolo steps stay queued as well as the vibrato step.
    EXPECT_EQ(calls(), (std::vector<RecordedCall>{{stop_osc_address, {0x51}}}));
    const std::vector<Queued> left = queued();
    EXPECT_EQ(left.size(), 4u);
    // The step at 100 was removed, so its distance passes to the next event: 100 + 200 = 300.
    EXPECT_EQ(left.front(), (Queued{al::seq_event::seqp_api, 300, 0, 0, 0}));
}

TEST_F(VoiceStates, TempoMetaEventSetsMicrosecondsPerTick) {
    constexpr uint32_t sequence = 0x80130000u;
    constexpr uint32_t event = 0x80131000u;
    // The factor that turns microseconds per quarter note into microseconds per tick.
    ram.write_f32(sequence + al::al_seq::qnpt, 0.25f);
    struct Case {
        const char* name;
        uint32_t target;
        std::vector<uint8_t> bytes; // from +0x08: status, type, len, tempo
        int32_t uspt;
    };
    // The three tempo bytes are read with the highest first: 0x07A120 is 500000, and 500000 * 0.25
    // = 125000. Without a sequence there is no factor to use, so a fixed 488 is stored instead.
    const Case cases[] = {
        {"tempo", sequence, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}, 125000},
        {"no sequence", 0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}, 488},
        {"other meta type", sequence, {0xFF, 0x2F, 0, 0x07, 0xA1, 0x20}, 777},
        {"not a meta event", sequence, {0x90, 0x51, 3, 0x07, 0xA1, 0x20}, 777},
    };
    for (const Case& c : cases) {
        // 777 is a marker. Messages that are not tempo events must leave it in place, so it has to
        // be written again for each case.
        ram.write_u32(player + al::seq_player::uspt, 777);
        ram.write_u32(player + al::seq_player::target, c.target);
        ram.write_bytes(event + 8, c.bytes);
        test::call(rdram(), __handleMetaMsg, {player, event});
        EXPECT_EQ(static_cast<int32_t>(word(player + al::seq_player::uspt)), c.uspt) << c.name;
    }
}

TEST_F(VoiceStates, CentsToRatioUsesTheRatiosInReadOnlyData) {
    // The ratios used here are 2 up and 1/2 down, so the results are exact powers of two. Ten is
    // binary 1010, which multiplies the ratio squared once and squared three times: 4 * 256 =
    // 1024. The sign only picks which ratio is used.
    const std::pair<int32_t, float> cases[] = {{0, 1.0f},   {1, 2.0f},         {3, 8.0f},       {10, 1024.0f},
                                               {-1, 0.5f},  {-3, 0.125f},      {-10, 1.0f / 1024.0f}};
    for (const auto& [cents, ratio] : cases) {
        const auto ctx = test::call(rdram(), alCents2Ratio, {static_cast<uint32_t>(cents)});
        EXPECT_EQ(ctx.f0.fl, ratio) << cents;
    }
    // The most negative value ends too (every ratio squares down to 0).
    ram.write_f32(al::cent_ratio_down_address, 0.999f);
    // Negating this value in 32 bits gives the same value again, so a loop that waits for a
    // positive count could go wrong. Only its top bit is set, and 0.999 squared 31 times is far
    // too small for a float, which leaves 0.
    const auto ctx = test::call(rdram(), alCents2Ratio, {0x80000000u});
    EXPECT_EQ(ctx.f0.fl, 0.0f);
}

} // namespace
} // namespace audio_voice_states_test
} // namespace audio_sequence_test
