#pragma once
// The whole audio road: the synthesizer of the golden-frame world (alInit -> alSynNew
// over the real library at its guest addresses) with a looped sine wave added to its
// bank, notes started through the voice API or played from a compact sequence by the
// compact sequence player with an instrument bank built on that wave, alAudioFrame
// building each frame's command list, the frame handed as an audio task to the
// runtime's RSP task runner with the port's microcode chooser (aspMain), and the
// finished buffer passed to osAiSetNextBuffer, whose output callback collects the PCM.
//
// The microcode data the task carries is the synthetic image's: the jump table with
// every handler address, the decoder's and mixers' constants, the resampler's lane
// constants and a cubic (Catmull-Rom) interpolation table of 64 rows in Q15.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "qev/audio/task_dispatch.h"
#include "audio_golden_frame_world.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "pallix/audio.h"
#include "pallix/libultra_entry_points.h"
#include "synthetic_rom/audio_library_data.h"
#include "trelic/rsp.h"

namespace audio_road {

namespace ag = audio_golden;

// The sine wave: a whole number of cycles, looped end to start for ever.
constexpr uint32_t sine_wave = 0x80410200u; // ALWaveTable
constexpr uint32_t sine_loop = 0x80410240u; // ALRawLoop: start, end, count
constexpr uint32_t sine_samples = 0x80600000u;
constexpr int32_t sine_period = 50;         // samples per cycle in the wave
constexpr int32_t sine_cycles = 40;
constexpr int32_t sine_length = sine_period * sine_cycles; // samples
constexpr int16_t sine_amplitude = 20000;

// The audio task and what it points at.
constexpr uint32_t ucode_data = 0x80610000u; // 0xF80 bytes copied into DMEM
constexpr uint32_t ucode_text = 0x80612000u; // only passed through
constexpr uint32_t task_record = 0x80613000u;
constexpr uint32_t output_bytes_per_sample = 4; // stereo 16-bit

// The instrument bank, as the game's bank file describes it once relocated: one
// instrument with one sound over every key and velocity, playing the sine wave.
constexpr uint32_t bank = 0x80620000u;       // ALBank
constexpr uint32_t instrument = 0x80620040u; // ALInstrument
constexpr uint32_t sound = 0x80620080u;      // ALSound
constexpr uint32_t key_map = 0x806200C0u;    // ALKeyMap
constexpr uint32_t envelope = 0x80620100u;   // ALEnvelope
// The compact sequence, its reader state and the player.
constexpr uint32_t sequence_data = 0x80621000u;
constexpr uint32_t sequence = 0x80622000u;      // ALCSeq
constexpr uint32_t player_config = 0x80623000u; // ALSeqpConfig
constexpr uint32_t sequence_player = 0x80623100u;

namespace melody {
// The instrument.
constexpr uint8_t instrument_volume = 110;
constexpr uint8_t instrument_pan = 0; // hard left: the right channel stays silent
constexpr uint8_t instrument_priority = 5;
constexpr uint8_t sample_volume = 120;
constexpr uint8_t sample_pan = 64; // centre: the instrument's pan stands
constexpr uint8_t key_base = 69;
constexpr int32_t attack_us = 10000;
constexpr int32_t decay_us = 20000;
constexpr int32_t release_us = 40000;
constexpr uint8_t attack_volume = 127;
constexpr uint8_t decay_volume = 100;
// The sequence: a tempo event, then one note, then the end of the track.
constexpr uint32_t division = 96;        // ticks per quarter note
constexpr uint32_t tempo_us = 480000;    // per quarter note: 5000 us per tick
constexpr float default_tempo_us = 960000.0f; // what the player starts from before the tempo event
constexpr uint32_t note_tick = 10;
constexpr uint8_t key = 64; // five semitones below the base key
constexpr uint8_t velocity = 100;
constexpr uint32_t note_ticks = 80;
constexpr uint32_t end_tick = 110;
constexpr int32_t us_per_tick = static_cast<int32_t>(tempo_us / division);
} // namespace melody

/// The PCM handed to the output, as (left, right) pairs in the console's order.
struct StereoFrame {
    int16_t left;
    int16_t right;
};

inline std::vector<StereoFrame>& delivered_pcm() {
    static std::vector<StereoFrame> pcm;
    return pcm;
}

/// The output callback: the samples arrive as they lie in emulated RAM, each 32-bit
/// word holding (right, left) in host order.
inline void collect_samples(const int16_t* samples, size_t count) {
    for (size_t i = 0; i + 1 < count; i += 2) {
        delivered_pcm().push_back({samples[i + 1], samples[i]});
    }
}

/// One voice started through the voice API.
struct Note {
    uint32_t wave;
    float pitch;
    int16_t volume;
    uint8_t pan;
    uint8_t fx_mix; // 0: all dry
    int16_t priority;
};

class World {
public:
    explicit World(test::EmulatedRam& ram) : ram_(ram), golden_(ram) {
        write_equal_power_pan();
        write_sine_wave();
        write_microcode_data();
        write_player_game_data();
        write_bank();
        write_sequence();
        trelic::set_rsp_microcode_callback(qev::get_rsp_microcode);
        delivered_pcm().clear();
        pallix::set_audio_callbacks({collect_samples, nullptr, nullptr});
    }
    ~World() {
        pallix::set_audio_callbacks({});
        trelic::set_rsp_microcode_callback(nullptr);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    ag::World& synthesizer() { return golden_; }

    /// alInit (which builds the synthesizer with alSynNew) with `voices` physical voices.
    void create_synthesizer(int32_t voices, uint8_t effect_type = 0) { golden_.create_synthesizer(voices, effect_type); }

    /// alSynAllocVoice, alSynStartVoice, alSynSetPitch, alSynSetPan, alSynSetFXMix and
    /// alSynSetVol (no ramp) on client voice `index`, all by guest address.
    void start_note(int index, const Note& note) {
        const uint32_t voice = ag::client_voices + 28u * static_cast<uint32_t>(index);
        test::RecordWriter(ram_, ag::voice_config).u16(0, static_cast<uint16_t>(note.priority)).u16(2, 0).u8(4, 0);
        namespace al = game::audio_library;
        golden_.call(al::alSynAllocVoice_address, {ag::globals, voice, ag::voice_config});
        golden_.call(al::alSynStartVoice_address, {ag::globals, voice, note.wave});
        uint32_t pitch_bits;
        std::memcpy(&pitch_bits, &note.pitch, sizeof(pitch_bits));
        golden_.call(al::alSynSetPitch_address, {ag::globals, voice, pitch_bits});
        golden_.call(al::alSynSetPan_address, {ag::globals, voice, note.pan});
        golden_.call(al::alSynSetFXMix_address, {ag::globals, voice, note.fx_mix});
        golden_.call(al::alSynSetVol_address, {ag::globals, voice, static_cast<uint32_t>(static_cast<int32_t>(note.volume)), 0});
    }

    /// The sequence player on the synthesizer (alCSPNew), given the bank (alCSPSetBank)
    /// and the sequence (alCSeqNew, alCSPSetSeq), and started (alCSPPlay), all by guest
    /// address. The player's events take effect in the next frame's handler call.
    void start_sequence() {
        namespace al = game::audio_library;
        test::RecordWriter(ram_, player_config)
            .u32(al::csp_config::max_voices, 4)
            .u32(al::csp_config::max_events, 32)
            .u8(al::csp_config::max_channels, 16)
            .u32(al::csp_config::heap, ag::heap)
            .u32(al::csp_config::init_osc, 0)
            .u32(al::csp_config::update_osc, 0)
            .u32(al::csp_config::stop_osc, 0);
        golden_.call(al::alCSeqNew_address, {sequence, sequence_data});
        golden_.call(al::alCSPNew_address, {sequence_player, player_config});
        golden_.call(al::alCSPSetBank_address, {sequence_player, bank});
        golden_.call(al::alCSPSetSeq_address, {sequence_player, sequence});
        golden_.call(al::alCSPPlay_address, {sequence_player});
    }

    /// One audio frame: the command list, the task through the runtime's runner,
    /// the buffer to the output. Returns the commands' byte length; false in `ran`
    /// when the runner refused the task.
    struct FrameResult {
        uint32_t list_bytes;
        bool ran;
    };
    FrameResult play_frame(int32_t samples) {
        const uint32_t list_bytes = build_frame(samples);
        const bool ran = run_audio_task(list_bytes);
        deliver(samples);
        return {list_bytes, ran};
    }

    /// The frame's audio task handed straight to the runtime's runner.
    bool run_audio_task(uint32_t list_bytes) {
        write_audio_task(task_record, list_bytes);
        const auto* task = reinterpret_cast<const OSTask*>(ram_.rdram() + (task_record & 0x1FFFFFFFu));
        return trelic::run_rsp_microcode(ram_.rdram(), task);
    }

    /// alAudioFrame: the frame's command list; returns its byte length.
    uint32_t build_frame(int32_t samples) { return golden_.audio_frame(samples) - ag::command_list; }

    /// The finished buffer to osAiSetNextBuffer, which takes its virtual address.
    void deliver(int32_t samples) {
        test::call(ram_.rdram(), osAiSetNextBuffer_trelic,
                   {ag::output_buffer, static_cast<uint32_t>(samples) * output_bytes_per_sample});
    }

    /// The audio task (an OSTask at `os_task`) as the game's audio manager fills it.
    void write_audio_task(uint32_t os_task, uint32_t list_bytes) {
        ram_.fill(os_task, sizeof(OSTask), 0);
        test::RecordWriter(ram_, os_task)
            .u32(0x00, 2) // audio
            .u32(0x04, 0)
            .u32(0x10, ucode_text & 0x1FFFFFFFu)
            .u32(0x14, 0x1000)
            .u32(0x18, ucode_data & 0x1FFFFFFFu)
            .u32(0x1C, trelic::dmem_ucode_data_size)
            .u32(0x30, ag::command_list & 0x1FFFFFFFu)
            .u32(0x34, list_bytes);
    }

    /// The sine wave's sample n (the wave as written in RAM).
    static int16_t sine_sample(int64_t n) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(n % sine_period) / sine_period;
        return static_cast<int16_t>(std::lround(sine_amplitude * std::sin(phase)));
    }

