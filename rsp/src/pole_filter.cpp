// Pole filter: a recursive filter over a DMEM buffer whose coefficients the game
// loads with Load codebook. The filter's last outputs persist in RAM so that the
// next frame continues where this one stopped.
#include "lane_arithmetic_sse2.h"
#include "mix_arithmetic.h"
#include "mixing_blocks.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

constexpr uint32_t coefficient_row0 = dmem_codebook;
constexpr uint32_t coefficient_row1 = dmem_codebook + 16;
// The saved state is the last four outputs; the last two feed the next block.
constexpr uint32_t filter_state_bytes = 8;
constexpr uint32_t history_older = dmem_state_scratch + 4;
constexpr uint32_t history_newer = dmem_state_scratch + 6;

/// The sum a high multiply-accumulate chain leaves in the accumulator's upper 32
/// bits: exact products, wrapping at 32 bits.
class WrappingSum {
public:
    void add(int16_t a, int16_t b) { sum_ += static_cast<uint32_t>(static_cast<int32_t>(a) * b); }
    int32_t value() const { return static_cast<int32_t>(sum_); }

private:
    uint32_t sum_ = 0;
};

} // namespace

namespace mixing {

void pole_filter_blocks_scalar(State& state, const PoleCoefficients& coefficients, uint32_t input, uint32_t output,
                               uint32_t blocks, int16_t older, int16_t newer) {
    const PoleCoefficients& c = coefficients;
    for (uint32_t block = 0; block < blocks; ++block) {
        const Vector x = state.load_vector(input);
        Vector y;
        for (int i = 0; i < 8; ++i) {
            WrappingSum sum;
            sum.add(c.row0[i], older);
            sum.add(c.row1[i], newer);
            for (int k = 0; k < i; ++k) {
                sum.add(c.scaled_row1[i - 1 - k], x[k]);
            }
            sum.add(c.gain, x[i]);
            y[i] = saturate16((static_cast<int64_t>(sum.value()) * 4) >> 16);
        }
        state.store_vector(output, y);
        older = y[6];
        newer = y[7];
        input += filter_block_bytes;
        output += filter_block_bytes;
    }
}

#if defined(__x86_64__)

namespace {

/// The filter as pairs of products: output i is the sum over the input pairs
/// (x[2j+1], x[2j]), each a 32-bit word of the image, and the history pair
/// (older, newer) of their products with a coefficient pair per output, wrapping
/// at 32 bits as the scalar sum does. Outputs come in two halves of four 32-bit
/// lanes, in the image's lane order, so that packing them gives the stored vector.
class PoleFilterLanes {
public:
    explicit PoleFilterLanes(const PoleCoefficients& c) {
        static constexpr int image_order[8] = {1, 0, 3, 2, 5, 4, 7, 6};
        // weight[i][k]: what input k counts for in output i.
        const auto weight = [&c](int i, int k) -> int16_t {
            return k < i ? c.scaled_row1[i - 1 - k] : k == i ? c.gain : 0;
        };
        for (int half = 0; half < 2; ++half) {
            alignas(16) int16_t history[8];
            alignas(16) int16_t inputs[4][8];
            for (int m = 0; m < 4; ++m) {
                const int i = image_order[4 * half + m];
                history[2 * m] = c.row0[i];
                history[2 * m + 1] = c.row1[i];
                for (int j = 0; j < 4; ++j) {
                    inputs[j][2 * m] = weight(i, 2 * j + 1);
                    inputs[j][2 * m + 1] = weight(i, 2 * j);
                }
            }
            history_[half] = _mm_load_si128(reinterpret_cast<const __m128i*>(history));
            for (int j = 0; j < 4; ++j) {
                inputs_[half][j] = _mm_load_si128(reinterpret_cast<const __m128i*>(inputs[j]));
            }
        }
    }

