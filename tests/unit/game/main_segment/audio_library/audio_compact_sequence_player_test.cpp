// The compact sequence player: construction, the events its setters post, the
// getters, tempo changes that keep queued note-offs in place, and whole sequences
// played through the handler: MIDI messages at their times, and voices started and
// stopped by the real MIDI handling against recording voice-API doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "audio_compact_sequence_fixture.h"
#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/midi_messages.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"

namespace audio_compact_sequence_player_test {
namespace {

namespace al = game::audio_library;
using compact_sequence_test::write_sequence;

constexpr uint32_t synth = 0x80300000u; // the first member of the global state
constexpr uint32_t globals = synth;
// The heap record, the player and its config are hand-placed at fixed addresses, while channel and
// voice states come out of `heap_memory` through the real allocator. That is why tests can predict
// where those states land.
constexpr uint32_t heap = 0x80300200u;
constexpr uint32_t heap_memory = 0x80310000u;
constexpr uint32_t config = 0x80300300u;
constexpr uint32_t player = 0x80300400u;
constexpr uint32_t block = 0x80340000u;
constexpr uint32_t seq = 0x80341000u;
constexpr uint32_t bank = 0x80350000u;
constexpr uint32_t instrument = 0x80350100u;
constexpr uint32_t sound = 0x80350200u;
constexpr uint32_t envelope = 0x80350300u;
constexpr uint32_t key_map = 0x80350400u;
constexpr uint32_t wave_table = 0x80350500u;

/// What reached a double: player time, routine name and the words that matter.
std::vector<std::string>& recorded() {
    // One list serves the whole test binary because the doubles are plain functions with no
    // fixture to reach. It must be cleared before each test, or calls from an earlier one would
    // show up in the comparison.
    static std::vector<std::string> calls;
    return calls;
}

// Reads the clock of the one player at the fixed address. The doubles therefore need no player
// argument, which the voice API does not pass them.
int32_t player_time(uint8_t* rdram) {
    return trelic::mem_w(rdram, player + al::seq_player::cur_time);
}

// The voice API gets a pointer to the voice embedded in a voice state. Subtracting that member's
// offset leads back to the enclosing record, whose key names the note in the expected lists.
uint8_t key_of_voice(uint8_t* rdram, uint32_t voice) {
    return trelic::mem_bu(rdram, voice - al::voice_state::voice + al::voice_state::key);
}

// Builds lines such as "18000 stop 62". The time is the player's clock at the moment of the call,
// so the comparison covers order and timing together.
void record(uint8_t* rdram, const char* what, int value) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %s %d", player_time(rdram), what, value);
    recorded().push_back(text);
}

// Stands in for the routine that turns a MIDI event into voice work. The caller passes its
// arguments in registers outside the normal convention, so they are read from the context
// directly: event in t0, player in s2.
void midi_double(uint8_t* rdram, trelic_context* ctx) {
    const auto event = static_cast<uint32_t>(ctx->r8); // t0
    EXPECT_EQ(static_cast<uint32_t>(ctx->r18), player) << "player in s2";
    const auto byte = [&](uint32_t offset) { return trelic::mem_bu(rdram, event + offset); };
    char text[64];
    std::snprintf(text, sizeof text, "%d %02X %02X %02X", player_time(rdram), byte(8), byte(9), byte(10));
    std::string line = text;
    // Just note-ons get the duration word at offset 12 appended, as in "0 90 3C 40 d8". For other
    // statuses the word is not compared, so the expected lines end after the second data byte.
    if ((byte(8) & 0xF0) == 0x90) {
        line += " d" + std::to_string(trelic::mem_w(rdram, event + 12));
    }
    recorded().push_back(line);
}

// Argument 0 is skipped and argument 1 is the voice. What gets recorded is the key, since voice
// addresses depend on the order in which the free list hands them out.
void start_voice_double(uint8_t* rdram, trelic_context* ctx) {
    record(rdram, "start", key_of_voice(rdram, game::kit::Arguments(rdram, ctx).word(1)));
}
void stop_voice_double(uint8_t* rdram, trelic_context* ctx) {
    record(rdram, "stop", key_of_voice(rdram, game::kit::Arguments(rdram, ctx).word(1)));
}
// Records the client's offset from the player, so "add 0" says that the player record itself was
// handed to the driver.
void add_player_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    EXPECT_EQ(args.word(0), synth);
    record(rdram, "add", static_cast<int>(args.word(1) - player));
}
void remove_player_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    EXPECT_EQ(args.word(0), synth);
    record(rdram, "remove", static_cast<int>(args.word(1) - player));
}
// Answers 0 for each routine it replaces, voice allocation included, and records nothing. The
// expected lists can then hold starts and stops without volume, pan or pitch calls in between.
void quiet_double(uint8_t*, trelic_context* ctx) {
    game::kit::return_unsigned(ctx, 0);
}