    /// The pan table's gain at `index` (0..127): cos(index / 127 x pi / 2) in Q15.
    static int16_t pan_gain(int index) {
        return static_cast<int16_t>(std::lround(32767.0 * std::cos(index / 127.0 * std::numbers::pi / 2)));
    }

    /// The left gain the synthesizer reaches for a sequence-player volume (alSynSetVol's
    /// argument) at pan 0: volume squared (>> 15), times the pan table's gain (>> 15).
    static int32_t left_target(int32_t volume) { return (((volume * volume) >> 15) * pan_gain(0)) >> 15; }

    /// What the player hands alSynSetVol for the melody's note at an envelope level
    /// (the attack's or the decay's volume): velocity, no tremolo (127) and the level,
    /// times sample, channel (the instrument's) and player (full) volumes.
    static int16_t note_volume(uint8_t envelope_level) {
        using namespace melody;
        const int32_t note = (velocity * 127 * envelope_level) >> 6;
        const int32_t mix = (sample_volume * instrument_volume * 0x7FFF) >> 14;
        return static_cast<int16_t>((note * mix) >> 15);
    }

private:
    // The sequence players' and envelope ramps' data of the game: the cent ratios, the
    // tempo a new sequence starts from, and the logarithms _getRate takes its ramps
    // from. Each bucket's entry is the logarithm of its lower edge, so a falling ramp
    // reaches its target a little early and the microcode's clamp holds it there.
    void write_player_game_data() {
        namespace al = game::audio_library;
        ram_.write_f32(al::cent_ratio_up_address, static_cast<float>(std::exp2(1.0 / 1200)));
        ram_.write_f32(al::cent_ratio_down_address, static_cast<float>(std::exp2(-1.0 / 1200)));
        ram_.write_f32(al::default_tempo_address, melody::default_tempo_us);
        for (uint32_t k = 0; k < 8; ++k) {
            ram_.write_f64(al::ramp_log_table + 8 * k, std::log2((8.0 + k) / 16.0));
        }
        ram_.write_f64(al::ramp_log_scale, std::numbers::ln2);
        ram_.write_f64(al::ramp_fraction_scale, 65536.0);
    }

