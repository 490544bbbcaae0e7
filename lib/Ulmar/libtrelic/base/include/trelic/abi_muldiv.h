#pragma once
// Multiply and divide into the hi/lo pair. The console never traps on a
// division: these give the VR4300's results for a zero divisor (lo = -1 for a
// non-negative dividend, else 1; hi = the dividend) and for the most negative
// value divided by -1 (lo = that value, hi = 0), and never execute a host
// division that would fault. Part of trelic/abi.h, which includes it.
#include <cstdint>
#include <limits>

#include "trelic/abi.h"

namespace trelic {

/// 32-bit results are kept sign-extended, as the console's 64-bit registers hold them.
inline void mult32(gpr a, gpr b, uint64_t& result, uint64_t& lo, uint64_t& hi) {
    result = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(a)) *
                                   static_cast<int64_t>(static_cast<int32_t>(b)));
    lo = sign_extend_word(static_cast<uint32_t>(result));
    hi = sign_extend_word(static_cast<uint32_t>(result >> 32));
}

inline void multu32(gpr a, gpr b, uint64_t& result, uint64_t& lo, uint64_t& hi) {
    result = static_cast<uint64_t>(static_cast<uint32_t>(a)) * static_cast<uint32_t>(b);
    lo = sign_extend_word(static_cast<uint32_t>(result));
    hi = sign_extend_word(static_cast<uint32_t>(result >> 32));
}

inline void div32(gpr a, gpr b, uint64_t& lo, uint64_t& hi) {
    const int32_t dividend = static_cast<int32_t>(a);
    const int32_t divisor = static_cast<int32_t>(b);
    if (divisor == 0) {
        lo = static_cast<uint64_t>(dividend >= 0 ? int64_t{-1} : int64_t{1});
        hi = static_cast<uint64_t>(int64_t{dividend});
    } else if (dividend == std::numeric_limits<int32_t>::min() && divisor == -1) {
        lo = static_cast<uint64_t>(int64_t{dividend});
        hi = 0;
    } else {
        lo = static_cast<uint64_t>(int64_t{dividend / divisor});
        hi = static_cast<uint64_t>(int64_t{dividend % divisor});
    }
}

inline void divu32(gpr a, gpr b, uint64_t& lo, uint64_t& hi) {
    const uint32_t dividend = static_cast<uint32_t>(a);
    const uint32_t divisor = static_cast<uint32_t>(b);
    if (divisor == 0) {
        lo = ~uint64_t{0};
        hi = sign_extend_word(dividend);
    } else {
        lo = sign_extend_word(dividend / divisor);
        hi = sign_extend_word(dividend % divisor);
    }
}

inline void dmult(gpr a, gpr b, uint64_t& lo, uint64_t& hi) {
    const __int128 product = static_cast<__int128>(static_cast<int64_t>(a)) * static_cast<int64_t>(b);
    lo = static_cast<uint64_t>(product);
    hi = static_cast<uint64_t>(static_cast<unsigned __int128>(product) >> 64);
}

inline void dmultu(gpr a, gpr b, uint64_t& lo, uint64_t& hi) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    lo = static_cast<uint64_t>(product);
    hi = static_cast<uint64_t>(product >> 64);
}

inline void ddiv(gpr a, gpr b, uint64_t& lo, uint64_t& hi) {
    const int64_t dividend = static_cast<int64_t>(a);
    const int64_t divisor = static_cast<int64_t>(b);
    if (divisor == 0) {
        lo = static_cast<uint64_t>(dividend >= 0 ? int64_t{-1} : int64_t{1});
        hi = a;
    } else if (dividend == std::numeric_limits<int64_t>::min() && divisor == -1) {
        lo = a;
        hi = 0;
    } else {
        lo = static_cast<uint64_t>(dividend / divisor);
        hi = static_cast<uint64_t>(dividend % divisor);
    }
}

inline void ddivu(gpr a, gpr b, uint64_t& lo, uint64_t& hi) {
    if (b == 0) {
        lo = ~uint64_t{0};
        hi = a;
    } else {
        lo = a / b;
        hi = a % b;
    }
}

} // namespace trelic

// The forms translated code uses: they fill the function's own `lo` and `hi`
// locals (and `result` with the 64-bit product of a 32-bit multiply).
#define MULT(a, b) (::trelic::mult32((gpr)(a), (gpr)(b), result, lo, hi))
#define MULTU(a, b) (::trelic::multu32((gpr)(a), (gpr)(b), result, lo, hi))
#define DIV(a, b) (::trelic::div32((gpr)(a), (gpr)(b), lo, hi))
#define DIVU(a, b) (::trelic::divu32((gpr)(a), (gpr)(b), lo, hi))
#define DMULT(a, b) (::trelic::dmult((gpr)(a), (gpr)(b), lo, hi))
#define DMULTU(a, b) (::trelic::dmultu((gpr)(a), (gpr)(b), lo, hi))
#define DDIV(a, b) (::trelic::ddiv((gpr)(a), (gpr)(b), lo, hi))
#define DDIVU(a, b) (::trelic::ddivu((gpr)(a), (gpr)(b), lo, hi))
