#pragma once
// The block loops of the mixing commands (envelope mix, mix, pole filter), apart from the commands' set-up so that
// each exists twice: the scalar form, lane by lane as the arithmetic is written in
// mix_arithmetic.h and kept as the reference, and the form the commands run, which
// takes all eight lanes at once where the buffers allow it and otherwise is the
// scalar form. Both leave DMEM and the ramps exactly alike.
#include <array>
#include <cstdint>

#include "rsp/audio_microcode_state.h"

namespace rsp::audio::mixing {

/// One side's volume: eight lanes of 16.16 fixed point.
struct Ramp {
    Vector upper{};
    std::array<uint16_t, 8> lower{};
};

/// One side of an envelope mix: its ramp, the target it is held at, and the 16.16
/// rate that multiplies it once per block.
struct EnvelopeSide {
    Ramp ramp;
    int16_t target = 0;
    uint32_t rate = 0;
};

/// The DMEM addresses an envelope mix starts at (as the registers hold them) and
/// what the wet buses advance per block (0 when they write the discard area).
struct EnvelopeBuffers {
    uint32_t input = 0;
    uint32_t dry_left = 0;
    uint32_t dry_right = 0;
    uint32_t wet_left = 0;
    uint32_t wet_right = 0;
    uint32_t wet_step = 0;
};

struct EnvelopeGains {
    int16_t dry = 0;
    int16_t wet = 0;
    int16_t existing_weight = 0; // weighs what a bus already holds
};

constexpr uint32_t envelope_block_bytes = 16;

/// `blocks` blocks of eight samples into the four buses; the ramps move one block
/// before each block, except before the first when `ramps_started` (a fresh ramp
/// already holds the first block's volume).
void envelope_mix_blocks_scalar(State& state, EnvelopeSide& left, EnvelopeSide& right,
                                const EnvelopeBuffers& buffers, const EnvelopeGains& gains, uint32_t blocks,
                                bool ramps_started);
void envelope_mix_blocks(State& state, EnvelopeSide& left, EnvelopeSide& right, const EnvelopeBuffers& buffers,
                         const EnvelopeGains& gains, uint32_t blocks, bool ramps_started);

constexpr uint32_t mix_block_bytes = 32;

/// `blocks` blocks of sixteen samples: output = output weighted by
/// `existing_weight` + input × gain.
void mix_blocks_scalar(State& state, uint32_t input, uint32_t output, uint32_t blocks, int16_t gain,
                       int16_t existing_weight);
void mix_blocks(State& state, uint32_t input, uint32_t output, uint32_t blocks, int16_t gain,
                int16_t existing_weight);

constexpr uint32_t filter_block_bytes = 16;

/// What a pole filter weighs each block with: the history (the previous block's
/// last two outputs) by rows 0 and 1, the block's earlier inputs by row 1 scaled
/// by the gain, and each input by the gain.
struct PoleCoefficients {
    Vector row0{};
    Vector row1{};
    Vector scaled_row1{};
    int16_t gain = 0;
};

/// `blocks` blocks of eight samples from `input` to `output`, starting from the
/// history `older`, `newer`.
void pole_filter_blocks_scalar(State& state, const PoleCoefficients& coefficients, uint32_t input, uint32_t output,
                               uint32_t blocks, int16_t older, int16_t newer);
void pole_filter_blocks(State& state, const PoleCoefficients& coefficients, uint32_t input, uint32_t output,
                        uint32_t blocks, int16_t older, int16_t newer);

} // namespace rsp::audio::mixing
