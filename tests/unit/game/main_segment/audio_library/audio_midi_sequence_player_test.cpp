// The standard sequence player: building it, playing synthetic MIDI files through its
// handler (times of the MIDI messages with running status, tempo changes and loops),
// its API events, stopping its voices, and a handler that finds its queue empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/midi_messages.h"
#include "game/main_segment/audio_library/midi_sequence.h"
#include "game/main_segment/audio_library/midi_sequence_player.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"

namespace audio_midi_sequence_player_test {
namespace {

namespace al = game::audio_library;

// Fixed guest addresses for the records the tests build. They are spaced so that the player, the
// sequence, its markers, the 64 KB heap at 0x80180000 and the MIDI file don't overlap.
constexpr uint32_t player = 0x80140000u;
constexpr uint32_t config = 0x80140100u;
constexpr uint32_t heap = 0x80140200u;
constexpr uint32_t heap_memory = 0x80180000u;
constexpr uint32_t synth = 0x80141000u;
constexpr uint32_t seq = 0x80142000u;
constexpr uint32_t loop_start = 0x80142100u;
constexpr uint32_t loop_end = 0x80142200u;
constexpr uint32_t event = 0x80142300u;
constexpr uint32_t file = 0x80200000u;
constexpr uint32_t update_osc = 0x80400000u; // the game's oscillator step, a test double
constexpr uint32_t stop_osc = 0x80400010u;

/// One call that reached a double, with the player's time when it came.
struct Call {
    uint32_t address;
    // Read from the player when the call arrives, so a comparison covers when a routine was called
    // as well as its order and arguments.
    int32_t time;
    uint32_t a0, a1, a2, a3;
    bool operator==(const Call&) const = default;
};

/// A MIDI message the player passed on: its time and bytes.
struct Midi {
    int32_t time;
    uint8_t status, byte1, byte2;
    bool operator==(const Midi&) const = default;
};

// The doubles are plain functions registered by address and have no fixture to write to, so what
// they record lives in function statics. These outlast a test, which is why SetUp() clears them.
std::vector<Call>& calls() {
    static std::vector<Call> recorded;
    return recorded;
}
std::vector<Midi>& midi() {
    static std::vector<Midi> recorded;
    return recorded;
}
// The voice for which the note-kill double answers 0. While it is 0 no voice matches, so the
// double answers 1 for each.
uint32_t& voice_to_keep() {
    static uint32_t voice = 0;
    return voice;
}

int32_t player_time(uint8_t* rdram) {
    return trelic::mem_w(rdram, player + al::seq_player::cur_time);
}

/// Records the first `Count` argument words (the others read as 0).
template <uint32_t Address, int Count>
void record(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    // Arguments past Count are not read. Registers the routine doesn't use may hold leftovers, and
    // recording those would make comparisons depend on chance.
    auto word = [&](int i) { return i < Count ? args.word(i) : 0u; };
    calls().push_back({Address, player_time(rdram), word(0), word(1), word(2), word(3)});
    game::kit::return_unsigned(ctx, 0);
}

// Stands in for the MIDI handler, so playing a file tests only timing and decoding: no voice is
// allocated and no note event is queued. The message bytes are copied at once, because the player
// reuses the event's memory.
void record_midi(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t message = args.word(1);
    auto byte = [&](uint32_t offset) { return trelic::mem_bu(rdram, message + offset); };
    midi().push_back({player_time(rdram), byte(al::midi_message::status), byte(al::midi_message::byte1),
                      byte(al::midi_message::byte2)});
}

void volume_double(uint8_t* rdram, trelic_context* ctx) {
    record<al::__vsVol_address, 2>(rdram, ctx);
    // Must follow record(), which sets the return value to 0. The fixed 0x1234 makes it visible
    // that the player passes this result on to the synthesizer.
    game::kit::return_signed(ctx, 0x1234);
}

void note_kill_double(uint8_t* rdram, trelic_context* ctx) {
    record<al::__voiceNeedsNoteKill_address, 3>(rdram, ctx);
    // Also has to come after record(), whose 0 it replaces. Word 1 is the voice, and answering 0
    // tells the player that the note ends by itself in time.
    game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(1) == voice_to_keep() ? 0 : 1);
}

/// The oscillator steps to 2.75 (tremolo level 2) and asks again in 7000 microseconds.
void update_osc_double(uint8_t* rdram, trelic_context* ctx) {
    record<update_osc, 2>(rdram, ctx);
    const game::kit::Arguments args(rdram, ctx);
    // The callback returns two results: the new value as float bits through the pointer in its
    // second argument, and the delay until the next step as its return value.
    trelic::mem_wu(rdram, args.word(1)) = std::bit_cast<uint32_t>(2.75f);
    game::kit::return_signed(ctx, 7000);
}

using Bytes = std::vector<uint8_t>;

// Wraps the events in the smallest valid file: format 0, one track, 96 ticks a quarter note. All
// tick times below rest on this 96.
Bytes midi_file(const Bytes& events) {
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    const auto length = static_cast<uint32_t>(events.size());
    // The chunk length is written highest byte first, as MIDI files are big-endian. Four events
    // bytes give 0, 0, 0, 4.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length >> shift));
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

class AudioMidiSequencePlayer : public ::testing::Test {
protected:
    // Builds the world each test starts in. The heap, the event queue, the channel reset, the meta
    // events and the voice unmapping run for real, and the rest are recording doubles. Routines
    // must be registered before the first guest call, as translated code finds its callees by
    // address. Tests that loop over cases call this again for a fresh player.
    void SetUp() override {
        calls().clear();
        midi().clear();
        voice_to_keep() = 0;
        add(al::alHeapDBAlloc_address, alHeapDBAlloc);
        for (const game::kit::Routine& f : al::event_queue_functions()) {
            add(f.position, f.function);
        }
        add(al::__initChanState_address, __initChanState);
        add(al::__handleMetaMsg_address, __handleMetaMsg);
        add(al::__unmapVoice_address, __unmapVoice);
        add(al::__handleMIDIMsg_address, record_midi);
        add(al::__initFromBank_address, record<al::__initFromBank_address, 2>);
        add(al::__vsVol_address, volume_double);
        add(al::__seqpStopOsc_address, record<al::__seqpStopOsc_address, 2>);
        add(al::__seqpReleaseVoice_address, record<al::__seqpReleaseVoice_address, 3>);
        add(al::__voiceNeedsNoteKill_address, note_kill_double);
        add(al::alSynAddPlayer_address, record<al::alSynAddPlayer_address, 2>);
        add(al::alSynStopVoice_address, record<al::alSynStopVoice_address, 2>);
        add(al::alSynFreeVoice_address, record<al::alSynFreeVoice_address, 2>);
        add(al::alSynSetVol_address, record<al::alSynSetVol_address, 4>);
        add(al::alSynSetPitch_address, record<al::alSynSetPitch_address, 3>);
        add(update_osc, update_osc_double);

        // The game's data: an unusual default tempo gives 5000 microseconds per tick at division 96.
        ram.write_f32(al::seqp_default_tempo, 480000.0f);
        // The player takes its synthesizer from this global, so it must be set before the player
        // is built.
        ram.write_u32(al::alGlobals, synth);
        ram.write_u32(synth, 0);
        test::call(rdram(), alHeapInit, {heap, heap_memory, 0x10000});
        test::RecordWriter(ram, config)
            .u32(al::al_seqp_config::max_voices, 4)
            .u32(al::al_seqp_config::max_events, 32)
            .u8(al::al_seqp_config::max_channels, 16)
            .u8(al::al_seqp_config::debug_flags, 0x5A)
            .u32(al::al_seqp_config::heap, heap)
            .u32(al::al_seqp_config::init_osc, 0x80400020u)
            .u32(al::al_seqp_config::update_osc, update_osc)
            .u32(al::al_seqp_config::stop_osc, stop_osc);
        // Memory full of 0xCD shows up a field that building the player forgets, which zeroed
        // memory would hide wherever 0 is expected.
        ram.fill(player, al::seq_player::size, 0xCD);
        // Leaves two things behind that tests count on: one recorded call that attaches the
        // player, and a tick event waiting as the next event with no delay.
        test::call(rdram(), alSeqpNew, {player, config});
    }
    void add(uint32_t address, trelic_func_t* function) { registered_.add(address, function); }
    uint8_t* rdram() { return ram.rdram(); }
    uint32_t field(uint32_t offset) const { return ram.read_u32(player + offset); }
    int32_t state() const { return static_cast<int32_t>(field(al::seq_player::state)); }

    /// Posts an event whose message words are given, at a delay.
    void post(int16_t type, int32_t delay, uint32_t w1 = 0, uint32_t w2 = 0, uint32_t w3 = 0) {
        // An event's type is the upper half of its first word. The cast through uint16_t keeps a
        // negative type from spreading its sign before the shift.
        ram.write_u32(event, static_cast<uint32_t>(static_cast<uint16_t>(type)) << 16);
        ram.write_u32(event + 4, w1);
        ram.write_u32(event + 8, w2);
        ram.write_u32(event + 12, w3);
        test::call(rdram(), alEvtqPostEvent, {player + al::seq_player::evtq, event, static_cast<uint32_t>(delay)});
    }
    // One call handles the events due now and returns the microseconds until the next one. The
    // player's time has then already moved on to that next event, so a test that reads cur_time
    // afterwards sees the future event's time.
    int32_t run_handler() {
        const trelic_context ctx = test::call(rdram(), __seqpVoiceHandler, {player});
        return static_cast<int32_t>(test::v0(ctx));
    }
    /// Runs the handler until the player has played and stopped, or `limit` messages came.
    void play_until_stopped(size_t limit) {
        // A new player is in the stopped state too. Without this flag the loop could mistake that
        // for the end of the sequence before the play event was handled.
        bool started = false;
        // The limit on messages ends sequences that loop for ever, and the 2000 rounds end a run
        // in which neither a stop nor a message comes.
        for (int i = 0; i < 2000 && midi().size() < limit; ++i) {
            run_handler();
            started = started || state() == al::player_state::playing;
            if (started && state() == al::player_state::stopped) {
                return;
            }
        }
    }
    /// Takes a voice state from the pool as a note on would.
    uint32_t map_voice(uint8_t key) {
        // Velocity 100 on channel 0. The result is the voice state, not the voice inside it, and 0
        // would mean that the pool is empty.
        return test::v0(test::call(rdram(), __mapVoice, {player, key, 100, 0}));
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

TEST_F(AudioMidiSequencePlayer, NewBuildsThePlayerAndAttachesIt) {
    EXPECT_EQ(field(al::seq_player::bank), 0u);
    EXPECT_EQ(field(al::seq_player::target), 0u);
    EXPECT_EQ(field(al::seq_player::drvr), synth);
    EXPECT_EQ(ram.read_u16(player + al::seq_player::chan_mask), 0x00FFu);
    // No sequence is attached yet, so this is the built-in 488 microseconds a tick, not the 5000
    // that the default tempo gives at division 96.
    EXPECT_EQ(field(al::seq_player::uspt), 488u);
    EXPECT_EQ(field(al::seq_player::next_delta), 0u);
    EXPECT_EQ(state(), al::player_state::stopped);
    EXPECT_EQ(ram.read_u16(player + al::seq_player::vol), 0x7FFFu);
    EXPECT_EQ(ram.read_u8(player + al::seq_player::max_channels), 16u);
    EXPECT_EQ(ram.read_u8(player + al::seq_player::debug_flags), 0x5Au);
    EXPECT_EQ(field(al::seq_player::frame_time), 16000u);
    EXPECT_EQ(field(al::seq_player::cur_time), 0u);
    EXPECT_EQ(field(al::seq_player::init_osc), 0x80400020u);
    EXPECT_EQ(field(al::seq_player::update_osc), update_osc);
    EXPECT_EQ(field(al::seq_player::stop_osc), stop_osc);
    EXPECT_EQ(field(al::seq_player::loop_start), 0u);
    EXPECT_EQ(field(al::seq_player::loop_end), 0u);
    EXPECT_EQ(field(al::seq_player::loop_count), 0u);
    EXPECT_EQ(ram.read_u16(player + al::seq_player::next_event), static_cast<uint16_t>(al::seq_event::seqp_api));

    // The three arrays come from the heap in order: channels, voice states, event items.
    const uint32_t channels = field(al::seq_player::chan_state);
    EXPECT_EQ(channels, heap_memory);
    EXPECT_EQ(ram.read_u8(channels + 15 * 16 + al::chan_state::vol), 127u) << "every channel reset";
    // Channel records take 16 bytes each and voice states 56, so the voice states start 256 bytes
    // into the heap.
    const uint32_t pool = channels + 16 * 16;
    std::vector<uint32_t> free_list;
    // The bound of 8 is twice the pool size and ends the walk should the list have become
    // circular.
    for (uint32_t vs = field(al::seq_player::v_free_list); vs != 0 && free_list.size() < 8; vs = ram.read_u32(vs)) {
        free_list.push_back(vs);
    }
    // Each voice state was put at the front of the list, so the last one built is handed out
    // first: 3 x 56 = 168 bytes into the pool.
    EXPECT_EQ(free_list, (std::vector<uint32_t>{pool + 168, pool + 112, pool + 56, pool}));
    EXPECT_EQ(field(al::seq_player::v_alloc_head), 0u);
    EXPECT_EQ(field(al::seq_player::v_alloc_tail), 0u);
    // Four voice states of 56 bytes take 224. The queue's first word then names the last of its 32
    // items, 31 x 28 bytes further on, as that list too is built from the front.
    const uint32_t items = pool + 224;
    EXPECT_EQ(field(al::seq_player::evtq), items + 31 * 28) << "the queue's items follow the voice states";

    EXPECT_EQ(field(al::al_player::next), 0u);
    EXPECT_EQ(field(al::al_player::handler), al::__seqpVoiceHandler_address);
    EXPECT_EQ(field(al::al_player::client_data), player);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0], (Call{al::alSynAddPlayer_address, 0, synth, player, 0, 0}));

    // The first handler call handles the tick: the next comes one frame later.
    EXPECT_EQ(run_handler(), 16000);
    EXPECT_EQ(field(al::seq_player::cur_time), 16000u);
    EXPECT_EQ(field(al::seq_player::next_delta), 16000u);
}

// Runs each track through the real sequence reader and compares the complete list of messages with
// their times. At 5000 microseconds a tick, the step of 96 ticks (0x60) used throughout lasts
// 480000.
TEST_F(AudioMidiSequencePlayer, PlaysMidiFilesAtTheirTimes) {
    const Bytes plain = {
        0x00, 0x90, 0x3C, 0x64, // tick 0
        0x60, 0x3E, 0x50,       // tick 96, running status
        0x60, 0x80, 0x3C, 0x00, // tick 192
        0x00, 0xFF, 0x2F, 0x00,
    };
    // The new tempo counts only from its own tick. The first 96 ticks take 480000 microseconds and
    // the next 96 take 960000, so the note off falls at 1440000. The meta event itself is not
    // passed on as a message.
    const Bytes tempo_change = {
        0x00, 0x90, 0x3C, 0x64,
        0x60, 0xFF, 0x51, 0x03, 0x0E, 0xA6, 0x00, // tick 96: 960000 us a quarter: 10000 a tick
        0x60, 0x80, 0x3C, 0x00,                   // a status byte again after the meta event
        0x00, 0xFF, 0x2F, 0x00,
    };
    // The loop spans ticks 96 to 288, which is 192 ticks or 960000 microseconds. On reaching tick
    // 288 the player goes back instead of playing the event there, so the note off for key 0x40 is
    // heard only after the last pass.
    const Bytes looped = {
        0x00, 0x90, 0x3C, 0x64, // tick 0
        0x60, 0x80, 0x3C, 0x00, // tick 96: the loop starts before this event
        0x60, 0x90, 0x40, 0x64, // tick 192
        0x60, 0x80, 0x40, 0x00, // tick 288: the loop ends here
        0x00, 0xFF, 0x2F, 0x00,
    };
    struct Case {
        const char* name;
        Bytes track;
        int32_t loops; // 0: no loop set
        size_t limit;  // stop after this many messages (a loop forever never stops)
        std::vector<Midi> expected;
        int32_t uspt_after;
        int32_t loops_after;
    };
    // In the first case the running-status message must arrive with its status 0x90 filled in.
    // With one loop, the event of tick 96 comes at 480000 and again at 1440000, and the event of
    // tick 288 moves from 1440000 to 2400000. A count of -1 is never used up.
    const Case cases[] = {
        {"running status", plain, 0, 100,
         {{0, 0x90, 0x3C, 0x64}, {480000, 0x90, 0x3E, 0x50}, {960000, 0x80, 0x3C, 0x00}}, 5000, 0},
        {"tempo change", tempo_change, 0, 100, {{0, 0x90, 0x3C, 0x64}, {1440000, 0x80, 0x3C, 0x00}}, 10000, 0},
        {"loop once", looped, 1, 100,
         {{0, 0x90, 0x3C, 0x64},
          {480000, 0x80, 0x3C, 0x00},
          {960000, 0x90, 0x40, 0x64},
          {1440000, 0x80, 0x3C, 0x00},
          {1920000, 0x90, 0x40, 0x64},
          {2400000, 0x80, 0x40, 0x00}},
         5000, 0},
        {"loop forever", looped, -1, 7,
         {{0, 0x90, 0x3C, 0x64},
          {480000, 0x80, 0x3C, 0x00},
          {960000, 0x90, 0x40, 0x64},
          {1440000, 0x80, 0x3C, 0x00},
          {1920000, 0x90, 0x40, 0x64},
          {2400000, 0x80, 0x3C, 0x00},
          {2880000, 0x90, 0x40, 0x64}},
         5000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Bytes bytes = midi_file(c.track);
        ram.write_bytes(file, bytes);
        test::call(rdram(), alSeqNew, {seq, file, static_cast<uint32_t>(bytes.size())});
        // The events are posted with no delay and handled in the order posted, so the sequence and
        // loop are in place before the play event. All are handled at time 0, which puts tick 0 at
        // time 0.
        post(al::seq_event::seqp_seq, 0, seq);
        if (c.loops != 0) {
            test::call(rdram(), alSeqNewMarker, {seq, loop_start, 96});
            test::call(rdram(), alSeqNewMarker, {seq, loop_end, 288});
            // The event carries the addresses of both markers and the pass count, so the markers
            // must stay untouched in memory while the loop plays.
            post(al::seq_event::seqp_loop, 0, loop_start, loop_end, static_cast<uint32_t>(c.loops));
        }
        post(al::seq_event::seqp_play, 0);
        play_until_stopped(c.limit);

        EXPECT_EQ(midi(), c.expected);
        EXPECT_EQ(static_cast<int32_t>(field(al::seq_player::uspt)), c.uspt_after);
        EXPECT_EQ(static_cast<int32_t>(field(al::seq_player::loop_count)), c.loops_after);
        // An endless loop is cut off by the message limit with the player still running, so the
        // checks on the stopped state don't apply to it.
        if (c.loops != -1) {
            EXPECT_EQ(state(), al::player_state::stopped) << "the end of the sequence stops the player";
            EXPECT_EQ(field(al::seq_player::cur_time), field(al::seq_player::next_delta))
                << "a stop starts the time again";
        }
        registered_.clear();
    }
}

TEST_F(AudioMidiSequencePlayer, ATempoOfZeroStillLetsALoopForeverAdvance) {
    // With no time per tick a looping sequence would play for ever inside one handler
    // call; each tick takes at least a microsecond instead.
    const Bytes bytes = midi_file({
        0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00, // tempo 0
        0x00, 0x90, 0x3C, 0x64,
        0x60, 0x80, 0x3C, 0x00,
        0x60, 0x90, 0x40, 0x64,
        0x60, 0x80, 0x40, 0x00,
        0x00, 0xFF, 0x2F, 0x00,
    });
    // Steps of 96 ticks become 96 microseconds each, the loop's way back included, so message i
    // comes at 96 x i.
    ram.write_bytes(file, bytes);
    test::call(rdram(), alSeqNew, {seq, file, static_cast<uint32_t>(bytes.size())});
    post(al::seq_event::seqp_seq, 0, seq);
    test::call(rdram(), alSeqNewMarker, {seq, loop_start, 96});
    test::call(rdram(), alSeqNewMarker, {seq, loop_end, 288});
    post(al::seq_event::seqp_loop, 0, loop_start, loop_end, static_cast<uint32_t>(-1));
    post(al::seq_event::seqp_play, 0);
    play_until_stopped(12);

    // The stored tempo stays 0. The least time of one microsecond a tick is applied when a delay
    // is worked out and is not written back.
    EXPECT_EQ(static_cast<int32_t>(field(al::seq_player::uspt)), 0);
    ASSERT_EQ(midi().size(), 12u);
    for (size_t i = 0; i < midi().size(); ++i) {
        EXPECT_EQ(midi()[i].time, static_cast<int32_t>(96 * i)) << "message " << i;
    }
}

// Sequence and bank may arrive in either order. Setting a sequence works out the tempo, and the
// channels' instruments are loaded once a bank is known, by a bank event as well as by a later
// sequence event.
TEST_F(AudioMidiSequencePlayer, SequenceAndBankEventsSetTheTempoAndInstruments) {
    const Bytes bytes = midi_file({0x00, 0xFF, 0x2F, 0x00});
    ram.write_bytes(file, bytes);
    test::call(rdram(), alSeqNew, {seq, file, static_cast<uint32_t>(bytes.size())});
    // Replaces the value that opening the sequence worked out from the division, so the tempo
    // below must come from this field. It has to follow alSeqNew, which would overwrite it.
    ram.write_f32(seq + al::al_seq::qnpt, 0.0123f);

    post(al::seq_event::seqp_seq, 0, seq);
    run_handler();
    EXPECT_EQ(field(al::seq_player::target), seq);
    // Repeats the player's arithmetic in single precision with truncation, because the product is
    // close to 5904 and a decimal constant could be off by one.
    EXPECT_EQ(field(al::seq_player::uspt), static_cast<uint32_t>(static_cast<int32_t>(0.0123f * 480000.0f)));
    EXPECT_EQ(calls().size(), 1u) << "no bank yet: no instruments";

    post(al::seq_event::seqp_bank, 0, 0x80300000u);
    // Detaches the sequence. The tempo falls back to 488, and as a bank is now set the instruments
    // are loaded a second time, hence two equal calls.
    post(al::seq_event::seqp_seq, 0, 0);
    run_handler();
    EXPECT_EQ(field(al::seq_player::bank), 0x80300000u);
    EXPECT_EQ(field(al::seq_player::target), 0u);
    EXPECT_EQ(field(al::seq_player::uspt), 488u);
    const std::vector<Call> expected = {
        {al::__initFromBank_address, 16000, player, 0x80300000u, 0, 0},
        {al::__initFromBank_address, 16000, player, 0x80300000u, 0, 0},
    };
    // The first recorded call is the attachment made in SetUp(), so it is skipped.
    EXPECT_EQ(std::vector<Call>(calls().begin() + 1, calls().end()), expected);

    // A play without a sequence plays nothing; a second play changes nothing.
    post(al::seq_event::seqp_play, 0);
    post(al::seq_event::seqp_play, 0);
    run_handler();
    EXPECT_EQ(state(), al::player_state::playing);
    EXPECT_TRUE(midi().empty());
    // A stop event while playing is ignored.
    post(al::seq_event::seqp_stop, 0);
    run_handler();
    EXPECT_EQ(state(), al::player_state::playing);
}

// Stopping has two stages. The stopping event drops the pending sequence and MIDI events and
// releases the voices that wouldn't end in time; the stop event later stops, frees and unmaps
// whatever is left and sets the clock back.
TEST_F(AudioMidiSequencePlayer, StoppingReleasesVoicesAndTheStopEndsThem) {
    const uint32_t first = map_voice(60);
    const uint32_t second = map_voice(62);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // Gives only the second voice a running oscillator, so the oscillator stop must be called for
    // that one alone.
    ram.write_u8(second + al::voice_state::flags, al::oscillator_flag::vibrato);
    voice_to_keep() = second + al::voice_state::voice; // its note ends within the stopping time
    // Set directly, because the test needs a playing player but no sequence.
    ram.write_u32(player + al::seq_player::state, al::player_state::playing);
    run_handler(); // the first tick, at 0
    calls().clear();

    // Delays of 100, 200 and 300 tell the events apart by the handler's return value: it would be
    // 100 if the sequence event survived the stopping, and 200 if only the MIDI event did.
    post(al::seq_event::seq_ref, 100);
    post(al::seq_event::seqp_midi, 200);
    // Channel 3 in the top byte and priority 9 in the next.
    post(al::seq_event::seqp_priority, 300, 0x03090000u);
    post(al::seq_event::seqp_stopping, 0);
    // A stopping event while stopping changes nothing.
    post(al::seq_event::seqp_stopping, 0);
    int32_t delta = run_handler();
    EXPECT_EQ(state(), al::player_state::stopping);
    // Both voices are asked about with the same limit of 50000 microseconds, oldest first. The
    // release follows only where the answer was not 0, so the second voice gets none. Asking only
    // once a voice also shows that the repeated stopping event did nothing.
    std::vector<Call> expected = {
        {al::__voiceNeedsNoteKill_address, 16000, player, first + 4, 50000, 0},
        {al::__seqpReleaseVoice_address, 16000, player, first + 4, 50000, 0},
        {al::__voiceNeedsNoteKill_address, 16000, player, second + 4, 50000, 0},
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(delta, 300) << "the sequence and MIDI events are gone, the priority event stays";
    calls().clear();

    delta = run_handler();
    EXPECT_EQ(ram.read_u8(field(al::seq_player::chan_state) + 3 * 16 + al::chan_state::priority), 9u);
    // The stop event waits behind the tick at the end of the queue.
    for (int i = 0; i < 4 && state() != al::player_state::stopped; ++i) {
        run_handler();
    }
    EXPECT_EQ(state(), al::player_state::stopped);
    EXPECT_EQ(field(al::seq_player::cur_time), 16000u) << "from 0 at the stop to the next tick";
    EXPECT_EQ(field(al::seq_player::v_alloc_head), 0u);
    EXPECT_EQ(field(al::seq_player::v_alloc_tail), 0u);
    // The stop comes right after the tick at 32000. These calls carry that time, so the voices are
    // ended before the clock goes back to 0.
    const int32_t at = 32000;
    expected = {
        {al::alSynStopVoice_address, at, synth, first + 4, 0, 0},
        {al::alSynFreeVoice_address, at, synth, first + 4, 0, 0},
        {al::alSynStopVoice_address, at, synth, second + 4, 0, 0},
        {al::alSynFreeVoice_address, at, synth, second + 4, 0, 0},
        {al::__seqpStopOsc_address, at, player, second, 0, 0},
    };
    EXPECT_EQ(calls(), expected);
}

// Sends the player's own voice events one kind at a time and checks both the changed state and the
// resulting call. Each handler call moves the time on by one tick period, so the three groups are
// seen at 16000, 32000 and 48000.
TEST_F(AudioMidiSequencePlayer, VoiceEventsRampTheirVoices) {
    const uint32_t vs = map_voice(60);
    const uint32_t voice = vs + al::voice_state::voice;
    ram.write_u8(vs + al::voice_state::env_phase, al::envelope_phase::attack);
    ram.write_f32(vs + al::voice_state::pitch, 1.5f);
    const uint32_t channel3 = field(al::seq_player::chan_state) + 3 * 16;
    // The voice was mapped on channel 0, yet the bend is set on channel 3. The vibrato event below
    // names channel 3, so the expected pitch shows that the channel is taken from the event.
    ram.write_f32(channel3 + al::chan_state::pitch_bend, 1.25f);
    run_handler(); // the first tick: the time is now 16000
    calls().clear();

    // The words are the voice, the length of the next stage and, in the top byte, its target gain.
    // At time 16000 the stage therefore ends at 16000 + 40000 = 56000.
    post(al::seq_event::seqp_env, 0, voice, 40000, 0x55000000u);
    run_handler();
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::env_phase), al::envelope_phase::decay);
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::env_gain), 0x55u);
    EXPECT_EQ(ram.read_u32(vs + al::voice_state::env_end_time), 56000u);

