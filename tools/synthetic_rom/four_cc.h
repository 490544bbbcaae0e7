#pragma once
#include <cstdint>
#include <string_view>

namespace synthetic_rom {

/// A four-character code as the game stores it: first character in the most significant byte.
constexpr uint32_t four_cc(const char (&text)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

/// The same code for a name known only at run time.
constexpr uint32_t four_cc_of(std::string_view name) {
    uint32_t tag = 0;
    for (const char c : name) {
        tag = (tag << 8) | static_cast<uint8_t>(c);
    }
    return tag;
}

} // namespace synthetic_rom
