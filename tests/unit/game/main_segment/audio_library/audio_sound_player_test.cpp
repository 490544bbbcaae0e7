// The sound player: the voice updates its callback makes for play, decay, stop and
// end (pitch-scaled envelope times included), the requests of the game's calls,
// sound-state allocation, and the removal of one state's queued events.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "pallix/thread_state.h"
#include "registered_functions.h"
#include "synthetic_rom/audio_library_data.h"

namespace audio_sound_player_test {
namespace {

namespace al = game::audio_library;

constexpr uint32_t player = 0x80200000u;
constexpr uint32_t config = 0x80200100u;
constexpr uint32_t heap = 0x80200200u;
// The heap takes 0x10000 bytes from here and so ends exactly where the synthesizer record begins.
// A larger heap would need that record moved, since SetUp fills the whole range.
constexpr uint32_t heap_memory = 0x80210000u;
constexpr uint32_t synthesizer = 0x80220000u;
constexpr uint32_t sound = 0x80230000u;
constexpr uint32_t envelope = 0x80230040u;
constexpr uint32_t wave_table = 0x80230080u;
constexpr uint32_t second_sound = 0x80230100u;
constexpr uint32_t third_sound = 0x80230140u;
// The idle period: with nothing else due, the callback runs at 16000, 32000, 48000 and so on.
// Requests made in between wait for the next of these times, which explains many of the times
// expected below.
constexpr int32_t frame_time = 16000;
// The largest int32 stands for a time that never comes, both as a callback's answer and as a ramp
// length over the limit.
constexpr int32_t far_future = 0x7FFFFFFF;

/// One voice call the callback made: when (player time), which routine, its
/// arguments after the synthesizer and voice (for an allocation: the requested priority).
struct VoiceCall {
    int32_t time;
    // Guest address of the routine called, compared with the short names further down.
    uint32_t routine;
    uint32_t a2 = 0;
    uint32_t a3 = 0;
    bool operator==(const VoiceCall&) const = default;
};

// Found by GoogleTest through the argument type, so a failed stream comparison prints readable
// calls and not raw bytes.
std::ostream& operator<<(std::ostream& out, const VoiceCall& call) {
    return out << "{t=" << call.time << " fn=0x" << std::hex << call.routine << " a2=0x" << call.a2 << " a3=0x"
               << call.a3 << std::dec << "}";
}

// Player time of the callback now running. The doubles cannot see the fixture, so run_until sets
// this before each callback, and a test that calls the handler directly has to set it itself.
int32_t g_now = 0;
std::vector<VoiceCall>& voice_calls() {
    static std::vector<VoiceCall> recorded;
    return recorded;
}
uint32_t g_voice_seen = 0; // every voice call must name the selected state's voice

// Records one voice call in a form that depends only on real arguments. It reads a2 and a3 for any
// routine, then clears what that routine does not take, because those registers may hold leftovers
// that would make equal runs compare unequal. A pitch arrives as float bits in a2: under o32 a
// float that follows integer arguments travels in an integer register.
template <uint32_t Address>
void record_voice_call(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    EXPECT_EQ(args.word(0), synthesizer);
    g_voice_seen = args.word(1);
    VoiceCall call{g_now, Address, args.word(2), args.word(3)};
    if (Address == al::alSynAllocVoice_address) {
        // The request: priority, effect bus 0, unity pitch 0.
        const uint32_t request = args.word(2);
        // The first word packs the priority in its high half and the effect bus in its low half,
        // so 0x00050000 reads as priority 5 on bus 0. The priority replaces the request's address,
        // which says nothing to a test.
        const uint32_t head = trelic::mem_wu(rdram, request);
        EXPECT_EQ(head & 0xFFFFu, 0u) << "effect bus";
        EXPECT_EQ(trelic::mem_bu(rdram, request + 4), 0u) << "unity pitch";
        call.a2 = head >> 16;
        call.a3 = 0;
    }
    if (Address == al::alSynStartVoice_address || Address == al::alSynSetPan_address ||
        Address == al::alSynSetPitch_address || Address == al::alSynSetFXMix_address) {
        call.a3 = 0;
    }
    if (Address == al::alSynStopVoice_address || Address == al::alSynFreeVoice_address) {
        call.a2 = call.a3 = 0;
    }
    voice_calls().push_back(call);
    // Nonzero reports a successful allocation, so the player goes on to start the voice. The other
    // routines' callers get the same value.
    game::kit::return_unsigned(ctx, 1);
}

// Compile-time constants, since they serve both as template arguments of the double and as routine
// values in the expected lists.
constexpr uint32_t alloc = al::alSynAllocVoice_address;
constexpr uint32_t start = al::alSynStartVoice_address;
constexpr uint32_t pan = al::alSynSetPan_address;
constexpr uint32_t vol = al::alSynSetVol_address;
constexpr uint32_t pitch = al::alSynSetPitch_address;
constexpr uint32_t fx = al::alSynSetFXMix_address;
constexpr uint32_t stop = al::alSynStopVoice_address;
constexpr uint32_t release = al::alSynFreeVoice_address;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Envelope times are in microseconds, like the player's clock, and volumes run from 0 to 127. A
// decay time of -1 holds the sound until it is stopped.
struct Envelope {
    int32_t attack_time, decay_time, release_time;
    uint8_t attack_volume, decay_volume;
};

// Runs the real sound player, event queue, list and heap routines on emulated memory, with doubles
// only for the voice calls. A test builds a player with make_player, picks a state with
// allocate_and_select, queues requests through api and lets time pass with run_until. Requests
// only post events, so their effect shows after the next callback. Members are public because the
// case tables call them from lambdas.
class AudioSoundPlayer : public ::testing::Test {
public:
    void SetUp() override {
        voice_calls().clear();
        g_now = 0;
        const std::vector<std::pair<uint32_t, trelic_func_t*>> real = {
            {al::alUnlink_address, alUnlink},
            {al::alLink_address, alLink},
            {al::alHeapDBAlloc_address, alHeapDBAlloc},
            {al::alEvtqNew_address, alEvtqNew},
            {al::alEvtqPostEvent_address, alEvtqPostEvent},
            {al::alEvtqNextEvent_address, alEvtqNextEvent},
            {al::alSynAddPlayer_address, alSynAddPlayer},
            {al::alSynRemovePlayer_address, alSynRemovePlayer},
        };
        for (const auto& [address, function] : real) {
            add(address, function);
        }
        for (const auto& function : al::sound_player_functions()) {
            add(function.position, function.function);
        }
        add(alloc, record_voice_call<alloc>);
        add(start, record_voice_call<start>);
        add(pan, record_voice_call<pan>);
        add(vol, record_voice_call<vol>);
        add(pitch, record_voice_call<pitch>);
        add(fx, record_voice_call<fx>);
        add(stop, record_voice_call<stop>);
        add(release, record_voice_call<release>);

        // Deliberately unusual game data: a low limit for scaled times and a pitch floor.
        ram.write_f64(al::sndp_max_scaled_time, 5.0e6);
        ram.write_f64(al::sndp_min_pitch, 0.03125);
        // Twice the floor, so the two constants cannot be mistaken for each other: a pitch of 0.03
        // must come out as 0.0625 and not as 0.03125.
        ram.write_f32(al::sndp_min_pitch_replacement, 0.0625f);

        ram.write_u32(al::alGlobals, synthesizer);
        // Clears the head of the player list, so the constructor links its player into an empty
        // list.
        ram.fill(synthesizer, 0x50, 0);
        test::call(rdram(), alHeapInit, {heap, heap_memory, 0x10000});
        // The heap is set up first because its own record lies outside this range and survives the
        // fill. Memory handed out later is therefore full of 0xA5, and a field the constructor
        // forgets would be seen as garbage and not as a lucky zero.
        ram.fill(heap_memory, 0x10000, 0xA5); // the constructor must clear what it relies on
        ram.fill(player, al::al_sound_player::size, 0xEE);
        set_envelope({10000, 40000, 20000, 100, 50});
        set_sound(sound, 64, 127);
    }
    void add(uint32_t address, trelic_func_t* function) { registered_.add(address, function); }
    uint8_t* rdram() { return ram.rdram(); }

