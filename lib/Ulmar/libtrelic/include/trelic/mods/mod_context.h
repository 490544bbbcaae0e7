#pragma once
// The single mod-runtime object. Every call into it is made while holding
// mod_context_mutex(); the object keeps its own locks only for the tables the
// mod-list save reads.
//
// A scan opens the mods folder's packages and folders (and the packages the program holds
// in memory) into the tables and settles order and enabled state from "mods.json"; the
// save thread writes the player's choices back. A game start loads the enabled mods into the
// emulated machine (load_mods): their ROM patch, their dependencies checked, their code
// placed in guest memory; unload_mod_code undoes whatever a load did.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <thread>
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
#include "trelic/mods/mod_code.h"
#include "trelic/mods/mod_errors.h"
#include "trelic/mods/mod_manifest.h"
#include "trelic/overlays.h"
#include "trelic/version.h"
#include "trelicgen/context.h"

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

/// One mod that failed to load.
struct ModLoadErrorDetails {
    std::string mod_id;
    ModLoadError error = ModLoadError::Good;
    std::string detail; // may be empty
};

class ModContext;
struct ModHandle;
/// The code content type's enable action: a mod being loaded (its id among the loaded ones)
/// joins the code mods under the index its id was loaded with.
void record_code_mod(ModContext& context, ModHandle& mod);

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

    // The mod's code (mod_exports.cpp). Declared so that destruction unloads the native
    // libraries first, then frees the tables, the translator context and the code handle.
    std::unique_ptr<ModCodeHandle> code_handle;
    TrelicGen::Context translator_context;
    std::unordered_map<std::string, size_t> exported_functions; // export name -> function index
    std::unordered_map<std::string, size_t> events;             // event name -> the mod's own event index
    std::vector<uint32_t> section_addresses;                    // guest load address of each section
    std::unordered_map<std::string, trelic_func_t*> native_library_exports;
    std::vector<std::unique_ptr<NativeLibrary>> native_libraries; // in the order they were opened

    /// Fills the tables from the translator context; a repeated name keeps its first entry.
    void index_exports();
    void index_events();
    size_t export_count() const { return translator_context.exports.size(); }
    size_t event_count() const { return translator_context.event_symbols.size(); }
    /// A translated export first, then a native library's; nothing when neither has the name.
    std::optional<FunctionRef> find_export_function(const std::string& name) const;
    /// The global index of the mod's event; nothing for a name the mod does not declare.
    std::optional<uint32_t> find_event_index(const std::string& name) const;
    /// Opens the manifest entry's library beside the mod's file or folder and collects the
    /// functions it names; Good, or the first problem with `detail` naming it.
    CodeModLoadError open_native_library(const NativeLibraryEntry& entry, std::string& detail);
};

/// A registered file extension of mod packages.
struct ModContainerType {
    std::vector<ModContentTypeId> content_types; // those a package may carry; empty: every type
    bool requires_manifest = true;               // false: a package without "mod.json" is named after its file
};

/// One mod that a scan could not open.
struct ModOpenErrorDetails {
    std::filesystem::path mod_path; // the folder entry, or a path made from an in-memory package's id
    ModOpenError error = ModOpenError::Good;
    std::string error_param;
};

/// Commands for the writer of "mods.json" and of the mods' option files.
struct ModConfigQueueSaveMod {
    std::string mod_id; // write this mod's option file
};
struct ModConfigQueueSave {};         // write "mods.json"
struct ModConfigQueueEnd {};          // the thread writes what it gathered and ends
struct ModConfigSetLatestGamemode {}; // write "mods.json" (its game mode is read when it is written)
using ModConfigCommand =
    std::variant<ModConfigQueueSaveMod, ModConfigQueueSave, ModConfigQueueEnd, ModConfigSetLatestGamemode>;

