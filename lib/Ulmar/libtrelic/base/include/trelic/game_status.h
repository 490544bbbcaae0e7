#pragma once
// Whether a game has been started: the Game Start Thread waits on it, and the
// runtime's threads behave differently before the first start (idle display).

namespace trelic {

enum class GameStatus : int {
    None = 0,            // no game started yet
    Started = 1,
    QuitBeforeStart = 2, // the program was asked to end before any game started
};

/// True once the status has left None (so also after a quit before any start).
bool is_game_started();

/// The status as it is now.
GameStatus get_game_status();

/// Stores `status` and wakes every waiter.
void set_game_status(GameStatus status);

/// None becomes QuitBeforeStart (nothing happens in any other state); wakes every waiter.
void mark_quit_before_start();

/// Blocks while the status is None; returns the status that ended the wait.
GameStatus wait_for_game_status();

} // namespace trelic
