/*
 * Computes the constants and tables that the audio library and its microcode read, as big-endian
 * bytes paired with guest addresses. Small helpers encode the scalars and curves,
 * audio_microcode_data fills one zeroed block at fixed offsets, and audio_library_data gathers
 * everything into a list sorted by address.
 */
#include "synthetic_rom/audio_library_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "game/engine/audio/audio_manager.h"
#include "synthetic_rom/big_endian.h"

namespace synthetic_rom::init_data {

namespace {

namespace al = game::audio_library;

std::vector<uint8_t> f64(double value) {
    std::vector<uint8_t> bytes;
    append_be_f64(bytes, value);
    return bytes;
}
std::vector<uint8_t> f32(float value) {
    std::vector<uint8_t> bytes;
    append_be_f32(bytes, value);
    return bytes;
}

/// cos(index / 127 x pi / 2) in Q15.
std::vector<uint8_t> equal_power_pan() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 128; ++i) {
        // Dividing by 127 makes both ends exact: entry 0 is 32767 and entry 127 is 0. The squares
        // of entries i and 127 - i add up to full scale squared, so reading the table backwards
        // for the other side keeps the total power constant, apart from rounding.
        append_be16(bytes, static_cast<uint16_t>(std::lround(32767.0 * std::cos(i / 127.0 * std::numbers::pi / 2))));
    }
    return bytes;
}

/// Each bucket's entry is the logarithm of its lower edge.
std::vector<uint8_t> ramp_logarithms() {
    std::vector<uint8_t> bytes;
    for (uint32_t k = 0; k < 8; ++k) {
        // The edges run from 8/16 to 15/16, so the base-2 logarithms rise from -1 to about -0.093;
        // k = 4 gives log2(0.75), about -0.415.
        append_be_f64(bytes, std::log2((8.0 + k) / 16.0));
    }
    return bytes;
}

/// Catmull-Rom weights of the four samples around t = row / 64, in Q15.
std::array<int16_t, 4> cubic_row(int row) {
    // The weights sum to 1 for each t. Row 0 is 0, 1, 0, 0 and passes the second sample through;
    // row 32 is -1/16, 9/16, 9/16, -1/16, stored as -2048, 18432, 18432, -2048.
    const double t = row / 64.0;
    const double w[4] = {(-t * t * t + 2 * t * t - t) / 2, (3 * t * t * t - 5 * t * t + 2) / 2,
                         (-3 * t * t * t + 4 * t * t + t) / 2, (t * t * t - t * t) / 2};
    std::array<int16_t, 4> q{};
    for (int k = 0; k < 4; ++k) {
        // Row 0 has a weight of exactly 1.0, which scales to 32768, one more than int16_t holds.
        // Without the clamp it would wrap to -32768 and flip the sample's sign.
        q[k] = static_cast<int16_t>(std::clamp(std::lround(w[k] * 32768.0), -32768L, 32767L));
    }
    return q;
}

// The microcode data as the commands read it from DMEM.
constexpr uint32_t microcode_data_bytes = 0x2C0;
// The code selects the slot at 0x010 + 2 * code, so code 3 lands at 0x016. Codes 0 to 15 fill the
// space up to 0x030, where the masks begin.
struct CommandHandler {
    uint32_t code;
    uint16_t handler;
};
constexpr CommandHandler command_handlers[] = {
    {0, 0x1118},  {1, 0x1470},  {2, 0x11DC},  {3, 0x1B38},  {4, 0x1214},  {5, 0x187C},  {6, 0x1254},  {7, 0x12D0},
    {8, 0x12EC},  {9, 0x1328},  {10, 0x140C}, {11, 0x1294}, {12, 0x1E24}, {13, 0x138C}, {14, 0x170C}, {15, 0x144C},
};

} // namespace

