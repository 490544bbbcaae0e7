#pragma once
// QUIRK: single floats to integers as the console's FPU makes them: NaN and out of range give 0x7FFFFFFF.
#include <cmath>
#include <cstdint>

namespace game::engine {

inline int32_t truncate_to_word(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

inline int32_t truncate_to_word(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

} // namespace game::engine
