#pragma once
// Vector lanes to and from the word-swapped DMEM image in SSE registers, for the
// SIMD forms of the signal commands: eight big-endian 16-bit lanes at any DMEM
// address land in eight host-order lanes, natural order. Accesses that would
// leave the image (a run past 4095 wraps in DMEM) go lane by lane.
#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "rsp/audio_microcode_state.h"

// Every function that touches SSE4.1 registers carries the target, so that the
// rest of the build stays at the base instruction set. The small helpers are
// always inlined into their loops: the compiler does not do it across targets
// on its own, and a call spills the registers the loop keeps its terms in.
#define RSP_LANES_SSE41 __attribute__((target("sse4.1")))
#define RSP_LANES_SSE41_INLINE __attribute__((target("sse4.1"), always_inline)) inline

namespace rsp::audio::dmem_lanes {

constexpr uint32_t line_bytes = 16;

/// Byte shuffles that turn the 16 image bytes from a word boundary into the four
/// big-endian lanes starting 0..3 bytes after it, host order, upper half zero.
/// Guest byte a lies at image byte a ^ 3.
constexpr std::array<std::array<int8_t, 16>, 4> make_window_shuffles() {
    std::array<std::array<int8_t, 16>, 4> shuffles{};
    for (int offset = 0; offset < 4; ++offset) {
        for (int lane = 0; lane < 4; ++lane) {
            shuffles[offset][2 * lane] = static_cast<int8_t>((offset + 2 * lane + 1) ^ 3); // low byte
            shuffles[offset][2 * lane + 1] = static_cast<int8_t>((offset + 2 * lane) ^ 3); // high byte
        }
        for (int byte = 8; byte < 16; ++byte) {
            shuffles[offset][byte] = static_cast<int8_t>(0x80);
        }
    }
    return shuffles;
}

alignas(16) inline constexpr std::array<std::array<int8_t, 16>, 4> window_shuffles = make_window_shuffles();

/// Four lanes lane by lane, for the last bytes of DMEM where they wrap.
[[gnu::noinline, gnu::cold]] inline __m128i load_four_wrapping(const State& state, uint32_t address) {
    return _mm_setr_epi16(state.s16(address), state.s16(address + 2), state.s16(address + 4), state.s16(address + 6),
                          0, 0, 0, 0);
}

/// Four lanes at any DMEM address into lanes 0..3 (4..7 zero).
RSP_LANES_SSE41_INLINE __m128i load_four(const State& state, uint32_t address) {
    address &= dmem_address_mask;
    const uint32_t word = address & ~3u;
    if (word > trelic::dmem_size - line_bytes) [[unlikely]] {
        return load_four_wrapping(state, address);
    }
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.dmem + word));
    const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window_shuffles[address & 3].data()));
    return _mm_shuffle_epi8(bytes, shuffle);
}

/// Where eight four-lane windows start: the image word that holds each address,
/// and the byte offset of the shuffle for its place in that word.
struct Windows {
    alignas(16) uint16_t words[8];
    alignas(16) uint16_t shuffles[8];
};

/// Locates the windows at eight addresses at once; false when one of them lies in
/// the last line of DMEM, where its bytes wrap (then `load_four` them one by one).
RSP_LANES_SSE41_INLINE bool locate_windows(__m128i addresses, Windows& windows) {
    const __m128i words = _mm_and_si128(addresses, _mm_set1_epi16(static_cast<int16_t>(dmem_address_mask & ~3u)));
    const __m128i shuffles = _mm_slli_epi16(_mm_and_si128(addresses, _mm_set1_epi16(3)), 4);
    _mm_store_si128(reinterpret_cast<__m128i*>(windows.words), words);
    _mm_store_si128(reinterpret_cast<__m128i*>(windows.shuffles), shuffles);
    const __m128i last_line = _mm_cmpgt_epi16(words, _mm_set1_epi16(trelic::dmem_size - line_bytes));
    return _mm_movemask_epi8(last_line) == 0;
}

/// The DMEM address of window `lane`, within 0..4095.
inline uint32_t window_address(const Windows& windows, int lane) {
    return windows.words[lane] + (windows.shuffles[lane] >> 4);
}

/// The four lanes of window `lane` (located inside the image) into lanes 0..3.
RSP_LANES_SSE41_INLINE __m128i window_at(const State& state, const Windows& windows, int lane) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.dmem + windows.words[lane]));
    const auto* shuffle = reinterpret_cast<const int8_t*>(window_shuffles.data()) + windows.shuffles[lane];
    return _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle)));
}

/// The image holds each 32-bit word's two lanes swapped: this swaps them back (and there again).
RSP_LANES_SSE41_INLINE __m128i swap_lane_pairs(__m128i lanes) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xB1), 0xB1);
}

/// Whether eight lanes at `address` are four whole words inside the image.
inline bool whole_words(uint32_t address) {
    address &= dmem_address_mask;
    return (address & 3) == 0 && address <= trelic::dmem_size - line_bytes;
}

/// Eight lanes at any DMEM address.
RSP_LANES_SSE41_INLINE __m128i load_eight(const State& state, uint32_t address) {
    if (whole_words(address)) {
        const auto* bytes = reinterpret_cast<const __m128i*>(state.dmem + (address & dmem_address_mask));
        return swap_lane_pairs(_mm_loadu_si128(bytes));
    }
    return _mm_unpacklo_epi64(load_four(state, address), load_four(state, address + 8));
}

/// Eight lanes lane by lane, for addresses that are not whole words inside the image.
[[gnu::noinline]] inline void store_eight_unaligned(State& state, uint32_t address, __m128i lanes) {
    alignas(16) uint16_t values[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(values), lanes);
    for (uint32_t i = 0; i < 8; ++i) {
        state.write_u16(address + 2 * i, values[i]);
    }
}

/// Eight lanes to any DMEM address, in the order a lane-by-lane store would write them.
RSP_LANES_SSE41_INLINE void store_eight(State& state, uint32_t address, __m128i lanes) {
    if (!whole_words(address)) [[unlikely]] {
        store_eight_unaligned(state, address, lanes);
        return;
    }
    auto* bytes = reinterpret_cast<__m128i*>(state.dmem + (address & dmem_address_mask));
    _mm_storeu_si128(bytes, swap_lane_pairs(lanes));
}

/// Rounded fractional multiply of every lane, (2ab + 0x8000) >> 16 pinned to 16
/// bits: the rounding multiply computes exactly that, except that -1.0 x -1.0
/// wraps to 0x8000, the one result no in-range product gives; it becomes 0x7FFF.
RSP_LANES_SSE41_INLINE __m128i fractional_multiply(__m128i a, __m128i b) {
    const __m128i product = _mm_mulhrs_epi16(a, b);
    return _mm_xor_si128(product, _mm_cmpeq_epi16(product, _mm_set1_epi16(INT16_MIN)));
}

/// A 32-bit lane's accumulator value split as `high` (bits 16 up) and `low` (its
/// bottom 16 bits, possibly with carries above them already folded into high):
/// the low slice as a lane reads it, 0xFFFF above and 0 below the 16-bit range.
RSP_LANES_SSE41_INLINE __m128i clamp_low(__m128i high, __m128i low) {
    const __m128i above = _mm_cmpgt_epi32(high, _mm_set1_epi32(INT16_MAX));
    const __m128i below = _mm_cmplt_epi32(high, _mm_set1_epi32(INT16_MIN));
    return _mm_andnot_si128(below, _mm_and_si128(_mm_or_si128(low, above), _mm_set1_epi32(0xFFFF)));
}

} // namespace rsp::audio::dmem_lanes

#endif