std::vector<uint8_t> audio_microcode_data() {
    std::vector<uint8_t> data(microcode_data_bytes, 0);
    // Taking int32_t lets negative weights and masks such as 0xF000 share one path; the cast keeps
    // the low 16 bits, so -2048 is stored as 0xF800.
    const auto put16 = [&](uint32_t at, int32_t value) { store_be16(data, at, static_cast<uint16_t>(value)); };
    for (const CommandHandler& h : command_handlers) {
        put16(0x010 + 2 * h.code, h.handler);
    }
    // Lanes 4 and 5 scale the ADPCM decoder's sums and residuals, lane 6 weighs what a bus holds.
    put16(0x000 + 2 * 4, 32);
    put16(0x000 + 2 * 5, 2048);
    put16(0x000 + 2 * 6, 0x7FFF);
    // Each mask picks one nibble of a 16-bit word and the multiplier of the same index moves it to
    // the top four bits: 0x1234 masked with 0x0F00 is 0x0200, and times 16 that is 0x2000.
    const int32_t masks[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
    const int32_t multipliers[4] = {1, 16, 256, 4096};
    for (uint32_t k = 0; k < 4; ++k) {
        put16(0x030 + 2 * k, masks[k]);
        put16(0x038 + 2 * k, multipliers[k]);
    }
    // Fills several eight-lane rows at once, one 16-bit lane per pass: 2 to 9 at 0x040, all ones
    // at 0x050, and steps of 0x2000 at 0x0B0, where lane 5 holds 0xA000.
    for (int i = 0; i < 8; ++i) {
        const uint32_t lane = 2u * static_cast<uint32_t>(i);
        put16(0x040 + lane, i + 2);
        put16(0x050 + lane, 1);
        put16(0x0B0 + lane, i * 0x2000);
        for (uint32_t j = 0; j < 4; ++j) {
            // Row j has ones in lanes j and j + 4 only, so row 1 reads 0, 1, 0, 0, 0, 1, 0, 0. The
            // four rows of 16 bytes end at 0x0B0, where the next table starts.
            const bool kept = static_cast<uint32_t>(i) == j || static_cast<uint32_t>(i) == j + 4;
            put16(0x070 + 16 * j + lane, kept ? 1 : 0);
        }
    }
    put16(0x060 + 2 * 2, 2); // bytes per sample
    put16(0x060 + 2 * 4, 8); // coefficient row spacing
    // 64 rows of 8 bytes run from 0x0C0 to 0x2C0, exactly the end of the block, so a further row
    // needs a larger microcode_data_bytes.
    for (int row = 0; row < 64; ++row) {
        const std::array<int16_t, 4> c = cubic_row(row);
        for (int k = 0; k < 4; ++k) {
            put16(0x0C0 + 8u * static_cast<uint32_t>(row) + 2u * static_cast<uint32_t>(k), c[k]);
        }
    }
    return data;
}

std::vector<InitialisedBytes> audio_library_data() {
    // Choosing f64 or f32 fixes both the encoding and the length at an address, 8 bytes or 4, so
    // it has to match how the value is read there. The pitch ceiling needs two entries for this
    // reason: a double to compare with and a float to put in its place.
    std::vector<InitialisedBytes> items = {
        {al::equal_power_table, equal_power_pan(), "equal-power pan curve"},
        {al::ramp_log_table, ramp_logarithms(), "envelope ramp logarithms"},
        {al::time_to_samples_divisor, f64(1000000.0), "synthesizer time divisor"},
        {al::player_time_divisor, f64(1000000.0), "player time divisor"},
        {al::default_tempo_address, f32(500000.0f), "sequence start tempo"},
        {al::ticks_to_seconds_factor, f64(1000000.0), "sequence ticks to seconds"},
        {al::pitch_ceiling_test, f64(1.99996), "pitch ceiling test"},
        {al::pitch_ceiling_value, f32(1.99996f), "pitch ceiling"},
        // Without these the sound player reads 0: every pitch-scaled time is past the limit, so a
        // stopped sound never ends and its state is never free for the next sound.
        {al::sndp_max_scaled_time, f64(2147483647.0), "largest pitch-scaled sound time"},
        {al::sndp_min_pitch, f64(1.0 / 1024), "lowest sound pitch"},
        {al::sndp_min_pitch_replacement, f32(1.0f / 1024), "sound pitch in place of a lower one"},
        {al::ramp_log_scale, f64(std::numbers::ln2), "envelope ramp log scale"},
        {al::ramp_fraction_scale, f64(65536.0), "envelope ramp fraction scale"},
        {al::cent_ratio_up_address, f32(static_cast<float>(std::exp2(1.0 / 1200))), "cent ratio up"},
        {al::cent_ratio_down_address, f32(static_cast<float>(std::exp2(-1.0 / 1200))), "cent ratio down"},
        {game::engine::audio_manager::task::microcode_data_address, audio_microcode_data(), "audio microcode data"},
    };
    // Entries above are grouped by subject, so the sort is what gives callers ascending addresses.
    // std::sort does not keep the order of equal elements, so each address should appear once.
    std::sort(items.begin(), items.end(),
              [](const InitialisedBytes& a, const InitialisedBytes& b) { return a.guest_address < b.guest_address; });
    return items;
}

} // namespace synthetic_rom::init_data
