#pragma once
// Small text helpers shared by the parsers.
#include <string>
#include <string_view>
#include <vector>

namespace uidoc {

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

inline std::string to_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

/// Splits at white space (or at `separator` when given) outside parentheses and quotes;
/// empty pieces are dropped.
std::vector<std::string_view> split_value(std::string_view s, char separator = 0);

/// A number with an optional unit suffix; false when s does not start with a number.
bool parse_number_prefix(std::string_view s, float& value, std::string_view& suffix);

} // namespace uidoc
