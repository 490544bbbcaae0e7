#pragma once
// The RDP commands every family table starts with: the commands the RSP passes
// through to the RDP unchanged.
#include "renderer/interpreter/gbi.h"

namespace Vexo {

/// Writes the RDP commands into `gbi`: at their display-list opcodes (0xE4 to 0xFF)
/// when `highLevel`, else at their 6-bit RDP command ids for raw command buffers.
/// Entry 0 is always the no-operation command. Families overwrite entries afterwards.
void setupRDPCommands(GBI& gbi, bool highLevel);

} // namespace Vexo
