#pragma once
// The game selected to run (and its game mode), guarded by the current-game mutex.
#include <mutex>
#include <optional>
#include <string>

#include "trelic/game_registry.h"

namespace trelic {

/// The mutex that guards the current game id and mode.
std::mutex& current_game_mutex();

/// Records the selected game and mode; the caller holds current_game_mutex().
void set_current_game_locked(const std::string& game_id, const std::string& game_mode_id);
/// Forgets the selected game; the caller holds current_game_mutex().
void clear_current_game_locked();

/// The selected game id; none before a start and after a quit.
std::optional<std::string> get_current_game_id();
/// The selected game mode ("" for the plain game).
std::string get_current_game_mode_id();
/// The `mod_game_id` of the selected game's entry; none when no registered game is selected.
std::optional<std::string> get_current_mod_game_id();
/// The selected game's entry; none when no game is selected or its id is not registered.
std::optional<GameEntry> get_current_game_entry();

} // namespace trelic
