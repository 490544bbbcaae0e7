// MIDI channel messages of both sequence players: the synthesizer calls they make and
// the events they queue, checked against tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/main_segment/audio_library/midi_messages.h"
#include "audio_sequence_player_fixture.h"

namespace audio_sequence_test {
namespace audio_midi_messages_test {
namespace {

// Fixed guest address of the single message buffer. Each send overwrites it, so it holds only the
// message being handled.
constexpr uint32_t event = 0x80110000u;
// Channels count from 0 and sit in the low four bits of the status byte, so a note on here is
// 0x92. Tables below that spell out 0x92, 0x82 or 0xA2 rely on this value.
constexpr uint32_t chan = 2;

class MidiMessages : public SequencePlayerFixture {
protected:
    void SetUp() override {
        // The base fixture has to run first, because the detune byte is patched into key map 2 (8
        // bytes a map) that it has laid out. Tests that call SetUp() again get the same detune
        // each time.
        SequencePlayerFixture::SetUp();
        // Sound 2 (keys 41-80, loud) is detuned by 3 cents: key 60 sounds at 2^3.
        ram.write_u8(key_maps + 2 * 8 + al::al_key_map::detune, 3);
    }

    /// The standard player's handler with the message bytes; the duration is only read by the compact one.
    void send(uint8_t status, uint8_t byte1, uint8_t byte2, uint32_t duration = 0) {
        write_event(status, byte1, byte2, duration);
        test::call(rdram(), __handleMIDIMsg, {player, event});
    }
    /// The compact player's handler, with its private register convention.
    void send_compact(uint8_t status, uint8_t byte1, uint8_t byte2, uint32_t duration = 0) {
        write_event(status, byte1, byte2, duration);
        // This handler can't be entered through the ordinary argument list, so the context is
        // built by hand: the player goes in r18 and the event in r8. Both are sign-extended, as a
        // 64-bit MIPS register holds a 32-bit address.
        trelic_context ctx = test::make_context();
        ctx.r18 = trelic::sign_extend_word(player);
        ctx.r8 = trelic::sign_extend_word(event);
        ctx.r4 = ctx.r5 = 0; // a0/a1 carry nothing for it
        __CSPHandleMIDIMsg(rdram(), &ctx);
    }
    void write_event(uint8_t status, uint8_t byte1, uint8_t byte2, uint32_t duration) {
        // The event type is a halfword at offset 0, and the MIDI message follows inside the same
        // record. Ticks are 0 throughout, so a note's length can come from the duration word
        // alone.
        ram.write_u16(event, al::seq_event::seq_midi);
        ram.write_u32(event + al::midi_message::ticks, 0);
        ram.write_u8(event + al::midi_message::status, status);
        ram.write_u8(event + al::midi_message::byte1, byte1);
        ram.write_u8(event + al::midi_message::byte2, byte2);
        ram.write_u32(event + al::midi_message::duration, duration);
    }
    /// Plays key 60 on the channel and forgets the calls and events it made.
    uint32_t sounding_note(uint8_t key = 60, uint8_t velocity = 100) {
        send(0x90 | chan, key, velocity);
        // New notes join the tail of the active list, so the last entry is the note just sent,
        // even while older notes still sound.
        const uint32_t vs = active().back();
        // Emptying both records lets a test compare complete lists afterwards: what remains comes
        // from the message under test, not from the note's own start or its pending attack event.
        calls().clear();
        drain_queue();
        return vs;
    }
    // Takes events out through the queue's own routine, so the items are unlinked as in play. The
    // list head is read again after each removal, and the loop ends when it is 0. The events
    // themselves land in a scratch buffer that nothing reads.
    void drain_queue() {
        for (uint32_t item = word(player + al::seq_player::evtq_alloc_list); item != 0;
             item = word(player + al::seq_player::evtq_alloc_list)) {
            test::call(rdram(), alEvtqNextEvent, {player + al::seq_player::evtq, 0x80120100u});
        }
    }
    // The synthesizer voice is embedded in the voice state. Synthesizer calls, envelope events and
    // note-end events name this inner address, while oscillator events name the voice state
    // itself, so expectations must not mix the two.
    static uint32_t voice_of(uint32_t vs) { return vs + al::voice_state::voice; }
    // Packs the bytes as they lie in big-endian guest memory, with the lowest byte 0. Status 0x82,
    // key 60 and velocity 0 give 0x823C0000.
    static uint32_t message_bytes(uint8_t status, uint8_t byte1, uint8_t byte2) {
        return uint32_t{status} << 24 | uint32_t{byte1} << 16 | uint32_t{byte2} << 8;
    }
};

// Follows one note on through its results: the voice state's fields, the two synthesizer calls in
// order, and the queued event. Its volume of 24808 at velocity 100 is the base for the volumes
// expected in later tests.
TEST_F(MidiMessages, NoteOnStartsTheVoiceAndSchedulesTheAttackEnd) {
    send(0x90 | chan, 60, 100);
    // The first note takes voice 3 and the next one voice 2, an order the controller test below
    // also counts on.
    const uint32_t vs = voice(3);
    const uint32_t v = voice_of(vs);
    ASSERT_EQ(active(), (std::vector<uint32_t>{vs}));
    EXPECT_EQ(word(vs + al::voice_state::sound), sounds + 2 * 16);
    // Key 60 is the sound's base key, so only the 3 cents of detune count: 2^3 = 8. Powers of two
    // are exact in a float, which lets pitches be compared bit for bit.
    EXPECT_EQ(ram.read_f32(vs + al::voice_state::pitch), 8.0f);
    EXPECT_EQ(ram.read_f32(vs + al::voice_state::vibrato), 1.0f);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::tremelo), 127);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::env_gain), 127);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::env_phase), al::envelope_phase::attack);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::phase), al::note_phase::note_on);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::flags), 0);
    // The attack lasts 1000 microseconds and the note starts at time 100000. Later volume ramps
    // use this end time to find how much of the envelope stage remains.
    EXPECT_EQ(word(vs + al::voice_state::env_end_time), 101000u);
    // Allocation must come before the start. The start call carries pitch, volume, pan, effect mix
    // and ramp time in one go, so no separate pitch or volume call is expected.
    EXPECT_EQ(calls(), (std::vector<RecordedCall>{
                           {al::alSynAllocVoice_address, {synthesizer, v, 5, 0, 0}},
                           {al::alSynStartVoiceParams_address,
                            {synthesizer, v, wave_table + 2, bits(8.0f), 24808, 64, 0, 1000}},
                       }));
    // Without a duration, and from the standard player, the only event is the attack's end.
    EXPECT_EQ(queued(), (std::vector<Queued>{{al::seq_event::seqp_env, 1000, v, 2000, 80u << 24}}));
}

