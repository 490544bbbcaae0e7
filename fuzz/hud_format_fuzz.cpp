// Formats of any contents through the bound the player module's HUD puts on a format from
// the module's data before it formats a text: the scan stays inside the terminated text
// it was given (the guarded memory reports a byte past it), and where it gives a bound,
// the C library's own printf writes no more than that for the widest words. The input's
// first byte chooses the integer digits of the doubles the debug read-out hands over (0:
// words only); a bounded format of double conversions alone is checked against printf
// with the widest doubles of those digits.
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/vehicle/player_hud_text.h"

namespace {

constexpr uint32_t text_bytes = game::vehicle::player::hud_text_bytes;
constexpr uint32_t window_end = 0x80200000u;

bool has_length_modifier(const std::vector<uint8_t>& format) {
    for (const uint8_t c : format) {
        if (c == 'h' || c == 'l') {
            return true;
        }
    }
    return false;
}

/// The conversion letters of a format, in order.
std::string conversions(const std::vector<uint8_t>& format) {
    std::string letters;
    for (size_t k = 0; k + 1 < format.size(); ++k) {
        if (format[k] != '%') {
            continue;
        }
        ++k;
        while (k < format.size() && std::strchr("-+ #0123456789.hl", format[k]) != nullptr && format[k] != 0) {
            ++k;
        }
        if (k < format.size() && format[k] != 0) {
            letters += static_cast<char>(format[k]);
        }
    }
    return letters;
}

/// A format of doubles bounded for `digits` integer digits writes no more than its bound
/// for the widest negative doubles of those digits.
int check_doubles(const std::vector<uint8_t>& format, uint32_t digits) {
    fuzz::GuardedGuestMemory memory;
    const uint32_t at = memory.place(window_end, format);
    // As the read-out asks: one digit spare for a rounding that carries into a new digit.
    const auto longest = game::vehicle::player::longest_output(memory.rdram(), at, text_bytes, digits + 1);
    const std::string letters = conversions(format);
    if (!longest || has_length_modifier(format) ||
        letters.find_first_not_of("fFeEgG%") != std::string::npos) {
        return 0;
    }
    const double v = -(std::pow(10.0, static_cast<double>(digits - 1)) * 9.99);
    char out[4096];
    std::vector<char> text(format.begin(), format.end());
    const int written = std::snprintf(out, sizeof out, text.data(), v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v,
                                      v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v);
    FUZZ_CHECK(written >= 0 && static_cast<uint32_t>(written) <= *longest);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] != 0 && data[0] <= 12) {
        std::vector<uint8_t> format(data + 1, data + size);
        format.push_back(0);
        return check_doubles(format, data[0]);
    }
    std::vector<uint8_t> format(data, data + size);
    format.push_back(0);
    fuzz::GuardedGuestMemory memory;
    const uint32_t at = memory.place(window_end, format);
    const auto longest = game::vehicle::player::longest_output(memory.rdram(), at, text_bytes);
    if (!longest) {
        return 0;
    }
    std::vector<char> text(format.begin(), format.end());
    const size_t length = std::char_traits<char>::length(text.data());
    FUZZ_CHECK(length <= text_bytes);
    if (has_length_modifier(format)) {
        return 0; // the host's words are wider than the console's there
    }
    char out[1024];
    // Every conversion a bounded format has takes at most one word; a format no longer
    // than the buffer has fewer conversions than words given here.
    const int written = std::snprintf(out, sizeof out, text.data(), INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
                                      INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
                                      INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
                                      INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
                                      INT_MIN, INT_MIN);
    FUZZ_CHECK(written >= 0 && static_cast<uint32_t>(written) <= *longest);
    return 0;
}