// Runs the real player, event queue, voice states and heap allocator against doubles for the
// synthesizer. Tests post work through the setters, then call the handler by hand; the clock moves
// only through those calls.
class AudioCompactPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        recorded().clear();
        ram.write_u32(al::alGlobals, globals);
        // An empty heap: base and current position are equal, the length is 0x10000 and the count
        // is 0. The first allocation therefore starts exactly at `heap_memory`.
        test::RecordWriter(ram, heap).u32(0, heap_memory).u32(4, heap_memory).u32(8, 0x10000).u32(12, 0);
        add(al::alHeapDBAlloc_address, alHeapDBAlloc);
        registered_.add_all(al::event_queue_functions());
        registered_.add_all(al::voice_states_functions());
        registered_.add_all(al::compact_sequence_player_functions());
        for (const uint32_t address : {al::alSynFreeVoice_address, al::alSynSetVol_address, al::alSynSetPitch_address,
                                       al::alSynAllocVoice_address, al::alSynSetPan_address, al::alSynSetFXMix_address,
                                       al::alSynSetPriority_address}) {
            add(address, quiet_double);
        }
        add(al::alSynStartVoiceParams_address, start_voice_double);
        add(al::alSynStopVoice_address, stop_voice_double);
        add(al::alSynAddPlayer_address, add_player_double);
        add(al::alSynRemovePlayer_address, remove_player_double);
        // The voice fixture below registers the real MIDI handling after this, and relies on that
        // later registration taking the place of this double.
        add(al::__CSPHandleMIDIMsg_address, midi_double);
        ram.write_f32(al::default_tempo_address, 640000.0f); // 5000 us per tick at division 128
    }
    void add(uint32_t address, trelic_func_t* function) { registered_.add(address, function); }

    uint8_t* rdram() { return ram.rdram(); }
    // Writes the config record and constructs the player from it. The oscillator-init word at 0x10
    // is 0 here, so the tests that play notes have no oscillator callback to run.
    void make_player(int32_t voices = 4, int32_t events = 16, uint8_t channels = 16) {
        test::RecordWriter(ram, config)
            .u32(0, static_cast<uint32_t>(voices))
            .u32(4, static_cast<uint32_t>(events))
            .u8(8, channels)
            .u32(0x0C, heap)
            .u32(0x10, 0)
            .u32(0x14, 0x80700010u)
            .u32(0x18, 0x80700020u);
        // Filling the record with 0xCD keeps a field the constructor does not set from passing as
        // zero by accident.
        ram.fill(player, al::seq_player::compact_size, 0xCD);
        test::call(rdram(), alCSPNew, {player, config});
        // Construction registers the player with the driver, which records an "add" line. It is
        // dropped so that the tests see just what follows.
        recorded().clear();
    }
    // One handler call works through the events that are due, moves the player's clock on and
    // returns the microseconds until it wants to be called again, 16000 when idle.
    int32_t handler() { return static_cast<int32_t>(test::v0(test::call(rdram(), __CSPVoiceHandler, {player}))); }
    int32_t state() const { return static_cast<int32_t>(ram.read_u32(player + al::seq_player::state)); }
    uint32_t uspt() const { return ram.read_u32(player + al::seq_player::uspt); }

    /// (type, delta) of every queued event.
    std::vector<std::pair<int16_t, int32_t>> queued() const {
        // Follows the allocated list through the link in each item's first word until it reads 0.
        // Deltas count from the item before, not from now: events due at 1000 and 3000 read back
        // as 1000 and 2000.
        std::vector<std::pair<int16_t, int32_t>> out;
        for (uint32_t it = ram.read_u32(player + al::seq_player::evtq_alloc_list); it != 0; it = ram.read_u32(it)) {
            out.emplace_back(static_cast<int16_t>(ram.read_u16(it + al::al_event_item::event)),
                             static_cast<int32_t>(ram.read_u32(it + al::al_event_item::delta)));
        }
        return out;
    }
    // Gives the address of the event inside the first item, past its list fields. The queue must
    // not be empty, as the address would otherwise be computed from a null link.
    uint32_t first_queued_event() const {
        return ram.read_u32(player + al::seq_player::evtq_alloc_list) + al::al_event_item::event;
    }

    /// Sets the sequence, plays it and runs the handler until the player has stopped.
    void play_to_the_end(int max_calls = 400) {
        test::call(rdram(), alCSPSetSeq, {player, seq});
        test::call(rdram(), alCSPPlay, {player});
        // State 0 means both "not yet started" and "finished". The setters only post events, so
        // the loop must have seen a non-zero state before it may take a 0 as the end.
        bool started = false;
        for (int i = 0; i < max_calls; ++i) {
            handler();
            started = started || state() != 0;
            if (started && state() == 0) {
                return;
            }
        }
        // Reached when the cap on calls runs out, so a sequence that never ends fails with the
        // player's state instead of hanging the run.
        ADD_FAILURE() << "the player did not stop: state " << state() << " at " << ram.read_u32(player + al::seq_player::cur_time) << " queue " << queued().size() << " first " << (queued().empty() ? -1 : queued()[0].first);
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

TEST_F(AudioCompactPlayer, NewBuildsTheRecordAndIdlesEveryFrame) {
    test::RecordWriter(ram, config).u32(0, 3).u32(4, 8).u8(8, 16).u32(0xC, heap).u32(0x10, 0x80700000u)
        .u32(0x14, 0x80700010u).u32(0x18, 0x80700020u);
    ram.fill(player, al::seq_player::compact_size, 0xCD);
    test::call(rdram(), alCSPNew, {player, config});
    EXPECT_EQ(recorded(), (std::vector<std::string>{"0 add 0"}));
    recorded().clear();
    EXPECT_EQ(ram.read_u32(player + al::seq_player::drvr), synth);
    EXPECT_EQ(ram.read_u32(player + 4), player);
    EXPECT_EQ(ram.read_u32(player + 8), al::__CSPVoiceHandler_address);
    EXPECT_EQ(ram.read_u32(player + al::seq_player::target), 0u);
    EXPECT_EQ(ram.read_u32(player + al::seq_player::bank), 0u);
    EXPECT_EQ(uspt(), 488u);
    EXPECT_EQ(ram.read_u16(player + al::seq_player::chan_mask), 0x00FF);
    EXPECT_EQ(ram.read_u16(player + al::seq_player::vol), 0x7FFF);
    EXPECT_EQ(ram.read_u8(player + al::seq_player::max_channels), 16);
    EXPECT_EQ(ram.read_u32(player + al::seq_player::frame_time), 16000u);
    EXPECT_EQ(ram.read_u32(player + al::seq_player::init_osc), 0x80700000u);
    EXPECT_EQ(ram.read_u32(player + al::seq_player::stop_osc), 0x80700020u);
    // Channel states first, then the voice states; the last voice state heads the free list.
    const uint32_t channels = ram.read_u32(player + al::seq_player::chan_state);
    EXPECT_EQ(channels, heap_memory);
    EXPECT_EQ(ram.read_u8(channels + 15 * 16 + al::chan_state::vol), 127) << "channels were initialised";
    // The channel array takes 16 channels of 16 bytes, 256 in all, and the voice states of 56
    // bytes each follow it directly.
    const uint32_t voices = heap_memory + 256;
    // Each voice state is pushed on the front of the free list, so with three voices the links run
    // from state 2 to state 1 to state 0, whose link is 0.
    EXPECT_EQ(ram.read_u32(player + al::seq_player::v_free_list), voices + 2 * 56);
    EXPECT_EQ(ram.read_u32(voices + 2 * 56), voices + 56);
    EXPECT_EQ(ram.read_u32(voices + 56), voices);
    EXPECT_EQ(ram.read_u32(voices), 0u);
    EXPECT_EQ(ram.read_u32(player + al::seq_player::v_alloc_head), 0u);

    // The idle tick reposts itself one frame ahead and is then fetched as the next event, so it
    // never shows in the list between calls. Three calls of 16000 us bring the clock to 48000.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(handler(), 16000);
        EXPECT_EQ(queued(), (std::vector<std::pair<int16_t, int32_t>>{})) << "the tick is taken as next event";
    }
    EXPECT_EQ(ram.read_u32(player + al::seq_player::cur_time), 48000u);
    EXPECT_TRUE(recorded().empty());

    test::call(rdram(), alCSPDelete, {player});
    EXPECT_EQ(recorded(), (std::vector<std::string>{"48000 remove 0"}));
}

