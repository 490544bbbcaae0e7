#pragma once
// Players, not N64 ports: up to 128 players, each holding at most one SDL game
// controller and possibly the keyboard. The active table is what input
// evaluation reads (player i is N64 port i for ports 0..3); the assignment table
// is what the "Assign Players" modal edits while each user presses a button in
// turn, and confirming copies it over the active table.
//
// The main thread (per-frame update, SDL events, player layout) and the UI's
// thread (the modal and the controls page) both use these tables; every
// operation here holds the player-tables lock, and a caller that keeps a slot
// reference across calls holds it too (`lock_player_tables`). The lock is always
// taken before the device registry's.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

namespace trelicinput {

inline constexpr int32_t max_players = 128;

struct PlayerSlot {
    SDL_GameController* controller = nullptr; // owned by whoever opened it
    bool keyboard = false;
    uint64_t assigned_at = 0; // ns since the runtime's start
};

/// Slots at or beyond `count` are treated as empty; count is one more than the
/// highest slot with a device when the table was last written.
struct PlayerTable {
    std::array<PlayerSlot, max_players> slots{};
    uint64_t count = 0;
};

std::unique_lock<std::recursive_mutex> lock_player_tables();

uint64_t get_num_players(); // 1 in single-player mode, else the number of players
bool is_single_player_mode();
/// Leaving single-player mode first gives pending controllers their profiles.
void set_single_player_mode(bool on);
/// The hot-plug handling installs the creation of profiles for controllers that
/// arrived during single-player mode.
void set_pending_controller_profiles_handler(std::function<void()> handler);
void set_required_players(uint64_t n);
void set_num_players(uint64_t n);
void set_player_counts(uint64_t required, uint64_t players);

/// `assignment` selects the assignment table, else the active one. The player
/// must be 0..127.
PlayerSlot& get_player_slot(int32_t player, bool assignment);
/// The table's count: the players in use.
uint64_t get_player_table_count(bool assignment);
bool player_has_device(int32_t player, bool assignment);
/// 0 controller, 1 keyboard only, 2 neither (or out of range).
int32_t get_player_device_kind(int32_t player, bool assignment);
bool has_required_players();

bool is_assigning_players();
void start_player_assignment();
void edit_player_assignment();
uint64_t count_assigned_players();
int32_t next_player_to_assign();
bool is_next_player_to_assign(int32_t player);
void unassign_player(int32_t player);
bool can_undo_player_assignment();
void undo_player_assignment();
void swap_player_assignments(int32_t a, int32_t b);
void stop_player_assignment();
void cancel_player_assignment();
void commit_player_assignment();
void assign_keyboard_to_next_player();
bool is_keyboard_assigned();
bool all_players_assigned();
bool is_waiting_for_players();
bool is_input_claimed();
uint64_t get_time_since_assigned(int32_t player);

void set_players_from_slots(const PlayerSlot* slots, uint64_t n);
void set_players_from_controllers(SDL_GameController* const* controllers, uint64_t n);

/// Once per pass: the controllers with a button down or an axis past half travel.
void update_active_controllers();
bool is_controller_active(SDL_GameController* controller);
/// 1-based position among SDL's game-controller device indices; 0 when absent.
int32_t get_controller_number(SDL_GameController* controller);

/// Runs after the dispatcher on every SDL event.
void handle_assignment_event(const SDL_Event& event);

} // namespace trelicinput
