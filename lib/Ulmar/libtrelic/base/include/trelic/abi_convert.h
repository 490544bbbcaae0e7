#pragma once
// The FPU's conversions between floats, doubles and integers (cvt, trunc, round, ceil,
// floor), the one rule every piece of translated code, both translator back ends and the
// game's module kit use. Part of trelic/abi.h, which includes it.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "trelic/abi.h"

namespace trelic {

/// An integral value as Int.
/// QUIRK: NaN or an integer part outside Int's range gives the FPU's invalid result, the largest positive value.
/// That is 0x7FFFFFFF or 0x7FFFFFFFFFFFFFFF for either sign, never the host's undefined result.
template <typename Int, typename Float>
inline Int whole_to(Float whole) {
    static_assert(std::is_signed_v<Int> && std::is_floating_point_v<Float>);
    // 2^(bits - 1): a power of two, so exact in every floating type.
    const Float limit = -static_cast<Float>(std::numeric_limits<Int>::min());
    if (!(whole >= -limit && whole < limit)) { // NaN fails both comparisons
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(whole);
}

/// Toward zero (trunc.w, trunc.l).
template <typename Int, typename Float>
inline Int truncate_to(Float value) {
    return whole_to<Int>(std::trunc(value));
}

/// To the nearest integer, halfway cases to the even one, whatever the rounding mode (round.w).
template <typename Int, typename Float>
inline Int round_even_to(Float value) {
    const Float below = std::floor(value);
    // Exact: below and value share an exponent, or the fraction is 0.
    const Float fraction = value - below;
    const bool up = fraction > Float(0.5) || (fraction == Float(0.5) && std::fmod(below, Float(2)) != 0);
    return whole_to<Int>(up ? below + 1 : below);
}

/// Under the current rounding mode (cvt.w, cvt.l).
template <typename Int, typename Float>
inline Int convert_to(Float value) {
    return whole_to<Int>(std::nearbyint(value));
}

template <typename Int, typename Float>
inline Int ceil_to(Float value) {
    return whole_to<Int>(std::ceil(value));
}

template <typename Int, typename Float>
inline Int floor_to(Float value) {
    return whole_to<Int>(std::floor(value));
}

/// trunc.w.s and trunc.w.d.
inline int32_t truncate_to_word(float value) { return truncate_to<int32_t>(value); }
inline int32_t truncate_to_word(double value) { return truncate_to<int32_t>(value); }

} // namespace trelic

#define CVT_S_W(val) ((float)(int32_t)(val))
#define CVT_D_W(val) ((double)(int32_t)(val))
#define CVT_S_L(val) ((float)(int64_t)(val))
#define CVT_D_L(val) ((double)(int64_t)(val))
#define CVT_D_S(val) ((double)(float)(val))
#define CVT_S_D(val) ((float)(double)(val))
#define CVT_W_S(val) (::trelic::convert_to<int32_t>((float)(val)))
#define CVT_W_D(val) (::trelic::convert_to<int32_t>((double)(val)))
#define CVT_L_S(val) (::trelic::convert_to<int64_t>((float)(val)))
#define CVT_L_D(val) (::trelic::convert_to<int64_t>((double)(val)))
#define ROUND_W_S(val) (::trelic::round_even_to<int32_t>((float)(val)))
#define ROUND_W_D(val) (::trelic::round_even_to<int32_t>((double)(val)))
#define ROUND_L_S(val) (::trelic::round_even_to<int64_t>((float)(val)))
#define ROUND_L_D(val) (::trelic::round_even_to<int64_t>((double)(val)))
#define CEIL_W_S(val) (::trelic::ceil_to<int32_t>((float)(val)))
#define CEIL_W_D(val) (::trelic::ceil_to<int32_t>((double)(val)))
#define CEIL_L_S(val) (::trelic::ceil_to<int64_t>((float)(val)))
#define CEIL_L_D(val) (::trelic::ceil_to<int64_t>((double)(val)))
#define FLOOR_W_S(val) (::trelic::floor_to<int32_t>((float)(val)))
#define FLOOR_W_D(val) (::trelic::floor_to<int32_t>((double)(val)))
#define FLOOR_L_S(val) (::trelic::floor_to<int64_t>((float)(val)))
#define FLOOR_L_D(val) (::trelic::floor_to<int64_t>((double)(val)))
#define TRUNC_W_S(val) (::trelic::truncate_to<int32_t>((float)(val)))
#define TRUNC_W_D(val) (::trelic::truncate_to<int32_t>((double)(val)))
#define TRUNC_L_S(val) (::trelic::truncate_to<int64_t>((float)(val)))
#define TRUNC_L_D(val) (::trelic::truncate_to<int64_t>((double)(val)))