TEST_F(AudioCompactPlayer, SettersPostOneEventEach) {
    make_player();
    struct Setter {
        const char* name;
        trelic_func_t* routine;
        std::vector<uint32_t> args;
        int16_t type;
        int32_t delay;
        std::vector<uint8_t> message; // bytes 4.. of the event that matter
        // Where the compared bytes begin. Rows using 8 skip the event's ticks word; rows using 4
        // cover it, and so also check that it is zero in MIDI events.
        uint32_t message_offset;
    };
    // The rows pin the encoding. Channel volume on channel 3 gives 0xB0 | 3 = 0xB3 with controller
    // 7, and channel 0x21 gives 0xB0 | 0x21 = 0xB1 because bit 5 is already set. SetVol keeps the
    // low 16 bits of 0xFFFF8001. SendMidi's 10 ticks become 10 x 488 = 4880 us, from the tempo a
    // new player starts with.
    const Setter setters[] = {
        {"Play", alCSPPlay, {player}, 15, 0, {}, 4},
        {"Stop", alCSPStop, {player}, 17, 0, {}, 4},
        {"SetBank", alCSPSetBank, {player, 0x80123456u}, 14, 0, {0x80, 0x12, 0x34, 0x56}, 4},
        {"SetSeq", alCSPSetSeq, {player, 0x80654321u}, 13, 0, {0x80, 0x65, 0x43, 0x21}, 4},
        {"SetVol", alCSPSetVol, {player, 0xFFFF8001u}, 10, 0, {0x80, 0x01}, 4},
        {"SetChlVol", alCSPSetChlVol, {player, 3, 100}, 2, 0, {0, 0, 0, 0, 0xB3, 7, 100}, 4},
        {"SetChlPan", alCSPSetChlPan, {player, 5, 0x20}, 2, 0, {0, 0, 0, 0, 0xB5, 10, 0x20}, 4},
        {"SetChlFXMix", alCSPSetChlFXMix, {player, 15, 0x7F}, 2, 0, {0, 0, 0, 0, 0xBF, 91, 0x7F}, 4},
        {"SetChlProgram", alCSPSetChlProgram, {player, 2, 9}, 2, 0, {0, 0, 0, 0, 0xC2, 9, 0}, 4},
        {"ChannelIsOredUnmasked", alCSPSetChlVol, {player, 0x21, 1}, 2, 0, {0xB0 | 0x21, 7, 1}, 8},
        {"SetChlPriority", alCSPSetChlPriority, {player, 4, 9}, 12, 0, {4, 9}, 4},
        {"SetTempo", alCSPSetTempo, {player, 0x0107A120u}, 7, 0, {0xFF, 0x51}, 8},
        {"SendMidi", alCSPSendMidi, {player, 10, 0x93, 0x3C, 0x40}, 2, 4880, {0, 0, 0, 0, 0x93, 0x3C, 0x40}, 4},
    };
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        // Without the flush, the previous row's event would still be queued, and the check for
        // exactly one event would fail.
        test::call(rdram(), alEvtqFlush, {player + al::seq_player::evtq});
        std::vector<uint32_t> a = setter.args;
        a.resize(5, 0); // unused argument words are harmless
        test::call(rdram(), setter.routine, {a[0], a[1], a[2], a[3], a[4]});
        ASSERT_EQ(queued(), (std::vector<std::pair<int16_t, int32_t>>{{setter.type, setter.delay}}));
        EXPECT_EQ(ram.read_bytes(first_queued_event() + setter.message_offset, static_cast<uint32_t>(setter.message.size())),
                  setter.message);
    }
    // The loop ends without a flush, so the last row's event is still at the head of the queue.
    // This line needs SendMidi to stay the last row.
    EXPECT_EQ(ram.read_u32(first_queued_event() + 12), 0u) << "SendMidi's duration";
    // The tempo's three bytes, most significant first; ticks and len are not written.
    test::call(rdram(), alEvtqFlush, {player + al::seq_player::evtq});
    test::call(rdram(), alCSPSetTempo, {player, 0x0107A120u});
    // The argument's top byte, 0x01, has no room in a three-byte tempo. What remains is 0x07A120,
    // or 500000 us per quarter note.
    EXPECT_EQ(ram.read_bytes(first_queued_event() + 11, 3), (std::vector<uint8_t>{0x07, 0xA1, 0x20}));
}

