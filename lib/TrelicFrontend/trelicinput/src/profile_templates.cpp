/*
 * Copies bindings between custom profiles (templates) and the working profiles that players and
 * remembered controllers use. Applying a template overwrites the gameplay bindings of a working
 * profile and leaves the template as it was, so later edits do not reach it. Before a template is
 * replaced or deleted, detach_profile_users moves its users to copies held under other keys.
 * Profiles are passed around as indexes into one shared table, with -1 for none. Work that reads
 * or changes several player slots holds the player table lock throughout.
 */
#include "trelicinput/profile_templates.h"

#include <string_view>

#include "trelicinput/controller_identity.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"

namespace trelicinput {
namespace {

constexpr std::string_view blanks = " \t\r\n\f\v";

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Template names compare with ASCII letters case-folded; other bytes exactly.
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The first profile of the device that is not removed and carries the name.
int32_t find_by_name(InputDevice device, const std::string& name, int32_t skip) {
    // With skip at -1 no profile is left out. Working profiles are searched too, so their names
    // also count as taken.
    for (int32_t index = 0; index < get_profile_count(); ++index) {
        const InputProfile& profile = get_profile(index);
        if (index != skip && !profile.removed && profile.device == device && same_name(profile.name, name)) {
            return index;
        }
    }
    return -1;
}

// The cast folds both bounds into one test: -1 becomes 4294967295 and fails the comparison.
bool is_player_in_range(int32_t player) { return static_cast<uint32_t>(player) < player_count_max; }

void copy_inputs(const ProfileBindings& from, ProfileBindings& to, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        to[i] = from[i];
    }
}

} // namespace

