// The runtime's float conversion and rounding-mode rules, called by the live code.
#include "trelicgen/live_generator.h"

#include <cfenv>

namespace TrelicGen {

namespace live_support {

// The runtime's rules, which the C text names as macros: an invalid conversion (NaN, or out
// of range) gives the FPU's largest positive value.
// MENDED: round.w rounds halfway cases to even, as the FPU does; lroundf gives 1 for 0.5.
std::int32_t fpu_cvt_w_s(float value) {
    return trelic::convert_to<std::int32_t>(value);
}
std::int32_t fpu_cvt_w_d(double value) {
    return trelic::convert_to<std::int32_t>(value);
}
std::int64_t fpu_cvt_l_s(float value) {
    return trelic::convert_to<std::int64_t>(value);
}
std::int64_t fpu_cvt_l_d(double value) {
    return trelic::convert_to<std::int64_t>(value);
}
std::int32_t fpu_trunc_w_s(float value) {
    return trelic::truncate_to<std::int32_t>(value);
}
std::int32_t fpu_trunc_w_d(double value) {
    return trelic::truncate_to<std::int32_t>(value);
}
std::int64_t fpu_trunc_l_s(float value) {
    return trelic::truncate_to<std::int64_t>(value);
}
std::int64_t fpu_trunc_l_d(double value) {
    return trelic::truncate_to<std::int64_t>(value);
}
std::int32_t fpu_round_w_s(float value) {
    return trelic::round_even_to<std::int32_t>(value);
}
std::int32_t fpu_round_w_d(double value) {
    return trelic::round_even_to<std::int32_t>(value);
}
std::int64_t fpu_round_l_s(float value) {
    return trelic::round_even_to<std::int64_t>(value);
}
std::int64_t fpu_round_l_d(double value) {
    return trelic::round_even_to<std::int64_t>(value);
}
std::int32_t fpu_ceil_w_s(float value) {
    return trelic::ceil_to<std::int32_t>(value);
}
std::int32_t fpu_ceil_w_d(double value) {
    return trelic::ceil_to<std::int32_t>(value);
}
std::int64_t fpu_ceil_l_s(float value) {
    return trelic::ceil_to<std::int64_t>(value);
}
std::int64_t fpu_ceil_l_d(double value) {
    return trelic::ceil_to<std::int64_t>(value);
}
std::int32_t fpu_floor_w_s(float value) {
    return trelic::floor_to<std::int32_t>(value);
}
std::int32_t fpu_floor_w_d(double value) {
    return trelic::floor_to<std::int32_t>(value);
}
std::int64_t fpu_floor_l_s(float value) {
    return trelic::floor_to<std::int64_t>(value);
}
std::int64_t fpu_floor_l_d(double value) {
    return trelic::floor_to<std::int64_t>(value);
}

std::uint32_t fpu_get_rounding_mode() {
    switch (fegetround()) {
    case FE_TOWARDZERO: return 1;
    case FE_UPWARD: return 2;
    case FE_DOWNWARD: return 3;
    default: return 0;
    }
}

void fpu_set_rounding_mode(std::uint32_t value) {
    static constexpr int modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    fesetround(modes[value & 3]);
}

} // namespace live_support

} // namespace TrelicGen