    void write_bank() {
        namespace al = game::audio_library;
        using namespace melody;
        test::RecordWriter(ram_, bank).u16(al::al_bank::inst_count, 1).u8(al::al_bank::flags, al::relocated_flag)
            .u32(al::al_bank::percussion, 0).u32(al::al_bank::inst_array, instrument);
        ram_.fill(instrument, 0x14, 0); // no tremolo, no vibrato
        test::RecordWriter(ram_, instrument)
            .u8(al::al_instrument::volume, instrument_volume)
            .u8(al::al_instrument::pan, instrument_pan)
            .u8(al::al_instrument::priority, instrument_priority)
            .u8(al::al_instrument::flags, al::relocated_flag)
            .u16(al::al_instrument::bend_range, 200)
            .u16(al::al_instrument::sound_count, 1)
            .u32(al::al_instrument::sound_array, sound);
        test::RecordWriter(ram_, sound)
            .u32(al::al_sound::envelope, envelope)
            .u32(al::al_sound::key_map, key_map)
            .u32(al::al_sound::wavetable, sine_wave)
            .u8(al::al_sound::sample_pan, sample_pan)
            .u8(al::al_sound::sample_volume, sample_volume)
            .u8(al::al_sound::flags, al::relocated_flag);
        test::RecordWriter(ram_, key_map)
            .u8(al::al_key_map::velocity_min, 0)
            .u8(al::al_key_map::velocity_max, 127)
            .u8(al::al_key_map::key_min, 0)
            .u8(al::al_key_map::key_max, 127)
            .u8(al::al_key_map::key_base, key_base)
            .u8(al::al_key_map::detune, 0);
        test::RecordWriter(ram_, envelope)
            .u32(al::al_envelope::attack_time, static_cast<uint32_t>(attack_us))
            .u32(al::al_envelope::decay_time, static_cast<uint32_t>(decay_us))
            .u32(al::al_envelope::release_time, static_cast<uint32_t>(release_us))
            .u8(al::al_envelope::attack_volume, attack_volume)
            .u8(al::al_envelope::decay_volume, decay_volume);
    }

