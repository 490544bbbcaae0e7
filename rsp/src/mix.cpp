// Mix: adds one DMEM buffer, scaled by a gain, into another. The game sums its
// voices into the dry and effect buses and applies the bus gains with it.
#include "mix_arithmetic.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

// Lane 6 of the constant vector weighs the existing output.
constexpr uint32_t existing_weight_lane = 6;
// Each step loads and stores two vectors of each buffer.
constexpr uint32_t mix_block_bytes = 32;

} // namespace

void command_mix(State& state, uint8_t* /*rdram*/, uint32_t w0, uint32_t w1) {
    const uint32_t count = state.u16(dmem_byte_count);
    if (count == 0) {
        return;
    }
    const int16_t gain = static_cast<int16_t>(command_param(w0));
    const int16_t existing_weight = state.s16(dmem_constants + 2 * existing_weight_lane);
    uint32_t input = buffer_address(word_hi(w1));
    uint32_t output = buffer_address(word_lo(w1));
    const uint32_t blocks = (count + mix_block_bytes - 1) / mix_block_bytes;
    mixing::report_if_outside_sample_area("mix", "input", input, blocks * mix_block_bytes);
    mixing::report_if_outside_sample_area("mix", "output", output, blocks * mix_block_bytes);

    for (uint32_t block = 0; block < blocks; ++block) {
        // The whole block is read before any of it is written, as the vector loads do.
        const Vector in_first = state.load_vector(input);
        const Vector in_second = state.load_vector(input + 16);
        Vector out_first = state.load_vector(output);
        Vector out_second = state.load_vector(output + 16);
        for (int lane = 0; lane < 8; ++lane) {
            out_first[lane] = mixing::mix_sample(out_first[lane], existing_weight, in_first[lane], gain);
            out_second[lane] = mixing::mix_sample(out_second[lane], existing_weight, in_second[lane], gain);
        }
        state.store_vector(output, out_first);
        state.store_vector(output + 16, out_second);
        input += mix_block_bytes;
        output += mix_block_bytes;
    }
}

} // namespace rsp::audio