    void set_envelope(const Envelope& e) {
        test::RecordWriter(ram, envelope)
            .u32(al::al_envelope::attack_time, static_cast<uint32_t>(e.attack_time))
            .u32(al::al_envelope::decay_time, static_cast<uint32_t>(e.decay_time))
            .u32(al::al_envelope::release_time, static_cast<uint32_t>(e.release_time))
            .u8(al::al_envelope::attack_volume, e.attack_volume)
            .u8(al::al_envelope::decay_volume, e.decay_volume);
    }
    void set_sound(uint32_t address, uint8_t sample_pan, uint8_t sample_volume) {
        test::RecordWriter(ram, address)
            .u32(al::al_sound::envelope, envelope)
            .u32(al::al_sound::wavetable, wave_table)
            .u8(al::al_sound::sample_pan, sample_pan)
            .u8(al::al_sound::sample_volume, sample_volume);
    }

    // Needs the heap from SetUp. The event count is the size of the item pool, which the idle
    // event draws on too; 0 leaves no room for even that one.
    void make_player(int32_t sounds, int32_t events = 16) {
        test::RecordWriter(ram, config)
            .u32(al::al_sound_player_config::max_sounds, static_cast<uint32_t>(sounds))
            .u32(al::al_sound_player_config::max_events, static_cast<uint32_t>(events))
            .u32(al::al_sound_player_config::heap, heap);
        test::call(rdram(), alSndpNew, {player, config});
        // Starts the clock at 0, so the times in the expected lists count from here. The first
        // callback is then due after next_delta, at 16000.
        ram.write_u32(player + al::al_sound_player::cur_time, 0);
        next_call_ = ram.read_u32(player + al::al_sound_player::next_delta);
    }
    /// Allocates `address` and selects its state; returns the index.
    int32_t allocate_and_select(uint32_t address = sound) {
        // A full table or a null sound gives -1, and selecting -1 leaves nothing selected, so
        // later requests do nothing.
        const auto index = static_cast<int32_t>(test::v0(test::call(rdram(), alSndpAllocate, {player, address})));
        test::call(rdram(), alSndpSetSound, {player, static_cast<uint32_t>(index)});
        return index;
    }
    // Requests act on the selected state, not on one named here. A float value has to be passed as
    // its bits, and play and stop ignore the value.
    void api(trelic_func_t* function, uint32_t value = 0) { test::call(rdram(), function, {player, value}); }