    // The new master volume is the upper half of the first word. Every sounding voice must then be
    // given its volume again.
    post(al::seq_event::seqp_vol, 0, 0x12340000u);
    ram.write_u32(vs + al::voice_state::env_end_time, 20000); // already past at 32000: 1000
    run_handler();
    EXPECT_EQ(ram.read_u16(player + al::seq_player::vol), 0x1234u);

    // Oscillator events name the voice state and the oscillator's own record. The vibrato event
    // adds its channel in the top byte.
    post(al::seq_event::trem_osc, 0, vs, 0xABCD0001u);
    post(al::seq_event::vib_osc, 0, vs, 0xABCD0002u, 0x03000000u);
    run_handler();
    EXPECT_EQ(ram.read_u8(vs + al::voice_state::tremelo), 2u) << "2.75 truncated";
    EXPECT_EQ(ram.read_f32(vs + al::voice_state::vibrato), 2.75f);

    // 2.75 x 1.5 x 1.25 = 5.15625, which a float holds exactly.
    const uint32_t pitch = std::bit_cast<uint32_t>((2.75f * 1.5f) * 1.25f);
    // The volume 0x1234 in these calls is the volume double's answer, as its appearance at 16000,
    // before the master volume event, shows. The ramp is 40000 while the envelope stage runs and
    // 1000 once its end time, 20000, has passed.
    const std::vector<Call> expected = {
        {al::__vsVol_address, 16000, vs, player, 0, 0},
        {al::alSynSetVol_address, 16000, synth, voice, 0x1234, 40000},
        {al::__vsVol_address, 32000, vs, player, 0, 0},
        {al::alSynSetVol_address, 32000, synth, voice, 0x1234, 1000},
        {update_osc, 48000, 0xABCD0001u, 0, 0, 0}, // a1: the value's stack address
        {al::__vsVol_address, 48000, vs, player, 0, 0},
        {al::alSynSetVol_address, 48000, synth, voice, 0x1234, 1000},
        {update_osc, 48000, 0xABCD0002u, 0, 0, 0},
        {al::alSynSetPitch_address, 48000, synth, voice, pitch, 0},
    };
    const std::vector<Call> seen = calls();
    EXPECT_EQ(seen.size(), expected.size());
    // A wrong number of calls is reported above without ending the test, so the shorter length
    // keeps both lists within bounds.
    for (size_t i = 0; i < std::min(seen.size(), expected.size()); ++i) {
        SCOPED_TRACE(i);
        Call want = expected[i];
        if (want.address == update_osc) {
            // The address of the player's local variable can't be known beforehand, so the seen
            // one is accepted. The other fields are still compared.
            want.a1 = seen[i].a1;
        }
        EXPECT_EQ(seen[i], want);
    }

