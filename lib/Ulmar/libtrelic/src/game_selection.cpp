// Selecting a game to run and asking the program to end: the two requests that
// move the game status and the exit flag.
#include "trelic/current_game.h"
#include "trelic/exit_flag.h"
#include "trelic/game_status.h"
#include "trelic/mods/mod_context.h"
#include "trelic/runtime_start.h"

namespace trelic {

void start_game(const std::string& game_id, const std::string& game_mode_id) {
    std::lock_guard lock(current_game_mutex());
    // Once the program is ending (a quit, or a failure such as no window), a start would
    // boot the game into the shut-down.
    if (is_exit_requested()) {
        return;
    }
    set_current_game_locked(game_id, game_mode_id);
    set_game_status(GameStatus::Started);
    // Lock order: current game, then mod context.
    std::lock_guard mods_lock(mods::mod_context_mutex());
    mods::mod_context().set_latest_game_mode(game_mode_id);
}

void quit() {
    request_exit();
    mark_quit_before_start();
    std::lock_guard lock(current_game_mutex());
    clear_current_game_locked();
}

} // namespace trelic
