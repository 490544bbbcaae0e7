// What the menus, the command line and the game start read of the opened mods, and the
// option values of a mod; by mod id, an id no opened mod has reads as an empty value.
#include <mutex>

#include "trelic/mods/mod_context.h"

namespace trelic::mods {

// Answers questions about the opened mods and reads or changes their option values. Lookups by id
// go through find_mod_index, which gives an index into opened_mods; the methods taking an index
// use it directly. Games are matched by index as well, through mod_belongs_to_game. Option values
// are read and set under mod_config_mutex, and a change also queues a save. The free functions at
// the end lock the mod-context mutex and forward to the one shared context.
std::optional<size_t> ModContext::find_mod_index(const std::string& mod_id) const {
    const auto found = mod_indices.find(mod_id);
    if (found == mod_indices.end()) {
        return std::nullopt;
    }
    return found->second;
}

// An empty game id takes in every mod; an unknown one (no_index) none.
bool ModContext::mod_belongs_to_game(const ModHandle& mod, size_t game_index, bool every_game) const {
    if (every_game) {
        return true;
    }
    // A mod may be made for several games; one match is enough.
    for (const size_t index : mod.game_indices) {
        if (index == game_index) {
            return true;
        }
    }
    return false;
}

// Walks mod_order, whose entries are indices into opened_mods, so the list comes out in the mods'
// order and not in the order they are stored.
std::vector<ModDetails> ModContext::get_mods_for_game(const std::string& mod_game_id) const {
    // An unknown game becomes no_index instead of an error, and the result is then an empty list.
    // An empty id takes the same way, but the every_game argument below overrides it.
    const size_t game_index = find_mod_game_index(mod_game_id).value_or(no_index);
    std::vector<ModDetails> details;
    for (const size_t mod_index : mod_order) {
        const ModHandle& mod = opened_mods[mod_index];
        if (mod_belongs_to_game(mod, game_index, mod_game_id.empty())) {
            details.push_back(mod.get_details());
        }
    }
    return details;
}

std::optional<ModDetails> ModContext::get_mod_details(const std::string& mod_id) const {
    const std::optional<size_t> index = find_mod_index(mod_id);
    if (!index) {
        return std::nullopt;
    }
    return opened_mods[*index].get_details();
}

// Counts the mods of the game marked as custom game modes; unless all_mods is set, they must also
// be enabled or auto-enabled. With three such mods, one enabled, one auto-enabled and one neither,
// the result is 2, or 3 with all_mods. A mod in both sets counts once.
size_t ModContext::get_num_custom_game_modes(const std::string& mod_game_id, bool all_mods) const {
    const size_t game_index = find_mod_game_index(mod_game_id).value_or(no_index);
    size_t count = 0;
    for (const ModHandle& mod : opened_mods) {
        if (!mod_belongs_to_game(mod, game_index, mod_game_id.empty()) || !mod.manifest.custom_gamemode) {
            continue;
        }
        const std::string& id = mod.manifest.mod_id;
        if (all_mods || enabled_mods.contains(id) || auto_enabled_mods.contains(id)) {
            count++;
        }
    }
    return count;
}

// Returns a reference into opened_mods, or to one shared empty schema, so the caller needs no test
// for an unknown id.
const config::ConfigSchema& ModContext::get_mod_config_schema(const std::string& mod_id) const {
    const std::optional<size_t> index = find_mod_index(mod_id);
    return index ? opened_mods[*index].config.get_schema() : empty_config_schema;
}

config::Config* ModContext::get_mod_config(const std::string& mod_id) {
    const std::optional<size_t> index = find_mod_index(mod_id);
    return index ? &opened_mods[*index].config : nullptr;
}

config::OptionValue ModContext::get_mod_config_value_by_index(size_t mod_index, const std::string& option_id) const {
    // The index comes from outside, so it is checked first; one past the end reads as a default
    // value.
    if (mod_index >= opened_mods.size()) {
        return {};
    }
    // The same mutex is held while a value is set, so a read does not meet a half-written value.
    std::lock_guard lock(mod_config_mutex);
    return opened_mods[mod_index].config.get_option_value(option_id);
}

// Takes no lock itself: mod_config_mutex is taken in the method by index, once the id has been
// resolved.
config::OptionValue ModContext::get_mod_config_value(const std::string& mod_id, const std::string& option_id) const {
    const std::optional<size_t> index = find_mod_index(mod_id);
    return index ? get_mod_config_value_by_index(*index, option_id) : config::OptionValue{};
}

// An index past the end is ignored without a report, and no save is queued.
void ModContext::set_mod_config_value_by_index(size_t mod_index, const std::string& option_id,
                                               const config::OptionValue& value) {
    if (mod_index >= opened_mods.size()) {
        return;
    }
    std::lock_guard lock(mod_config_mutex);
    ModHandle& mod = opened_mods[mod_index];
    mod.config.set_option_value(option_id, value);
    // Queued while the lock is still held, together with the change it belongs to. The command
    // carries only the mod id, not the option or the value.
    push_config_save_command(ModConfigQueueSaveMod{mod.manifest.mod_id});
}

// An unknown id changes nothing and queues nothing.
void ModContext::set_mod_config_value(const std::string& mod_id, const std::string& option_id,
                                      const config::OptionValue& value) {
    if (const std::optional<size_t> index = find_mod_index(mod_id)) {
        set_mod_config_value_by_index(*index, option_id, value);
    }
}

// A reference to the bytes held by the mod, or to a shared empty vector for an unknown id.
const std::vector<char>& ModContext::get_mod_thumbnail(const std::string& mod_id) const {
    const std::optional<size_t> index = find_mod_index(mod_id);
    return index ? opened_mods[*index].thumbnail : empty_thumbnail;
}

std::filesystem::path ModContext::get_mod_filename(const std::string& mod_id) const {
    const std::optional<size_t> index = find_mod_index(mod_id);
    return index ? opened_mods[*index].manifest.mod_root_path : std::filesystem::path();
}

size_t ModContext::get_mod_order_index(const std::string& mod_id) const {
    const std::optional<size_t> index = find_mod_index(mod_id);
    // no_index stands for two cases: no opened mod has the id, or the mod is opened but its index
    // lies past the end of mod_order_positions. The size test keeps the read below in range.
    if (!index || *index >= mod_order_positions.size()) {
        return no_index;
    }
    return mod_order_positions[*index];
}

// Both tests are needed: an id can stand in enabled_mods without a mod of that id being opened,
// and such an id reads as not enabled.
bool ModContext::is_mod_enabled(const std::string& mod_id) const {
    return mod_indices.contains(mod_id) && enabled_mods.contains(mod_id);
}

// Holds to the same rule as is_mod_enabled, against the other set. The two are independent, so a
// caller wanting to know whether a mod is on in either way has to ask both.
bool ModContext::is_mod_auto_enabled(const std::string& mod_id) const {
    return mod_indices.contains(mod_id) && auto_enabled_mods.contains(mod_id);
}

// Here and in the three getters below the index is not checked: it must be less than
// opened_mods.size(). The option value methods, by contrast, accept any index.
std::string ModContext::get_mod_display_name_by_index(size_t mod_index) const {
    return opened_mods[mod_index].manifest.display_name;
}

std::string ModContext::get_mod_id_by_index(size_t mod_index) const {
    return opened_mods[mod_index].manifest.mod_id;
}

Version ModContext::get_mod_version_by_index(size_t mod_index) const {
    return opened_mods[mod_index].manifest.version;
}

std::filesystem::path ModContext::get_mod_path_by_index(size_t mod_index) const {
    return opened_mods[mod_index].manifest.mod_root_path;
}

// The wrappers: each call whole under the mod-context mutex.

size_t get_mod_order(size_t mod_index) {
    // The lock covers this one call only. An index kept from an earlier call is good only as long
    // as the opened mods have not changed in between.
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_order(mod_index);
}

std::string get_mod_display_name_by_index(size_t mod_index) {
    std::lock_guard lock(mod_context_mutex());
    // The returned string is built before the guard lets go of the mutex, so the caller owns a
    // copy that later changes to the mod do not touch.
    return mod_context().get_mod_display_name_by_index(mod_index);
}

std::pair<std::string, std::string> get_mod_import_by_index(size_t mod_index, size_t import_index) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_import_by_index(mod_index, import_index);
}