/// What the save thread has done so far, for callers that wait for a write.
struct ModConfigSaveProgress {
    size_t mod_saves_asked = 0;   // ModConfigQueueSaveMod commands taken
    size_t list_saves_asked = 0;  // ModConfigQueueSave commands taken
    size_t game_mode_changes = 0; // ModConfigSetLatestGamemode commands taken
    size_t mods_json_writes = 0;  // attempts, whether the file could be replaced or not
    size_t mod_config_writes = 0; // the same, one per mod option file
};

/// The save thread's queue: any thread pushes, the save thread alone pops.
class ModConfigQueue {
public:
    void push(ModConfigCommand command);
    ModConfigCommand pop();
    /// False when nothing arrived within `timeout`.
    bool pop(ModConfigCommand& out, std::chrono::milliseconds timeout);
    bool empty();

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<ModConfigCommand> commands;
};

/// "All bits set": no position, no game, no loaded game.
inline constexpr size_t no_index = static_cast<size_t>(-1);

class ModContext {
public:
    /// Registers the content types "mod_syms.bin" (code, id 0) and "patch.bps" (ROM patch,
    /// id 1) and the container type "tlm".
    ModContext();
    ModContext(const ModContext&) = delete;
    ModContext& operator=(const ModContext&) = delete;
    /// Ends the save thread; what it gathered and had not written yet is written first.
    ~ModContext();