    /// Runs the callback, as the frame driver does, at every time it asked for before `end`.
    void run_until(int32_t end) {
        int calls = 0;
        while (next_call_ < end) {
            g_now = next_call_;
            const auto delta = static_cast<int32_t>(test::v0(test::call(rdram(), _sndpVoiceHandler, {player})));
            // An answer of 0 or less would keep next_call_ below the end for ever. A failed ASSERT
            // leaves only this helper, and the test that called it carries on.
            ASSERT_GT(delta, 0) << "a callback must ask to run again later";
            ASSERT_LT(++calls, 1000);
            // The endless value is stored as it is, because adding it to a positive time would
            // overflow int32. It is also above any end, so the loop stops.
            next_call_ = delta == far_future ? far_future : next_call_ + delta;
        }
    }

    // The states form one array in heap memory, so the base has to be read from the player after
    // make_player has run.
    uint32_t state_address(int32_t index) const {
        return ram.read_u32(player + al::al_sound_player::snd_state) +
               static_cast<uint32_t>(index) * al::al_sound_state::size;
    }
    int32_t state_of(int32_t index) const {
        return static_cast<int32_t>(ram.read_u32(state_address(index) + al::al_sound_state::state));
    }
    /// (type, delta, state) of every queued event, in order.
    std::vector<std::tuple<int16_t, int32_t, uint32_t>> queued() const {
        std::vector<std::tuple<int16_t, int32_t, uint32_t>> out;
        // Follows the next link in the first word of each item, with a limit against circular
        // lists. The event already moved into the player's next_event is not part of this list.
        for (uint32_t it = ram.read_u32(player + al::al_sound_player::evtq + al::al_event_queue::alloc_list);
             it != 0 && out.size() < 64; it = ram.read_u32(it)) {
            out.emplace_back(static_cast<int16_t>(ram.read_u16(it + al::al_event_item::event)),
                             static_cast<int32_t>(ram.read_u32(it + al::al_event_item::delta)),
                             ram.read_u32(it + al::al_event_item::event + al::al_sndp_event::state));
        }
        return out;
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
    int32_t next_call_ = 0;
};

TEST_F(AudioSoundPlayer, ConstructorRegistersThePlayerAndWaitsOneIdlePeriod) {
    make_player(3);
    EXPECT_EQ(ram.read_u32(synthesizer + 0x00), player) << "added to the synthesizer's player list";
    EXPECT_EQ(ram.read_u32(player + al::al_player::handler), al::_sndpVoiceHandler_address);
    EXPECT_EQ(ram.read_u32(player + al::al_player::client_data), player);
    EXPECT_EQ(ram.read_u32(player + al::al_sound_player::drvr), synthesizer);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::target)), -1);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::max_sounds)), 3);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::next_delta)), frame_time);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(player + al::al_sound_player::next_event)), al::sndp_event_type::api);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ram.read_u32(state_address(i) + al::al_sound_state::sound), 0u) << i;
    }
    // The queue is empty although the idle event is pending: the constructor has already moved it
    // into next_event, as the check of its type above shows.
    EXPECT_TRUE(queued().empty());

    // The idle event keeps the callback running every frame time, with time adding up.
    run_until(3 * frame_time + 1);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::cur_time)), 3 * frame_time);
    EXPECT_TRUE(voice_calls().empty());

    test::call(rdram(), alSndpDelete, {player});
    EXPECT_EQ(ram.read_u32(synthesizer + 0x00), 0u) << "taken out of the player list";
}

