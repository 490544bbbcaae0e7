#pragma once
// The race's texts: formatted by STRG into 64-byte buffers in the drawing routine's guest
// stack frame. The formats and the texts they take come from the module's data, so before
// a text is formatted its longest output is worked out from the format and its arguments;
// one that could overrun the buffer leaves the buffer empty.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "trelic/abi.h"

namespace game::race::race {

/// The buffers of the race's texts.
constexpr uint32_t text_bytes = 64;

/// The most characters the printf-style format at `format` writes with these word
/// arguments: d, i, u, o, x, X, b, c, s and %% conversions with their flags, widths and
/// precisions, a text argument measured where it stands. None for any other conversion,
/// a `*` width, too few arguments, a text argument outside the console's RAM, or a format
/// or text longer than `limit`.
std::optional<uint32_t> longest_text(uint8_t* rdram, uint32_t format, std::span<const uint32_t> words, uint32_t limit);

/// Formats the words with STRG into `buffer` (text_bytes long) when the longest text
/// fits; otherwise the buffer is left empty.
void format_text(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t format,
                 std::initializer_list<uint32_t> words);

} // namespace game::race::race
