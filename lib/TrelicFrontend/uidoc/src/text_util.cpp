/*
 * Cuts property text into pieces and reads the number at the front of a piece. The value parsers
 * split first, then read each piece and judge its suffix as a unit. The views handed back point
 * into the caller's text, which must outlive them.
 */
#include "text_util.h"

#include <charconv>
#include <cmath>

namespace uidoc {

std::vector<std::string_view> split_value(std::string_view s, char separator) {
    std::vector<std::string_view> out;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    auto flush = [&](size_t end) {
        std::string_view piece = trim(s.substr(start, end - start));
        if (!piece.empty()) {
            out.push_back(piece);
        }
        start = end + 1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray closing parenthesis keeps the depth at zero, so later separators still
            // split.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (depth == 0 && (separator ? c == separator : is_space(c))) {
            flush(i);
        }
    }
    // The last piece has no separator after it to trigger this.
    flush(s.size());
    return out;
}

bool parse_number_prefix(std::string_view s, float& value, std::string_view& suffix) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    const size_t digits_start = i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        ++i;
    }
    if (i == digits_start) {
        return false;
    }
    // Exponents only when followed by a digit, so "1em" stays a number and a unit.
    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E') &&
        ((s[i + 1] >= '0' && s[i + 1] <= '9') ||
         ((s[i + 1] == '-' || s[i + 1] == '+') && i + 2 < s.size() && s[i + 2] >= '0' && s[i + 2] <= '9'))) {
        // Passes the "e" and the digit or sign after it.
        i += 2;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
        }
    }
    // std::from_chars takes a leading minus but not a plus.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    auto [ptr, ec] = std::from_chars(first, s.data() + i, value);
    // The end check refuses "1.2.3", where conversion stops at the second dot.
    if (ec != std::errc{} || ptr != s.data() + i || !std::isfinite(value)) {
        return false;
    }
    suffix = s.substr(i);
    return true;
}

} // namespace uidoc
