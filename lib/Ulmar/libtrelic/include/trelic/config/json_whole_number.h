#pragma once
// Whole numbers of the settings files given as fractions: cut toward zero, and a
// value beyond the int32 range held at the nearer end rather than converted out
// of range. (Translated code converts by the FPU's rule instead: trelic/abi.h.)
#include <cmath>
#include <cstdint>
#include <limits>

namespace trelic::config {

inline int32_t whole_number_in_int32(double value) {
    const double whole = std::trunc(value);
    if (std::isnan(whole) || whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(whole);
}

} // namespace trelic::config
