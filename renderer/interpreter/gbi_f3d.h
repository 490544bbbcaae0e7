#pragma once
// The family tables of the older command layout (F3D and its three game-specific
// variants, and F3DEX): RSP commands at the low opcodes and at 0xAF to 0xC0 on top of
// the RDP commands. The commands that move the walk and a few state commands are the
// same in every family, whatever their opcode; they are shared from here.
#include "renderer/interpreter/gbi.h"

namespace Vexo {

// Family setups: add the family's commands, constants and reset handlers to a table
// that already holds the RDP commands at their display-list opcodes.
void setupF3D(GBI& gbi);
void setupF3DGE007(GBI& gbi);
void setupF3DPD(GBI& gbi);
void setupF3DWAVE(GBI& gbi);
void setupF3DEX(GBI& gbi);

/// The encoding of matrix parameters and geometry-mode bits of the older layout.
void addF3DConstants(GBI& gbi);

namespace gbi_common {

/// Calls (push flag clear) or branches to (push flag set) the segmented address in w1.
void displayList(State* state, DisplayList** dl);
/// Back to the last caller, or the end of the walk.
void endDisplayList(State* state, DisplayList** dl);
void rdpHalf1(State* state, DisplayList** dl);
void rdpHalf2(State* state, DisplayList** dl);
/// A microcode load: text address in w1, data address in the first half word.
void loadUCode(State* state, DisplayList** dl);
/// The image commands with a segmented address, resolved by the RSP.
void setTextureImage(State* state, DisplayList** dl);
void setDepthImage(State* state, DisplayList** dl);
void setColorImage(State* state, DisplayList** dl);
/// Nothing, for opcodes a family claims but ignores.
void ignore(State* state, DisplayList** dl);
/// The texture-rectangle command of the RDP table at its display-list opcode.
GBIFunction rdpTextureRectangle();

} // namespace gbi_common

namespace f3d {

/// Other mode, low or high word: length in bits 0-7 and shift in bits 8-15.
void setOtherModeL(State* state, DisplayList** dl);
void setOtherModeH(State* state, DisplayList** dl);
/// The move-word command of the older layout, index in bits 0-7.
void moveWord(State* state, DisplayList** dl);
/// Look-at vectors and fog as the older microcodes start a task.
void reset(State* state, DisplayList** dl);

} // namespace f3d

} // namespace Vexo
