#pragma once
// The mixing commands' lane arithmetic (mix_arithmetic.h) on all eight lanes at
// once with SSE2, and DMEM vectors read and written straight from the image.
//
// The image holds DMEM as 32-bit words in host order, so sixteen bytes at a
// word-aligned address hold the lanes of a guest vector with each pair swapped
// (1, 0, 3, 2, ...). The lane arithmetic works lane by lane, so vectors taken
// this way are used as they are; only values that differ from lane to lane and
// do not come from DMEM (the envelope ramps) are put into the same order.
#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstdint>

namespace rsp::audio::mixing::sse2 {

/// The eight lanes at a word-aligned DMEM address that does not run past the end.
inline __m128i load_lanes(const uint8_t* dmem, uint32_t address) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + address));
}
inline void store_lanes(uint8_t* dmem, uint32_t address, __m128i lanes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + address), lanes);
}

/// Guest lane order to the image's and back (the same swap both ways).
inline __m128i swap_lane_pairs(__m128i lanes) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xB1), 0xB1);
}

/// Rounded fractional multiply of every lane by `b`: saturate16((2ab + 0x8000) >> 16).
/// (ab + 0x4000) >> 15 is the same value and cannot overflow 32 bits.
inline __m128i fractional_multiply(__m128i a, int16_t b) {
    // Each (a, 1) pair times (b, 0x4000) is ab + 0x4000.
    const __m128i coefficients = _mm_set1_epi32(static_cast<int32_t>(0x4000u << 16 | static_cast<uint16_t>(b)));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i low = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, one), coefficients), 15);
    const __m128i high = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, one), coefficients), 15);
    return _mm_packs_epi32(low, high);
}

/// Four lanes of saturate16((2·bus·weight + 0x8000 + 2·x·volume) >> 16) before the
/// saturation, from (bus, x) and (weight, volume) pairs: (bus·weight + x·volume +
/// 0x4000) >> 15. The pair sum reaches 2^31, one past 32 bits, only when all four
/// are -32768 (`weight_may_wrap` says whether weight and volume can both be); it
/// then reads as INT32_MIN, which no true sum can be, and the result is flipped
/// to a positive value the saturation turns into 32767.
template <bool weight_may_wrap>
inline __m128i mix_half(__m128i bus_and_x, __m128i weight_and_volume) {
    const __m128i sum = _mm_madd_epi16(bus_and_x, weight_and_volume);
    const __m128i rounded = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x4000)), 15);
    if constexpr (weight_may_wrap) {
        return _mm_xor_si128(rounded, _mm_cmpeq_epi32(sum, _mm_set1_epi32(INT32_MIN)));
    } else {
        return rounded;
    }
}

/// The (weight, volume) pairs mix_samples multiplies with, built once for a
/// volume that serves several blocks.
struct MixPairs {
    __m128i low;
    __m128i high;
};

inline MixPairs mix_pairs(__m128i existing_weight, __m128i volume) {
    return {_mm_unpacklo_epi16(existing_weight, volume), _mm_unpackhi_epi16(existing_weight, volume)};
}

/// mix_sample on every lane: the bus weighted by the pairs' weight plus x × their volume.
template <bool weight_may_wrap>
inline __m128i mix_samples(__m128i bus, __m128i x, const MixPairs& pairs) {
    const __m128i low = mix_half<weight_may_wrap>(_mm_unpacklo_epi16(bus, x), pairs.low);
    const __m128i high = mix_half<weight_may_wrap>(_mm_unpackhi_epi16(bus, x), pairs.high);
    return _mm_packs_epi32(low, high);
}

/// mix_sample on every lane: the bus weighted by `existing_weight` plus x × volume.
template <bool weight_may_wrap>
inline __m128i mix_samples(__m128i bus, __m128i existing_weight, __m128i x, __m128i volume) {
    return mix_samples<weight_may_wrap>(bus, x, mix_pairs(existing_weight, volume));
}

} // namespace rsp::audio::mixing::sse2

#endif