// Each case plays one sound from its first callback (at 16000) and lists every voice
// update with its time. Full volume is 32767: attack volume 100 gives 25800, decay volume 50 gives 12900.
struct StreamCase {
    std::string name;
    Envelope envelope;
    // Runs once a state is selected, since a request needs a target. Its events are queued ahead
    // of the play event and handled in the same callback.
    std::function<void(AudioSoundPlayer&)> before_play; // requests before the play request
    // With the idle period of 16000, a value of 40000 means the stop is handled at 48000.
    int32_t stop_after;                                 // alSndpStop once the player ran up to here, 0 none
    // Queued ahead of the stop, so the changes are applied first and a new pitch already scales
    // the release.
    std::function<void(AudioSoundPlayer&)> at_stop;     // other requests made at that time
    std::vector<VoiceCall> expected;
    int32_t final_state = al::AL_STOPPED;
    // Its event follows the play event at the same time, so both are handled in the first
    // callback. The default keeps it optional for the other cases.
    std::function<void(AudioSoundPlayer&)> after_play = nullptr; // requests right after the play request
};

class AudioSoundPlayerStream : public AudioSoundPlayer {
public:
    // The envelope is written before the play event is handled, since the times come from it.
    // Running to 200000 is long enough for the ordinary cases to end; those expected to be still
    // playing have their next step later than that.
    void run_case(const StreamCase& c) {
        set_envelope(c.envelope);
        make_player(2);
        allocate_and_select();
        if (c.before_play) {
            c.before_play(*this);
        }
        api(alSndpPlay);
        if (c.after_play) {
            c.after_play(*this);
        }
        if (c.stop_after != 0) {
            run_until(c.stop_after);
            if (c.at_stop) {
                c.at_stop(*this);
            }
            api(alSndpStop);
        }
        run_until(200000);
    }
};

