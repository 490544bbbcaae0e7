#pragma once
// UTF-8 decoding for text drawn and measured by the document engine.
#include <cstddef>
#include <string>
#include <string_view>

namespace uidoc {

constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The code point starting at byte `pos` of `text` (pos < text.size()), moving `pos`
/// past it. Malformed input gives U+FFFD for each maximal ill-formed subsequence
/// (overlong forms, surrogates, values past U+10FFFF, stray or missing continuation
/// bytes), so bad text shows where it is bad and decoding always moves on.
char32_t next_code_point(std::string_view text, size_t& pos);

/// Appends the code point's UTF-8 bytes.
void append_utf8(std::string& out, char32_t c);

} // namespace uidoc
