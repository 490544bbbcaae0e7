// ADPCM decode: 9-byte frames of a header (scale, predictor) and sixteen 4-bit
// codes become 16 PCM samples each through a second-order predictor taken from
// the codebook at 0x4C0. The decoder's history (the last 16 samples) lies in the
// 32 bytes in front of the output and is kept per voice in RAM.
#include <cstdint>
#include <cstring>

#include "adpcm_lanes.h"
#include "mix_arithmetic.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace adpcm_lanes {

namespace {

constexpr uint32_t history_bytes = 32;
constexpr uint32_t history_newest_half = 16; // the newest eight history samples
constexpr uint32_t quad_line_bytes = 16;

// Lanes of the constant vector at 0x000 that the decoder uses.
constexpr uint32_t output_scale_lane = 4;
constexpr uint32_t residual_weight_lane = 5;

// The vector register the history's quad load lands in: lanes past the end of
// the 16-byte line keep what the register held.
constexpr int history_register = 20;

using mixing::saturate16;

DecoderTables read_tables(const State& state) {
    DecoderTables tables;
    tables.output_scale = state.s16(dmem_constants + 2 * output_scale_lane);
    tables.residual_weight = state.s16(dmem_constants + 2 * residual_weight_lane);
    for (uint32_t i = 0; i < 4; ++i) {
        tables.nibble_masks[i] = state.u16(dmem_nibble_masks + 2 * i);
        tables.nibble_multipliers[i] = state.u16(dmem_nibble_shifts + 2 * i);
    }
    return tables;
}

/// A quad store of zeros: only the bytes up to the end of the address's 16-byte line.
void store_zero_quad(State& state, uint32_t address) {
    const uint32_t in_line = address & (quad_line_bytes - 1);
    if ((in_line & 3) == 0) {
        // Whole words of the image, and the line never runs past its end.
        std::memset(state.dmem + (address & dmem_address_mask), 0, quad_line_bytes - in_line);
        return;
    }
    for (uint32_t i = 0; i < quad_line_bytes - in_line; ++i) {
        state.write_u8(address + i, 0);
    }
}

/// A quad load: register bytes from lane 0 on, only as far as the line reaches.
void load_quad(const State& state, uint32_t address, Vector& lanes) {
    const uint32_t in_line = address & (quad_line_bytes - 1);
    if (in_line == 0) {
        // The whole register: four image words, each a pair of lanes, the first in
        // its upper half. Written lane by lane into the register itself, never
        // through a temporary the register would be copied from.
        const uint8_t* words = state.dmem + (address & dmem_address_mask);
        for (int i = 0; i < 4; ++i) {
            uint32_t word;
            std::memcpy(&word, words + 4 * i, sizeof(word));
            lanes[2 * i] = static_cast<int16_t>(word >> 16);
            lanes[2 * i + 1] = static_cast<int16_t>(word & 0xFFFF);
        }
        return;
    }
    for (uint32_t byte = 0; byte < quad_line_bytes - in_line; ++byte) {
        auto lane = static_cast<uint16_t>(lanes[byte / 2]);
        const uint8_t value = state.u8(address + byte);
        lane = (byte & 1) ? static_cast<uint16_t>((lane & 0xFF00) | value)
                          : static_cast<uint16_t>((lane & 0x00FF) | value << 8);
        lanes[byte / 2] = static_cast<int16_t>(lane);
    }
}

/// Eight samples of one half frame. The prediction sum wraps at 32 bits as the
/// accumulator's upper half does; the output scale then brings it back to 16 bits.
void predict_half_scalar(const Vector& row0, const Vector& row1, const int32_t* residuals, int16_t prev2,
                         int16_t prev1, const DecoderTables& tables, int16_t* out) {
    for (int i = 0; i < 8; ++i) {
        uint32_t sum = static_cast<uint32_t>(row0[i] * prev2) + static_cast<uint32_t>(row1[i] * prev1);
        for (int k = 0; k < i; ++k) {
            sum += static_cast<uint32_t>(row1[i - 1 - k] * residuals[k]);
        }
        sum += static_cast<uint32_t>(tables.residual_weight * residuals[i]);
        const int64_t scaled = static_cast<int64_t>(static_cast<int32_t>(sum)) * tables.output_scale;
        out[i] = saturate16(scaled >> 16);
    }
}

/// Decodes the frame at `frame` into sixteen samples, from the two newest samples before it.
void decode_frame(const State& state, uint32_t frame, const DecoderTables& tables, int16_t prev2, int16_t prev1,
                  int16_t* samples) {
    const uint8_t header = state.u8(frame);
    const uint32_t scale = header >> 4;
    const uint32_t entry = dmem_codebook + codebook_entry_bytes * (header & 0x0F);
    const Vector row0 = state.load_vector(entry);
    const Vector row1 = state.load_vector(entry + codebook_row_bytes);

    int32_t residuals[16];
    for (uint32_t word = 0; word < 4; ++word) {
        const uint16_t codes = state.u16(frame + 1 + 2 * word);
        for (uint32_t j = 0; j < 4; ++j) {
            // Mask and multiplier move each code to bits 15..12 of a signed lane.
            const uint32_t moved = static_cast<uint32_t>(codes & tables.nibble_masks[j]) * tables.nibble_multipliers[j];
            int32_t residual = static_cast<int16_t>(moved & 0xFFFF);
            if (scale < unscaled_from) {
                residual = (residual * static_cast<int32_t>(0x8000u >> (11 - scale))) >> 16;
            }
            residuals[4 * word + j] = residual;
        }
    }

    predict_half_scalar(row0, row1, residuals, prev2, prev1, tables, samples);
    predict_half_scalar(row0, row1, residuals + 8, samples[6], samples[7], tables, samples + 8);
}

bool detect_simd() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}