TEST_F(AudioSoundPlayerStream, VoiceUpdatesFollowTheEnvelopeScaledByPitch) {
    // The six updates a start makes, all at 16000. The volume target is 32767 x 100 / 127 = 25800,
    // cut to an integer, reached over the unscaled attack time of 10000.
    const auto start_with = [](float ratio) {
        return std::vector<VoiceCall>{{16000, alloc, 5}, {16000, start, wave_table}, {16000, pan, 64},
                                      {16000, vol, 25800, 10000}, {16000, pitch, bits(ratio)}, {16000, fx, 0}};
    };
    const auto then = [](std::vector<VoiceCall> head, std::vector<VoiceCall> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Times are divided by pitch. At pitch 2 the attack of 10000 ends 5000 after the start, at
    // 21000; the decay of 40000 takes 20000 to 41000, and the release of 20000 takes 10000 to
    // 51000. At the replaced pitch 0.0625 the attack lasts 160000, so the decay starts at 176000
    // and runs 640000, past the end of the test. A decay of 6000000 exceeds the limit of 5000000
    // and becomes the endless value.
    const std::vector<StreamCase> cases = {
        {"attack decay release at pitch 1", {10000, 40000, 20000, 100, 50}, nullptr, 0, nullptr,
         then(start_with(1.0f), {{26000, vol, 12900, 40000}, {66000, vol, 0, 20000}, {86000, stop}, {86000, release}})},
        {"pitch 2 halves every time but the attack ramp", {10000, 40000, 20000, 100, 50},
         [](AudioSoundPlayer& t) { t.api(alSndpSetPitch, bits(2.0f)); }, 0, nullptr,
         then(start_with(2.0f), {{21000, vol, 12900, 20000}, {41000, vol, 0, 10000}, {51000, stop}, {51000, release}})},
        {"decay -1 holds until stopped", {10000, -1, 20000, 100, 50}, nullptr, 40000, nullptr,
         then(start_with(1.0f), {{48000, vol, 0, 20000}, {68000, stop}, {68000, release}})},
        {"a second play and a second stop change nothing", {10000, -1, 20000, 100, 50},
         [](AudioSoundPlayer& t) { t.api(alSndpPlay); }, 40000, [](AudioSoundPlayer& t) { t.api(alSndpStop); },
         then(start_with(1.0f), {{48000, vol, 0, 20000}, {68000, stop}, {68000, release}})},
        {"release 0 ends inside the stop and drops the pending decay", {10000, 40000, 0, 100, 50}, nullptr, 0, nullptr,
         then(start_with(1.0f), {{16000, vol, 0, 0}, {16000, stop}, {16000, release}}), al::AL_STOPPED,
         [](AudioSoundPlayer& t) { t.api(alSndpStop); }},
        {"a decay time over the game's limit never falls due", {10000, 6000000, 20000, 100, 50}, nullptr, 0, nullptr,
         then(start_with(1.0f), {{26000, vol, 12900, static_cast<uint32_t>(far_future)}}), al::AL_PLAYING},
        {"a pitch under the floor is replaced", {10000, 40000, 20000, 100, 50},
         [](AudioSoundPlayer& t) { t.api(alSndpSetPitch, bits(0.03f)); }, 0, nullptr,
         then(start_with(0.0625f), {{176000, vol, 12900, 640000}}), al::AL_PLAYING},
        {"volume, pan, pitch and mix while playing apply at once", {10000, -1, 20000, 100, 50}, nullptr, 40000,
         [](AudioSoundPlayer& t) {
             // The sound is held at decay volume 50, so the new level is 1270 x 50 / 127 = 500,
             // reached over a short ramp of 1000.
             t.api(alSndpSetVol, 1270);
             t.api(alSndpSetPan, 100);
             // Shortens the release that follows to 20000 / 4 = 5000, so the voice stops at 53000
             // and not at 68000.
             t.api(alSndpSetPitch, bits(4.0f));
             t.api(alSndpSetFXMix, 77);
         },
         then(start_with(1.0f), {{48000, vol, 500, 1000}, {48000, pan, 100}, {48000, pitch, bits(4.0f)},
                                 {48000, fx, 77}, {48000, vol, 0, 5000}, {53000, stop}, {53000, release}})},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once per test, so the loop does it again for each case. The
        // registrations go first because SetUp adds the same addresses anew; recorded calls, heap,
        // player and clock are then reset by SetUp itself.
        registered_.clear();
        SetUp();
        run_case(c);
        EXPECT_EQ(voice_calls(), c.expected);
        // The voice is embedded in the sound state, so its address is the state's plus a fixed
        // offset. Two states exist here, and only the first was selected.
        EXPECT_EQ(g_voice_seen, state_address(0) + al::al_sound_state::voice);
        EXPECT_EQ(state_of(0), c.final_state);
    }
}

// Both pans have their centre at 64, so the sum is taken less 64 and held within 0 to 127: 70 + 50
// - 64 = 56, 100 + 100 - 64 = 136 becomes 127, and 10 + 20 - 64 = -34 becomes 0.
TEST_F(AudioSoundPlayer, PanIsTheSoundPanPlusTheStatePanClamped) {
    struct Case {
        uint8_t sound_pan, state_pan, expected;
    };
    for (const Case& c : {Case{100, 100, 127}, Case{10, 20, 0}, Case{64, 64, 64}, Case{70, 50, 56}}) {
        SCOPED_TRACE(testing::Message() << int{c.sound_pan} << " + " << int{c.state_pan});
        voice_calls().clear();
        set_sound(sound, c.sound_pan, 127);
        make_player(1);
        allocate_and_select();
        api(alSndpSetPan, c.state_pan);
        api(alSndpPlay);
        run_until(frame_time + 1);
        // Stops the test here if calls are lacking, because the next line indexes the third one:
        // allocation, start, then pan.
        ASSERT_GE(voice_calls().size(), 3u);
        EXPECT_EQ(voice_calls()[2], (VoiceCall{16000, pan, c.expected}));
        // The state keeps the pan as requested; only the value sent to the voice is combined and
        // clamped.
        EXPECT_EQ(ram.read_u8(state_address(0) + al::al_sound_state::pan), c.state_pan);
        // The next round builds a player in the same record, so this one has to leave the
        // synthesizer's list first.
        test::call(rdram(), alSndpDelete, {player});
    }
}

// Shows that a state counts as free when its sound is null, and that allocation scans from index
// 0. The start volume comes from the sound's own volume, 64 x 32767 / 127 = 16512 after
// truncation, while 127 gives the full 32767.
TEST_F(AudioSoundPlayer, AllocationTakesTheFirstFreeStateWithItsDefaults) {
    set_sound(second_sound, 10, 64);
    set_sound(third_sound, 10, 1);
    make_player(3);
    EXPECT_EQ(test::v0(test::call(rdram(), alSndpAllocate, {player, sound})), 0u);
    EXPECT_EQ(test::v0(test::call(rdram(), alSndpAllocate, {player, second_sound})), 1u);
    EXPECT_EQ(test::v0(test::call(rdram(), alSndpAllocate, {player, third_sound})), 2u);
    EXPECT_EQ(static_cast<int32_t>(test::v0(test::call(rdram(), alSndpAllocate, {player, sound}))), -1) << "full";

    const uint32_t second = state_address(1);
    EXPECT_EQ(ram.read_u32(second + al::al_sound_state::sound), second_sound);
    EXPECT_EQ(ram.read_u16(second + al::al_sound_state::priority), 5u);
    EXPECT_EQ(ram.read_f32(second + al::al_sound_state::pitch), 1.0f);
    EXPECT_EQ(ram.read_u32(second + al::al_sound_state::state), 0u);
    EXPECT_EQ(ram.read_u8(second + al::al_sound_state::pan), 64u);
    EXPECT_EQ(ram.read_u8(second + al::al_sound_state::fx_mix), 0u);
    EXPECT_EQ(ram.read_u16(second + al::al_sound_state::vol), 16512u) << "64 x 32767 / 127";
    EXPECT_EQ(ram.read_u16(state_address(0) + al::al_sound_state::vol), 32767u);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::target)), -1) << "not selected";

    // Freeing the middle one makes it the first free state again.
    test::call(rdram(), alSndpSetSound, {player, 1});
    test::call(rdram(), alSndpDeallocate, {player, 1});
    EXPECT_EQ(ram.read_u32(second + al::al_sound_state::sound), 0u);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::target)), -1);
    EXPECT_EQ(test::v0(test::call(rdram(), alSndpAllocate, {player, third_sound})), 1u);
    EXPECT_EQ(static_cast<int32_t>(test::v0(test::call(rdram(), alSndpAllocate, {player, 0}))), -1)
        << "a null sound takes no state";
}