TEST_F(AudioCompactPlayer, GettersReadTheChannelsBankAndTempo) {
    make_player();
    const uint32_t channels = ram.read_u32(player + al::seq_player::chan_state);
    // Channel 6 gets four different values in neighbouring bytes, so a getter that reads the wrong
    // byte or the wrong channel returns a visibly wrong number.
    test::RecordWriter(ram, channels + 6 * 16).u32(0, instrument).u8(7, 0x21).u8(8, 0x32).u8(9, 0x43).u8(10, 0x54);
    const auto get = [&](trelic_func_t* routine, uint32_t channel) {
        return static_cast<int32_t>(test::v0(test::call(rdram(), routine, {player, channel})));
    };
    EXPECT_EQ(get(alCSPGetChlPan, 6), 0x21);
    EXPECT_EQ(get(alCSPGetChlPriority, 6), 0x32);
    EXPECT_EQ(get(alCSPGetChlVol, 6), 0x43);
    EXPECT_EQ(get(alCSPGetChlFXMix, 6), 0x54);
    EXPECT_EQ(get(alCSPGetChlProgram, 6), -1) << "no bank";
    ram.write_u32(player + al::seq_player::bank, bank);
    // The program number is found by searching the bank for the channel's instrument pointer.
    // Entries 1 and 2 both hold it, which shows that the lowest index wins.
    test::RecordWriter(ram, bank).u16(0, 3).u32(0x0C, 0x80111111u).u32(0x10, instrument).u32(0x14, instrument);
    EXPECT_EQ(get(alCSPGetChlProgram, 6), 1) << "the first match";
    ram.write_u16(bank, 1);
    EXPECT_EQ(get(alCSPGetChlProgram, 6), -1) << "not among the first instCount entries";
    // The count is read as a signed halfword, so 0xFFFF is -1 and the search looks at no entry.
    ram.write_u16(bank, 0xFFFF);
    EXPECT_EQ(get(alCSPGetChlProgram, 6), -1) << "a count that is not positive";

    ram.write_u32(player + al::seq_player::state, 2);
    EXPECT_EQ(test::v0(test::call(rdram(), alCSPGetState, {player})), 2u);
    EXPECT_EQ(test::v0(test::call(rdram(), alCSPGetTempo, {player})), 0u) << "no sequence";
    write_sequence(ram, block, 128, {{0, {0x00, 0xFF, 0x2F}}});
    test::call(rdram(), alCSeqNew, {seq, block});
    ram.write_u32(player + al::seq_player::target, seq);
    ram.write_u32(player + al::seq_player::uspt, 3906);
    // The tempo is worked back from the stored microseconds per tick: 3906 x 128 = 499968. The
    // 500000 one might expect is lost, since 500000 / 128 = 3906.25 is kept as a whole number.
    EXPECT_EQ(test::v0(test::call(rdram(), alCSPGetTempo, {player})), 499968u);
}

