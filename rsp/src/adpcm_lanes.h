#pragma once
// The ADPCM decoder's frame loop in its two forms: the scalar reference, sample
// by sample as the vector unit sums them, and the SSE4.1 form the command runs
// where the processor has it. Both leave DMEM identical bit for bit.
#include <cstdint>

#include "rsp/audio_microcode_state.h"

namespace rsp::audio::adpcm_lanes {

constexpr uint32_t frame_bytes = 9;
constexpr uint32_t frame_output_bytes = 32; // sixteen samples
constexpr uint32_t codebook_entry_bytes = 32;
constexpr uint32_t codebook_row_bytes = 16;

/// Scales from 12 up leave the code where the nibble unpacking put it.
constexpr uint32_t unscaled_from = 12;

/// What the decoder reads from the microcode data for one command.
struct DecoderTables {
    int32_t output_scale = 0;
    int32_t residual_weight = 0;
    uint16_t nibble_masks[4]{};
    uint16_t nibble_multipliers[4]{};
};

/// One command's run of frames.
struct FrameRun {
    uint32_t input = 0;       // DMEM address of the first 9-byte frame
    uint32_t destination = 0; // DMEM address of its sixteen samples
    uint32_t frames = 0;
    int16_t prev2 = 0;        // the two newest samples before the first frame
    int16_t prev1 = 0;
};

/// Decodes the frames one after another, each written before the next is read.
void decode_frames_scalar(State& state, const DecoderTables& tables, const FrameRun& run);

#if defined(__x86_64__)
/// The same frames in SSE4.1 registers (callers check `simd_available` first).
void decode_frames_sse41(State& state, const DecoderTables& tables, const FrameRun& run);
#endif

/// Whether this processor runs the SIMD form (decided once at start-up).
bool simd_available();

enum class Form { scalar, simd };

/// The whole ADPCM decode command with its frames in the given form; the command
/// itself takes the SIMD form where it is available.
void run_command(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1, Form form);

} // namespace rsp::audio::adpcm_lanes
