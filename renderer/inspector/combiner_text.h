#pragma once
// The RDP colour combiner's equation (A - B) * C + D of one cycle as text, for colour and
// for alpha, from a draw call's two combine words (`combineL` holds the combine mode's
// bits 55..32, `combineH` its bits 31..0). Each input is named and followed by its raw
// field value: "(C_TEXEL0(1) - C_ZERO(15)) * C_SHADE(4) + C_ZERO(7)".
#include <cstdint>
#include <string>

namespace Vexo {

/// `cycle` 0 or 1.
std::string colorCombinerText(uint32_t combineL, uint32_t combineH, uint32_t cycle);
std::string alphaCombinerText(uint32_t combineL, uint32_t combineH, uint32_t cycle);
/// The name of a colour input by its number across the four fields (0 to 20);
/// "C_UNKNOWN" for any other.
std::string colorCombinerInputName(uint32_t input);

} // namespace Vexo