    /// Track 0: the tempo at tick 0, the note (its length in the note-on), the end.
    void write_sequence() {
        namespace al = game::audio_library;
        using namespace melody;
        static_assert(note_tick < 0x80 && note_ticks < 0x80 && end_tick - note_tick < 0x80, "one-byte deltas");
        const std::vector<uint8_t> track = {
            0x00, al::compact_format::meta, al::compact_format::meta_tempo, static_cast<uint8_t>(tempo_us >> 16),
            static_cast<uint8_t>(tempo_us >> 8), static_cast<uint8_t>(tempo_us),
            static_cast<uint8_t>(note_tick), 0x90, key, velocity, static_cast<uint8_t>(note_ticks),
            static_cast<uint8_t>(end_tick - note_tick), al::compact_format::meta, al::compact_format::meta_end_of_track,
        };
        ram_.fill(sequence_data, 0x44, 0);
        ram_.write_u32(sequence_data + al::compact_header::track_offset, 0x44);
        ram_.write_u32(sequence_data + al::compact_header::division, division);
        ram_.write_bytes(sequence_data + 0x44, track);
    }

    // An equal-power pan curve as the game's data has it (the golden frames' table
    // falls linearly and leaves half gain at its end, which would send every dry
    // voice half into the effect bus).
    void write_equal_power_pan() {
        for (int i = 0; i < 128; ++i) {
            const uint32_t entry = game::audio_library::equal_power_table + 2u * static_cast<uint32_t>(i);
            ram_.write_u16(entry, static_cast<uint16_t>(pan_gain(i)));
        }
    }

    void write_sine_wave() {
        for (int32_t n = 0; n < sine_length; ++n) {
            ram_.write_u16(sine_samples + 2u * static_cast<uint32_t>(n), static_cast<uint16_t>(sine_sample(n)));
        }
        test::RecordWriter(ram_, sine_loop).u32(0x00, 0).u32(0x04, sine_length).u32(0x08, 0xFFFFFFFFu);
        test::RecordWriter(ram_, sine_wave)
            .u32(0x00, sine_samples)
            .u32(0x04, sine_length * 2)
            .u8(0x08, 1) // raw 16-bit
            .u32(0x0C, sine_loop)
            .u32(0x10, 0);
    }

    // The game's microcode data, as the synthetic image carries it.
    void write_microcode_data() {
        ram_.fill(ucode_data, trelic::dmem_ucode_data_size, 0);
        ram_.write_bytes(ucode_data, synthetic_rom::init_data::audio_microcode_data());
    }

    test::EmulatedRam& ram_;
    ag::World golden_;
};

} // namespace audio_road