// Only the compact player turns the duration word into a note off of its own. The standard player
// is given the same bytes and must leave that word alone, as its sequences carry explicit note
// offs.
TEST_F(MidiMessages, CompactNoteOnWithADurationPostsItsOwnNoteOff) {
    struct Case {
        const char* name;
        bool compact;
        uint32_t duration;
        std::vector<int16_t> types;
    };
    const Case cases[] = {
        {"compact, 10 ticks", true, 10, {al::seq_event::seqp_env, al::seq_event::csp_note_off}},
        {"compact, no duration", true, 0, {al::seq_event::seqp_env}},
        {"standard ignores the duration", false, 10, {al::seq_event::seqp_env}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a rebuilt fixture, so voices and events left by the previous case
        // can't reach its expected list.
        registered_.clear();
        SetUp();
        if (c.compact) {
            send_compact(0x90 | chan, 60, 100, c.duration);
        } else {
            send(0x90 | chan, 60, 100, c.duration);
        }
        const std::vector<Queued> events = queued();
        std::vector<int16_t> types;
        for (const Queued& e : events) {
            types.push_back(e.type);
        }
        EXPECT_EQ(types, c.types);
        // The check above doesn't end the test when it fails, so this size test also keeps
        // events[1] from being read when only one event exists. Queue times are relative to the
        // event before: the note off is due at 4880, the attack's end at 1000, so its stored delta
        // is 3880.
        if (types.size() == 2) {
            // 10 ticks x 488 microseconds after the note on.
            EXPECT_EQ(events[1], (Queued{al::seq_event::csp_note_off, 4880 - 1000, 0,
                                         message_bytes(0x80 | chan, 60, 0), 0}));
        }
    }
}

// Each case changes one condition that a playable note needs, or sends a message with nothing to
// act on. The result must be no trace at all: no call, no event, no active voice and no changed
// channel byte.
TEST_F(MidiMessages, DroppedNotesAndIgnoredMessagesDoNothing) {
    struct Case {
        const char* name;
        // The setup gets the memory as a parameter, so the table's lambdas need no capture and can
        // run after SetUp() has rebuilt the fixture.
        std::function<void(test::EmulatedRam&)> setup;
        uint8_t status, byte1, byte2;
    };
    const Case cases[] = {
        {"player stopped", [](test::EmulatedRam& ram) { ram.write_u32(player + al::seq_player::state, 0); }, 0x92, 60, 100},
        {"player stopping", [](test::EmulatedRam& ram) { ram.write_u32(player + al::seq_player::state, 2); }, 0x92, 60, 100},
        {"no sound for the velocity",
         [](test::EmulatedRam& ram) { ram.write_u8(key_maps + 2 * 8 + al::al_key_map::velocity_max, 90); }, 0x92, 60, 100},
        {"instrument without sounds",
         [](test::EmulatedRam& ram) { ram.write_u16(instrument + al::al_instrument::sound_count, 0); }, 0x92, 60, 100},
        {"pool empty", [](test::EmulatedRam& ram) { ram.write_u32(player + al::seq_player::v_free_list, 0); }, 0x92, 60, 100},
        {"channel the player lacks",
         [](test::EmulatedRam& ram) { ram.write_u8(player + al::seq_player::max_channels, 2); }, 0x92, 60, 100},
        {"system status", [](test::EmulatedRam&) {}, 0xF2, 60, 100},
        {"data byte as status", [](test::EmulatedRam&) {}, 0x72, 60, 100},
        {"note off without a note", [](test::EmulatedRam&) {}, 0x82, 60, 0},
        {"key pressure without a note", [](test::EmulatedRam&) {}, 0xA2, 60, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registered_.clear();
        SetUp();
        c.setup(ram);
        // Taken after the case's setup, so its deliberate change isn't counted, and over all 16
        // channels, so a write to the wrong channel shows too.
        const std::vector<uint8_t> channel_before = ram.read_bytes(channels, 16 * al::chan_state::size);
        send(c.status, c.byte1, c.byte2);
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(queued().empty());
        EXPECT_TRUE(active().empty());
        EXPECT_EQ(ram.read_bytes(channels, 16 * al::chan_state::size), channel_before);
    }
}

// A release has three parts: the voice's priority drops to 0, its volume ramps to 0 over 3000
// microseconds, and a note-end event is queued for the moment the ramp finishes. The release
// velocity of 64 in the first case has no effect on them.
TEST_F(MidiMessages, NoteOffAndNoteOnWithVelocityZeroReleaseAlike) {
    for (const auto& [status, byte2, playing] : {std::tuple{0x80 | chan, 64, true}, std::tuple{0x90 | chan, 0, true},
                                                 std::tuple{0x80 | chan, 0, false}}) {
        SCOPED_TRACE(status);
        registered_.clear();
        SetUp();
        const uint32_t vs = sounding_note();
        if (!playing) {
            // The player is stopped only after the note sounds, because a stopped player drops a
            // note on. A note off must still work then, or the note would be left sounding.
            ram.write_u32(player + al::seq_player::state, al::player_state::stopped);
        }
        send(static_cast<uint8_t>(status), 60, static_cast<uint8_t>(byte2));
        const uint32_t v = voice_of(vs);
        EXPECT_EQ(ram.read_u8(vs + al::voice_state::phase), al::note_phase::released);
        EXPECT_EQ(ram.read_u8(vs + al::voice_state::env_phase), al::envelope_phase::release);
        EXPECT_EQ(calls(), (std::vector<RecordedCall>{{al::alSynSetPriority_address, {synthesizer, v, 0}},
                                                      {al::alSynSetVol_address, {synthesizer, v, 0, 3000}}}));
        EXPECT_EQ(queued(), (std::vector<Queued>{{al::seq_event::note_end, 3000, v, 0, 0}}));
    }
}

// The phase records two facts, whether the key is down and whether the pedal is: note_on,
// sustained, released_sustained and released. A key let go under the pedal makes no synthesizer
// call; its release is carried out when the pedal goes up.
TEST_F(MidiMessages, TheSustainPedalHoldsReleasedNotesUntilItGoesUp) {
    // Controller 64 counts as down from 64 upwards. The value is kept in the channel, which is how
    // a note that starts later begins as sustained.
    send(0xB0 | chan, 64, 64); // pedal down before the note
    const uint32_t held = sounding_note(60);
    EXPECT_EQ(ram.read_u8(held + al::voice_state::phase), al::note_phase::sustained);
    send(0x80 | chan, 60, 0);
    EXPECT_EQ(ram.read_u8(held + al::voice_state::phase), al::note_phase::released_sustained);
    EXPECT_TRUE(calls().empty());

    const uint32_t second = sounding_note(61);
    EXPECT_EQ(ram.read_u8(second + al::voice_state::phase), al::note_phase::sustained);
    send(0xB0 | chan, 64, 63); // 63 is pedal up
    EXPECT_EQ(ram.read_u8(held + al::voice_state::phase), al::note_phase::released);
    EXPECT_EQ(ram.read_u8(second + al::voice_state::phase), al::note_phase::note_on);
    // Only the note whose key was already up gets the release calls. The second key is still down,
    // so its phase goes back to note_on with nothing sent to the synthesizer.
    EXPECT_EQ(calls(), (std::vector<RecordedCall>{{al::alSynSetPriority_address, {synthesizer, voice_of(held), 0}},
                                                  {al::alSynSetVol_address, {synthesizer, voice_of(held), 0, 3000}}}));
    EXPECT_EQ(ram.read_u8(channel(chan) + al::chan_state::sustain), 63);

    calls().clear();
    send(0xB0 | chan, 64, 127); // down again: the sounding note is held, the released one stays released
    EXPECT_EQ(ram.read_u8(second + al::voice_state::phase), al::note_phase::sustained);
    EXPECT_EQ(ram.read_u8(held + al::voice_state::phase), al::note_phase::released);
    EXPECT_TRUE(calls().empty());
}

TEST_F(MidiMessages, ControllersUpdateTheChannelAndItsVoices) {
    struct Case {
        uint8_t controller;
        uint8_t value;
        uint32_t field; // channel-state byte the controller writes, 0 = none
        uint32_t call;  // voice API routine each voice of the channel gets, 0 = none
        uint32_t argument;
    };
    // The volume follows from the 24808 of a full channel volume: 24808 x 90 / 127 = 17580 after
    // rounding down. Priority is stored for later notes without a call, and the last three
    // controllers change nothing.
    const Case cases[] = {
        {7, 90, al::chan_state::vol, al::alSynSetVol_address, 17580},
        {10, 100, al::chan_state::pan, al::alSynSetPan_address, 100},
        {16, 9, al::chan_state::priority, 0, 0},
        {91, 33, al::chan_state::fxmix, al::alSynSetFXMix_address, 33},
        {1, 50, 0, 0, 0},
        {11, 50, 0, 0, 0},
        {93, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.controller));
        registered_.clear();
        SetUp();
        // Four notes are set up: keys 60 and 61 on this channel, one on the next channel, and key
        // 40, which is then released. They separate voices that must be reached from those that
        // must not.
        const uint32_t first = sounding_note(60);
        sounding_note(61);
        send(0x90 | (chan + 1), 60, 100); // another channel's note is left alone
        const uint32_t released = sounding_note(40);
        send(0x80 | chan, 40, 0);
        calls().clear();
        const std::vector<uint8_t> before = ram.read_bytes(channel(chan), al::chan_state::size);

        send(0xB0 | chan, c.controller, c.value);
        // The expected state is the old one with a single byte replaced, so a controller that also
        // touched a neighbouring field would fail.
        std::vector<uint8_t> expected_state = before;
        if (c.field != 0) {
            expected_state[c.field] = c.value;
        }
        EXPECT_EQ(ram.read_bytes(channel(chan), al::chan_state::size), expected_state);
        std::vector<RecordedCall> expected;
        if (c.call != 0) {
            // Oldest note first; the volume skips the released note, the others reach it too.
            for (const uint32_t vs : {first, voice(2), released}) {
                // A released voice is already ramping to 0. A new volume would bring it back up,
                // so this controller must pass it over.
                if (c.call == al::alSynSetVol_address && vs == released) {
                    continue;
                }
                if (c.call == al::alSynSetVol_address) {
                    expected.push_back({c.call, {synthesizer, voice_of(vs), c.argument, 1000}});
                } else if (c.call == al::alSynSetPan_address) {
                    const uint32_t pan = vs == released ? 100 : c.argument; // sound 0 has sample pan 64 too
                    expected.push_back({c.call, {synthesizer, voice_of(vs), pan}});
                } else {
                    expected.push_back({c.call, {synthesizer, voice_of(vs), c.argument}});
                }
            }
        }
        EXPECT_EQ(calls(), expected);
    }
}

// A program is an index into the bank's instruments and must be below their count, 2 here. A
// program out of range, or a player without a bank, leaves the channel's instrument as it was.
TEST_F(MidiMessages, ProgramChangeTakesTheBanksInstrumentWhenThereIsOne) {
    struct Case {
        const char* name;
        uint32_t bank_address;
        uint8_t program;
        uint32_t instrument_after;
    };
    const Case cases[] = {
        {"program 1", bank, 1, other_instrument},
        {"program 0", bank, 0, instrument},
        {"program at the instrument count", bank, 2, 0x80999990u},
        {"no bank", 0, 1, 0x80999990u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ram.write_u32(player + al::seq_player::bank, c.bank_address);
        // A marker address that no instrument has. It tells an untouched field from one that was
        // set, and is put back before each case because the cases share one fixture.
        ram.write_u32(channel(chan) + al::chan_state::instrument, 0x80999990u);
        send(0xC0 | chan, c.program, 0);
        EXPECT_EQ(word(channel(chan) + al::chan_state::instrument), c.instrument_after);
    }
    EXPECT_EQ(ram.read_u8(channel(chan) + al::chan_state::pan), 30); // from the instrument
}

// The two data bytes form a 14-bit value, low seven bits first, with 8192 as the centre. The
// distance from the centre is scaled by the bend range to whole cents, then turned into a ratio
// for the channel and applied to each of its voices.
TEST_F(MidiMessages, PitchBendSetsTheChannelRatioAndRepitchesItsVoices) {
    ram.write_u16(channel(chan) + al::chan_state::bend_range, 3);
    struct Case {
        uint8_t byte1, byte2;
        float ratio; // 2^cents with this range
    };
    // With a range of 3, bytes 0 and 96 give 12288, which is 4096 above the centre: 4096 x 3 /
    // 8192 = 1.5, cut to 1 cent, so 2^1. Bytes 127 and 127 give 2.9996, cut to 2 cents, so 4 and
    // not 8.
    const Case cases[] = {{0, 64, 1.0f}, {0, 0, 0.125f}, {127, 127, 4.0f}, {0, 96, 2.0f}};
    const uint32_t vs = sounding_note(60);
    // A vibrato other than 1 proves that the bend multiplies it in. The second case expects 8 x
    // 0.125 x 1.5 = 1.5.
    ram.write_f32(vs + al::voice_state::vibrato, 1.5f);
    for (const Case& c : cases) {
        calls().clear();
        send(0xE0 | chan, c.byte1, c.byte2);
        EXPECT_EQ(ram.read_f32(channel(chan) + al::chan_state::pitch_bend), c.ratio);
        EXPECT_EQ(calls(), (std::vector<RecordedCall>{
                               {al::alSynSetPitch_address, {synthesizer, voice_of(vs), bits(8.0f * c.ratio * 1.5f)}}}));
    }
    // A later note starts at the bent pitch: key 61 is 103 cents up, bent by the last ratio.
    calls().clear();
    send(0x90 | chan, 61, 100);
    // The two calls are the allocation and the start, so the check below reads word 3 of the
    // start, its pitch. ASSERT is used because that check indexes the list.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].words[3], bits(std::ldexp(1.0f, 103) * 2.0f));
}

TEST_F(MidiMessages, OscillatorsStartThroughTheGamesCallback) {
    test::RecordWriter(ram, instrument)
        .u8(al::al_instrument::trem_type, tremolo_type).u8(al::al_instrument::trem_rate, 11)
        .u8(al::al_instrument::trem_depth, 12).u8(al::al_instrument::trem_delay, 13)
        .u8(al::al_instrument::vib_type, vibrato_type).u8(al::al_instrument::vib_rate, 21)
        .u8(al::al_instrument::vib_depth, 22).u8(al::al_instrument::vib_delay, 23);
    send(0x90 | chan, 60, 100);
    const uint32_t vs = active().front();
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::tremelo), 100); // 100.9 truncated
    EXPECT_EQ(ram.read_f32(vs + al::voice_state::vibrato), vibrato_first_value);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::flags), al::oscillator_flag::tremolo | al::oscillator_flag::vibrato);
    // Both oscillators are set up between the allocation and the start, since the start call
    // already needs their first values. Each callback gets its type, rate, depth and delay in that
    // order.
    ASSERT_EQ(calls().size(), 4u);
    EXPECT_EQ(calls()[1], (RecordedCall{init_osc_address, {0, 0, tremolo_type, 11, 12, 13}}));
    EXPECT_EQ(calls()[2], (RecordedCall{init_osc_address, {0, 0, vibrato_type, 21, 22, 23}}));
    EXPECT_EQ(calls()[3].words[3], bits(8.0f * 1.5f)); // the vibrato's first value bends the start pitch
    // Deltas are relative to the event before, so the three waits are the tremolo's first step,
    // the gap from there to the vibrato's, and the rest of the 1000 microsecond attack. Only the
    // vibrato event carries the channel, in its top byte, as a new pitch needs that channel's
    // bend.
    EXPECT_EQ(queued(), (std::vector<Queued>{
                            {al::seq_event::trem_osc, tremolo_first_step, vs, oscillator_state_for(tremolo_type), 0},
                            {al::seq_event::vib_osc, vibrato_first_step - tremolo_first_step, vs,
                             oscillator_state_for(vibrato_type), chan << 24},
                            {al::seq_event::seqp_env, 1000 - vibrato_first_step, voice_of(vs), 2000, 80u << 24},
                        }));

    // Without a callback nothing starts, whatever the instrument asks for.
    registered_.clear();
    SetUp();
    ram.write_u8(instrument + al::al_instrument::trem_type, tremolo_type);
    ram.write_u32(player + al::seq_player::init_osc, 0);
    send(0x90 | chan, 60, 100);
    EXPECT_EQ(ram.read_u8(active().front() + al::voice_state::tremelo), 127);
    EXPECT_EQ(queued().size(), 1u);
}