std::string get_mod_id_by_index(size_t mod_index) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_id_by_index(mod_index);
}

Version get_mod_version_by_index(size_t mod_index) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_version_by_index(mod_index);
}

std::filesystem::path get_mod_path_by_index(size_t mod_index) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_path_by_index(mod_index);
}

const config::ConfigSchema& get_mod_config_schema(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_config_schema(mod_id);
}

config::Config* get_mod_config(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_config(mod_id);
}

config::OptionValue get_mod_config_value(const std::string& mod_id, const std::string& option_id) {
    std::lock_guard lock(mod_context_mutex());
    // Two locks nest here: the context mutex first, then mod_config_mutex inside the method. Code
    // that takes both must keep this order, or two threads can block each other.
    return mod_context().get_mod_config_value(mod_id, option_id);
}

config::OptionValue get_mod_config_value_by_index(size_t mod_index, const std::string& option_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_config_value_by_index(mod_index, option_id);
}

void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const config::OptionValue& value) {
    std::lock_guard lock(mod_context_mutex());
    mod_context().set_mod_config_value(mod_id, option_id, value);
}

void set_mod_config_value_by_index(size_t mod_index, const std::string& option_id, const config::OptionValue& value) {
    std::lock_guard lock(mod_context_mutex());
    // The context mutex stays held while the value is set and the save is queued, so other wrapper
    // calls wait until both are done.
    mod_context().set_mod_config_value_by_index(mod_index, option_id, value);
}