TEST_F(AudioCompactPlayer, TempoChangeKeepsQueuedNoteOffsInTicks) {
    make_player();
    write_sequence(ram, block, 128, {{0, {0x00, 0xFF, 0x2F}}});
    test::call(rdram(), alCSeqNew, {seq, block});
    ram.write_u32(player + al::seq_player::target, seq);
    ram.write_u32(player + al::seq_player::uspt, 500);
    const uint32_t event = 0x80360000u;
    // Delays are given from now, and the queue turns them into differences. The four posts below
    // land at 1000, 2000, 3000 and 4000.
    const auto post = [&](int16_t type, int32_t delay) {
        ram.fill(event, 16, 0);
        ram.write_u16(event, static_cast<uint16_t>(type));
        test::call(rdram(), alEvtqPostEvent, {player + al::seq_player::evtq, event, static_cast<uint32_t>(delay)});
    };
    post(21, 1000);
    post(9, 2000);
    post(21, 3000);
    post(5, 4000);
    // 32000 us per quarter note at division 128: 250 us per tick.
    test::RecordWriter(ram, event).u16(0, 7).u8(8, 0xFF).u8(9, 0x51).u8(11, 0x00).u8(12, 0x7D).u8(13, 0x00);
    trelic_context ctx = test::make_context();
    // The meta handler takes the player in s7 and the event in a1, so it is called with a
    // hand-made context instead of through the usual argument helper.
    ctx.r23 = static_cast<int32_t>(player); // s7
    ctx.r5 = static_cast<int32_t>(event);
    __CSPHandleMetaMsg(rdram(), &ctx);
    EXPECT_EQ(uspt(), 250u);
    // At 500 us per tick the note-offs were 2 and 6 ticks away, which at 250 us is 500 and 1500.
    // The events of type 9 and 5 stay at 2000 and 4000. The second note-off now comes before type
    // 9, so rescaling can change the order of the queue as well as the deltas.
    EXPECT_EQ(queued(), (std::vector<std::pair<int16_t, int32_t>>{{21, 500}, {21, 1000}, {9, 500}, {5, 2000}}));

    // An old tempo of 0 leaves nothing to divide by: the note-offs keep their times.
    ram.write_u32(player + al::seq_player::uspt, 0);
    __CSPHandleMetaMsg(rdram(), &ctx);
    EXPECT_EQ(uspt(), 250u);
    EXPECT_EQ(queued(), (std::vector<std::pair<int16_t, int32_t>>{{21, 500}, {21, 1000}, {9, 500}, {5, 2000}}));

    // Not a tempo: nothing changes.
    ram.write_u8(event + 9, 0x2F);
    // 77 is a value that neither tempo in this test yields, so any recomputation would show.
    ram.write_u32(player + al::seq_player::uspt, 77);
    __CSPHandleMetaMsg(rdram(), &ctx);
    EXPECT_EQ(uspt(), 77u);
}

