// Pole filter: a recursive filter over a DMEM buffer whose coefficients the game
// loads with Load codebook. The filter's last outputs persist in RAM so that the
// next frame continues where this one stopped.
#include "mix_arithmetic.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

constexpr uint32_t coefficient_row0 = dmem_codebook;
constexpr uint32_t coefficient_row1 = dmem_codebook + 16;
// The saved state is the last four outputs; the last two feed the next block.
constexpr uint32_t filter_state_bytes = 8;
constexpr uint32_t history_older = dmem_state_scratch + 4;
constexpr uint32_t history_newer = dmem_state_scratch + 6;
constexpr uint32_t filter_block_bytes = 16;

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

void command_pole_filter(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t count = state.u16(dmem_byte_count);
    if (count == 0) {
        return;
    }
    const int16_t gain = static_cast<int16_t>(command_param(w0));
    const uint32_t state_address = resolve_segmented_address(state, w1);

    // Only the first half of the scratch is cleared: an initialising command
    // takes the history from whatever the scratch's second half holds.
    state.write_u32(dmem_state_scratch, 0);
    if ((command_flags(w0) & flag_init) == 0) {
        transfer_to_dmem(state, rdram, dmem_state_scratch, state_address, filter_state_bytes);
    }
    int16_t older = state.s16(history_older);
    int16_t newer = state.s16(history_newer);

    const Vector row0 = state.load_vector(coefficient_row0);
    const Vector row1 = state.load_vector(coefficient_row1);
    // Row 1 scaled by the gain weighs the earlier inputs of the same block; the
    // microcode builds its shifted copies over row 1 in DMEM.
    const uint16_t gain_times_four = static_cast<uint16_t>(4 * gain);
    Vector scaled_row1;
    for (int j = 0; j < 8; ++j) {
        scaled_row1[j] = static_cast<int16_t>((static_cast<int64_t>(row1[j]) * gain_times_four) >> 16);
    }
    state.store_vector(coefficient_row1, scaled_row1);

    uint32_t input = state.u16(dmem_input_buffer);
    uint32_t output = state.u16(dmem_output_buffer);
    const uint32_t blocks = (count + filter_block_bytes - 1) / filter_block_bytes;
    mixing::report_if_outside_sample_area("pole filter", "input", input, blocks * filter_block_bytes);
    mixing::report_if_outside_sample_area("pole filter", "output", output, blocks * filter_block_bytes);

    for (uint32_t block = 0; block < blocks; ++block) {
        const Vector x = state.load_vector(input);
        Vector y;
        for (int i = 0; i < 8; ++i) {
            WrappingSum sum;
            sum.add(row0[i], older);
            sum.add(row1[i], newer);
            for (int k = 0; k < i; ++k) {
                sum.add(scaled_row1[i - 1 - k], x[k]);
            }
            sum.add(gain, x[i]);
            y[i] = mixing::saturate16((static_cast<int64_t>(sum.value()) * 4) >> 16);
        }
        state.store_vector(output, y);
        older = y[6];
        newer = y[7];
        input += filter_block_bytes;
        output += filter_block_bytes;
    }

    transfer_from_dmem(state, rdram, output - filter_state_bytes, state_address, filter_state_bytes);
}

} // namespace rsp::audio
