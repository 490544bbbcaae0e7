/*
 * Builds a small sequence-player world in emulated RAM and records what the code run on it asks of
 * the voice API. SetUp registers the event-queue routines and the doubles at guest addresses, then
 * writes player, channel, voice-state and bank records that point at one another. Calls to the
 * voice API or the oscillator callbacks land in the doubles, which append to the shared list
 * behind calls(), while posted events go through the real queue. A test then compares calls() with
 * an expected list and reads the guest lists back through queued(), active() and free_states().
 * The call list outlives a single test, so SetUp has to clear it first.
 */
#pragma once
// Test fixture for the sequence players' helpers and MIDI handling: one player record
// with its channel states, voice-state pool and event queue (the real queue routines
// at their guest addresses), a bank with one instrument and four sounds, and
// recording doubles standing at the voice API's addresses and the oscillator callbacks.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"

namespace audio_sequence_test {

namespace al = game::audio_library;

/// One call that reached a double: where, and its argument words.
struct RecordedCall {
    uint32_t address;
    std::vector<uint32_t> words;
    bool operator==(const RecordedCall&) const = default;
};

// The doubles are plain function pointers and cannot reach the fixture object, so they share this
// list. A static local of an inline function is one object for the whole program, even when
// several test files include this header.
inline std::vector<RecordedCall>& calls() {
    static std::vector<RecordedCall> recorded;
    return recorded;
}

// A registered function takes only the RAM and the context, so the address it stands for has to be
// a template argument. Words must match the routine's argument count: a larger number would record
// leftover register or stack contents and make comparisons unstable.
template <uint32_t Address, int Words>
void record_call(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    RecordedCall call{Address, {}};
    for (int i = 0; i < Words; ++i) {
        call.words.push_back(args.word(i));
    }
    calls().push_back(call);
    game::kit::return_unsigned(ctx, 0);
}

// Addresses of the game's oscillator callbacks in these tests.
constexpr uint32_t init_osc_address = 0x80300000u;
constexpr uint32_t stop_osc_address = 0x80300010u;
// What the oscillator start double hands back, by oscillator type.
constexpr uint32_t tremolo_type = 1;
constexpr uint32_t vibrato_type = 2;
// The fraction makes a conversion to integer visible: 100.9 truncates to 100 but rounds to 101.
constexpr float tremolo_first_value = 100.9f;
constexpr float vibrato_first_value = 1.5f;
constexpr int32_t tremolo_first_step = 500;
constexpr int32_t vibrato_first_step = 700;
// Gives each oscillator type its own nonzero handle, for example 0x05C00001 for type 1, so a later
// stop call shows which oscillator it was given.
inline uint32_t oscillator_state_for(uint32_t type) { return 0x05C00000u | type; }

// Stands in for the game's oscillator start: it writes the state handle through argument 0 and the
// first value through argument 1, and returns the first step. For type 1 the caller finds
// 0x05C00001 and the bits of 100.9, and gets 500 back. Any other type gets the vibrato value and
// step, but a handle made from its own number.
inline void init_osc_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    // The two result addresses lie in the caller's frame: recorded as 0, checked by their effect.
    calls().push_back({init_osc_address, {0, 0, args.word(2), args.word(3), args.word(4), args.word(5)}});
    const uint32_t type = args.word(2);
    trelic::mem_wu(rdram, args.word(0)) = oscillator_state_for(type);
    const float value = type == tremolo_type ? tremolo_first_value : vibrato_first_value;
    trelic::mem_wu(rdram, args.word(1)) = std::bit_cast<uint32_t>(value);
    game::kit::return_signed(ctx, type == tremolo_type ? tremolo_first_step : vibrato_first_step);
}

/// Records the allocation request's contents (priority, fx bus, unity pitch) in place of its address.
inline void alloc_voice_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    // The request is read during the call, while its memory still holds it. Its address has bit 31
    // set, so it is sign-extended to the 64-bit form the memory accessors take.
    const gpr request = trelic::sign_extend_word(args.word(2));
    calls().push_back({al::alSynAllocVoice_address,
                       {args.word(0), args.word(1), trelic::mem_hu(rdram, request + al::al_voice_config::priority),
                        trelic::mem_hu(rdram, request + al::al_voice_config::fx_bus),
                        trelic::mem_bu(rdram, request + al::al_voice_config::unity_pitch)}});
    game::kit::return_unsigned(ctx, 1);
}

/// A queued event as a test sees it.
struct Queued {
    int16_t type;
    // Delay after the event in front of it, not an absolute time: events due at 5 and 15 show
    // deltas 5 and 10.
    int32_t delta;
    uint32_t word1; // message words at +0x04, +0x08, +0x0C of the event
    uint32_t word2;
    uint32_t word3;
    bool operator==(const Queued&) const = default;
};

