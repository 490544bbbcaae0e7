#pragma once
// The family tables of the 2D microcodes: S2DEX (older layout) and S2DEX2 (newer
// layout). They draw backgrounds and load object textures described by records in
// RDRAM; object rectangles and sprites are not drawn (their opcodes have no handler).
#include "renderer/interpreter/gbi.h"

namespace Vexo {

void setupS2DEX(GBI& gbi);
void setupS2DEX2(GBI& gbi);

/// Loads the object texture whose record the command names, unless the status word
/// of its slot says it is loaded already.
void loadObjectTexture(State* state, DisplayList** dl);

} // namespace Vexo
