#pragma once
// What the port does on every SI transfer of the game, before the command block
// is answered: cheats, the HUD's view of the game state, the attract-mode frame
// limiter, the QEV_FORCESTATE test switch and the debug traces.
#include <cstdint>

#include "qev/controller_calls.h" // remember_pak_state_addresses

namespace qev {

/// Steps run on every transfer; `direction` and `block` are the transfer's a0 and a1.
void run_si_poll_duties(uint8_t* rdram, uint32_t direction, uint32_t block);

/// Frame divider of game state 2, from QEV_ATTRACT_HZ (computed once): unset gives
/// 1; 1 to 59 Hz gives 60 / Hz - 1; any other value 0.
int32_t attract_frame_divider();
int32_t attract_frame_divider_for(const char* hz);

/// One QEV_FORCESTATE pass: the value of the first "poll[:value]" entry whose
/// poll number equals `poll` (low 32 bits), or nothing.
bool forced_state_for_poll(const char* text, uint64_t poll, int32_t& value);
/// Whether every character of a QEV_FORCESTATE text belongs to an entry or a space.
bool forced_states_are_whole(const char* text);

/// True when the block address lets the whole 64-byte block lie in RDRAM.
bool si_block_in_range(uint32_t block);

} // namespace qev