TEST_F(MidiMessages, PressureChangesVelocityAndVolume) {
    const uint32_t first = sounding_note(60);
    const uint32_t second = sounding_note(61);
    send(0xA0 | chan, 61, 50); // key pressure: only that key
    EXPECT_EQ(ram.read_u8(second + al::voice_state::velocity), 50);
    EXPECT_EQ(ram.read_u8(first + al::voice_state::velocity), 100);
    // Half the velocity gives half of 24808, less one through integer rounding. Only the pressed
    // key's voice is updated.
    EXPECT_EQ(calls(), (std::vector<RecordedCall>{{al::alSynSetVol_address, {synthesizer, voice_of(second), 12403, 1000}}}));

    calls().clear();
    ram.write_u32(player + al::seq_player::cur_time, 200000); // past the attack: the ramp is 1000
    // Gives the first voice 250 microseconds of its envelope stage to go, while the second one's
    // end time, 101000, lies in the past. One message must therefore yield two ramps: the
    // remaining 250, and the 1000 used once the end has passed.
    ram.write_u32(first + al::voice_state::env_end_time, 200250);
    send(0xD0 | chan, 50, 0); // channel pressure: every voice of the channel, from the first data byte
    EXPECT_EQ(ram.read_u8(first + al::voice_state::velocity), 50);
    EXPECT_EQ(calls(), (std::vector<RecordedCall>{{al::alSynSetVol_address, {synthesizer, voice_of(first), 12403, 250}},
                                                  {al::alSynSetVol_address, {synthesizer, voice_of(second), 12403, 1000}}}));
}

} // namespace
} // namespace audio_midi_messages_test
} // namespace audio_sequence_test
