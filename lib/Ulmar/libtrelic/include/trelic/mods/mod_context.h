#pragma once
// The single mod-runtime object. Every call into it is made while holding
// mod_context_mutex(); the object keeps its own locks only for the tables the
// mod-list save reads.
//
// Mods reach the tables through add_opened_mod. Opening packages, reading and writing
// "mods.json" and loading mod code into the game are not built yet: scan_mods finds no
// mod and load_mods places nothing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "trelic/config/config.h"
#include "trelic/config/option_schema.h"
#include "trelic/config/option_value.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_manifest.h"
#include "trelic/version.h"

namespace trelic::mods {

/// Description of one opened mod, as the runtime and the menus read it.
struct ModDetails {
    std::string mod_id{};
    std::string display_name{};
    std::string description{};
    std::string short_description{};
    Version version{-1, -1, -1, {}};
    std::vector<std::string> authors{};
    std::vector<ModDependency> dependencies{}; // required ones first, then optional ones
    bool runtime_toggleable = false;
    bool enabled_by_default = false;
    bool custom_gamemode = false; // the mod is a game mode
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

class ModContext;
struct ModHandle;

/// The position of a content type in the context's table.
using ModContentTypeId = size_t;

/// A kind of content a mod carries, known by a file in the mod.
struct ModContentType {
    std::string content_file;
    bool runtime_toggle = false; // a mod carrying it may change state while mods are loaded
    void (*on_enable)(ModContext& context, ModHandle& mod) = nullptr;
    void (*on_disable)(ModContext& context, ModHandle& mod) = nullptr;
    void (*on_reorder)(ModContext& context) = nullptr;
};

/// One opened mod.
struct ModHandle {
    ModHandle(ModManifest manifest, config::Config config, std::vector<ModContentTypeId> content_types,
              std::vector<size_t> game_indices, std::vector<char> thumbnail, bool runtime_toggleable);

    ModDetails get_details() const;

    ModManifest manifest;
    config::Config config; // its values are guarded by the context's mod-config lock
    std::vector<ModContentTypeId> content_types;
    std::vector<char> thumbnail; // "thumb.dds" or "thumb.png", undecoded
    std::vector<size_t> game_indices;
    bool runtime_toggleable = true;
};

/// Commands for the writer of "mods.json" and of the mods' option files.
struct ModConfigQueueSave {};
struct ModConfigQueueSaveMod {
    std::string mod_id;
};
using ModConfigCommand = std::variant<ModConfigQueueSaveMod, ModConfigQueueSave>;

/// "All bits set": no position, no game, no loaded game.
inline constexpr size_t no_index = static_cast<size_t>(-1);

class ModContext {
public:
    /// Registers the content types "mod_syms.bin" (code, id 0) and "patch.bps" (ROM patch, id 1).
    ModContext();
    ModContext(const ModContext&) = delete;
    ModContext& operator=(const ModContext&) = delete;

    ModContentTypeId register_content_type(const ModContentType& type);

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

    /// Appends an opened mod to the tables and to the end of the load order. An id or
    /// file name already in the tables keeps pointing at its first mod.
    void add_opened_mod(ModManifest manifest, config::Config config, std::vector<size_t> game_indices,
                        std::vector<ModContentTypeId> content_types, std::vector<char> thumbnail);
    size_t get_num_opened_mods() const;

    /// The opened mods of a game, in load order (every opened mod for an empty id).
    std::vector<ModDetails> get_mods_for_game(const std::string& mod_game_id) const;
    /// The description of an opened mod; nothing for an id no opened mod has.
    std::optional<ModDetails> get_mod_details(const std::string& mod_id) const;
    /// The game's mods that are game modes; without `all_mods` only the enabled and
    /// auto-enabled ones count.
    size_t get_num_custom_game_modes(const std::string& mod_game_id, bool all_mods) const;

    /// An opened mod's configuration options; the empty schema for a mod that is not opened.
    const config::ConfigSchema& get_mod_config_schema(const std::string& mod_id) const;
    /// The mod's option store; null for a mod that is not opened.
    config::Config* get_mod_config(const std::string& mod_id);
    /// The option's current value; empty (monostate) when the mod or option is unknown.
    config::OptionValue get_mod_config_value(const std::string& mod_id, const std::string& option_id) const;
    config::OptionValue get_mod_config_value_by_index(size_t mod_index, const std::string& option_id) const;
    /// Sets the option and asks for the mod's option file to be written; ignored for a mod
    /// that is not opened.
    void set_mod_config_value(const std::string& mod_id, const std::string& option_id,
                              const config::OptionValue& value);
    void set_mod_config_value_by_index(size_t mod_index, const std::string& option_id,
                                       const config::OptionValue& value);

