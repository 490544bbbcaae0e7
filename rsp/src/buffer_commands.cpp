// Commands that clear, copy and interleave DMEM buffers, and move buffers and
// codebooks between DMEM and emulated RAM.
#include <algorithm>
#include <cstring>

#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

constexpr uint32_t block_bytes = 16;

} // namespace

void command_clear_buffer(State& state, uint8_t*, uint32_t w0, uint32_t w1) {
    const uint32_t count = word_lo(w1);
    if (count == 0) {
        return;
    }
    const uint32_t start = buffer_address(command_param(w0));
    const uint32_t blocks = (count + block_bytes - 1) / block_bytes;
    const uint32_t bytes = blocks * block_bytes;
    check_dmem_range("clear buffer", start, bytes);
    if ((start & 3) == 0) {
        // Whole words of the word-swapped image: their bytes are the same ones
        // in another order, so they clear as they lie (wrapping in DMEM).
        for (uint32_t done = 0; done < bytes;) {
            const uint32_t at = (start + done) & dmem_address_mask;
            const uint32_t run = std::min<uint32_t>(bytes - done, trelic::dmem_size - at);
            std::memset(state.dmem + at, 0, run);
            done += run;
        }
        return;
    }
    for (uint32_t i = 0; i < bytes; ++i) {
        state.write_u8(start + i, 0);
    }
}

void command_load_buffer(State& state, uint8_t* rdram, uint32_t, uint32_t w1) {
    const uint32_t count = state.u16(dmem_byte_count);
    if (count == 0) {
        return;
    }
    transfer_to_dmem(state, rdram, state.u16(dmem_input_buffer), resolve_segmented_address(state, w1), count);
}

void command_save_buffer(State& state, uint8_t* rdram, uint32_t, uint32_t w1) {
    const uint32_t count = state.u16(dmem_byte_count);
    if (count == 0) {
        return;
    }
    transfer_from_dmem(state, rdram, state.u16(dmem_output_buffer), resolve_segmented_address(state, w1), count);
}

void command_move(State& state, uint8_t*, uint32_t w0, uint32_t w1) {
    // The count is tested as a signed value after each block, so a "negative"
    // count moves one block.
    int32_t remaining = static_cast<int16_t>(word_lo(w1));
    if (remaining == 0) {
        return;
    }
    uint32_t source = buffer_address(command_param(w0));
    uint32_t destination = buffer_address(word_hi(w1));
    if (remaining > 0) {
        const uint32_t bytes = (static_cast<uint32_t>(remaining) + block_bytes - 1) / block_bytes * block_bytes;
        check_dmem_range("move", source, bytes);
        check_dmem_range("move", destination, bytes);
    }
    for (;;) {
        // Each block is read whole before it is written, so overlapping ranges
        // repeat blocks rather than smear bytes.
        const Vector block = state.load_vector(source);
        state.store_vector(destination, block);
        if (remaining <= static_cast<int32_t>(block_bytes)) {
            break;
        }
        remaining -= block_bytes;
        source += block_bytes;
        destination += block_bytes;
    }
}

void command_load_codebook(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t count = command_param(w0);
    if (count == 0) {
        return;
    }
    transfer_to_dmem(state, rdram, dmem_codebook, resolve_segmented_address(state, w1), count);
}

void command_interleave(State& state, uint8_t*, uint32_t, uint32_t w1) {
    const uint32_t count = state.u16(dmem_byte_count);
    if (count == 0) {
        return;
    }
    uint32_t out = state.u16(dmem_output_buffer);
    uint32_t left = buffer_address(word_hi(w1));
    uint32_t right = buffer_address(word_lo(w1));
    const uint32_t steps = (count + block_bytes - 1) / block_bytes;
    check_dmem_range("interleave", out, steps * 2 * block_bytes);
    for (uint32_t step = 0; step < steps; ++step) {
        const Vector left_samples = state.load_vector(left);
        const Vector right_samples = state.load_vector(right);
        for (uint32_t i = 0; i < 8; ++i) {
            state.write_u16(out + 4 * i, static_cast<uint16_t>(left_samples[i]));
            state.write_u16(out + 4 * i + 2, static_cast<uint16_t>(right_samples[i]));
        }
        left += block_bytes;
        right += block_bytes;
        out += 2 * block_bytes;
    }
}

} // namespace rsp::audio