    // Both oscillators ask again after their 7000 microseconds, with the same records:
    // the tremolo step is due next, the vibrato step at the same time after it.
    EXPECT_EQ(field(al::seq_player::next_delta), 7000u);
    // The next event has already been taken out of the queue into the player, so the tremolo step
    // is found here and the vibrato step at the head of the queue.
    EXPECT_EQ(ram.read_u16(player + al::seq_player::next_event), static_cast<uint16_t>(al::seq_event::trem_osc));
    EXPECT_EQ(field(al::seq_player::next_event + 4), vs);
    EXPECT_EQ(field(al::seq_player::next_event + 8), 0xABCD0001u);
    const uint32_t item = field(al::seq_player::evtq_alloc_list);
    ASSERT_NE(item, 0u);
    // A queue item holds its delta at byte 8 and a copy of the event from byte 12. The delta is 0
    // because the vibrato step is due at the same moment as the tremolo step.
    EXPECT_EQ(ram.read_u32(item + 8), 0u);
    EXPECT_EQ(ram.read_u16(item + 12), static_cast<uint16_t>(al::seq_event::vib_osc));
    EXPECT_EQ(ram.read_u32(item + 16), vs);
    EXPECT_EQ(ram.read_u32(item + 20), 0xABCD0002u);
    EXPECT_EQ(ram.read_u8(item + 24), 3u);

