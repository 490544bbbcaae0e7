#pragma once
// The profile table of the front-end input library: every binding a player can
// edit lives in a profile (one device kind, two bindings per game input). Profiles
// are reached by index; records are only appended, and a deleted profile keeps its
// slot with `removed` set, so an index never changes meaning during a run.
//
// The table takes no lock of its own (the per-frame evaluation must stay cheap);
// the main thread and the UI's thread that both use it keep their turns apart.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "trelicinput/game_input.h"

namespace trelicinput {

using ProfileBindings = std::array<std::array<InputField, bindings_per_input>, game_input_count>;

struct InputProfile {
    std::string key; // unique among the profiles that are not removed
    std::string name;
    InputDevice device = InputDevice::Controller;
    ProfileBindings bindings{};
    bool custom = false; // a template the user saved
    bool removed = false;
};

inline constexpr uint32_t player_count_max = 128;

/// Everything the profile table holds (one per process). Kept in one record so a
/// fresh table is one assignment away.
struct ProfileTable {
    std::vector<InputProfile> records;
    std::unordered_map<std::string, int32_t> key_map; // profiles that are not removed
    std::array<std::vector<int32_t>, 2> custom_lists; // by device, in creation order
    int32_t controller_sp = -1;
    int32_t keyboard_sp = -1;
    std::array<std::array<int32_t, 2>, player_count_max> player_profiles; // [player][device]
    uint64_t key_counter = 0; // last number given to a generated profile key

    ProfileTable();
};

/// The process's table.
ProfileTable& profile_table();

/// At least 0, below the record count and not removed.
bool is_valid_profile(int32_t profile);

// Binding access: the profile index must be valid. A GameInput above 23 raises
// std::out_of_range.

/// A binding index of 2 or more gives one shared empty field that belongs to no profile.
InputField& get_input_binding(int32_t profile, GameInput input, uint32_t binding);
/// A binding index of 2 or more does nothing.
void set_input_binding(int32_t profile, GameInput input, uint32_t binding, InputField field);
/// Empties both bindings.
void clear_input_binding(int32_t profile, GameInput input);

/// Binding 0 and 1 from the input's default list (get_default_binding): its first
/// two entries, each empty when the list is shorter.
void reset_input_binding(int32_t profile, InputDevice device, GameInput input);
/// Every input from its defaults; the keyboard profile of a multi-player keyboard
/// player in use is emptied instead.
void reset_profile_bindings(int32_t profile, InputDevice device);
/// The default list of the input. For a controller profile, the first attached
/// controller that remembers this profile may replace it through the override.
std::vector<InputField> get_default_binding(int32_t profile, InputDevice device, GameInput input);

/// May replace the default list of a controller's input; true when it did.
using ControllerDefaultOverride = std::function<bool(SDL_GameController*, GameInput, std::vector<InputField>&)>;
void set_controller_default_override(ControllerDefaultOverride override_function);

/// Appends a profile, or returns the existing one of that key and device (its name
/// and custom flag unchanged). -1 for a device above 1, an empty key, or a key
/// held by a profile of the other device.
int32_t add_profile(const std::string& key, const std::string& name, InputDevice device, bool custom);
/// The index mapped to the key, or -1.
int32_t find_profile(const std::string& key);

InputProfile& get_profile(int32_t profile);
std::string& get_profile_name(int32_t profile);
InputDevice get_profile_device(int32_t profile);
/// False for an index that is not valid.
bool is_custom_profile(int32_t profile);
/// Number of records, removed ones included.
int32_t get_profile_count();
/// A copy of the custom list of the device; empty for any device but 0 and 1.
std::vector<int32_t> get_profile_indices(InputDevice device);

/// Marks a profile removed: out of its custom list and the key map. Its slot stays.
void mark_profile_removed(int32_t profile);

/// Creates (or finds) "keyboard_sp" and "controller_sp" and makes them player 0's profiles.
void create_single_player_profiles();
int32_t get_default_controller_profile_index();
int32_t get_default_keyboard_profile_index();

/// -1 for a player above 127 or a device that is neither controller nor keyboard.
int32_t get_player_profile_index(int32_t player, InputDevice device);
/// -1 clears the entry; any other profile is stored only when it is valid and of
/// the given device.
void set_player_profile_index(int32_t player, int32_t profile, InputDevice device);

} // namespace trelicinput