TEST_F(AudioCompactPlayer, AnEmptyQueueDoesNotSpinTheHandler) {
    make_player(4, 0); // no queue items: even the tick cannot be re-posted
    // With no event to fetch, a handler that kept looping until it found a positive delta would
    // not return. It is expected to fall back to the frame time, and the clock still advances.
    EXPECT_EQ(handler(), 16000);
    EXPECT_EQ(handler(), 16000);
    EXPECT_EQ(ram.read_u32(player + al::seq_player::cur_time), 32000u);
}

TEST_F(AudioCompactPlayer, PlayStopAndSequenceEventsFollowTheStates) {
    make_player();
    const uint32_t channels = ram.read_u32(player + al::seq_player::chan_state);
    test::call(rdram(), alCSPPlay, {player});
    handler();
    EXPECT_EQ(state(), 1) << "playing even without a sequence";
    EXPECT_EQ(queued(), (std::vector<std::pair<int16_t, int32_t>>{})) << "nothing to read";

    // Changed after the player was built, so the 10000 below (1280000 / 128) shows that the
    // default is read when the sequence is set, not at construction.
    ram.write_f32(al::default_tempo_address, 1280000.0f);
    write_sequence(ram, block, 128, {{0, {0x00, 0x90, 0x3C, 0x40, 0x00, 0x00, 0xFF, 0x2F}}});
    test::call(rdram(), alCSeqNew, {seq, block});
    test::call(rdram(), alCSPSetSeq, {player, seq});
    test::call(rdram(), alCSPSetChlPriority, {player, 16, 9}); // a channel the player does not have
    test::call(rdram(), alCSPSetChlPriority, {player, 15, 9});
    handler();
    EXPECT_EQ(uspt(), 10000u) << "from the game's default tempo";
    EXPECT_TRUE(recorded().empty()) << "a new sequence waits for a play event while stopped";
    EXPECT_EQ(ram.read_u8(channels + 15 * 16 + al::chan_state::priority), 9);
    EXPECT_EQ(ram.read_u32(channels + 16 * 16), 0u) << "nothing written past the channel array";

    // Stopping takes two calls. The first handles the stop request and enters state 2; the event
    // that completes it waits behind the pending tick, so state 0 is reached on the next call.
    test::call(rdram(), alCSPStop, {player});
    handler();
    EXPECT_EQ(state(), 2);
    handler();
    EXPECT_EQ(state(), 0) << "the stop event at the end of the queue";

    test::call(rdram(), alCSPStop, {player});
    handler();
    EXPECT_EQ(state(), 0) << "stopping while stopped does nothing";
    test::call(rdram(), alCSPPlay, {player});
    handler();
    // Five handler calls of 16000 us came before this one, hence 80000. The sequence starts at the
    // time of the play event, not at time 0.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"80000 90 3C 40 d0"}));
}

