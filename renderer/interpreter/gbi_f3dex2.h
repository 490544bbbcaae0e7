#pragma once
// The family tables of the newer command layout (F3DEX2 and its variants with depth
// branches on w and with lines): geometry commands at 0x01 to 0x08, RSP state at
// 0xD5 to 0xE3 and 0xF1, RDP commands at 0xE4 to 0xFF. The game's own display lists
// are written in this layout.
#include "renderer/interpreter/gbi.h"

namespace Vexo {

void setupF3DEX2(GBI& gbi);
void setupF3DZEX2(GBI& gbi);
void setupL3DEX2(GBI& gbi);

/// The encoding of matrix parameters and geometry-mode bits of the newer layout.
void addF3DEX2Constants(GBI& gbi);

namespace f3dex2 {

/// Other mode, low or high word: bits 0-7 hold the length minus 1, bits 8-15 the
/// distance of the field's top from bit 31.
void setOtherModeL(State* state, DisplayList** dl);
void setOtherModeH(State* state, DisplayList** dl);
/// Both other-mode words, kept by the RSP and handed to the RDP.
void setOtherModes(State* state, DisplayList** dl);
/// The move-word command of the newer layout, index in bits 16-23.
void moveWord(State* state, DisplayList** dl);
/// Clip ratios of 2, as the newer microcodes start.
void reset(State* state, DisplayList** dl);

} // namespace f3dex2

} // namespace Vexo