    ModContentTypeId register_content_type(const ModContentType& type);
    const std::vector<ModContentType>& get_content_types() const { return content_types; }
    /// False for a content type id that does not exist, an extension with a dot in it, or
    /// an extension already registered.
    bool register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& types,
                                 bool requires_manifest);
    /// The container of ".ext"; null when none is registered.
    const ModContainerType* find_container_type(const std::string& dotted_extension) const;
    /// A whole zip package held in memory, opened by the next scan unless a mod of that id
    /// was opened from the folder; the bytes must outlive the context. The first
    /// registration of an id stays.
    void register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes);

    /// Gives `mod_game_id` the next game index (the number of ids known before it);
    /// an id that is already known keeps its index.
    void register_mod_game_id(const std::string& mod_game_id);

    /// The game index of `mod_game_id`; nothing when the id was never added.
    std::optional<size_t> find_mod_game_index(const std::string& mod_game_id) const;

    /// Where "mods.json" (enabled mods, their order, the latest game mode) lives; no file access.
    void set_mods_json_path(const std::filesystem::path& path);
    const std::filesystem::path& get_mods_json_path() const;

    /// The folder of the per-mod configuration files; no file access.
    void set_mod_config_folder(const std::filesystem::path& path);
    const std::filesystem::path& get_mod_config_folder() const;

    // Opening mods. Each returns Good or the reason with `error_param` naming what failed;
    // a bad mod is never thrown.
    /// A package file (opened as a zip) or a folder.
    ModOpenError open_mod(const std::filesystem::path& path, std::string& error_param,
                          const std::vector<ModContentTypeId>& supported_content_types, bool requires_manifest);
    /// A zip package in memory; the bytes must outlive the mod.
    ModOpenError open_mod_from_memory(std::span<const uint8_t> bytes, std::string& error_param,
                                      const std::vector<ModContentTypeId>& supported_content_types,
                                      bool requires_manifest);
    /// The common tail: the manifest holds the path and the file handle.
    ModOpenError open_mod_from_manifest(ModManifest& manifest, std::string& error_param,
                                        const std::vector<ModContentTypeId>& supported_content_types,
                                        bool requires_manifest);
    /// The step a load runs for each mod it takes: the minimum program version, then the
    /// content types' load actions.
    ModLoadError load_mod(ModHandle& mod, std::string& error_param);

    /// Closes every mod and opens every mod of `folder` and every embedded package; the
    /// failures in the order they happened.
    std::vector<ModOpenErrorDetails> scan_mod_folder(const std::filesystem::path& folder);
    /// Settles the load order and the enabled state of the mods just opened from "mods.json".
    void apply_mods_json();

    /// Appends an opened mod to the tables and to the end of the load order. An id or
    /// file name already in the tables keeps pointing at its first mod.
    void add_opened_mod(ModManifest manifest, config::Config config, std::vector<size_t> game_indices,
                        std::vector<ModContentTypeId> content_types, std::vector<char> thumbnail);
    size_t get_num_opened_mods() const;
    /// The opened mod of that index (no check: indices come from the context).
    ModHandle& get_opened_mod(size_t mod_index) { return opened_mods[mod_index]; }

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
    /// The registered newest bad version; -1.-1.-1 for an id without one.
    Version get_mod_incompatible_version(const std::string& mod_id) const;

    // By mod index, unchecked: indices come from the context itself.
    size_t get_mod_order(size_t mod_index) const { return mod_order_positions[mod_index]; }
    std::string get_mod_display_name_by_index(size_t mod_index) const;
    std::string get_mod_id_by_index(size_t mod_index) const;
    Version get_mod_version_by_index(size_t mod_index) const;
    std::filesystem::path get_mod_path_by_index(size_t mod_index) const;

    /// The state of a dependency of the mod: 0 met, 1 not a dependency of the mod, 2 not
    /// loaded, 3 loaded in a version older than required (suffixes ignored).
    int32_t get_dependency_status(size_t mod_index, const std::string& dependency_id) const;
    /// The ids of the mods a load took, with their mod index; emptied when the load is undone.
    void add_loaded_mod_id(const std::string& mod_id, size_t mod_index = no_index) {
        loaded_mod_ids.try_emplace(mod_id, mod_index);
    }
    void clear_loaded_mod_ids() { loaded_mod_ids.clear(); }

    /// Records the game mode started last and asks for "mods.json" to be written.
    void set_latest_game_mode(const std::string& game_mode_id);
    std::string get_latest_game_mode();

    /// Loads the enabled mods of the game mode, placing their code from `code_address`
    /// and adding the bytes placed to `code_size`. Returns one entry per mod that
    /// failed; empty on success.
    std::vector<ModLoadErrorDetails> load_mods(const GameEntry& game, const std::string& game_mode_id,
                                               uint8_t* rdram, uint32_t code_address, uint32_t& code_size);

    /// Whether the mod's required dependencies are loaded in a version high enough;
    /// one entry per failed dependency, in manifest order.
    std::vector<std::pair<ModLoadError, std::string>> check_dependencies(ModHandle& mod);
    /// Places the mod's code and data in guest memory from `load_address`, with the
    /// 32-bit words that point into its own sections moved along; `used_size` is the
    /// guest bytes taken. Also numbers its events and gives its hooked places slots.
    CodeModLoadError load_mod_code(uint8_t* rdram, const overlays::RomSectionMap& section_map, ModHandle& mod,
                                   uint32_t load_address, bool hooks_available, uint32_t& used_size);
    /// Gives the placed mod its code handle (its library, or its code translated now) and
    /// registers each of its functions at its guest address.
    CodeModLoadError init_mod_code(ModHandle& mod, uint32_t first_event_index, std::string& detail);
    /// Binds the mod's calls, imports, event callbacks, hooks and section addresses, and
    /// makes its replacements of game functions.
    CodeModLoadError link_mod_code(ModHandle& mod, size_t mod_index, const overlays::HostFunctionMap& runtime_patched,
                                   std::string& detail);
    /// Translates again the game (and patch) functions that hooks not served in mod code
    /// target, with the hook calls built in.
    std::vector<ModLoadErrorDetails> apply_base_hooks(const std::vector<PendingHook>& hooks,
                                                      const overlays::RomSectionMap& section_map,
                                                      const overlays::HostFunctionMap& runtime_patched,
                                                      std::span<const uint8_t> code_image);
    /// {dependency id, function name} of the mod's import; empty strings when out of range.
    std::pair<std::string, std::string> get_mod_import_by_index(size_t mod_index, size_t import_index) const;
    /// Replaces a game function by mod code: its first 16 bytes are kept for the undo,
    /// then the entry jump is written.
    void replace_base_function(trelic_func_t* function, const FunctionRef& replacement, const std::string& mod_id);
    /// Undoes what a load changed: every replaced game function gets its bytes back and
    /// the tables of the load are emptied.
    void unload_mod_code();

    const std::unordered_map<trelic_func_t*, PatchedBaseFunction>& get_patched_base_functions() const {
        return patched_base_functions;
    }
    const std::unordered_map<std::string, size_t>& get_loaded_mod_ids() const { return loaded_mod_ids; }
    const std::vector<size_t>& get_code_mods() const { return code_mods; }
    const std::unordered_map<HookDefinition, size_t, HookDefinitionHash>& get_hook_slots() const { return hook_slots; }
    uint32_t get_next_event_index() const { return next_event_index; }
    const std::vector<bool>& get_hook_slots_in_mod_code() const { return hook_slots_in_mod_code; }
    const LiveTranslatorCodeHandle* get_hooked_base_code() const { return hooked_base_code.get(); }

    /// The game index whose mods are loaded; no_index while none are.
    size_t get_loaded_game_index() const { return loaded_game_index; }

    /// Hands a command to the save thread, which starts with the first command once
    /// start-up named "mods.json" (set_mods_json_path); commands before that wait for it.
    void push_config_save_command(ModConfigCommand command);
    /// Starts the save thread when something waits for it and the files have their place.
    void start_config_save_thread();
    ModConfigSaveProgress get_config_save_progress();
    /// Waits until `done` holds for the save thread's progress (checked after each
    /// command and each write); false when `limit` passed first.
    bool wait_for_config_save(const std::function<bool(const ModConfigSaveProgress&)>& done,
                              std::chrono::milliseconds limit);

