/*
 * Stores input profiles, their bindings and which profile a player uses for a device, all in one
 * process-wide table. A profile is named by its index in the records, found from its key through a
 * map, and keeps that index for life because removal only marks the record. Custom profiles are
 * also listed by device, and the player entries hold an index or -1 for none. The table has no
 * lock of its own. Functions that read a record directly expect an index that add_profile or
 * find_profile returned, not -1.
 */
#include "trelicinput/input_profiles.h"

#include <algorithm>
#include <stdexcept>

namespace trelicinput {
namespace {

void check_input(GameInput input) {
    if (to_index(input) >= game_input_count) {
        throw std::out_of_range("game input " + std::to_string(to_index(input)) + " is out of range");
    }
}

// Any other device has no custom list and no player entry, so the functions that take a device
// from outside test this before they use device_slot.
bool is_profile_device(InputDevice device) {
    return device == InputDevice::Controller || device == InputDevice::Keyboard;
}

// The enum value is the array index, with no range check here.
size_t device_slot(InputDevice device) { return static_cast<size_t>(device); }

// The cast folds two tests into one: -1 becomes 4294967295 and fails the same comparison as a
// number that is too large.
bool is_player(int32_t player) { return static_cast<uint32_t>(player) < player_count_max; }

} // namespace

// Zero is a real profile index, so the entries must start at -1 to mean that no profile is set.
ProfileTable::ProfileTable() {
    for (auto& entry : player_profiles) {
        entry = {-1, -1};
    }
}

ProfileTable& profile_table() {
    static ProfileTable table;
    return table;
}

// The sign and range tests come first because the last test indexes the records. A removed profile
// still has a record but is no longer valid.
bool is_valid_profile(int32_t profile) {
    const auto& records = profile_table().records;
    return profile >= 0 && static_cast<size_t>(profile) < records.size() && !records[profile].removed;
}

InputField& get_input_binding(int32_t profile, GameInput input, uint32_t binding) {
    check_input(input);
    if (binding >= bindings_per_input) {
        // Handed out by reference, so a caller's write through it must not stick.
        static InputField unbound;
        // Resetting on each such call drops what an earlier caller wrote. The callers share this
        // one object, so a reference to it is good only until the next request with a binding out
        // of range.
        unbound = {};
        return unbound;
    }
    return profile_table().records[profile].bindings[to_index(input)][binding];
}

void set_input_binding(int32_t profile, GameInput input, uint32_t binding, InputField field) {
    check_input(input);
    if (binding >= bindings_per_input) {
        return;
    }
    profile_table().records[profile].bindings[to_index(input)][binding] = field;
}

// Empties all the bindings of the input at once; to empty a single one, write an empty field with
// set_input_binding.
void clear_input_binding(int32_t profile, GameInput input) {
    check_input(input);
    profile_table().records[profile].bindings[to_index(input)] = {};
}

// Adding a known key returns the existing index and leaves the stored name and custom flag as they
// were. The result is -1 for an empty key, a device without profiles, or a key already held by a
// profile of the other device.
int32_t add_profile(const std::string& key, const std::string& name, InputDevice device, bool custom) {
    if (!is_profile_device(device) || key.empty()) {
        return -1;
    }
    auto& table = profile_table();
    if (auto found = table.key_map.find(key); found != table.key_map.end()) {
        const int32_t index = found->second;
        return is_valid_profile(index) && table.records[index].device == device ? index : -1;
    }
    // The index is taken before the push, so it is the position the new record gets: with three
    // records present the new one is 3.
    const auto index = static_cast<int32_t>(table.records.size());
    table.records.push_back(InputProfile{key, name, device, {}, custom, false});
    table.key_map.emplace(key, index);
    if (custom) {
        table.custom_lists[device_slot(device)].push_back(index);
    }
    return index;
}

int32_t find_profile(const std::string& key) {
    const auto& map = profile_table().key_map;
    const auto found = map.find(key);
    return found == map.end() ? -1 : found->second;
}

InputProfile& get_profile(int32_t profile) { return profile_table().records[profile]; }

std::string& get_profile_name(int32_t profile) { return get_profile(profile).name; }

InputDevice get_profile_device(int32_t profile) { return get_profile(profile).device; }

bool is_custom_profile(int32_t profile) { return is_valid_profile(profile) && get_profile(profile).custom; }

int32_t get_profile_count() { return static_cast<int32_t>(profile_table().records.size()); }

// Lists custom profiles only, in the order they were added; the built-in single-player profiles
// never enter these lists.
std::vector<int32_t> get_profile_indices(InputDevice device) {
    if (!is_profile_device(device)) {
        return {};
    }
    return profile_table().custom_lists[device_slot(device)];
}

// The record stays in place, because erasing it would shift the indices after it and make stored
// ones point at other profiles. Its key is freed, so adding the same key later creates a new
// record with a new index.
void mark_profile_removed(int32_t profile) {
    auto& table = profile_table();
    auto& record = table.records[profile];
    auto& list = table.custom_lists[device_slot(record.device)];
    list.erase(std::remove(list.begin(), list.end(), profile), list.end());
    // The key is erased only if it still leads to this record, so removing a profile a second time
    // cannot drop a newer one that reuses the key.
    if (auto found = table.key_map.find(record.key); found != table.key_map.end() && found->second == profile) {
        table.key_map.erase(found);
    }
    record.removed = true;
}

// Calling this again finds both keys and yields the same indices, but it also puts player 0 back
// on these two profiles.
void create_single_player_profiles() {
    auto& table = profile_table();
    table.keyboard_sp = add_profile("keyboard_sp", "Keyboard (SP)", InputDevice::Keyboard, false);
    table.controller_sp = add_profile("controller_sp", "Controller (SP)", InputDevice::Controller, false);
    // Player 0 starts on the single-player profiles (a -1 from a key taken by the
    // other device clears the entry, as set_player_profile_index does).
    set_player_profile_index(0, table.keyboard_sp, InputDevice::Keyboard);
    set_player_profile_index(0, table.controller_sp, InputDevice::Controller);
}

int32_t get_default_controller_profile_index() { return profile_table().controller_sp; }

int32_t get_default_keyboard_profile_index() { return profile_table().keyboard_sp; }

int32_t get_player_profile_index(int32_t player, InputDevice device) {
    if (!is_player(player) || !is_profile_device(device)) {
        return -1;
    }
    return profile_table().player_profiles[player][device_slot(device)];
}

// -1 clears the entry. Any other index must be a live profile of the same device; otherwise the
// call is ignored and the previous choice stays.
void set_player_profile_index(int32_t player, int32_t profile, InputDevice device) {
    if (!is_player(player) || !is_profile_device(device)) {
        return;
    }
    if (profile != -1 && !(is_valid_profile(profile) && get_profile_device(profile) == device)) {
        return;
    }
    profile_table().player_profiles[player][device_slot(device)] = profile;
}

} // namespace trelicinput
