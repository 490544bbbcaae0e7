/*
 * Keeps the state of the mod runtime in one process-wide ModContext: the registered content and
 * container types, the embedded packages, the game ids and the mods now open. The free functions
 * that register types or close mods take one mutex and forward to that object, whose own methods
 * leave this mutex to the caller. Opened mods live in a vector, and the lookup tables hold
 * positions in it, so they are filled and emptied together, while registrations outlast a rescan.
 * A content type must be registered before a container type can refer to it. Naming the files and
 * changing the game mode also drive the save thread, which the destructor ends.
 */
#include "trelic/mods/mod_context.h"

#include <utility>

namespace trelic::mods {

namespace {
// Namespace-scope objects, so both exist before main and before any game is registered.
std::mutex the_mod_context_mutex;
ModContext the_mod_context;
} // namespace

ModHandle::ModHandle(ModManifest manifest, config::Config config, std::vector<ModContentTypeId> content_types,
                     std::vector<size_t> game_indices, std::vector<char> thumbnail, bool runtime_toggleable)
    : manifest(std::move(manifest)), config(std::move(config)), content_types(std::move(content_types)),
      thumbnail(std::move(thumbnail)), game_indices(std::move(game_indices)),
      runtime_toggleable(runtime_toggleable) {}

ModDetails ModHandle::get_details() const {
    return ModDetails{
        .mod_id = manifest.mod_id,
        .display_name = manifest.display_name,
        .description = manifest.description,
        .short_description = manifest.short_description,
        .version = manifest.version,
        .authors = manifest.authors,
        .dependencies = manifest.dependencies,
        .runtime_toggleable = runtime_toggleable,
        .enabled_by_default = manifest.enabled_by_default,
        .custom_gamemode = manifest.custom_gamemode,
    };
}

ModContext::ModContext() {
    // Code and ROM patches are woven into the game as it loads, so neither can change
    // while mods are loaded.
    register_content_type(
        ModContentType{.content_file = "mod_syms.bin", .runtime_toggle = false, .on_enable = &record_code_mod});
    // The id is kept so that this content type can be told from the others later.
    rom_patch_content_type =
        register_content_type(ModContentType{.content_file = "patch.bps", .runtime_toggle = false});
    register_container_type("tlm", {}, true);
}

ModContext::~ModContext() {
    // The end command queues behind earlier ones, so their changes are gathered and written before
    // join returns. The join is required: destroying a std::thread that is still joinable
    // terminates the program.
    if (save_thread_started.load()) {
        push_config_save_command(ModConfigQueueEnd{});
        config_save_thread.join();
    }
}

bool ModContext::register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& types,
                                         bool requires_manifest) {
    // Checks all ids before anything is stored, so a refused call leaves no entry. An empty list
    // passes.
    for (const ModContentTypeId id : types) {
        if (id >= content_types.size()) {
            return false;
        }
    }
    if (extension.find('.') != std::string::npos) {
        return false;
    }
    // Callers give "tlm" and the key becomes ".tlm", the form a scan cuts from a file name. An
    // extension already registered keeps its first entry and yields false.
    return container_types.try_emplace("." + extension, ModContainerType{types, requires_manifest}).second;
}

const ModContainerType* ModContext::find_container_type(const std::string& dotted_extension) const {
    const auto found = container_types.find(dotted_extension);
    return found == container_types.end() ? nullptr : &found->second;
}

void ModContext::register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes) {
    embedded_mods.try_emplace(mod_id, bytes);
}

ModContentTypeId ModContext::register_content_type(const ModContentType& type) {
    content_types.push_back(type);
    // The id is the type's position in the table, so entries must not be removed or reordered.
    return content_types.size() - 1;
}

void ModContext::register_mod_game_id(const std::string& mod_game_id) {
    // The size is read before the insertion, so new ids get 0, 1, 2 and so on; an id registered
    // again keeps its index.
    mod_game_indices.try_emplace(mod_game_id, mod_game_indices.size());
}

