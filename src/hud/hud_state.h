#pragma once
// What the HUD adaptation knows of the running game: whether a race is being
// driven, the game state word and the pause flag. The port's SI handler reports
// them on every poll; the renderer's threads read them without a lock, so a reader
// may see the previous value.
#include <cstdint>

namespace qev {

/// Stores the racing flag (non-zero = racing); with QEV_HUD_TRACE on, a value that
/// differs from the last one traced (none at first) prints "[hud] racing=%d".
void hud_set_racing(int32_t racing);
void hud_set_game_state(int32_t state);
void hud_set_paused(int32_t paused);

bool hud_is_racing();
int32_t hud_game_state();
bool hud_is_paused();

/// QEV_HUD_TRACE on: set and not starting with '0'.
bool hud_trace_on();
/// QEV_HUD_TRACE starting with '2': centred elements are traced too.
bool hud_trace_verbose();

} // namespace qev
