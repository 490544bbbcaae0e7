#pragma once
// The whole audio road in one process: the synthesizer of the golden-frame world
// (alInit -> alSynNew over the real library at its guest addresses) with a looped
// sine wave added to its bank, notes started through the voice API by guest
// address, alAudioFrame building each frame's command list, the frame handed as an
// audio task to the runtime's RSP task runner with the port's microcode chooser
// (aspMain), and the finished buffer passed to osAiSetNextBuffer, whose output
// callback collects the PCM.
//
// The microcode data the task carries is built here the way the commands read it:
// the jump table with every handler address, the decoder's and mixers' constants,
// the resampler's lane constants and a cubic (Catmull-Rom) interpolation table of
// 64 rows in Q15.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "audio/task_dispatch.h"
#include "audio_golden_frame_world.h"
#include "audio_library/voice_api.h"
#include "pallix/audio.h"
#include "pallix/libultra_entry_points.h"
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

constexpr uint16_t next_command_target = 0x1118;

/// Handler address of every command code the library issues (code 0 does nothing).
struct CommandHandler {
    uint32_t code;
    uint16_t handler;
};
constexpr CommandHandler command_handlers[] = {
    {0, next_command_target}, {1, 0x1470},  {2, 0x11DC},  {3, 0x1B38},  {4, 0x1214},
    {5, 0x187C},              {6, 0x1254},  {7, 0x12D0},  {8, 0x12EC},  {9, 0x1328},
    {10, 0x140C},             {11, 0x1294}, {12, 0x1E24}, {13, 0x138C}, {14, 0x170C},
    {15, 0x144C},
};

/// Catmull-Rom weights of the four samples around a point t (0..1) between the
/// second and the third, in Q15 (the commands multiply fractionally: s x c / 32768).
inline std::array<int16_t, 4> cubic_row(int row) {
    const double t = row / 64.0;
    const double w[4] = {
        (-t * t * t + 2 * t * t - t) / 2,
        (3 * t * t * t - 5 * t * t + 2) / 2,
        (-3 * t * t * t + 4 * t * t + t) / 2,
        (t * t * t - t * t) / 2,
    };
    std::array<int16_t, 4> q{};
    for (int k = 0; k < 4; ++k) {
        q[k] = static_cast<int16_t>(std::clamp(std::lround(w[k] * 32768.0), -32768L, 32767L));
    }
    return q;
}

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

    /// One audio frame: the command list, the task through the runtime's runner,
    /// the buffer to the output. Returns the commands' byte length; false in `ran`
    /// when the runner refused the task.
    struct FrameResult {
        uint32_t list_bytes;
        bool ran;
    };
    FrameResult play_frame(int32_t samples) {
        const uint32_t list_bytes = golden_.audio_frame(samples) - ag::command_list;
        const bool ran = run_audio_task(list_bytes);
        // osAiSetNextBuffer takes the buffer's virtual address.
        test::call(ram_.rdram(), osAiSetNextBuffer_trelic,
                   {ag::output_buffer, static_cast<uint32_t>(samples) * output_bytes_per_sample});
        return {list_bytes, ran};
    }

    /// The audio task record as the game's audio manager fills it, handed to the runner.
    bool run_audio_task(uint32_t list_bytes) {
        test::RecordWriter(ram_, task_record)
            .u32(0x00, 2) // audio
            .u32(0x04, 0)
            .u32(0x10, ucode_text & 0x1FFFFFFFu)
            .u32(0x14, 0x1000)
            .u32(0x18, ucode_data & 0x1FFFFFFFu)
            .u32(0x1C, trelic::dmem_ucode_data_size)
            .u32(0x30, ag::command_list & 0x1FFFFFFFu)
            .u32(0x34, list_bytes);
        const auto* task = reinterpret_cast<const OSTask*>(ram_.rdram() + (task_record & 0x1FFFFFFFu));
        return trelic::run_rsp_microcode(ram_.rdram(), task);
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

private:
    // An equal-power pan curve as the game's data has it (the golden frames' table
    // falls linearly and leaves half gain at its end, which would send every dry
    // voice half into the effect bus).
    void write_equal_power_pan() {
        for (int i = 0; i < 128; ++i) {
            ram_.write_u16(ag::pan_table + 2u * static_cast<uint32_t>(i), static_cast<uint16_t>(pan_gain(i)));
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

    void write_microcode_data() {
        ram_.fill(ucode_data, trelic::dmem_ucode_data_size, 0);
        const auto put16 = [&](uint32_t dmem_address, int32_t value) {
            ram_.write_u16(ucode_data + dmem_address, static_cast<uint16_t>(value));
        };
        for (const CommandHandler& h : command_handlers) {
            put16(0x010 + 2 * h.code, h.handler);
        }
        // Constant vector: lanes 4 and 5 scale the ADPCM decoder's sums and residuals
        // (coefficients in Q11), lane 6 weighs what a bus already holds (mix, envelope mix).
        put16(0x000 + 2 * 4, 32);
        put16(0x000 + 2 * 5, 2048);
        put16(0x000 + 2 * 6, 0x7FFF);
        // The ADPCM decoder's masks and multipliers: four codes of a word, highest first, to bits 15..12.
        const int32_t masks[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
        const int32_t multipliers[4] = {1, 16, 256, 4096};
        for (uint32_t k = 0; k < 4; ++k) {
            put16(0x030 + 2 * k, masks[k]);
            put16(0x038 + 2 * k, multipliers[k]);
        }
        for (int i = 0; i < 8; ++i) {
            const uint32_t lane = 2u * static_cast<uint32_t>(i);
            put16(0x040 + lane, i + 2); // lane bases: D = i + 1, E = i
            put16(0x050 + lane, 1);     // units
            put16(0x0B0 + lane, i * 0x2000); // a ramp's spread across the eight lanes
            for (uint32_t j = 0; j < 4; ++j) {
                // Selectors put lane j's and lane j + 4's result back in place.
                put16(0x070 + 16 * j + lane, (static_cast<uint32_t>(i) == j || static_cast<uint32_t>(i) == j + 4) ? 1 : 0);
            }
        }
        put16(0x060 + 2 * 2, 2); // bytes per sample
        put16(0x060 + 2 * 4, 8); // coefficient row spacing
        for (int row = 0; row < 64; ++row) {
            const std::array<int16_t, 4> c = cubic_row(row);
            for (int k = 0; k < 4; ++k) {
                put16(0x0C0 + 8u * static_cast<uint32_t>(row) + 2u * static_cast<uint32_t>(k), c[k]);
            }
        }
    }

    test::EmulatedRam& ram_;
    ag::World golden_;
};

} // namespace audio_road