std::optional<size_t> ModContext::find_mod_game_index(const std::string& mod_game_id) const {
    const auto found = mod_game_indices.find(mod_game_id);
    if (found == mod_game_indices.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ModContext::set_mods_json_path(const std::filesystem::path& path) {
    // Set before the flag, because the save thread may start once the flag is true and reads this
    // path without a lock. An empty path holds the thread back.
    mods_json_path = path;
    files_named.store(!path.empty());
    start_config_save_thread(); // for what was asked before the files had their place
}

const std::filesystem::path& ModContext::get_mods_json_path() const {
    return mods_json_path;
}

void ModContext::set_mod_config_folder(const std::filesystem::path& path) {
    mod_config_folder = path;
}

const std::filesystem::path& ModContext::get_mod_config_folder() const {
    return mod_config_folder;
}

void ModContext::add_opened_mod(ModManifest manifest, config::Config config, std::vector<size_t> game_indices,
                                std::vector<ModContentTypeId> content_types_found, std::vector<char> thumbnail) {
    // One content type that cannot be switched at run time fixes the whole mod; a mod with no
    // content types stays toggleable.
    bool toggleable = true;
    for (const ModContentTypeId id : content_types_found) {
        if (id < content_types.size() && !content_types[id].runtime_toggle) {
            toggleable = false;
        }
    }
    std::lock_guard lock(opened_mods_mutex);
    const size_t index = opened_mods.size();
    // The tables must be filled before the manifest is moved from below. If an id or file name
    // occurs twice, the first mod keeps the entry.
    mod_indices.try_emplace(manifest.mod_id, index);
    mod_file_name_indices.try_emplace(manifest.mod_root_path.filename().native(), index);
    opened_mods.emplace_back(std::move(manifest), std::move(config), std::move(content_types_found),
                             std::move(game_indices), std::move(thumbnail), toggleable);
    mod_order.push_back(index);
}

size_t ModContext::get_num_opened_mods() const {
    return opened_mods.size();
}

std::string ModContext::get_mod_id_from_filename(const std::filesystem::path& filename) const {
    const auto found = mod_file_name_indices.find(filename.native());
    return found == mod_file_name_indices.end() ? std::string() : opened_mods[found->second].manifest.mod_id;
}

void ModContext::close_mods() {
    std::lock_guard lock(opened_mods_mutex);
    // All of these hold indices into opened_mods or ids of its mods, so clearing only some would
    // leave entries that point nowhere.
    mod_indices.clear();
    mod_file_name_indices.clear();
    opened_mods.clear();
    mod_order.clear();
    mod_order_positions.clear();
    opened_mod_ids.clear();
    enabled_mods.clear();
    auto_enabled_mods.clear();
}

// Builds the inverse of mod_order: the order {2, 0, 1} gives the positions {1, 2, 0}. It must run
// again after the order changes; a mod absent from the order keeps no_index.
void ModContext::update_mod_order_positions() {
    mod_order_positions.assign(opened_mods.size(), no_index);
    for (size_t position = 0; position < mod_order.size(); position++) {
        mod_order_positions[mod_order[position]] = position;
    }
}

void ModContext::set_latest_game_mode(const std::string& game_mode_id) {
    {
        std::lock_guard lock(latest_game_mode_mutex);
        latest_game_mode = game_mode_id;
    }
    // The command does not carry the mode: the save thread fetches the current one when it writes,
    // so of several quick changes the last is stored.
    push_config_save_command(ModConfigSetLatestGamemode{});
}

std::string ModContext::get_latest_game_mode() {
    std::lock_guard lock(latest_game_mode_mutex);
    return latest_game_mode;
}

ModContext& mod_context() {
    return the_mod_context;
}

// Not recursive: code that holds it must call the context's methods, not the free functions below
// that lock it themselves.
std::mutex& mod_context_mutex() {
    return the_mod_context_mutex;
}

void register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes) {
    std::lock_guard lock(the_mod_context_mutex);
    the_mod_context.register_embedded_mod(mod_id, bytes);
}

ModContentTypeId register_mod_content_type(const ModContentType& type) {
    std::lock_guard lock(the_mod_context_mutex);
    return the_mod_context.register_content_type(type);
}

bool register_mod_container_type(const std::string& extension, const std::vector<ModContentTypeId>& types,
                                 bool requires_manifest) {
    std::lock_guard lock(the_mod_context_mutex);
    return the_mod_context.register_container_type(extension, types, requires_manifest);
}

std::filesystem::path get_mods_directory() {
    return get_config_path() / "mods";
}

void close_mods() {
    std::lock_guard lock(the_mod_context_mutex);
    the_mod_context.close_mods();
}

} // namespace trelic::mods