    /// One block's outputs from its inputs (as the image holds them) and the
    /// history pair (older, newer) in every 32-bit lane.
    __m128i filter(__m128i x, __m128i history) const {
        const __m128i pairs[4] = {_mm_shuffle_epi32(x, 0x00), _mm_shuffle_epi32(x, 0x55),
                                  _mm_shuffle_epi32(x, 0xAA), _mm_shuffle_epi32(x, 0xFF)};
        __m128i sums[2];
        for (int half = 0; half < 2; ++half) {
            __m128i sum = _mm_madd_epi16(history, history_[half]);
            for (int j = 0; j < 4; ++j) {
                sum = _mm_add_epi32(sum, _mm_madd_epi16(pairs[j], inputs_[half][j]));
            }
            // saturate16(4·sum >> 16) is the sum shifted by 14, saturated by the pack.
            sums[half] = _mm_srai_epi32(sum, 14);
        }
        return _mm_packs_epi32(sums[0], sums[1]);
    }

    /// The next block's history pair: outputs 6 and 7, which the image holds
    /// swapped in its last word.
    static __m128i history_of(__m128i outputs) {
        return _mm_shuffle_epi32(sse2::swap_lane_pairs(outputs), 0xFF);
    }

private:
    __m128i history_[2];
    __m128i inputs_[2][4];
};

} // namespace

#endif

void pole_filter_blocks(State& state, const PoleCoefficients& coefficients, uint32_t input, uint32_t output,
                        uint32_t blocks, int16_t older, int16_t newer) {
#if defined(__x86_64__)
    // Whole image vectors need word-aligned buffers that do not wrap; the game's are.
    const uint32_t from = input & dmem_address_mask;
    const uint32_t to = output & dmem_address_mask;
    const uint32_t span = blocks * filter_block_bytes;
    if (((from | to) & 3) == 0 && from + span <= trelic::dmem_size && to + span <= trelic::dmem_size) {
        const PoleFilterLanes filter(coefficients);
        __m128i history = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(newer)) << 16 |
                                                              static_cast<uint16_t>(older)));
        for (uint32_t block = 0; block < blocks; ++block) {
            const __m128i outputs = filter.filter(sse2::load_lanes(state.dmem, from + block * filter_block_bytes), history);
            sse2::store_lanes(state.dmem, to + block * filter_block_bytes, outputs);
            history = PoleFilterLanes::history_of(outputs);
        }
        return;
    }
#endif
    pole_filter_blocks_scalar(state, coefficients, input, output, blocks, older, newer);
}

} // namespace mixing

void command_pole_filter(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t count = state.u16(dmem_byte_count);
    if (count == 0) {
        return;
    }
    mixing::PoleCoefficients coefficients;
    coefficients.gain = static_cast<int16_t>(command_param(w0));
    const uint32_t state_address = resolve_segmented_address(state, w1);

    // Only the first half of the scratch is cleared: an initialising command
    // takes the history from whatever the scratch's second half holds.
    state.write_u32(dmem_state_scratch, 0);
    if ((command_flags(w0) & flag_init) == 0) {
        transfer_to_dmem(state, rdram, dmem_state_scratch, state_address, filter_state_bytes);
    }
    const int16_t older = state.s16(history_older);
    const int16_t newer = state.s16(history_newer);

    coefficients.row0 = state.load_vector(coefficient_row0);
    coefficients.row1 = state.load_vector(coefficient_row1);
    // Row 1 scaled by the gain weighs the earlier inputs of the same block; the
    // microcode builds its shifted copies over row 1 in DMEM.
    const uint16_t gain_times_four = static_cast<uint16_t>(4 * coefficients.gain);
    for (int j = 0; j < 8; ++j) {
        coefficients.scaled_row1[j] =
            static_cast<int16_t>((static_cast<int64_t>(coefficients.row1[j]) * gain_times_four) >> 16);
    }
    state.store_vector(coefficient_row1, coefficients.scaled_row1);

    const uint32_t input = state.u16(dmem_input_buffer);
    const uint32_t output = state.u16(dmem_output_buffer);
    const uint32_t blocks = (count + mixing::filter_block_bytes - 1) / mixing::filter_block_bytes;
    mixing::report_if_outside_sample_area("pole filter", "input", input, blocks * mixing::filter_block_bytes);
    mixing::report_if_outside_sample_area("pole filter", "output", output, blocks * mixing::filter_block_bytes);
    mixing::pole_filter_blocks(state, coefficients, input, output, blocks, older, newer);

    const uint32_t end = output + blocks * mixing::filter_block_bytes;
    transfer_from_dmem(state, rdram, end - filter_state_bytes, state_address, filter_state_bytes);
}

} // namespace rsp::audio