std::filesystem::path get_mod_filename(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_filename(mod_id);
}

size_t get_mod_order_index(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_order_index(mod_id);
}

bool is_mod_auto_enabled(const ModDetails& mod) {
    std::lock_guard lock(mod_context_mutex());
    // Picks the method's overload for ModDetails; the wrapper further down takes the id as a
    // string.
    return mod_context().is_mod_auto_enabled(mod);
}

std::string get_mod_id_from_filename(const std::filesystem::path& filename) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_id_from_filename(filename);
}

std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_details(mod_id);
}

std::vector<ModDetails> get_all_mod_details(const std::string& mod_game_id) {
    std::lock_guard lock(mod_context_mutex());
    // An empty game id gives every mod in the order list. The details come back by value, so the
    // caller can go through them without the lock.
    return mod_context().get_mods_for_game(mod_game_id);
}

bool is_mod_enabled(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().is_mod_enabled(mod_id);
}

bool is_mod_auto_enabled(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().is_mod_auto_enabled(mod_id);
}

size_t get_num_custom_game_modes(const std::string& mod_game_id, bool all_mods) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_num_custom_game_modes(mod_game_id, all_mods);
}

std::string get_latest_game_mode() {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_latest_game_mode();
}

std::vector<char> get_mod_thumbnail(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    // The method gives a reference into the opened mods, but this wrapper returns by value: the
    // bytes are copied while the mutex is still held. Changing the return type to a reference
    // would lose that.
    return mod_context().get_mod_thumbnail(mod_id);
}

bool has_mod_config_options(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    // An unknown id reads the shared empty schema, so it needs no test of its own here and gives
    // the same answer as a mod without options.
    return !mod_context().get_mod_config_schema(mod_id).options.empty();
}

} // namespace trelic::mods