    // The note's end stops, frees and unmaps its voice.
    calls().clear();
    post(al::seq_event::note_end, 0, voice);
    run_handler();
    std::vector<uint32_t> ended;
    // The tremolo step already waiting in the player is handled in the same run and makes calls of
    // its own, so only the stop and free calls are picked out and their order compared.
    for (const Call& call : calls()) {
        if (call.address == al::alSynStopVoice_address || call.address == al::alSynFreeVoice_address) {
            EXPECT_EQ(call.a1, voice);
            ended.push_back(call.address);
        }
        EXPECT_NE(call.address, al::__seqpStopOsc_address) << "no oscillator flags";
    }
    EXPECT_EQ(ended, (std::vector<uint32_t>{al::alSynStopVoice_address, al::alSynFreeVoice_address}));
    EXPECT_EQ(field(al::seq_player::v_alloc_head), 0u);
}

TEST_F(AudioMidiSequencePlayer, TremoloValuesOutsideAByteRangeGiveAllOnes) {
    const uint32_t vs = map_voice(60);
    struct Case {
        float value;
        uint8_t level;
    };
    // This oscillator steps to the single stored at 0x80400100.
    add(update_osc, [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        // A lambda without captures can be registered as a plain function, so each case hands over
        // its value through guest memory.
        trelic::mem_wu(rdram, args.word(1)) =
            trelic::mem_wu(rdram, 0x80400100u);
        game::kit::return_signed(ctx, 5000);
    });
    // 127.9 is cut to 127, and 300 keeps its low byte, 44. A negative value, or one above the
    // signed 32-bit range such as 3.0e9, gives 0xFF.
    for (const Case c : {Case{127.9f, 127}, Case{300.0f, 300 & 0xFF}, Case{-3.0f, 0xFF}, Case{3.0e9f, 0xFF}}) {
        ram.write_f32(0x80400100u, c.value);
        post(al::seq_event::trem_osc, 0, vs, 1);
        // Steps queued again by earlier cases may run here too, but they read the same new value
        // and so can't change the result.
        run_handler();
        EXPECT_EQ(ram.read_u8(vs + al::voice_state::tremelo), c.level) << c.value;
    }
}

