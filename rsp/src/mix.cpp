// Mix: adds one DMEM buffer, scaled by a gain, into another. The game sums its
// voices into the dry and effect buses and applies the bus gains with it.
#include "lane_arithmetic_sse2.h"
#include "mix_arithmetic.h"
#include "mixing_blocks.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

// Lane 6 of the constant vector weighs the existing output.
constexpr uint32_t existing_weight_lane = 6;

} // namespace

namespace mixing {

void mix_blocks_scalar(State& state, uint32_t input, uint32_t output, uint32_t blocks, int16_t gain,
                       int16_t existing_weight) {
    for (uint32_t block = 0; block < blocks; ++block) {
        // The whole block is read before any of it is written, as the vector loads do.
        const Vector in_first = state.load_vector(input);
        const Vector in_second = state.load_vector(input + 16);
        Vector out_first = state.load_vector(output);
        Vector out_second = state.load_vector(output + 16);
        for (int lane = 0; lane < 8; ++lane) {
            out_first[lane] = mix_sample(out_first[lane], existing_weight, in_first[lane], gain);
            out_second[lane] = mix_sample(out_second[lane], existing_weight, in_second[lane], gain);
        }
        state.store_vector(output, out_first);
        state.store_vector(output + 16, out_second);
        input += mix_block_bytes;
        output += mix_block_bytes;
    }
}

#if defined(__x86_64__)

namespace {

/// The block loop on word-aligned buffers that do not wrap (masked addresses).
template <bool weight_may_wrap>
void mix_lanes(uint8_t* dmem, uint32_t input, uint32_t output, uint32_t blocks, int16_t gain,
               int16_t existing_weight) {
    const __m128i weight = _mm_set1_epi16(existing_weight);
    const __m128i gains = _mm_set1_epi16(gain);
    for (uint32_t block = 0; block < blocks; ++block) {
        const __m128i in_first = sse2::load_lanes(dmem, input);
        const __m128i in_second = sse2::load_lanes(dmem, input + 16);
        const __m128i out_first = sse2::load_lanes(dmem, output);
        const __m128i out_second = sse2::load_lanes(dmem, output + 16);
        sse2::store_lanes(dmem, output, sse2::mix_samples<weight_may_wrap>(out_first, weight, in_first, gains));
        sse2::store_lanes(dmem, output + 16,
                          sse2::mix_samples<weight_may_wrap>(out_second, weight, in_second, gains));
        input += mix_block_bytes;
        output += mix_block_bytes;
    }
}

} // namespace

#endif

void mix_blocks(State& state, uint32_t input, uint32_t output, uint32_t blocks, int16_t gain,
                int16_t existing_weight) {
#if defined(__x86_64__)
    // Whole image vectors need word-aligned buffers that do not wrap; the game's are.
    const uint32_t from = input & dmem_address_mask;
    const uint32_t to = output & dmem_address_mask;
    const uint32_t span = blocks * mix_block_bytes;
    if (((from | to) & 3) == 0 && from + span <= trelic::dmem_size && to + span <= trelic::dmem_size) {
        if (existing_weight == INT16_MIN) {
            mix_lanes<true>(state.dmem, from, to, blocks, gain, existing_weight);
        } else {
            mix_lanes<false>(state.dmem, from, to, blocks, gain, existing_weight);
        }
        return;
    }
#endif
    mix_blocks_scalar(state, input, output, blocks, gain, existing_weight);
}

} // namespace mixing

void command_mix(State& state, uint8_t* /*rdram*/, uint32_t w0, uint32_t w1) {
    const uint32_t count = state.u16(dmem_byte_count);
    if (count == 0) {
        return;
    }
    const int16_t gain = static_cast<int16_t>(command_param(w0));
    const int16_t existing_weight = state.s16(dmem_constants + 2 * existing_weight_lane);
    const uint32_t input = buffer_address(word_hi(w1));
    const uint32_t output = buffer_address(word_lo(w1));
    const uint32_t blocks = (count + mixing::mix_block_bytes - 1) / mixing::mix_block_bytes;
    mixing::report_if_outside_sample_area("mix", "input", input, blocks * mixing::mix_block_bytes);
    mixing::report_if_outside_sample_area("mix", "output", output, blocks * mixing::mix_block_bytes);
    mixing::mix_blocks(state, input, output, blocks, gain, existing_weight);
}

} // namespace rsp::audio
