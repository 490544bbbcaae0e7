#pragma once
// The mod game id whose mods the mod menu and the game-mode menu list; set by the
// launcher when it is given its game.
#include <string>

namespace trelicui {

void update_game_mod_id(const std::string& mod_game_id);
/// Empty until set.
const std::string& get_game_mod_id();

} // namespace trelicui
