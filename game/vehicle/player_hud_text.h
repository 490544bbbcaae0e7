#pragma once
// The HUD panels' texts: formatted by STRG into a buffer in the panel's guest stack
// frame and drawn by FONT. A format comes from the module's data, so before it is
// formatted its longest output is worked out; one that could overrun the buffer leaves
// the buffer empty.
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "trelic/abi.h"

namespace game::vehicle::player {

/// The panels' text buffer: room for the longest text their formats make.
constexpr uint32_t hud_text_bytes = 64;

/// The most characters a printf-style format at `format` writes for word arguments
/// (d, i, u, o, x, X, c and %% conversions with their flags, widths and precisions);
/// none for any other conversion, a `*` width or a format longer than `text_bytes`. With
/// `double_digits` (the most digits of a double argument's integer part) the f, e and g
/// conversions count too.
std::optional<uint32_t> longest_output(uint8_t* rdram, uint32_t format, uint32_t text_bytes,
                                       uint32_t double_digits = 0);

/// Formats the words with STRG into `buffer` (hud_text_bytes long) when the format's
/// longest output fits; otherwise the buffer is left empty.
void format_hud_text(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t format,
                     std::initializer_list<uint32_t> words);

} // namespace game::vehicle::player
