/*
 * One atomic status that threads can set, poll or block on.
 */
#include "trelic/game_status.h"

#include <atomic>

namespace trelic {

namespace {
std::atomic<int> game_status{static_cast<int>(GameStatus::None)};
}

bool is_game_started() {
    return game_status.load() != static_cast<int>(GameStatus::None);
}

GameStatus get_game_status() {
    return static_cast<GameStatus>(game_status.load());
}

void set_game_status(GameStatus status) {
    game_status.store(static_cast<int>(status));
    game_status.notify_all();
}

void mark_quit_before_start() {
    int expected = static_cast<int>(GameStatus::None);
    // Exchanges only from None, so a status already set is kept.
    game_status.compare_exchange_strong(expected, static_cast<int>(GameStatus::QuitBeforeStart));
    game_status.notify_all();
}

GameStatus wait_for_game_status() {
    // Returns at once unless the status is None; the load after it may see a newer status.
    game_status.wait(static_cast<int>(GameStatus::None));
    return get_game_status();
}

} // namespace trelic
