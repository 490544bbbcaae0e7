#pragma once
// What the runtime's start-up does before the first guest thread starts, for
// scenarios that run guest threads without it: a game registered and selected, and
// the runtime's thread-entry runner handed to the console-library layer.
#include <mutex>
#include <string>

#include "pallix/threads.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/thread_entry.h"

namespace test {

inline void select_scenario_game(const std::string& id, const std::string& display_name) {
    trelic::GameEntry game;
    game.game_id = id;
    game.display_name = display_name;
    trelic::register_game(game);
    {
        std::lock_guard lock(trelic::current_game_mutex());
        trelic::set_current_game_locked(game.game_id, "");
    }
    pallix::set_thread_entry_runner(trelic::run_thread_entry);
}

} // namespace test
