#pragma once
// Templates (custom profiles the user saved under a name) and the working profiles
// players edit. No operation lets two users share a profile by accident: before a
// template is overwritten or deleted, each controller and player still using it
// gets a private working copy with the same bindings.
#include <cstdint>
#include <string>

#include "trelicinput/game_input.h"

namespace trelicinput {

/// Longest template name, in bytes after trimming.
inline constexpr size_t profile_name_max_bytes = 64;

/// Trims " \t\r\n\f\v" from both ends into `trimmed` (written even when the name then
/// fails); true when the result is not empty, at most 64 bytes and free of control
/// characters.
bool validate_profile_name(const std::string& name, std::string& trimmed);

/// A key not in use: "custom_" or "working_", then "controller_" or "keyboard_",
/// then the next value of the run's key counter.
std::string make_profile_key(InputDevice device, bool custom);

/// Copies both bindings of the gameplay inputs (of all 24 with `all`); false unless
/// both profiles are valid and of one device.
bool copy_profile_bindings(int32_t from, int32_t to, bool all);

/// Writes the source's bindings into the working profile `key` (a valid non-custom
/// profile of the source's device keeps its name), or into a new profile under
/// `key` named `name`, or under a fresh working key when `key` is taken otherwise.
int32_t store_working_profile(int32_t source, const std::string& key, const std::string& name);

/// Gives every remembered controller and player that uses `profile` a copy of its own.
void detach_profile_users(int32_t profile);

/// Saves the source's bindings as a template named `name`. An existing profile of
/// that name (letter case aside) of the source's device is overwritten only with
/// `replace` and only when it is a template. `index` gets the template or -1.
bool save_profile_as_template(int32_t source, const std::string& name, int32_t& index, bool replace);

/// Renames a template; false for a name that fails the rule or that another
/// profile of the device carries.
bool rename_profile(int32_t profile, const std::string& name);

/// Deletes a template after detaching its users; its index becomes invalid.
bool delete_profile(int32_t profile);

/// Copies a template's gameplay bindings into the player's working profile of the
/// template's device; menu bindings stay.
bool apply_profile_template(int32_t player, int32_t profile_template);

std::string make_keyboard_player_profile_key(int32_t player);
std::string make_keyboard_player_profile_name(int32_t player);
/// The multi-player keyboard profile of the player, added (unbound) when missing.
int32_t get_keyboard_player_profile(int32_t player);
/// Empties the bindings of the buttons and menu inputs, keeping the stick.
void clear_button_and_menu_bindings(int32_t profile);

} // namespace trelicinput