// Deallocation has an effect only in the stopped state. A state freed earlier could be handed to
// another sound while its voice and queued events are still in use.
TEST_F(AudioSoundPlayer, PlayingOrStoppingStatesStayAllocated) {
    make_player(2);
    allocate_and_select();
    api(alSndpPlay);
    run_until(frame_time + 1);
    ASSERT_EQ(static_cast<int32_t>(test::v0(test::call(rdram(), alSndpGetState, {player}))), al::AL_PLAYING);
    test::call(rdram(), alSndpDeallocate, {player, 0});
    EXPECT_EQ(ram.read_u32(state_address(0) + al::al_sound_state::sound), sound);
    // The refused request also leaves the selection at state 0, so the stop below still reaches
    // it.
    EXPECT_EQ(ram.read_u32(player + al::al_sound_player::target), 0u);

    api(alSndpStop);
    // Handles the stop but not its end: the release takes 20000, so a stop handled after 16000
    // cannot finish before 36000, and this run ends at 32001.
    run_until(2 * frame_time + 1);
    ASSERT_EQ(state_of(0), al::AL_STOPPING);
    test::call(rdram(), alSndpDeallocate, {player, 0});
    EXPECT_EQ(ram.read_u32(state_address(0) + al::al_sound_state::sound), sound);

    run_until(200000);
    EXPECT_EQ(state_of(0), al::AL_STOPPED);
    test::call(rdram(), alSndpDeallocate, {player, 0});
    EXPECT_EQ(ram.read_u32(state_address(0) + al::al_sound_state::sound), 0u);
}

// Checks the queue before any callback runs. PlayAt is requested first but stands last, because
// the queue sorts by due time, while events due at the same time keep the order they were posted
// in.
TEST_F(AudioSoundPlayer, RequestsPostEventsForTheSelectedStateOnly) {
    make_player(2);
    allocate_and_select();
    const uint32_t state = state_address(0);
    api(alSndpPlayAt, 700);
    api(alSndpPlay);
    api(alSndpSetVol, 0xFFFF8123u); // only the low 16 bits are the volume
    // Pan and mix are stored as single bytes, so 0x1FF arrives as 0xFF and 0x233 as 0x33.
    api(alSndpSetPan, 0x1FFu);
    api(alSndpSetFXMix, 0x233u);
    api(alSndpSetPitch, bits(1.5f));
    api(alSndpStop);
    using Q = std::tuple<int16_t, int32_t, uint32_t>;
    EXPECT_EQ(queued(), (std::vector<Q>{{al::sndp_event_type::play, 0, state}, {al::sndp_event_type::vol, 0, state},
                                        {al::sndp_event_type::pan, 0, state}, {al::sndp_event_type::fx, 0, state},
                                        {al::sndp_event_type::pitch, 0, state}, {al::sndp_event_type::stop, 0, state},
                                        {al::sndp_event_type::play, 700, state}}));
    // The parameters sit at +0x08 of each event in their own widths.
    uint32_t item = ram.read_u32(player + al::al_sound_player::evtq + al::al_event_queue::alloc_list);
    // Steps over the play event, which has no parameter to check. Each further step follows the
    // next link to volume, pan, mix and pitch in turn.
    item = ram.read_u32(item);
    EXPECT_EQ(ram.read_u16(item + al::al_event_item::event + 8), 0x8123u);
    item = ram.read_u32(item);
    EXPECT_EQ(ram.read_u8(item + al::al_event_item::event + 8), 0xFFu);
    item = ram.read_u32(item);
    EXPECT_EQ(ram.read_u8(item + al::al_event_item::event + 8), 0x33u);
    item = ram.read_u32(item);
    EXPECT_EQ(ram.read_f32(item + al::al_event_item::event + 8), 1.5f);

    // With nothing selected (-1) nothing is addressed in front of the table.
    const auto before = queued();
    // The index is taken as a signed 16-bit value, so 0xFFFF becomes -1, the mark for no
    // selection. Multiplying -1 by the state size would otherwise point just before the array.
    test::call(rdram(), alSndpSetSound, {player, 0xFFFFu});
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::target)), -1);
    for (trelic_func_t* request : {alSndpPlay, alSndpPlayAt, alSndpStop, alSndpSetVol, alSndpSetPan, alSndpSetPitch,
                                   alSndpSetFXMix}) {
        api(request, 1);
    }
    EXPECT_EQ(queued(), before);
    // Without a selection the reported state is 0, the same value a newly allocated state holds.
    EXPECT_EQ(test::v0(test::call(rdram(), alSndpGetState, {player})), 0u);
}

