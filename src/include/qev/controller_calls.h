#pragma once
// The port functions that the game's controller module calls by name: the pak trace's
// record addresses and the gate on the game's Rumble Pak code.
#include <cstdint>

namespace qev {

/// Keeps the game's first controller state record and first pak file-system record for
/// the QEV_DBG_PAK state trace (0 = none); no effect on the game.
void remember_pak_state_addresses(uint32_t status_record, uint32_t pfs_record);

/// True unless QEV_NO_RUMBLE_PAK is set, non-empty and not beginning with '0'.
bool rumble_pak_allowed();

} // namespace qev
