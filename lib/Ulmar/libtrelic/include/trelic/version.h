#pragma once
// Version numbers of the program and of mods: major.minor.patch with an optional suffix.
#include <cstdint>
#include <string>
#include <string_view>

namespace trelic {

struct Version {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    std::string suffix; // empty, or from the '-' or '+' to the end

    /// Parses "major.minor.patch[suffix]"; on failure returns false and leaves `out` unchanged.
    static bool from_string(std::string_view text, Version& out);
    /// "major.minor.patch" in decimal followed directly by the suffix, e.g. "0.4.2-alpha".
    std::string to_string() const;
};

} // namespace trelic