// Holds the guest memory and the function registrations for one test. The helpers hide the record
// layouts, so a test can speak of voices, channels and events.
class SequencePlayerFixture : public ::testing::Test {
protected:
    static constexpr uint32_t player = 0x80100000u;
    // The gaps between these addresses limit the record sizes: 16 channel states share 0x100
    // bytes, so 16 bytes each, and 4 voice states share 0x200, so 128 bytes each. Raising a count
    // may need the later addresses moved, or SetUp would write one array over the next.
    static constexpr uint32_t channels = 0x80100100u; // 16 channel states
    static constexpr uint32_t voices = 0x80100200u;   // pool of voice states
    static constexpr uint32_t items = 0x80100400u;    // event-queue items
    static constexpr uint32_t synthesizer = 0x80200000u;
    static constexpr uint32_t bank = 0x80101000u;
    static constexpr uint32_t instrument = 0x80101100u;
    static constexpr uint32_t other_instrument = 0x80101180u;
    static constexpr uint32_t sounds = 0x80101200u;  // 4 sounds of 16 bytes
    static constexpr uint32_t key_maps = 0x80101300u; // 4 key maps of 8 bytes
    static constexpr uint32_t envelope = 0x80101400u;
    static constexpr uint32_t wave_table = 0x80101500u;
    static constexpr int pool_size = 4;
    static constexpr int item_count = 16;
    static constexpr uint8_t channel_count = 16;
    // Odd cent ratios in the read-only data make every ratio exact: 2^cents or 0.5^-cents.
    static constexpr float cent_up = 2.0f;
    // With these ratios 3 cents up gives 8.0 and 2 cents down gives 0.25, powers of two that a
    // float holds exactly, so tests can compare bit patterns.
    static constexpr float cent_down = 0.5f;

