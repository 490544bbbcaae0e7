#pragma once
// The FPU's conversions of floats and doubles to integers (trunc.w, trunc.l), the
// one rule every piece of translated code and the game's module kit use. Part of
// trelic/abi.h, which includes it.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "trelic/abi.h"

namespace trelic {

/// Toward zero.
/// QUIRK: NaN or an integer part outside Int's range gives the FPU's invalid result, the largest positive value.
/// That is 0x7FFFFFFF or 0x7FFFFFFFFFFFFFFF for either sign, never the host's undefined result.
template <typename Int, typename Float>
inline Int truncate_to(Float value) {
    static_assert(std::is_signed_v<Int> && std::is_floating_point_v<Float>);
    // 2^(bits - 1): a power of two, so exact in every floating type.
    const Float limit = -static_cast<Float>(std::numeric_limits<Int>::min());
    const Float whole = std::trunc(value);
    if (!(whole >= -limit && whole < limit)) { // NaN fails both comparisons
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(whole);
}

/// trunc.w.s and trunc.w.d.
inline int32_t truncate_to_word(float value) { return truncate_to<int32_t>(value); }
inline int32_t truncate_to_word(double value) { return truncate_to<int32_t>(value); }

} // namespace trelic

#define TRUNC_W_S(val) (::trelic::truncate_to<int32_t>((float)(val)))
#define TRUNC_W_D(val) (::trelic::truncate_to<int32_t>((double)(val)))
#define TRUNC_L_S(val) (::trelic::truncate_to<int64_t>((float)(val)))
#define TRUNC_L_D(val) (::trelic::truncate_to<int64_t>((double)(val)))
