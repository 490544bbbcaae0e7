// Formats of any contents through the bound the player module's HUD puts on a format from
// the module's data before it formats a text: the scan stays inside the terminated text
// it was given (the guarded memory reports a byte past it), and where it gives a bound,
// the C library's own printf writes no more than that for the widest words.
#include <climits>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
