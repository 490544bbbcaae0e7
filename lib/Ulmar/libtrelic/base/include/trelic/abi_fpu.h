#pragma once
// The FCSR's rounding-mode bits, kept in the host's rounding mode: the mode is a
// property of the host thread that runs the code, and conversions that honour
// it (rounding float to integer) then need no translation. No other FCSR bit is
// kept. Part of trelic/abi.h, which includes it.
#include <cfenv>
#include <cstdint>

#include "trelic/abi.h"

// FCSR modes 0-3: to nearest, toward zero, toward +infinity, toward -infinity.
inline int get_cop1_cs() {
    switch (std::fegetround()) {
    case FE_TOWARDZERO:
        return 1;
    case FE_UPWARD:
        return 2;
    case FE_DOWNWARD:
        return 3;
    default:
        return 0;
    }
}

inline void set_cop1_cs(uint32_t value) {
    static constexpr int host_modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    std::fesetround(host_modes[value & 3]);
}