struct PlayCase {
    const char* name;
    std::map<uint32_t, std::vector<uint8_t>> tracks;
    std::vector<std::string> messages; // "time status byte1 byte2 [duration]"
};

// At 5000 us per tick, the first case plays track 1 at tick 2 and both tracks at tick 4, track 0
// first. In the second, tempo 0x04E200 is 320000, so later ticks last 320000 / 128 = 2500 us. In
// the third, the loop end falls on tick 4 and the repeat begins one tick later, at 25000; a count
// of 1 plays the body twice.
const PlayCase play_cases[] = {
    {"RunningStatusAndTwoTracks",
     {{0, {0x00, 0x90, 0x3C, 0x40, 0x08, 0x04, 0x3E, 0x41, 0x02, 0x00, 0xFF, 0x2F}},
      {1, {0x02, 0xB1, 0x07, 0x64, 0x02, 0x0A, 0x20, 0x00, 0xFF, 0x2F}}},
     {"0 90 3C 40 d8", "10000 B1 07 64", "20000 90 3E 41 d2", "20000 B1 0A 20"}},
    {"TempoChangeRetimesWhatFollows",
     {{0, {0x00, 0x90, 0x3C, 0x40, 0x00, 0x02, 0xFF, 0x51, 0x04, 0xE2, 0x00, 0x02, 0x80, 0x3C, 0x00, 0x00, 0xFF,
           0x2F}}},
     {"0 90 3C 40 d0", "15000 80 3C 00"}}, // 2 ticks at 5000, then 2 at 2500
    {"BackReferenceAndLoop",
     {{0, {0x00, 0xFF, 0x2E, 0x00, 0x00,                         // 0: loop start
           0x01, 0xC3, 0x05,                                     // 5: program change
           0x01, 0xFE, 0x00, 0x03, 0x03,                         // 8: replays C3 05 01 from 3 back
           0x90, 0x3C, 0x40, 0x00,                               // 13
           0x01, 0xFF, 0x2D, 0x01, 0x01, 0x00, 0x00, 0x00, 0x15, // 17: loop end, back to 5
           0x00, 0xFF, 0x2F}}},
     {"5000 C3 05 00", "10000 C3 05 00", "15000 90 3C 40 d0", "25000 C3 05 00", "30000 C3 05 00",
      "35000 90 3C 40 d0"}},
};

