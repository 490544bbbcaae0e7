#pragma once
// Readers of the environment switches that tune the replacements. Each switch is
// read once per process by its user (a function-local static), so a value set
// later changes nothing.
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace qev::switches {

/// Whether the variable is set, whatever its value (an empty one included).
inline bool is_set(const char* name) {
    return std::getenv(name) != nullptr;
}

/// The value as atof reads it; none when unset or when the text does not start
/// with a number (where atof would quietly give 0).
inline std::optional<double> number_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    if (end == value) {
        return std::nullopt;
    }
    return number;
}

/// The value read with "%f"; none when unset or when it does not start with a number.
inline std::optional<float> scanned_float(const char* name) {
    const char* value = std::getenv(name);
    float number = 0.0f;
    if (value == nullptr || std::sscanf(value, "%f", &number) != 1) {
        return std::nullopt;
    }
    return number;
}

} // namespace qev::switches
