#pragma once
// The single mod-runtime object. Every call into it is made while holding
// mod_context_mutex(); the object itself does no locking.
//
// No mod can be opened yet: the context keeps the folders and choices the
// runtime hands it, and answers every query about opened mods with "none".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "trelic/config/option_schema.h"
#include "trelic/config/option_value.h"
#include "trelic/game_registry.h"
#include "trelic/version.h"

namespace trelic::mods {

/// Description of one opened mod, as the runtime and the menus read it.
struct ModDetails {
    std::string mod_id;
    std::string display_name;
    bool custom_gamemode = false; // the mod is a game mode
    Version version{-1, -1, -1, {}};
};

/// Why a mod is refused by this program whatever the player chooses.
enum class ModIncompatibilityReason : int32_t {
    None = 0,
    AlreadyIntegrated = 1,
    VersionHasIssues = 2,
    ModHasIssues = 3,
};

/// A known incompatible mod: versions up to and including `version` are refused
/// (all of them when it is -1.-1.-1 with no suffix).
struct ModIncompatibility {
    int32_t reason = 0; // a ModIncompatibilityReason
    Version version{-1, -1, -1, {}};
};

/// Why a mod could not be loaded.
enum class ModLoadError : int32_t {
    Good = 0,
    InvalidGame = 1,
    MinimumVersionNotMet = 2,
    MissingDependency = 3,
    WrongDependencyVersion = 4,
};

/// One mod that failed to load.
struct ModLoadErrorDetails {
    std::string mod_id;
    ModLoadError error = ModLoadError::Good;
    std::string detail; // may be empty
};

/// The English text of a load error; unknown codes get a text naming the value.
std::string mod_load_error_text(ModLoadError error);

class ModContext {
public:
    /// Gives `mod_game_id` the next game index (the number of ids known before it);
    /// an id that is already known keeps its index.
    void add_mod_game_id(const std::string& mod_game_id);

    /// The game index of `mod_game_id`; nothing when the id was never added.
    std::optional<size_t> find_mod_game_index(const std::string& mod_game_id) const;

    /// Where "mods.json" (enabled mods, their order, the latest game mode) lives; no file access.
    void set_mods_json_path(const std::filesystem::path& path);
    const std::filesystem::path& get_mods_json_path() const;

    /// The folder of the per-mod configuration files; no file access.
    void set_mod_config_folder(const std::filesystem::path& path);
    const std::filesystem::path& get_mod_config_folder() const;

    /// The opened mods of a game.
    std::vector<ModDetails> get_mods_for_game(const std::string& mod_game_id) const;
    /// The description of an opened mod; nothing for an id no opened mod has.
    std::optional<ModDetails> get_mod_details(const std::string& mod_id) const;

    /// An opened mod's configuration options; empty for a mod that is not opened.
    config::ConfigSchema get_mod_config_schema(const std::string& mod_id) const;
    /// The option's current value; empty (monostate) when the mod or option is unknown.
    config::OptionValue get_mod_config_value(const std::string& mod_id, const std::string& option_id) const;

    bool is_mod_enabled(const ModDetails& mod) const;
    bool is_mod_auto_enabled(const ModDetails& mod) const;

    /// The id of the opened mod loaded from the file of that name; empty when none.
    std::string get_mod_id_from_filename(const std::filesystem::path& filename) const;
    /// Closes every opened mod and empties the tables of opened mods (before a rescan).
    void close_mods();

    /// Stores or replaces the mod id's incompatibility.
    void register_mod_incompatibility(const std::string& mod_id, int32_t reason, const Version& version);
    bool is_mod_incompatible(const std::string& mod_id, const Version& version) const;
    /// The registered reason; 0 (None) for an id without one.
    int32_t get_mod_incompatibility_reason(const std::string& mod_id) const;

    /// Records the game mode started last.
    void set_latest_game_mode(const std::string& game_mode_id);
    const std::string& get_latest_game_mode() const;

    /// Loads the enabled mods of the game mode, placing their code from `code_address`
    /// and adding the bytes placed to `code_size`. Returns one entry per mod that
    /// failed; empty on success.
    std::vector<ModLoadErrorDetails> load_mods(const GameEntry& game, const std::string& game_mode_id,
                                               uint8_t* rdram, uint32_t code_address, uint32_t& code_size);

private:
    std::unordered_map<std::string, size_t> mod_game_indices;
    std::filesystem::path mods_json_path;
    std::filesystem::path mod_config_folder;
    std::string latest_game_mode;
    std::unordered_set<std::string> enabled_mods;
    std::unordered_set<std::string> auto_enabled_mods;
    std::unordered_map<std::string, ModIncompatibility> mod_incompatibilities;
};

/// The single mod context, created at static initialisation.
ModContext& mod_context();

/// The mutex that guards every call into mod_context().
std::mutex& mod_context_mutex();

/// Opens every mod in the application folder's "mods" folder and settles the mod
/// list; takes the mod-context mutex itself. Never fails as a whole.
void scan_mods();

/// The path of an opened mod's file or folder; empty for an id no opened mod has.
/// Takes the mod-context mutex itself.
std::filesystem::path get_mod_filename(const std::string& mod_id);

/// ModContext::is_mod_auto_enabled under the mod-context mutex.
bool is_mod_auto_enabled(const ModDetails& mod);

/// The application folder's "mods" folder; needs no context.
std::filesystem::path get_mods_directory();
/// The ModContext operations of the same names, under the mod-context mutex.
void close_mods();
std::string get_mod_id_from_filename(const std::filesystem::path& filename);
std::optional<ModDetails> get_details_for_mod(const std::string& mod_id);
void register_mod_incompatibility(const std::string& mod_id, int32_t reason, const Version& version);
bool is_mod_incompatible(const std::string& mod_id, const Version& version);
int32_t get_mod_incompatibility_reason(const std::string& mod_id);
/// The player's text for a ModIncompatibilityReason; needs no context.
std::string get_incompatibility_reason_text(int32_t reason);

// What the menus read of the opened mods, each under the mod-context mutex.
/// The details of the game's opened mods, in load order (every opened mod for an empty id).
std::vector<ModDetails> get_all_mod_details(const std::string& mod_game_id);
bool is_mod_enabled(const std::string& mod_id);
bool is_mod_auto_enabled(const std::string& mod_id);
/// The game's mods that are game modes; without `all_mods` only the enabled and
/// auto-enabled ones count.
size_t get_num_custom_game_modes(const std::string& mod_game_id, bool all_mods);
/// The game mode started last; empty for the base game.
std::string get_latest_game_mode();
/// The mod's encoded thumbnail; empty when it has none or is not opened.
std::vector<char> get_mod_thumbnail(const std::string& mod_id);
/// Switches a mod on or off as the player asked, and asks for mods.json to be saved.
void enable_mod(const std::string& mod_id, bool enabled);

} // namespace trelic::mods