    /// The mod's encoded thumbnail; the same empty vector for a mod that is not opened.
    const std::vector<char>& get_mod_thumbnail(const std::string& mod_id) const;
    /// The mod's file or folder; empty for an id no opened mod has.
    std::filesystem::path get_mod_filename(const std::string& mod_id) const;
    /// Its position in the load order; no_index for an id no opened mod has.
    size_t get_mod_order_index(const std::string& mod_id) const;
    /// Moves the mod to `index` among the game's mods (to the end at or past their
    /// count); other mods keep their order. Asks for "mods.json" to be written.
    void set_mod_order_index(const std::string& mod_game_id, const std::string& mod_id, size_t index);

    bool is_mod_enabled(const std::string& mod_id) const;
    bool is_mod_auto_enabled(const std::string& mod_id) const;
    bool is_mod_enabled(const ModDetails& mod) const { return is_mod_enabled(mod.mod_id); }
    bool is_mod_auto_enabled(const ModDetails& mod) const { return is_mod_auto_enabled(mod.mod_id); }

    /// Switches a mod on or off as the player asked; the mods it requires follow into the
    /// auto-enabled set. Refused silently for a mod that is not opened, that cannot change
    /// while mods are loaded or is not of the loaded game, and for an incompatible mod.
    /// With `save`, an accepted call asks for "mods.json" to be written.
    void enable_mod(const std::string& mod_id, bool enabled, bool save);

    /// The id of the opened mod loaded from the file of that name; empty when none.
    std::string get_mod_id_from_filename(const std::filesystem::path& filename) const;
    /// Forgets every opened mod and empties the enabled sets and the order; registrations stay.
    void close_mods();
    /// Rebuilds each mod's position from the load order.
    void update_mod_order_positions();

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

    /// The game index whose mods are loaded; no_index while none are.
    size_t get_loaded_game_index() const { return loaded_game_index; }

    /// Takes the commands queued for the mod-list writer, oldest first.
    std::vector<ModConfigCommand> take_config_save_commands();

private:
    std::optional<size_t> find_mod_index(const std::string& mod_id) const;
    bool mod_belongs_to_game(const ModHandle& mod, size_t game_index, bool every_game) const;
    bool is_incompatible(const ModHandle& mod) const;
    void run_enable_actions(ModHandle& mod);
    void run_disable_actions(ModHandle& mod);
    /// Inserts into `into` the required dependencies reached from `mod_id`, returning those added.
    std::vector<std::string> follow_dependencies(const std::string& mod_id, std::unordered_set<std::string>& into) const;
    void push_config_save_command(ModConfigCommand command);

    std::vector<ModContentType> content_types;
    std::unordered_map<std::string, size_t> mod_game_indices;
    std::vector<ModHandle> opened_mods;
    std::unordered_map<std::string, size_t> mod_indices;
    std::unordered_map<std::filesystem::path::string_type, size_t> mod_file_name_indices;
    std::vector<size_t> mod_order;
    std::vector<size_t> mod_order_positions;
    std::mutex opened_mods_mutex;
    std::unordered_set<std::string> enabled_mods;
    std::unordered_set<std::string> auto_enabled_mods;
    std::unordered_map<std::string, ModIncompatibility> mod_incompatibilities;
    std::filesystem::path mods_json_path;
    std::filesystem::path mod_config_folder;
    mutable std::mutex mod_config_mutex;
    std::mutex config_save_queue_mutex;
    std::deque<ModConfigCommand> config_save_queue;
    config::ConfigSchema empty_config_schema;
    std::vector<char> empty_thumbnail;
    size_t loaded_game_index = no_index;
    std::string latest_game_mode;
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
/// The mod's position in the load order; no_index for an id no opened mod has.
size_t get_mod_order_index(const std::string& mod_id);
/// ModContext::set_mod_order_index under the mod-context mutex.
void set_mod_order_index(const std::string& mod_game_id, const std::string& mod_id, size_t index);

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
/// Whether an opened mod has configuration options (its schema is read under the mutex,
/// so no reference into the context leaves it).
bool has_mod_config_options(const std::string& mod_id);
/// Switches a mod on or off as the player asked, and asks for mods.json to be saved.
void enable_mod(const std::string& mod_id, bool enabled);

} // namespace trelic::mods