private:
    std::optional<size_t> find_mod_index(const std::string& mod_id) const;
    bool mod_belongs_to_game(const ModHandle& mod, size_t game_index, bool every_game) const;
    bool is_incompatible(const ModHandle& mod) const;
    void run_enable_actions(ModHandle& mod);
    void run_disable_actions(ModHandle& mod);
    /// Inserts into `into` the required dependencies reached from `mod_id`, returning those added.
    std::vector<std::string> follow_dependencies(const std::string& mod_id, std::unordered_set<std::string>& into) const;
    friend void record_code_mod(ModContext& context, ModHandle& mod);
    void config_save_thread_func();
    void write_gathered(std::unordered_set<std::string>& mods_to_write, bool& write_list);
    void note_save_progress(const std::function<void(ModConfigSaveProgress&)>& change);

    std::vector<ModContentType> content_types;
    std::unordered_map<std::string, ModContainerType> container_types;
    std::unordered_map<std::string, size_t> mod_game_indices;
    std::unordered_map<std::string, std::span<const uint8_t>> embedded_mods;
    std::vector<ModHandle> opened_mods;
    std::unordered_map<std::string, size_t> mod_indices;
    std::unordered_map<std::filesystem::path::string_type, size_t> mod_file_name_indices;
    std::vector<size_t> mod_order;
    std::vector<size_t> mod_order_positions;
    std::mutex opened_mods_mutex;
    std::unordered_set<std::string> opened_mod_ids;
    std::unordered_set<std::string> enabled_mods;
    std::unordered_set<std::string> auto_enabled_mods;
    std::unordered_map<std::string, ModIncompatibility> mod_incompatibilities;
    std::filesystem::path mods_json_path;
    std::filesystem::path mod_config_folder;
    mutable std::mutex mod_config_mutex;
    ModConfigQueue config_save_queue;
    config::ConfigSchema empty_config_schema;
    std::vector<char> empty_thumbnail;
    ModContentTypeId rom_patch_content_type = 1;
    size_t loaded_game_index = no_index;
    // The state of a load, kept while the game runs.
    std::vector<size_t> code_mods; // mod indices, in the order their code loads
    std::unordered_map<std::string, size_t> loaded_mod_ids;
    std::unordered_map<trelic_func_t*, PatchedBaseFunction> patched_base_functions;
    uint32_t next_event_index = 0;
    std::unordered_map<HookDefinition, size_t, HookDefinitionHash> hook_slots;
    std::vector<bool> hook_slots_in_mod_code;
    std::vector<TrelicGen::HostThunk> host_thunks;
    std::unique_ptr<LiveTranslatorCodeHandle> hooked_base_code;
    std::unique_ptr<LiveTranslatorCodeHandle> hooked_patch_code;
    // Regenerations a later load replaced or a failed one dropped: game functions may
    // still jump into them, so their code lives as long as the context.
    std::vector<std::unique_ptr<LiveTranslatorCodeHandle>> retired_regenerations;
    std::string latest_game_mode;
    std::mutex latest_game_mode_mutex;
    std::mutex save_progress_mutex;
    std::condition_variable save_progress_changed;
    ModConfigSaveProgress save_progress;
    std::atomic<bool> files_named{false};
    std::atomic<bool> save_thread_started{false};
    std::once_flag save_thread_once;
    std::thread config_save_thread;
};