// Blanks inside the name stay and only the ends are cut: "  My Pad " has its first kept byte at 2
// and its last at 7, so 7 - 2 + 1 = 6 bytes remain. The limit counts bytes, not characters. A tab
// at an end is trimmed away, but one in the middle refuses the name. The trimmed text is written
// even when the result is false.
bool validate_profile_name(const std::string& name, std::string& trimmed) {
    const size_t first = name.find_first_not_of(blanks);
    trimmed = first == std::string::npos ? std::string{} : name.substr(first, name.find_last_not_of(blanks) - first + 1);
    if (trimmed.empty() || trimmed.size() > profile_name_max_bytes) {
        return false;
    }
    for (const char c : trimmed) {
        if (is_control(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// One counter serves both devices and both kinds of key. With the counter at 4 the first try ends
// in 5, and keys already in the table, such as loaded ones, are stepped over.
std::string make_profile_key(InputDevice device, bool custom) {
    const std::string prefix = std::string(custom ? "custom_" : "working_") +
                               (device == InputDevice::Controller ? "controller_" : "keyboard_");
    auto& counter = profile_table().key_counter;
    std::string key;
    do {
        key = prefix + std::to_string(++counter);
    } while (find_profile(key) != -1);
    return key;
}

// Without all, only the first gameplay_input_count inputs are overwritten and the target keeps its
// own bindings for the rest. An invalid index on either side gives false, so callers can pass on a
// failed store_working_profile result unchecked.
bool copy_profile_bindings(int32_t from, int32_t to, bool all) {
    if (!is_valid_profile(from) || !is_valid_profile(to) || get_profile_device(from) != get_profile_device(to)) {
        return false;
    }
    copy_inputs(get_profile(from).bindings, get_profile(to).bindings, all ? game_input_count : gameplay_input_count);
    return true;
}

// Gives the index of a non-custom profile holding the source's bindings, or -1. A working profile
// already under the key is overwritten and keeps its name; when it is the source itself, nothing
// changes.
int32_t store_working_profile(int32_t source, const std::string& key, const std::string& name) {
    if (!is_valid_profile(source)) {
        return -1;
    }
    // Copied first: adding a profile may move the records.
    const ProfileBindings bindings = get_profile(source).bindings;
    const InputDevice device = get_profile_device(source);

    int32_t target = find_profile(key);
    // A key held by a custom profile or by the other device's profile must not be overwritten, so
    // the copy then goes under a generated key instead.
    if (!(is_valid_profile(target) && !get_profile(target).custom && get_profile_device(target) == device)) {
        const std::string target_key = target != -1 ? make_profile_key(device, false) : key;
        target = add_profile(target_key, name, device, false);
        if (target < 0) {
            return -1;
        }
    }
    get_profile(target).bindings = bindings;
    return target;
}

// Gives each user of the profile a working copy, so that the profile can then be changed or
// removed without altering anyone's bindings. The profile must still be valid here, since the
// copies are read from it.
void detach_profile_users(int32_t profile) {
    if (!is_valid_profile(profile)) {
        return;
    }
    const InputDevice device = get_profile_device(profile);
    const auto players_locked = lock_player_tables();
    // Controllers come before players: the player loop looks up the controller's profile and
    // should find the copy made here.
    for (int32_t entry = 0; entry < get_controller_entry_count(); ++entry) {
        if (get_controller_entry(entry).profile == profile) {
            const std::string key = make_controller_key(get_controller_entry(entry).identity);
            get_controller_entry(entry).profile = store_working_profile(profile, key, "Controller");
        }
    }
    for (int32_t player = 0; player < static_cast<int32_t>(player_count_max); ++player) {
        if (get_player_profile_index(player, device) != profile) {
            continue;
        }
        const std::string n = std::to_string(player);
        int32_t replacement = -1;
        if (device == InputDevice::Keyboard) {
            replacement = store_working_profile(profile, "working_player_" + n + "_keyboard", "Keyboard");
        } else {
            // A player whose controller is remembered follows the controller (normally
            // onto the copy made above).
            SDL_GameController* controller =
                player_has_device(player, false) ? get_player_slot(player, false).controller : nullptr;
            const int32_t remembered = controller != nullptr ? get_controller_profile_index(controller) : -1;
            // A controller still remembered with the profile being left cannot supply the
            // replacement, so the player gets a copy of their own.
            if (is_valid_profile(remembered) && remembered != profile) {
                replacement = remembered;
            } else {
                replacement = store_working_profile(profile, "working_player_" + n + "_controller", "Controller");
            }
        }
        set_player_profile_index(player, replacement, device);
    }
}

// On success index is the template's position, on failure it is -1. A name already used on the
// same device is refused unless replace is set and the holder is custom; a working profile named
// "Controller" therefore blocks "controller" for that device.
bool save_profile_as_template(int32_t source, const std::string& name, int32_t& index, bool replace) {
    index = -1;
    std::string trimmed;
    if (!is_valid_profile(source) || !validate_profile_name(name, trimmed)) {
        return false;
    }
    const InputDevice device = get_profile_device(source);
    // Taken by value before anything is detached or added, because both can add profiles and move
    // the records.
    const ProfileBindings bindings = get_profile(source).bindings;
    if (const int32_t found = find_by_name(device, trimmed, -1); found != -1) {
        if (!replace || !get_profile(found).custom) {
            return false;
        }
        // Users of the old template keep its old bindings; only the template record takes the new
        // ones.
        detach_profile_users(found);
        get_profile(found).bindings = bindings;
        get_profile(found).name = trimmed;
        index = found;
        return true;
    }
    const int32_t added = add_profile(make_profile_key(device, true), trimmed, device, true);
    get_profile(added).bindings = bindings;
    index = added;
    return true;
}

bool rename_profile(int32_t profile, const std::string& name) {
    std::string trimmed;
    if (!is_custom_profile(profile) || !validate_profile_name(name, trimmed)) {
        return false;
    }
    // The profile itself is skipped, so changing only the case, as from "arcade" to "Arcade", is
    // allowed.
    if (find_by_name(get_profile_device(profile), trimmed, profile) != -1) {
        return false;
    }
    get_profile(profile).name = trimmed;
    return true;
}

bool delete_profile(int32_t profile) {
    if (!is_custom_profile(profile)) {
        return false;
    }
    // Users get their copies before the record is marked removed, while it can still serve as a
    // source.
    detach_profile_users(profile);
    mark_profile_removed(profile);
    return true;
}

bool apply_profile_template(int32_t player, int32_t profile_template) {
    // The slot is read across several calls: the player tables stay locked.
    const auto players_locked = lock_player_tables();
    if (!is_player_in_range(player) || !is_valid_profile(profile_template) || !player_has_device(player, false)) {
        return false;
    }
    const PlayerSlot& slot = get_player_slot(player, false);

    // The template's device decides which of the player's profiles changes. A controller template
    // needs an assigned controller that is already remembered.
    if (get_profile_device(profile_template) == InputDevice::Controller) {
        if (slot.controller == nullptr) {
            return false;
        }
        const ControllerIdentity identity = get_controller_identity(slot.controller);
        const int32_t entry = find_controller_entry(identity);
        if (entry == -1) {
            return false;
        }
        int32_t source = get_controller_entry(entry).profile;
        if (!is_valid_profile(source)) {
            source = get_default_controller_profile_index();
            if (!is_valid_profile(source)) {
                return false;
            }
        }
        // The working profile starts from the controller's current bindings, so inputs beyond the
        // gameplay ones survive the partial copy that follows. Its key comes from the controller's
        // identity, not from the player.
        const int32_t target = store_working_profile(source, make_controller_key(identity), "Controller");
        if (!copy_profile_bindings(profile_template, target, false)) {
            return false;
        }
        get_controller_entry(entry).profile = target;
        set_player_profile_index(player, target, InputDevice::Controller);
        return true;
    }

    const int32_t current = get_player_profile_index(player, InputDevice::Keyboard);
    // A player with only a controller and no valid keyboard profile has nothing a keyboard
    // template could apply to.
    if (slot.controller != nullptr && !slot.keyboard && !is_valid_profile(current)) {
        return false;
    }
    int32_t target = -1;
    if (is_valid_profile(current) && !get_profile(current).custom) {
        target = current; // already a working profile
    } else {
        // A template stays as it is: the player gets a multi-player profile of its own.
        const int32_t source = is_valid_profile(current) ? current : get_default_keyboard_profile_index();
        if (!is_valid_profile(source)) {
            return false;
        }
        target = store_working_profile(source, make_keyboard_player_profile_key(player),
                                       make_keyboard_player_profile_name(player));
    }
    if (!copy_profile_bindings(profile_template, target, false)) {
        return false;
    }
    set_player_profile_index(player, target, InputDevice::Keyboard);
    return true;
}

// reset_profile_bindings builds this same key itself to recognise multi-player keyboard profiles,
// so the two spellings must change together.
std::string make_keyboard_player_profile_key(int32_t player) { return "keyboard_mp_player_" + std::to_string(player); }

// Names count players from 1 and keys from 0: player 0 has "keyboard_mp_player_0" and "Keyboard
// (Player 1)".
std::string make_keyboard_player_profile_name(int32_t player) {
    return "Keyboard (Player " + std::to_string(player + 1) + ")";
}

// Finds the player's profile or adds it. No defaults are filled in here.
int32_t get_keyboard_player_profile(int32_t player) {
    const std::string key = make_keyboard_player_profile_key(player);
    if (const int32_t found = find_profile(key); found != -1) {
        return found;
    }
    return add_profile(key, make_keyboard_player_profile_name(player), InputDevice::Keyboard, false);
}

void clear_button_and_menu_bindings(int32_t profile) {
    // Inputs with an index below GameInput::A keep their bindings, so the order of the GameInput
    // values decides what is cleared.
    for (uint32_t i = to_index(GameInput::A); i < game_input_count; ++i) {
        clear_input_binding(profile, game_input_at(i));
    }
}

} // namespace trelicinput
