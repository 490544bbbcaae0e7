/*
 * Keeps the selected game and its mode behind one mutex. The functions ending in _locked expect
 * the caller to hold current_game_mutex already, while the getters lock it themselves and must not
 * be called with it held, as std::mutex is not recursive.
 */
#include "trelic/current_game.h"

#include <optional>

namespace trelic {

namespace {
std::mutex the_current_game_mutex;
std::optional<std::string> selected_game_id;
std::string selected_game_mode_id;
} // namespace

std::mutex& current_game_mutex() {
    return the_current_game_mutex;
}

void set_current_game_locked(const std::string& game_id, const std::string& game_mode_id) {
    selected_game_mode_id = game_mode_id;
    selected_game_id = game_id;
}

// The mode id keeps its last value; only the game id tells whether a game is selected.
void clear_current_game_locked() {
    selected_game_id.reset();
}

std::optional<std::string> get_current_game_id() {
    std::lock_guard lock(the_current_game_mutex);
    return selected_game_id;
}

std::string get_current_game_mode_id() {
    std::lock_guard lock(the_current_game_mutex);
    return selected_game_mode_id;
}

std::optional<std::string> get_current_mod_game_id() {
    const std::optional<GameEntry> game = get_current_game_entry();
    if (!game) {
        return std::nullopt;
    }
    return game->mod_game_id;
}

std::optional<GameEntry> get_current_game_entry() {
    // The id is copied out first, so the current-game and registry mutexes are never held together.
    const std::optional<std::string> game_id = get_current_game_id();
    if (!game_id) {
        return std::nullopt;
    }
    return find_game(*game_id);
}

} // namespace trelic