// "mods.json" and the mods' option files.
/// Reads "mods.json" (or its ".bak" when it is missing or does not parse); false when
/// neither could be read, with the outputs untouched. Keys of the wrong type are ignored
/// one by one.
bool read_mods_json(const std::filesystem::path& path, std::string& latest_game_mode,
                    std::unordered_set<std::string>& enabled_mods, std::vector<std::string>& mod_order);
/// True when the file was replaced (the previous one kept as ".bak").
bool write_mods_json(const std::filesystem::path& path, const std::string& latest_game_mode,
                     const std::unordered_set<std::string>& enabled_mods, const std::vector<std::string>& mod_order);
bool write_json_file(const std::filesystem::path& path, const nlohmann::json& document);

/// The single mod context, created at static initialisation.
ModContext& mod_context();

/// The mutex that guards every call into mod_context().
std::mutex& mod_context_mutex();

/// Opens every mod in the application folder's "mods" folder and settles the mod
/// list; takes the mod-context mutex itself. Failures are printed, one line each.
void scan_mods();

/// The registration operations of the same names, under the mod-context mutex.
void register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes);
ModContentTypeId register_mod_content_type(const ModContentType& type);
bool register_mod_container_type(const std::string& extension, const std::vector<ModContentTypeId>& types,
                                 bool requires_manifest);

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
Version get_mod_incompatible_version(const std::string& mod_id);
size_t get_mod_order(size_t mod_index);
std::string get_mod_display_name_by_index(size_t mod_index);
/// {dependency mod id, function name} of one import of that mod's code.
std::pair<std::string, std::string> get_mod_import_by_index(size_t mod_index, size_t import_index);
std::string get_mod_id_by_index(size_t mod_index);
Version get_mod_version_by_index(size_t mod_index);
std::filesystem::path get_mod_path_by_index(size_t mod_index);
int32_t get_dependency_status(size_t mod_index, const std::string& dependency_id);
/// References and pointers into the context stay valid until the next scan or close_mods.
const config::ConfigSchema& get_mod_config_schema(const std::string& mod_id);
config::Config* get_mod_config(const std::string& mod_id);
config::OptionValue get_mod_config_value(const std::string& mod_id, const std::string& option_id);
config::OptionValue get_mod_config_value_by_index(size_t mod_index, const std::string& option_id);
void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const config::OptionValue& value);
void set_mod_config_value_by_index(size_t mod_index, const std::string& option_id, const config::OptionValue& value);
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
