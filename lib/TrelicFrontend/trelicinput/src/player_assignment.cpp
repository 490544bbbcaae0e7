/*
 * Decides which controller or keyboard belongs to which player. The active table is the one in
 * force, while the assignment table is a draft that is filled from button and key events, can be
 * undone or swapped, and replaces the active one on commit. Outside an assignment the active table
 * can also be set directly from slots or controllers. Changes to the active table made here also
 * choose the players' input profiles. One recursive mutex guards both tables and their settings,
 * while the set of controllers in use has its own.
 */
#include "trelicinput/player_assignment.h"

#include "pallix/time.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "trelicinput/controller_identity.h"
#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/input_ui_services.h"

namespace trelicinput {
namespace {

// The undo list holds the players given a device during this assignment, latest last. The finished
// flag is a request to close the modal, which the next call of handle_assignment_event carries
// out.
struct Players {
    PlayerTable active;
    PlayerTable assignment;
    std::vector<int32_t> undo;
    bool single_player = false;
    bool assigning = false;
    bool finished = false;
    uint64_t required_players = 1;
    uint64_t num_players = 4;
    std::function<void()> pending_controller_profiles;
};

Players& players() {
    static Players state;
    return state;
}

// Recursive because functions here call each other with the lock held: all_players_assigned, for
// example, calls count_assigned_players, which locks again. A plain mutex would deadlock there.
std::recursive_mutex& tables_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Has its own mutex, so asking whether a controller is in use does not wait for work on the player
// tables.
struct ActiveControllers {
    std::mutex mutex;
    std::unordered_set<SDL_JoystickID> ids;
};

ActiveControllers& active_controllers() {
    static ActiveControllers set;
    return set;
}

uint64_t now() {
    return static_cast<uint64_t>(pallix::time_since_start());
}

bool slot_has_device(const PlayerSlot& slot) {
    return slot.controller != nullptr || slot.keyboard;
}

// The sign is tested first because the cast would turn a negative player into a huge number. A
// slot at or past count is not in use, whatever it holds.
bool in_table(const PlayerTable& table, int32_t player) {
    return player >= 0 && player < max_players && static_cast<uint64_t>(player) < table.count;
}

uint64_t effective_players(const Players& state) {
    return state.single_player ? 1 : state.num_players;
}

// The minimum is taken in 64 bits and only then narrowed, so a very large player count ends at
// max_players and does not wrap to a wrong value.
int32_t assignable_limit(const Players& state) {
    return static_cast<int32_t>(std::min<uint64_t>(effective_players(state), max_players));
}

// The count is one past the highest slot with a device, not the number of devices. With devices in
// slots 0 and 2 it is 3; after slot 2 is emptied it drops to 1. With no device it is 0.
void recount(PlayerTable& table) {
    table.count = 0;
    for (int32_t i = max_players - 1; i >= 0; --i) {
        if (slot_has_device(table.slots[static_cast<size_t>(i)])) {
            table.count = static_cast<uint64_t>(i) + 1;
            break;
        }
    }
}

// First player below the limit without a device in the assignment table, or -1.
int32_t first_free_player(const Players& state) {
    const PlayerTable& table = state.assignment;
    const int32_t limit = assignable_limit(state);
    for (int32_t i = 0; i < limit; ++i) {
        // Gaps are filled first: with devices in slots 0 and 2 and a limit of 4, the answer is 1,
        // and only then 3.
        if (static_cast<uint64_t>(i) >= table.count || !slot_has_device(table.slots[static_cast<size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

// A slot that holds a controller as well as the keyboard flag does not count, so the keyboard can
// still join as a player of its own.
bool keyboard_alone_assigned(const PlayerTable& table) {
    return std::any_of(table.slots.begin(), table.slots.end(),
                       [](const PlayerSlot& slot) { return slot.keyboard && slot.controller == nullptr; });
}

// Expects a player from 0 to max_players - 1, as first_free_player returns. The count only grows
// here: placing player 3 in an empty table makes it 4, while filling a gap leaves it alone.
void place(Players& state, int32_t player, PlayerSlot slot) {
    state.assignment.slots[static_cast<size_t>(player)] = slot;
    state.assignment.count = std::max(state.assignment.count, static_cast<uint64_t>(player) + 1);
    state.undo.push_back(player);
}

void clear_all_player_profiles() {
    for (int32_t player = 0; player < max_players; ++player) {
        set_player_profile_index(player, -1, InputDevice::Controller);
        set_player_profile_index(player, -1, InputDevice::Keyboard);
    }
}

// The device event carries an instance id, which must lead to a known controller; otherwise the
// press is ignored. When no player is free the press has no effect either.
void handle_controller_button(Players& state, SDL_JoystickID instance) {
    SDL_GameController* controller = get_controller(instance);
    if (controller == nullptr) {
        return;
    }
    const uint64_t time = now();
    for (PlayerSlot& slot : state.assignment.slots) {
        if (slot.controller == controller) {
            // A controller already on a player only refreshes its time; it never takes a second player.
            slot.assigned_at = time;
            return;
        }
    }
    const int32_t player = first_free_player(state);
    if (player >= 0) {
        place(state, player, {controller, false, time});
    }
}

// Joins the keyboard to the draft on any key that is neither a navigation key nor Escape. The
// caller holds the table lock.
void handle_key(Players& state, SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_TAB:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_ENTER:
        return; // the modal's own navigation keys
    case SDL_SCANCODE_ESCAPE:
        // Escape drops out without a commit: the active table and the profiles stay as they were,
        // and the finished flag has the modal closed on the next event.
        state.assigning = false;
        state.finished = true;
        return;
    default:
        break;
    }
    // Once the keyboard has a player, further keys only refresh its time, as a button does for a
    // controller that has joined.
    if (keyboard_alone_assigned(state.assignment)) {
        const uint64_t time = now();
        for (PlayerSlot& slot : state.assignment.slots) {
            if (slot.keyboard && slot.controller == nullptr) {
                slot.assigned_at = time;
            }
        }
        return;
    }
    assign_keyboard_to_next_player();
}

} // namespace

// The lock lives as long as the returned object. Hold it over a whole sequence when several calls
// must see the same state, or while using a reference from get_player_slot.
std::unique_lock<std::recursive_mutex> lock_player_tables() {
    return std::unique_lock<std::recursive_mutex>(tables_mutex());
}

uint64_t get_num_players() {
    const auto lock = lock_player_tables();
    return effective_players(players());
}

bool is_single_player_mode() {
    const auto lock = lock_player_tables();
    return players().single_player;
}

void set_single_player_mode(bool on) {
    const auto lock = lock_player_tables();
    Players& state = players();
    // The handler runs only on the change from single-player to multiplayer, with the lock held
    // and before the mode is switched. While it runs, is_single_player_mode still returns true and
    // get_num_players returns 1.
    if (state.single_player && !on && state.pending_controller_profiles) {
        state.pending_controller_profiles();
    }
    state.single_player = on;
}

void set_pending_controller_profiles_handler(std::function<void()> handler) {
    const auto lock = lock_player_tables();
    players().pending_controller_profiles = std::move(handler);
}

void set_required_players(uint64_t n) {
    const auto lock = lock_player_tables();
    players().required_players = n;
}

void set_num_players(uint64_t n) {
    const auto lock = lock_player_tables();
    players().num_players = n;
}

// Sets both numbers under one lock, so another thread cannot see the new requirement together with
// the old player count.
void set_player_counts(uint64_t required, uint64_t count) {
    const auto lock = lock_player_tables();
    players().required_players = required;
    players().num_players = count;
}

// The player must be from 0 to max_players - 1; it is not checked. The lock ends on return, so the
// caller must hold lock_player_tables itself while it uses the reference. Writing a device through
// it does not update the table's count.
PlayerSlot& get_player_slot(int32_t player, bool assignment) {
    const auto lock = lock_player_tables();
    PlayerTable& table = assignment ? players().assignment : players().active;
    return table.slots[static_cast<size_t>(player)];
}

uint64_t get_player_table_count(bool assignment) {
    const auto lock = lock_player_tables();
    return assignment ? players().assignment.count : players().active.count;
}

bool player_has_device(int32_t player, bool assignment) {
    const auto lock = lock_player_tables();
    const PlayerTable& table = assignment ? players().assignment : players().active;
    return in_table(table, player) && slot_has_device(table.slots[static_cast<size_t>(player)]);
}

// Returns 0 for a controller, 1 for the keyboard and 2 for neither or a player outside the table.
// A slot with both counts as a controller.
int32_t get_player_device_kind(int32_t player, bool assignment) {
    const auto lock = lock_player_tables();
    const PlayerTable& table = assignment ? players().assignment : players().active;
    if (!in_table(table, player)) {
        return 2;
    }
    const PlayerSlot& slot = table.slots[static_cast<size_t>(player)];
    return slot.controller != nullptr ? 0 : slot.keyboard ? 1 : 2;
}

bool has_required_players() {
    const auto lock = lock_player_tables();
    const PlayerTable& table = players().active;
    uint64_t with_device = 0;
    // Counts devices and not positions: slots 0 and 2 give a table count of 3 but only two
    // players, which is too few when three are required. The second bound keeps the index inside
    // the slots.
    for (uint64_t i = 0; i < table.count && i < max_players; ++i) {
        with_device += slot_has_device(table.slots[i]) ? 1 : 0;
    }
    return with_device >= players().required_players;
}

bool is_assigning_players() {
    const auto lock = lock_player_tables();
    return players().assigning;
}

// Begins with an empty draft. The active table is untouched, so the previous players keep their
// devices until the commit.
void start_player_assignment() {
    const auto lock = lock_player_tables();
    Players& state = players();
    state.assigning = true;
    state.assignment = PlayerTable{};
    state.undo.clear();
}

// Begins with a copy of the active table. The undo list starts empty, so Undo reaches only devices
// added from here on, not those brought along.
void edit_player_assignment() {
    const auto lock = lock_player_tables();
    Players& state = players();
    state.assigning = true;
    state.assignment = state.active;
    state.undo.clear();
}

uint64_t count_assigned_players() {
    const auto lock = lock_player_tables();
    const PlayerTable& table = players().assignment;
    uint64_t assigned = 0;
    for (uint64_t i = 0; i < table.count && i < max_players; ++i) {
        assigned += slot_has_device(table.slots[i]) ? 1 : 0;
    }
    return assigned;
}

// Gives -1 when no assignment runs, when there are no players to fill, or when all the players up
// to the limit have a device.
int32_t next_player_to_assign() {
    const auto lock = lock_player_tables();
    const Players& state = players();
    if (!state.assigning || effective_players(state) == 0) {
        return -1;
    }
    return first_free_player(state);
}

bool is_next_player_to_assign(int32_t player) {
    const auto lock = lock_player_tables();
    return players().assigning && player == next_player_to_assign();
}

// Leaves the other players where they are, so the gap is what the next device fills.
void unassign_player(int32_t player) {
    const auto lock = lock_player_tables();
    Players& state = players();
    if (player < 0 || !state.assigning) {
        return;
    }
    if (player < max_players) {
        state.assignment.slots[static_cast<size_t>(player)] = PlayerSlot{};
        recount(state.assignment);
    }
    // Without this a later Undo would act on a placement that is gone. With an undo list of 0, 1,
    // unassigning 0 leaves 1; a new device on 0 makes it 1, 0, and Undo removes that new device
    // first.
    std::erase(state.undo, player);
}

bool can_undo_player_assignment() {
    const auto lock = lock_player_tables();
    return players().assigning && !players().undo.empty();
}

// Takes back the latest placement still in the list by emptying its slot. Because the count is
// worked out anew, undoing the top player also drops any empty slots just below it.
void undo_player_assignment() {
    const auto lock = lock_player_tables();
    Players& state = players();
    if (!state.assigning || state.undo.empty()) {
        return;
    }
    const int32_t player = state.undo.back();
    state.undo.pop_back();
    if (player >= 0 && player < max_players) {
        state.assignment.slots[static_cast<size_t>(player)] = PlayerSlot{};
        recount(state.assignment);
    }
}

void swap_player_assignments(int32_t a, int32_t b) {
    const auto lock = lock_player_tables();
    Players& state = players();
    // Players are checked against the effective count, so in single-player mode no swap is
    // possible. That count can exceed max_players, which is why the slots are checked again below.
    // An empty slot may take part, which simply moves the device.
    const uint64_t limit = effective_players(state);
    if (!state.assigning || a == b || a < 0 || b < 0 || static_cast<uint64_t>(a) >= limit ||
        static_cast<uint64_t>(b) >= limit) {
        return;
    }
    if (a < max_players && b < max_players) {
        std::swap(state.assignment.slots[static_cast<size_t>(a)], state.assignment.slots[static_cast<size_t>(b)]);
        recount(state.assignment);
    }
    // The undo order follows the devices, so Undo still removes the latest one.
    for (int32_t& entry : state.undo) {
        // After devices went to 0 and then 1, the list is 0, 1. Swapping the two players makes it
        // 1, 0, so the last entry still names the device that joined last.
        entry = entry == a ? b : entry == b ? a : entry;
    }
}

// Ends the assignment without a commit and asks for the modal to be closed on the next event. The
// draft is kept but has no effect on the active players.
void stop_player_assignment() {
    const auto lock = lock_player_tables();
    players().assigning = false;
    players().finished = true;
}

// Differs from stop_player_assignment in that it does not ask for the modal to be closed.
void cancel_player_assignment() {
    const auto lock = lock_player_tables();
    players().assigning = false;
}

// Makes the draft the active table and gives the players matching profiles. A controller takes
// precedence, so a player ends with a controller profile or the default keyboard profile, not
// both.
void commit_player_assignment() {
    const auto lock = lock_player_tables();
    Players& state = players();
    state.assigning = false;
    state.finished = true;
    state.active = state.assignment;
    const int32_t default_keyboard = get_default_keyboard_profile_index();
    // Runs over all the slots and not just those in use, so players without a device are sent -1
    // and lose the profiles of an earlier assignment.
    for (int32_t player = 0; player < max_players; ++player) {
        const PlayerSlot& slot = state.active.slots[static_cast<size_t>(player)];
        const bool listed = static_cast<uint64_t>(player) < state.active.count;
        const int32_t controller_profile =
            listed && slot.controller != nullptr ? get_controller_profile_index(slot.controller) : -1;
        const int32_t keyboard_profile = listed && slot.controller == nullptr && slot.keyboard ? default_keyboard : -1;
        set_player_profile_index(player, controller_profile, InputDevice::Controller);
        set_player_profile_index(player, keyboard_profile, InputDevice::Keyboard);
    }
}

void assign_keyboard_to_next_player() {
    const auto lock = lock_player_tables();
    Players& state = players();
    if (keyboard_alone_assigned(state.assignment) || !state.assigning || effective_players(state) == 0) {
        return; // the keyboard joins once
    }
    const int32_t player = first_free_player(state);
    if (player < 0) {
        return;
    }
    // Clears the keyboard flag from slots that also hold a controller, so the keyboard ends up
    // with the new player alone.
    for (PlayerSlot& slot : state.assignment.slots) {
        if (slot.controller != nullptr) {
            slot.keyboard = false;
        }
    }
    place(state, player, {nullptr, true, now()});
}

bool is_keyboard_assigned() {
    const auto lock = lock_player_tables();
    return keyboard_alone_assigned(players().assignment);
}

// Measured against the required number, not the maximum: with one required and four possible, a
// single device is enough.
bool all_players_assigned() {
    const auto lock = lock_player_tables();
    return count_assigned_players() >= players().required_players;
}

bool is_waiting_for_players() {
    const auto lock = lock_player_tables();
    return players().assigning && count_assigned_players() < players().required_players;
}

// True while input should go to the assignment or to a binding scan. The first part ends as soon
// as the required players have devices, even if the assignment itself is still open.
bool is_input_claimed() {
    return is_waiting_for_players() || is_scanning_input();
}

// Reads the draft, not the active table. A result of 0 can mean either no device or one assigned
// just now; player_has_device tells them apart.
uint64_t get_time_since_assigned(int32_t player) {
    const auto lock = lock_player_tables();
    const PlayerTable& table = players().assignment;
    if (!in_table(table, player) || !slot_has_device(table.slots[static_cast<size_t>(player)])) {
        return 0;
    }
    return now() - table.slots[static_cast<size_t>(player)].assigned_at;
}

// Replaces the active table with the given slots, keeping their positions. Ignored during an
// assignment, and a null pointer leaves the table unchanged.
void set_players_from_slots(const PlayerSlot* slots, uint64_t n) {
    const auto lock = lock_player_tables();
    Players& state = players();
    if (state.assigning || slots == nullptr) {
        return;
    }
    const uint64_t copied = std::min({effective_players(state), n, static_cast<uint64_t>(max_players)});
    PlayerTable table;
    for (uint64_t i = 0; i < copied; ++i) {
        // Empty slots are copied too, so a controller, a gap and a keyboard stay players 0, 1 and
        // 2 and give a count of 3. Trailing empty slots do not raise the count.
        table.slots[i] = slots[i];
        if (slot_has_device(slots[i])) {
            table.count = i + 1;
        }
    }
    state.active = table;

    // Clearing all players first means that someone who is no longer in the table does not keep an
    // old profile.
    clear_all_player_profiles();
    // table.count never exceeds copied; the bound says so for the compiler too.
    for (uint64_t i = 0; i < copied && i < table.count; ++i) {
        const PlayerSlot& slot = table.slots[i];
        const auto player = static_cast<int32_t>(i);
        if (slot.controller != nullptr) {
            set_player_profile_index(player, get_controller_profile_index(slot.controller), InputDevice::Controller);
        }
        // Not an alternative to the controller above: a slot with both devices gets both profiles
        // here, unlike in commit_player_assignment.
        if (slot.keyboard) {
            // Player 1, for example, looks for the key legacy_port_1_keyboard and falls back to
            // the default keyboard profile when there is none.
            const int32_t legacy = find_profile("legacy_port_" + std::to_string(player) + "_keyboard");
            set_player_profile_index(player, legacy >= 0 ? legacy : get_default_keyboard_profile_index(),
                                     InputDevice::Keyboard);
        }
    }
}

// Makes the active table from a list of controllers, closing gaps: null, A, B gives A to player 0
// and B to player 1. Controllers past the player limit are left out, and the call is ignored
// during an assignment.
void set_players_from_controllers(SDL_GameController* const* controllers, uint64_t n) {
    const auto lock = lock_player_tables();
    Players& state = players();
    if (state.assigning) {
        return;
    }
    const uint64_t limit = std::min<uint64_t>(effective_players(state), max_players);
    const uint64_t time = now();
    PlayerTable table;
    for (uint64_t i = 0; controllers != nullptr && i < n && table.count < limit; ++i) {
        if (controllers[i] != nullptr) {
            table.slots[table.count++] = {controllers[i], false, time};
        }
    }
    // With no usable controller, or a null list, player 0 gets the keyboard, so the active table
    // is never left empty.
    if (table.count == 0) {
        table.slots[0] = {nullptr, true, time};
        table.count = 1;
    }
    state.active = table;

    clear_all_player_profiles();
    for (uint64_t i = 0; i < table.count; ++i) {
        if (table.slots[i].controller != nullptr) {
            const int32_t profile = get_controller_profile_index(table.slots[i].controller);
            // A controller without a profile needs no call, since the clearing above already left
            // -1 in its entry.
            if (profile >= 0) {
                set_player_profile_index(static_cast<int32_t>(i), profile, InputDevice::Controller);
            }
        }
    }
    // Player 0 gets the keyboard profile even when playing with a controller. The slot's keyboard
    // flag is not set in that case.
    set_player_profile_index(0, get_default_keyboard_profile_index(), InputDevice::Keyboard);
}

// Takes a snapshot of the controllers that have a button down or an axis past half way. It
// replaces the former set completely, so a controller that was released drops out on the next
// call.
void update_active_controllers() {
    std::unordered_set<SDL_JoystickID> active;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance);
        // SDL returns null for a device that has not been opened as a game controller, and such
        // devices are skipped.
        if (controller == nullptr) {
            continue;
        }
        bool pressed = false;
        for (int button = 0; button <= 20 && !pressed; ++button) {
            pressed = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) != 0;
        }
        for (int axis = 0; axis <= 5 && !pressed; ++axis) {
            const Sint16 value = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis));
            // An axis must go beyond 16384 in either direction, about half of its range, so a
            // stick slightly off centre does not count as use.
            pressed = value > 16384 || value < -16384;
        }
        if (pressed) {
            active.insert(instance);
        }
    }
    // The polling above fills a local set without the lock. The mutex is held only for the
    // exchange, so a reader sees either the whole old set or the whole new one.
    ActiveControllers& set = active_controllers();
    const std::lock_guard lock(set.mutex);
    set.ids = std::move(active);
}

