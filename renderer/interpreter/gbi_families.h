#pragma once
// Where each family's own commands and the extended commands come from: detection
// builds a table through these and knows nothing of the families themselves.
#include "renderer/interpreter/gbi.h"

#include <array>
#include <cstddef>

namespace Vexo {

/// Adds a family's own commands and constants to a table that holds the RDP commands.
using GBIFamilySetup = void (*)(GBI& gbi);

/// The setup of family `ucode`; null for a family whose table holds the RDP commands only.
GBIFamilySetup familySetup(GBIUCode ucode);

constexpr size_t extendedCommandCount = 52;
using ExtendedCommandTable = std::array<GBIFunction, extendedCommandCount>;

/// Fills the extended-command table by command index; an index without a handler stays null.
void fillExtendedCommandTable(ExtendedCommandTable& table);

} // namespace Vexo