// Runs the cases against the MIDI double, so a note's duration appears as the "d" number in its
// message and not as a separate note-off.
class AudioCompactPlayerCases : public AudioCompactPlayer, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(AudioCompactPlayerCases, PlaysTheMessagesAtTheirTimes) {
    make_player();
    write_sequence(ram, block, 128, GetParam().tracks);
    // The sequence must be set up before the player gets it, because the player reads on from the
    // walk state stored there.
    test::call(rdram(), alCSeqNew, {seq, block});
    play_to_the_end();
    EXPECT_EQ(recorded(), GetParam().messages);
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, AudioCompactPlayerCases, ::testing::ValuesIn(play_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class AudioCompactPlayerVoices : public AudioCompactPlayer {
protected:
    /// The real MIDI handling, and a bank whose one sound covers every key with a
    /// release of 3000 us.
    void SetUp() override {
        // The base set-up must come first: it registers the doubles, and the real MIDI functions
        // added afterwards replace the one for MIDI messages.
        AudioCompactPlayer::SetUp();
        for (const auto& f : al::midi_messages_functions()) {
            add(f.position, f.function);
        }
        test::RecordWriter(ram, bank).u16(0, 1).u32(0x0C, instrument);
        // One sound, a bend range of 200 cents and priority 5. The sound count at 0x0E must agree
        // with the number of sound pointers from 0x10 on.
        test::RecordWriter(ram, instrument).u8(0, 127).u8(1, 64).u8(2, 5).u16(0x0C, 200).u16(0x0E, 1).u32(0x10, sound);
        test::RecordWriter(ram, sound).u32(0, envelope).u32(4, key_map).u32(8, wave_table).u8(0x0C, 64).u8(0x0D, 127);
        test::RecordWriter(ram, envelope).u32(0, 1000).u32(4, 2000).u32(8, 3000).u8(0x0C, 127).u8(0x0D, 100);
        // Velocity and key both range from 0 to 127, so the lookup finds this sound for any note.
        // The base key is 60 with no detune.
        test::RecordWriter(ram, key_map).u8(0, 0).u8(1, 127).u8(2, 0).u8(3, 127).u8(4, 60).u8(5, 0);
        // The factors for one cent up and one cent down, 2^(1/1200) and its inverse. Pitch calls
        // go to the quiet double, so the expected lists do not depend on them.
        ram.write_f32(al::cent_ratio_up_address, 1.0005778f);
        ram.write_f32(al::cent_ratio_down_address, 0.99942255f);
        make_player();
        // This only posts an event. It goes in ahead of the sequence and play events, so the bank
        // is in place by the time the first note looks for its sound.
        test::call(rdram(), alCSPSetBank, {player, bank});
    }
};

TEST_F(AudioCompactPlayerVoices, NotesStartAndStopVoicesThroughTheMidiHandling) {
    // A 4-tick note, a running-status note of 2 ticks one tick later with a third
    // note, that one ended by velocity 0 three ticks on, then the end.
    write_sequence(ram, block, 128,
                   {{0, {0x00, 0x90, 0x3C, 0x40, 0x04, 0x01, 0x3E, 0x40, 0x02, 0x00, 0x40, 0x40, 0x00, 0x03, 0x40,
                         0x00, 0x00, 0x0A, 0xFF, 0x2F}}});
    test::call(rdram(), alCSeqNew, {seq, block});
    play_to_the_end();
    // Each note off (from its duration or from velocity 0) releases over 3000 us.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"0 start 60", "5000 start 62", "5000 start 64", "18000 stop 62",
                                                    "23000 stop 60", "23000 stop 64"}));
}

TEST_F(AudioCompactPlayerVoices, StopReleasesSoundingNotesQuicklyAndThenStops) {
    // A note of 100 ticks (500000 us), stopped 32000 us in.
    write_sequence(ram, block, 128, {{0, {0x00, 0x90, 0x3C, 0x40, 0x64, 0x78, 0xFF, 0x2F}}});
    test::call(rdram(), alCSeqNew, {seq, block});
    test::call(rdram(), alCSPSetSeq, {player, seq});
    test::call(rdram(), alCSPPlay, {player});
    // Lets the note sound for a while first, so that the stop request meets a voice in use and a
    // note-off still far ahead in the queue.
    while (static_cast<int32_t>(ram.read_u32(player + al::seq_player::cur_time)) < 32000) {
        handler();
    }
    test::call(rdram(), alCSPStop, {player});
    // Needs both state 0 and the second recorded call before it ends early. The cap of 20 keeps a
    // player that never stops from looping here.
    for (int i = 0; i < 20 && (state() != 0 || recorded().size() < 2); ++i) {
        handler();
    }
    EXPECT_EQ(state(), 0);
    // The stop comes 50000 us after the request at 32000. The sound's own release would have given
    // 35000, and the full duration 503000, so stopping uses a release time of its own.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"0 start 60", "82000 stop 60"}));
    // Other events, such as the idle tick, may still be queued, so the list is searched for the
    // two forbidden types instead of being compared with an empty one.
    for (const auto& [type, delta] : queued()) {
        EXPECT_NE(type, 0) << "no more sequence reading";
        EXPECT_NE(type, 21) << "the note's own note-off was flushed";
    }
}

} // namespace
} // namespace audio_compact_sequence_player_test
