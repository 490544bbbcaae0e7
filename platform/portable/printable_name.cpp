/*
 * Rewrites names byte by byte, keeping their length: ASCII lowercase for comparing, control bytes
 * masked for messages.
 */
#include "platform/printable_name.h"

namespace platform {

std::string foldCase(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string printableName(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Where char is signed, UTF-8 bytes such as 0xC3 would be negative and pass for control
        // bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return out;
}

} // namespace platform
