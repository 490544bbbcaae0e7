#pragma once
// What the HUD adaptation knows of the running game: whether a race is being
// driven, the game state word and the pause flag. The SI handler reports them on
// every poll; the renderer's HUD reads them.
#include <cstdint>

namespace qev {

/// Stores the racing flag; with QEV_HUD_TRACE set (not beginning with '0') a change
/// prints "[hud] racing=%d" on standard output.
void hud_set_racing(bool racing);
void hud_set_game_state(int32_t state);
void hud_set_paused(bool paused);

bool hud_is_racing();
int32_t hud_game_state();
bool hud_is_paused();

} // namespace qev