    // Also usable by hand between the cases of a table. The order matters: the records are zeroed
    // before they are filled, and the event queue is built last in the player record, because the
    // zero fill covers it too.
    void SetUp() override {
        calls().clear();
        for (const auto& f : al::event_queue_functions()) {
            add(f.position, f.function);
        }
        add(al::alSynSetVol_address, record_call<al::alSynSetVol_address, 4>);
        add(al::alSynSetPitch_address, record_call<al::alSynSetPitch_address, 3>);
        add(al::alSynSetPan_address, record_call<al::alSynSetPan_address, 3>);
        add(al::alSynSetFXMix_address, record_call<al::alSynSetFXMix_address, 3>);
        add(al::alSynSetPriority_address, record_call<al::alSynSetPriority_address, 3>);
        add(al::alSynAllocVoice_address, alloc_voice_double);
        // Eight words reach past the four argument registers of the MIPS o32 convention, so the
        // last four come from the caller's stack.
        add(al::alSynStartVoiceParams_address, record_call<al::alSynStartVoiceParams_address, 8>);
        add(init_osc_address, init_osc_double);
        add(stop_osc_address, record_call<stop_osc_address, 1>);

        // Earlier cases of a table leave their records behind.
        ram.fill(player, al::seq_player::size, 0);
        ram.fill(channels, 16 * al::chan_state::size, 0);
        ram.fill(voices, pool_size * al::voice_state::size, 0);
        ram.write_f32(al::cent_ratio_up_address, cent_up);
        ram.write_f32(al::cent_ratio_down_address, cent_down);

        test::RecordWriter(ram, player)
            .u32(al::seq_player::drvr, synthesizer)
            .u32(al::seq_player::bank, bank)
            .u32(al::seq_player::cur_time, 100000)
            .u32(al::seq_player::uspt, 488)
            .u32(al::seq_player::state, al::player_state::playing)
            .u16(al::seq_player::vol, 0x7FFF)
            .u8(al::seq_player::max_channels, channel_count)
            .u32(al::seq_player::chan_state, channels)
            .u32(al::seq_player::init_osc, init_osc_address)
            .u32(al::seq_player::stop_osc, stop_osc_address);
        // Channel values differ from the instrument's below (bend range 200 against 300, pan 64
        // against 30, priority 5 against 7), so a test can tell which of the two a result came
        // from.
        for (uint32_t c = 0; c < channel_count; ++c) {
            test::RecordWriter(ram, channels + c * al::chan_state::size)
                .u32(al::chan_state::instrument, instrument)
                .u16(al::chan_state::bend_range, 200)
                .u8(al::chan_state::pan, 64)
                .u8(al::chan_state::priority, 5)
                .u8(al::chan_state::vol, 127)
                .u8(al::chan_state::fxmix, 0)
                .u8(al::chan_state::sustain, 0)
                .f32(al::chan_state::pitch_bend, 1.0f);
        }
        // The array's last record heads the free list, as the constructor leaves it.
        uint32_t free_list = 0;
        // Pushes each state on the front, so the list ends up as voice(3), voice(2), voice(1),
        // voice(0), and the first state taken from the head is voice(3).
        for (int i = 0; i < pool_size; ++i) {
            const uint32_t vs = voice(i);
            ram.write_u32(vs + al::voice_state::next, free_list);
            free_list = vs;
        }
        ram.write_u32(player + al::seq_player::v_free_list, free_list);
        test::call(ram.rdram(), alEvtqNew, {player + al::seq_player::evtq, items, item_count});

        test::RecordWriter(ram, bank).u16(al::al_bank::inst_count, 2).u32(al::al_bank::inst_array, instrument)
            .u32(al::al_bank::inst_array + 4, other_instrument);
        for (const uint32_t inst : {instrument, other_instrument}) {
            test::RecordWriter(ram, inst)
                .u8(al::al_instrument::volume, 100)
                .u8(al::al_instrument::pan, 30)
                .u8(al::al_instrument::priority, 7)
                .u16(al::al_instrument::bend_range, 300)
                .u16(al::al_instrument::sound_count, 4);
        }
        // The pan of 90 is the only difference between the two instruments, which share their four
        // sounds, so it shows which one is in use.
        ram.write_u8(other_instrument + al::al_instrument::pan, 90);
        // Sounds sorted by key range: 0-40, 41-80 soft, 41-80 loud, 81-127.
        const uint8_t ranges[4][4] = {{0, 127, 0, 40}, {0, 63, 41, 80}, {64, 127, 41, 80}, {0, 127, 81, 127}};
        // Each row reads lowest velocity, highest velocity, lowest key, highest key. Key 60 at
        // velocity 63 matches sound 1 and at velocity 64 sound 2. Both limits are inclusive, and
        // the rows together cover keys 0 to 127 without a gap.
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t sound = sounds + i * 16;
            const uint32_t map = key_maps + i * 8;
            ram.write_u32(instrument + al::al_instrument::sound_array + 4 * i, sound);
            ram.write_u32(other_instrument + al::al_instrument::sound_array + 4 * i, sound);
            // The wave table address is offset by the index, so a recorded start call tells which
            // sound was chosen: 0x80101502 means sound 2.
            test::RecordWriter(ram, sound)
                .u32(al::al_sound::envelope, envelope)
                .u32(al::al_sound::key_map, map)
                .u32(al::al_sound::wavetable, wave_table + i)
                .u8(al::al_sound::sample_pan, 64)
                .u8(al::al_sound::sample_volume, 127);
            test::RecordWriter(ram, map)
                .u8(al::al_key_map::velocity_min, ranges[i][0])
                .u8(al::al_key_map::velocity_max, ranges[i][1])
                .u8(al::al_key_map::key_min, ranges[i][2])
                .u8(al::al_key_map::key_max, ranges[i][3])
                .u8(al::al_key_map::key_base, 60)
                .u8(al::al_key_map::detune, 0);
        }
        test::RecordWriter(ram, envelope)
            .u32(al::al_envelope::attack_time, 1000)
            .u32(al::al_envelope::decay_time, 2000)
            .u32(al::al_envelope::release_time, 3000)
            .u8(al::al_envelope::attack_volume, 127)
            .u8(al::al_envelope::decay_volume, 80);
    }

    void add(uint32_t address, trelic_func_t* function) { registered_.add(address, function); }

    uint8_t* rdram() { return ram.rdram(); }
    static uint32_t voice(int index) { return voices + static_cast<uint32_t>(index) * al::voice_state::size; }
    static uint32_t channel(uint32_t c) { return channels + c * al::chan_state::size; }
    uint32_t word(uint32_t address) const { return ram.read_u32(address); }

    /// Posts an event with the real queue routine.
    void post(int16_t type, int32_t delta, uint32_t word1 = 0, uint32_t word2 = 0, uint32_t word3 = 0) {
        // One scratch event outside the other records serves for each post. It can be overwritten
        // by the next post because the queue routine copies the event into an item of its own.
        constexpr uint32_t event = 0x80120000u;
        ram.write_u16(event, static_cast<uint16_t>(type));
        ram.write_u32(event + 4, word1);
        ram.write_u32(event + 8, word2);
        ram.write_u32(event + 12, word3);
        test::call(rdram(), alEvtqPostEvent, {player + al::seq_player::evtq, event, static_cast<uint32_t>(delta)});
    }

    /// The queued events in order.
    std::vector<Queued> queued() const {
        std::vector<Queued> events;
        // The first word of an item is its next link. The limit of 64 is above the 16 items in the
        // pool and ends the walk if a damaged list runs in a circle.
        for (uint32_t item = word(player + al::seq_player::evtq_alloc_list); item != 0 && events.size() < 64;
             item = word(item)) {
            const uint32_t event = item + al::al_event_item::event;
            events.push_back({static_cast<int16_t>(ram.read_u16(event)),
                              static_cast<int32_t>(word(item + al::al_event_item::delta)), word(event + 4),
                              word(event + 8), word(event + 12)});
        }
        return events;
    }

    /// The voice states on a list, following next from `head`.
    std::vector<uint32_t> chain(uint32_t head) const {
        std::vector<uint32_t> list;
        // The limit of 16 lies above the pool of 4, so a list linked into a circle shows up as a
        // failed comparison and not as a hang.
        for (uint32_t vs = head; vs != 0 && list.size() < 16; vs = word(vs + al::voice_state::next)) {
            list.push_back(vs);
        }
        return list;
    }
    std::vector<uint32_t> active() const { return chain(word(player + al::seq_player::v_alloc_head)); }
    std::vector<uint32_t> free_states() const { return chain(word(player + al::seq_player::v_free_list)); }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

// Turns an expected float into the form the doubles record, so equality means the same bits, with
// no tolerance.
inline uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

} // namespace audio_sequence_test
