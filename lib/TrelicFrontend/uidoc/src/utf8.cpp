/*
 * Converts between UTF-8 bytes and code points, one at a time. Decoding moves the caller's
 * position past what it read and gives the replacement character for malformed input. Encoding
 * appends one to four bytes, chosen by the size of the value.
 */
#include "uidoc/utf8.h"

#include <cstdint>

namespace uidoc {

// pos must be below text.size(), as the first byte is read unchecked. At least one byte is
// consumed per call, so a loop over bad text still ends.
char32_t next_code_point(std::string_view text, size_t& pos) {
    const auto lead = static_cast<uint8_t>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int continuation = 0;
    char32_t cp = 0;
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        cp = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        cp = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kReplacementCharacter;
    }
    for (int i = 0; i < continuation; ++i) {
        if (pos >= text.size()) {
            return kReplacementCharacter;
        }
        const auto byte = static_cast<uint8_t>(text[pos]);
        if (byte < low || byte > high) {
            return kReplacementCharacter; // the offending byte starts the next sequence
        }
        // Only the second byte can have a narrowed range.
        low = 0x80;
        high = 0xBF;
        // Six bits join per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte & 0x3Fu);
        ++pos;
    }
    return cp;
}

// The reverse split: 0x20AC gives E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace uidoc