// Answers from the last update_active_controllers call, not from the present state of the device.
bool is_controller_active(SDL_GameController* controller) {
    if (controller == nullptr) {
        return false;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    ActiveControllers& set = active_controllers();
    const std::lock_guard lock(set.mutex);
    return set.ids.contains(instance);
}

// Gives the position among connected game controllers, counted from 1 in SDL's device order. Other
// joysticks are skipped: with a plain joystick, pad A and pad B connected, pad B is number 2. The
// result is 0 for null or a controller not in the list, and it can change when devices come or go.
int32_t get_controller_number(SDL_GameController* controller) {
    if (controller == nullptr) {
        return 0;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    int32_t position = 0;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_IsGameController(index) == SDL_TRUE) {
            ++position;
            if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
                return position;
            }
        }
    }
    return 0;
}

// Feeds one SDL event to a running assignment. A pending close request comes first and uses up the
// event, whatever its type, so the input that follows a finished assignment does not assign a
// device.
void handle_assignment_event(const SDL_Event& event) {
    auto lock = lock_player_tables();
    Players& state = players();
    if (state.finished) {
        // Reset before the modal is closed, so one request closes it once and events raised while
        // it closes do not repeat the call.
        state.finished = false;
        lock.unlock(); // the modal's own code may ask these tables again
        close_assign_players_modal();
        return;
    }
    if (!state.assigning) {
        return;
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        handle_controller_button(state, event.cbutton.which);
    } else if (event.type == SDL_KEYDOWN) {
        handle_key(state, event.key.keysym.scancode);
    }
}

} // namespace trelicinput
