#pragma once
// The console FPU's float-to-word conversion as translated code needs it: where
// the FPU would raise its invalid-operation case (NaN, or a value outside the
// 32-bit range) the result is 0x7FFFFFFF instead of the host's undefined one.
#include <cstdint>

namespace game::kit {

/// trunc.w.s: toward zero.
inline int32_t truncate_to_word(float value) {
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
        return 0x7FFFFFFF;
    }
    return static_cast<int32_t>(value);
}

} // namespace game::kit
