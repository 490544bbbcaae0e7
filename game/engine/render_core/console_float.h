#pragma once
// Conversions of single floats to integers as the console's FPU makes them: a
// truncation toward zero whose invalid cases (NaN, out of range) give 0x7FFFFFFF,
// the default result of the conversion with the invalid exception masked.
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