// On the synthetic image's data in place of the unusual constants: a held sound (an engine's)
// that is stopped ends after its release, and its state takes the next sound, which plays. With
// the limit read as 0 every scaled time was endless: the stopped sound never ended and the
// emitter's next sound never started.
TEST_F(AudioSoundPlayer, OnTheImagesDataAStoppedSoundEndsAndItsStatePlaysTheNextSound) {
    // Has to come after SetUp, whose unusual limit and pitch values it replaces, and before the
    // player handles its first event.
    for (const synthetic_rom::init_data::InitialisedBytes& item : synthetic_rom::init_data::audio_library_data()) {
        ram.write_bytes(item.guest_address, item.bytes);
    }
    set_envelope({10000, -1, 20000, 100, 50});
    set_sound(second_sound, 64, 127);
    make_player(1);
    allocate_and_select();
    // Pitch 2 makes the release depend on the limit read from the data: 20000 / 2 = 10000, so a
    // stop handled at 48000 ends at 58000.
    api(alSndpSetPitch, bits(2.0f));
    api(alSndpPlay);
    run_until(40000);
    api(alSndpStop);
    run_until(100000);
    // Only the last three calls matter here; the ones before them belong to the start.
    EXPECT_EQ(std::vector<VoiceCall>(voice_calls().end() - 3, voice_calls().end()),
              (std::vector<VoiceCall>{{48000, vol, 0, 10000}, {58000, stop}, {58000, release}}));
    ASSERT_EQ(state_of(0), al::AL_STOPPED);

    // Works because the state has stopped. With room for just one sound, the second allocation can
    // succeed only if this really frees it.
    test::call(rdram(), alSndpDeallocate, {player, 0});
    ASSERT_EQ(allocate_and_select(second_sound), 0) << "the state is free again";
    voice_calls().clear();
    // Times are divided by pitch, so 0 must be replaced before it is used. The pitch sent to the
    // voice below is the replacement, 1/1024.
    api(alSndpSetPitch, 0); // under the image's pitch floor
    api(alSndpPlay);
    run_until(120000);
    ASSERT_GE(voice_calls().size(), 5u);
    // The idle callbacks have run up to 96000, so a play requested after run_until(100000) is
    // handled at the next one, 112000.
    EXPECT_EQ(voice_calls()[0], (VoiceCall{112000, alloc, 5}));
    EXPECT_EQ(voice_calls()[4], (VoiceCall{112000, pitch, bits(1.0f / 1024)}));
    EXPECT_EQ(state_of(0), al::AL_PLAYING);
}

// The delay of PlayAt counts from the first callback, because the pending idle event at 16000 is
// already out of the queue and later events are timed after it: 16000 + 30000 = 46000. The stop is
// handled first, at 16000, and finds nothing to end.
TEST_F(AudioSoundPlayer, StopOfAStoppedStateIsIgnoredAndPlayAtStartsLater) {
    make_player(2);
    allocate_and_select();
    api(alSndpStop);
    api(alSndpPlayAt, 30000);
    run_until(frame_time + 1);
    EXPECT_TRUE(voice_calls().empty());
    EXPECT_EQ(state_of(0), al::AL_STOPPED);
    // One past 46000, so the callback due exactly then is included.
    run_until(46001);
    ASSERT_FALSE(voice_calls().empty());
    EXPECT_EQ(voice_calls().front(), (VoiceCall{46000, alloc, 5}));
    EXPECT_EQ(state_of(0), al::AL_PLAYING);
}

