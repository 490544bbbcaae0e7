#pragma once
// The block loops of Move and Interleave, in a scalar form kept as the reference
// and the form the commands run, which moves whole image vectors where the
// buffers allow it and otherwise is the scalar form. Both leave DMEM alike.
#include <cstdint>

#include "rsp/audio_microcode_state.h"

namespace rsp::audio::buffers {

constexpr uint32_t block_bytes = 16;

/// `blocks` blocks from `source` to `destination`, each read whole before it is
/// written, so that overlapping ranges repeat blocks rather than smear bytes.
void move_blocks_scalar(State& state, uint32_t source, uint32_t destination, uint32_t blocks);
void move_blocks(State& state, uint32_t source, uint32_t destination, uint32_t blocks);

/// `steps` steps of eight left and eight right samples into sixteen alternating
/// ones (left first) at `out`.
void interleave_steps_scalar(State& state, uint32_t left, uint32_t right, uint32_t out, uint32_t steps);
void interleave_steps(State& state, uint32_t left, uint32_t right, uint32_t out, uint32_t steps);

} // namespace rsp::audio::buffers
