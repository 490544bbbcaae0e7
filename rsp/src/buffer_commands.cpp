// Commands that clear, copy and interleave DMEM buffers, and move buffers and
// codebooks between DMEM and emulated RAM.
#include <algorithm>
#include <cstring>

#include "buffer_blocks.h"
#include "lane_arithmetic_sse2.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace buffers {

#if defined(__x86_64__)

namespace {

// The fast paths may touch the image directly only if this holds. The image keeps 32-bit words in
// host order, so a vector read from an address that is not a multiple of four would pick up the
// wrong bytes, and one that runs over the end would not wrap. Callers mask the address first. With
// 4 KiB of DMEM, 16 bytes at 0xFF0 just fit and 16 at 0xFF4 do not.
bool fits_without_wrapping(uint32_t address, uint32_t bytes) {
    return (address & 3) == 0 && address + bytes <= trelic::dmem_size;
}

} // namespace

#endif

// Blocks go in ascending order, which decides what overlapping buffers end up holding: with the
// destination 16 bytes above the source, block 1 reads what block 0 has just written, so the first
// block is repeated throughout.
void move_blocks_scalar(State& state, uint32_t source, uint32_t destination, uint32_t blocks) {
    for (uint32_t block = 0; block < blocks; ++block) {
        const Vector lanes = state.load_vector(source + block * block_bytes);
        state.store_vector(destination + block * block_bytes, lanes);
    }
}

void move_blocks(State& state, uint32_t source, uint32_t destination, uint32_t blocks) {
#if defined(__x86_64__)
    const uint32_t from = source & dmem_address_mask;
    const uint32_t to = destination & dmem_address_mask;
    if (fits_without_wrapping(from, blocks * block_bytes) && fits_without_wrapping(to, blocks * block_bytes)) {
        // Same ascending order, with each load complete before its store, so overlapping ranges
        // come out as in the scalar form.
        for (uint32_t offset = 0; offset < blocks * block_bytes; offset += block_bytes) {
            mixing::sse2::store_lanes(state.dmem, to + offset, mixing::sse2::load_lanes(state.dmem, from + offset));
        }
        return;
    }
#endif
    move_blocks_scalar(state, source, destination, blocks);
}

void interleave_steps_scalar(State& state, uint32_t left, uint32_t right, uint32_t out, uint32_t steps) {
    for (uint32_t step = 0; step < steps; ++step) {
        // Both inputs are read before anything is written, since the output may overlap them. Left
        // sample 3 lands at out + 12 and right sample 3 at out + 14.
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

void interleave_steps(State& state, uint32_t left, uint32_t right, uint32_t out, uint32_t steps) {
#if defined(__x86_64__)
    const uint32_t from_left = left & dmem_address_mask;
    const uint32_t from_right = right & dmem_address_mask;
    const uint32_t to = out & dmem_address_mask;
    if (fits_without_wrapping(from_left, steps * block_bytes) &&
        fits_without_wrapping(from_right, steps * block_bytes) && fits_without_wrapping(to, steps * 2 * block_bytes)) {
        for (uint32_t step = 0; step < steps; ++step) {
            // Each image word holds a left sample over a right one, so the output
            // words are (right, left) lane pairs; the image's swapped lanes leave
            // them in swapped word pairs, which one shuffle puts back.
            const __m128i left_lanes = mixing::sse2::load_lanes(state.dmem, from_left + step * block_bytes);
            const __m128i right_lanes = mixing::sse2::load_lanes(state.dmem, from_right + step * block_bytes);
            const uint32_t at = to + step * 2 * block_bytes;
            // The low halves hold samples 1, 0, 3, 2 in lane order, so unpacking gives the pairs
            // 1, 0, 3, 2; 0xB1 swaps neighbouring words to make them 0, 1, 2, 3. The high halves
            // below yield pairs 4 to 7 from the lanes already loaded, so the first store cannot
            // disturb them.
            mixing::sse2::store_lanes(state.dmem, at,
                                      _mm_shuffle_epi32(_mm_unpacklo_epi16(right_lanes, left_lanes), 0xB1));
            mixing::sse2::store_lanes(state.dmem, at + block_bytes,
                                      _mm_shuffle_epi32(_mm_unpackhi_epi16(right_lanes, left_lanes), 0xB1));
        }
        return;
    }
#endif
    interleave_steps_scalar(state, left, right, out, steps);
}

} // namespace buffers

using buffers::block_bytes;

// Takes its byte count from the command itself and rounds it up to whole blocks: a count of 20
// clears 32 bytes.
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
            // Each run stops at the end of DMEM and the next one starts at address 0: 32 bytes
            // from 0xFF0 clear as 16 there and 16 at the bottom.
            const uint32_t run = std::min<uint32_t>(bytes - done, trelic::dmem_size - at);
            std::memset(state.dmem + at, 0, run);
            done += run;
        }
        return;
    }
    // An unaligned start shares its first word with bytes that must survive, and those lie
    // elsewhere in the swapped image, so each byte goes through the address mapping of write_u8.
    for (uint32_t i = 0; i < bytes; ++i) {
        state.write_u8(start + i, 0);
    }
}

// Count and DMEM address come from DMEM, so they must be in place before this runs; the command
// supplies only the RAM address. A zero count has to stop here, because the transfer records
// length - 1, which would wrap around.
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
    const int32_t count = static_cast<int16_t>(word_lo(w1));
    if (count == 0) {
        return;
    }
    const uint32_t source = buffer_address(command_param(w0));
    const uint32_t destination = buffer_address(word_hi(w1));
    // A count of 17 moves two blocks, while 0xFFF0 reads as -16 and moves one.
    const uint32_t blocks = count > 0 ? (static_cast<uint32_t>(count) + block_bytes - 1) / block_bytes : 1;
    if (count > 0) {
        check_dmem_range("move", source, blocks * block_bytes);
        check_dmem_range("move", destination, blocks * block_bytes);
    }
    buffers::move_blocks(state, source, destination, blocks);
}

// Unlike the buffer load, the count comes from the command and the DMEM destination is fixed.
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
    const uint32_t out = state.u16(dmem_output_buffer);
    const uint32_t left = buffer_address(word_hi(w1));
    const uint32_t right = buffer_address(word_lo(w1));
    // The count measures one input channel, so the output takes twice as much: 40 bytes round up
    // to 3 steps, which read 48 bytes from each side and write 96.
    const uint32_t steps = (count + block_bytes - 1) / block_bytes;
    check_dmem_range("interleave", out, steps * 2 * block_bytes);
    buffers::interleave_steps(state, left, right, out, steps);
}

} // namespace rsp::audio