// Removing an event must hand its delay to the event behind it. Taking out the one due at 15 adds
// its 10 to the following 20, so the next event now waits 30 after the one at 5 and is still due
// at 35. The last event has no follower, so its delay simply goes.
TEST_F(AudioSoundPlayer, RemovingEventsKeepsTheOthersAtTheirTimes) {
    make_player(2);
    const uint32_t queue = player + al::al_sound_player::evtq;
    const uint32_t event = heap_memory + 0x9000;
    // Replaces the player's queue with one of 8 items in a separate part of the heap memory, so
    // the idle event and the constructor's items play no part in the counts.
    test::call(rdram(), alEvtqNew, {queue, heap_memory + 0x8000, 8}); // an empty queue of its own
    const uint32_t mine = state_address(0);
    const uint32_t other = state_address(1);
    // Absolute times 5, 15, 35, 65: relative delays 5, 10, 20, 30.
    for (const auto& [type, time, state] : std::vector<std::tuple<int16_t, int32_t, uint32_t>>{
             {2, 5, other}, {3, 15, mine}, {4, 35, other}, {8, 65, mine}}) {
        test::RecordWriter(ram, event).u16(0, static_cast<uint16_t>(type)).u32(4, state);
        // The time is given from the head of the queue, and the queue stores differences: the
        // event posted with 35 is kept with a delay of 20. The scratch event is reused in each
        // round because posting copies it.
        test::call(rdram(), alEvtqPostEvent, {queue, event, static_cast<uint32_t>(time)});
    }
    pallix::HostThreadState& thread = pallix::host_thread_state();
    // The host thread state is shared with other code in the process, so its mask is saved here
    // and put back after the check.
    const int32_t saved = thread.interrupt_mask;
    thread.interrupt_mask = 0x0000FF01;

    trelic_context ctx = test::make_context();
    // The routine takes its arguments in r18 and r19 and not in the usual argument registers, so
    // the context is filled by hand. Addresses are sign-extended, as a 64-bit MIPS register holds
    // them.
    ctx.r18 = trelic::sign_extend_word(queue);
    ctx.r19 = trelic::sign_extend_word(mine);
    _removeEvents(rdram(), &ctx);

    // EXPECT and not ASSERT, so a failure here still reaches the line that restores the saved
    // mask.
    EXPECT_EQ(thread.interrupt_mask, 0x0000FF01) << "the mask found is put back";
    thread.interrupt_mask = saved;
    using Q = std::tuple<int16_t, int32_t, uint32_t>;
    EXPECT_EQ(queued(), (std::vector<Q>{{2, 5, other}, {4, 30, other}}));
    int free_items = 0;
    // Walks the free list with a limit above the 8 items. Four were posted and two removed, so 8 -
    // 2 = 6 have to be free; fewer would mean a removed item was lost.
    for (uint32_t it = ram.read_u32(queue + al::al_event_queue::free_list); it != 0 && free_items < 16;
         it = ram.read_u32(it)) {
        ++free_items;
    }
    EXPECT_EQ(free_items, 6) << "both removed items are free again";
}

// With no items the idle event is handled once from next_event and cannot be queued again. The
// callback must then supply a wait of its own, or a driver that relies on a positive answer would
// never move on.
TEST_F(AudioSoundPlayer, AnEmptyQueueDoesNotKeepTheCallbackSpinning) {
    make_player(1, 0); // no event items: even the idle event is lost
    EXPECT_TRUE(queued().empty());
    const auto delta = static_cast<int32_t>(test::v0(test::call(rdram(), _sndpVoiceHandler, {player})));
    EXPECT_EQ(delta, frame_time) << "looks again one idle period later";
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::next_delta)), frame_time);
    // Player time still advances by the period just waited, from 0 to 16000.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player + al::al_sound_player::cur_time)), frame_time);
}

// Under the MIPS calling convention r18 and r19 belong to the caller, yet _removeEvents takes its
// arguments in them. The handler therefore has to save them before that call and restore them
// before it returns.
TEST_F(AudioSoundPlayer, TheCallbackKeepsTheCallersSavedRegisters) {
    set_envelope({10000, 40000, 0, 100, 50});
    make_player(1);
    allocate_and_select();
    api(alSndpPlay);
    // Play and stop are handled in one callback. With a release of 0 the sound also ends there,
    // which leads to the event removal that overwrites the two registers.
    api(alSndpStop); // release 0: the end runs inside the callback, with its event removal
    trelic_context ctx = test::make_context();
    ctx.r4 = trelic::sign_extend_word(player);
    ctx.r18 = 0x1234;
    ctx.r19 = 0x5678;
    // The handler is called directly and not through run_until, so the time for the doubles has to
    // be set here.
    g_now = frame_time;
    _sndpVoiceHandler(rdram(), &ctx);
    EXPECT_EQ(ctx.r18, 0x1234u);
    EXPECT_EQ(ctx.r19, 0x5678u);
    // The last call being the release shows that the run really got as far as the end of the
    // sound; without it the unchanged registers would prove little.
    EXPECT_EQ(voice_calls().back(), (VoiceCall{frame_time, release}));
}

} // namespace
} // namespace audio_sound_player_test