TEST_F(AudioMidiSequencePlayer, AnEmptyQueueDoesNotSpin) {
    // The tick lost (no free item): the queue runs dry after the first call.
    test::call(rdram(), alEvtqFlush, {player + al::seq_player::evtq});
    // With no free item the handler can't queue its next tick, and the flush has removed what was
    // waiting. The tick still held in the player is handled by the first call; the second finds
    // nothing.
    ram.write_u32(player + al::seq_player::evtq + al::al_event_queue::free_list, 0);
    EXPECT_EQ(run_handler(), 16000) << "looks again one tick period later";
    EXPECT_EQ(run_handler(), 16000);
    // Two calls of 16000 each: the clock keeps running without any event.
    EXPECT_EQ(field(al::seq_player::cur_time), 32000u);
}

TEST_F(AudioMidiSequencePlayer, APriorityForAChannelThePlayerLacksChangesNothing) {
    const uint32_t channels = field(al::seq_player::chan_state);
    // The 16 channel records end here and the first voice state begins. A seventeenth record would
    // overlap it, so a priority stored without a range check would change the word watched below.
    const uint32_t after = channels + 16 * 16;
    const uint32_t before = ram.read_u32(after + 8);
    post(al::seq_event::seqp_priority, 0, 0x10070000u); // channel 16 of 16
    run_handler();
    EXPECT_EQ(ram.read_u32(after + 8), before);
}

} // namespace
} // namespace audio_midi_sequence_player_test