const bool simd_form_available = detect_simd();

} // namespace

void decode_frames_scalar(State& state, const DecoderTables& tables, const FrameRun& run) {
    int16_t prev2 = run.prev2;
    int16_t prev1 = run.prev1;
    uint32_t frame = run.input;
    uint32_t destination = run.destination;
    for (uint32_t n = 0; n < run.frames; ++n) {
        int16_t samples[16];
        decode_frame(state, frame, tables, prev2, prev1, samples);
        for (uint32_t i = 0; i < 16; ++i) {
            state.write_u16(destination + 2 * i, static_cast<uint16_t>(samples[i]));
        }
        prev2 = samples[14];
        prev1 = samples[15];
        frame += frame_bytes;
        destination += frame_output_bytes;
    }
}

bool simd_available() { return simd_form_available; }

void run_command(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1, Form form) {
    const uint32_t flags = command_flags(w0);
    const uint32_t input = state.u16(dmem_input_buffer);
    const uint32_t output = state.u16(dmem_output_buffer);
    const uint32_t count = state.u16(dmem_byte_count);
    const uint32_t voice_state = resolve_segmented_address(state, w1);

    store_zero_quad(state, output);
    store_zero_quad(state, output + quad_line_bytes);
    if ((flags & flag_init) == 0) {
        const uint32_t source = (flags & flag_loop) ? state.u32(dmem_loop_address) : voice_state;
        transfer_to_dmem(state, rdram, output, source, history_bytes);
    }

    Vector& history = state.v[history_register];
    load_quad(state, output + history_newest_half, history);

    const uint32_t frames = (count + frame_output_bytes - 1) / frame_output_bytes;
    check_dmem_range("ADPCM decode input", input, frames * frame_bytes);
    check_dmem_range("ADPCM decode output", output, history_bytes + frames * frame_output_bytes);

    const DecoderTables tables = read_tables(state);
    FrameRun run;
    run.input = input;
    run.destination = output + history_bytes;
    run.frames = frames;
    run.prev2 = history[6];
    run.prev1 = history[7];
#if defined(__x86_64__)
    if (form == Form::simd && simd_form_available) {
        decode_frames_sse41(state, tables, run);
    } else {
        decode_frames_scalar(state, tables, run);
    }
#else
    decode_frames_scalar(state, tables, run);
#endif

    // The newest 16 samples become the voice's history (the loaded one when nothing was decoded).
    const uint32_t written_end = run.destination + frames * frame_output_bytes;
    transfer_from_dmem(state, rdram, written_end - history_bytes, voice_state, history_bytes);
}

} // namespace adpcm_lanes

void command_adpcm(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1) {
    adpcm_lanes::run_command(state, rdram, w0, w1, adpcm_lanes::Form::simd);
}

} // namespace rsp::audio
