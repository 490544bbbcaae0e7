#pragma once
// Float and double arithmetic of translated code (add, sub, mul, div): the host's results,
// except that every NaN result is the console FPU's default NaN, which differs from the
// host's (the MIPS quiet bit has the other sense). Part of trelic/abi.h, which includes it.
// MENDED: the console's NaN bits, which mod code may compare or store.
#include <bit>
#include <cmath>
#include <cstdint>

#include "trelic/abi.h"

namespace trelic {

constexpr uint32_t default_nan_single = 0x7FBFFFFFu;
constexpr uint64_t default_nan_double = 0x7FF7FFFFFFFFFFFFull;

inline float fpu_result(float value) {
    return std::isnan(value) ? std::bit_cast<float>(default_nan_single) : value;
}
inline double fpu_result(double value) {
    return std::isnan(value) ? std::bit_cast<double>(default_nan_double) : value;
}

} // namespace trelic

#define ADD_S(a, b) (::trelic::fpu_result((float)(a) + (float)(b)))
#define ADD_D(a, b) (::trelic::fpu_result((double)(a) + (double)(b)))
#define SUB_S(a, b) (::trelic::fpu_result((float)(a) - (float)(b)))
#define SUB_D(a, b) (::trelic::fpu_result((double)(a) - (double)(b)))
#define MUL_S(a, b) (::trelic::fpu_result((float)(a) * (float)(b)))
#define MUL_D(a, b) (::trelic::fpu_result((double)(a) * (double)(b)))
#define DIV_S(a, b) (::trelic::fpu_result((float)(a) / (float)(b)))
#define DIV_D(a, b) (::trelic::fpu_result((double)(a) / (double)(b)))
