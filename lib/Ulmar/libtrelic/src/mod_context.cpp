#include "trelic/mods/mod_context.h"

namespace trelic::mods {

namespace {
// Namespace-scope objects, so both exist before main and before any game is registered.
std::mutex the_mod_context_mutex;
ModContext the_mod_context;
} // namespace

std::string mod_load_error_text(ModLoadError error) {
    switch (error) {
        case ModLoadError::Good: return "Good";
        case ModLoadError::InvalidGame: return "Invalid game";
        case ModLoadError::MinimumVersionNotMet: return "Mod requires a newer version of this project";
        case ModLoadError::MissingDependency: return "Missing dependency";
        case ModLoadError::WrongDependencyVersion: return "Wrong dependency version";
    }
    return "Unknown mod loading error " + std::to_string(static_cast<int32_t>(error));
}

void ModContext::add_mod_game_id(const std::string& mod_game_id) {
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
    mods_json_path = path;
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

std::vector<ModDetails> ModContext::get_mods_for_game(const std::string& mod_game_id) const {
    // No mod can be opened yet, so no game has any.
    return {};
}

std::optional<ModDetails> ModContext::get_mod_details(const std::string& mod_id) const {
    return std::nullopt;
}

config::ConfigSchema ModContext::get_mod_config_schema(const std::string& mod_id) const {
    return {}; // no mod is opened, so none has options
}

config::OptionValue ModContext::get_mod_config_value(const std::string& mod_id, const std::string& option_id) const {
    return {};
}

bool ModContext::is_mod_enabled(const ModDetails& mod) const {
    return enabled_mods.contains(mod.mod_id);
}

bool ModContext::is_mod_auto_enabled(const ModDetails& mod) const {
    return auto_enabled_mods.contains(mod.mod_id);
}

std::string ModContext::get_mod_id_from_filename(const std::filesystem::path& filename) const {
    return {}; // no mod is opened, so no file is any mod's
}

void ModContext::close_mods() {
    // Nothing can be opened yet, so there is no archive to close and no table to empty.
}

void ModContext::set_latest_game_mode(const std::string& game_mode_id) {
    latest_game_mode = game_mode_id;
}

const std::string& ModContext::get_latest_game_mode() const {
    return latest_game_mode;
}

std::vector<ModLoadErrorDetails> ModContext::load_mods(const GameEntry& game, const std::string& game_mode_id,
                                                       uint8_t* rdram, uint32_t code_address, uint32_t& code_size) {
    // Nothing is opened, so nothing is enabled for this game mode: no code is placed.
    return {};
}

ModContext& mod_context() {
    return the_mod_context;
}

std::mutex& mod_context_mutex() {
    return the_mod_context_mutex;
}

void scan_mods() {
    std::lock_guard lock(the_mod_context_mutex);
    // No mod package or folder can be opened yet: the mod list stays empty and
    // there is no failure to report.
}

std::filesystem::path get_mod_filename(const std::string& mod_id) {
    std::lock_guard lock(the_mod_context_mutex);
    return {}; // no mod is opened
}

bool is_mod_auto_enabled(const ModDetails& mod) {
    std::lock_guard lock(the_mod_context_mutex);
    return the_mod_context.is_mod_auto_enabled(mod);
}

std::filesystem::path get_mods_directory() {
    return get_config_path() / "mods";
}

void close_mods() {
    std::lock_guard lock(the_mod_context_mutex);
    the_mod_context.close_mods();
}

std::string get_mod_id_from_filename(const std::filesystem::path& filename) {
    std::lock_guard lock(the_mod_context_mutex);
    return the_mod_context.get_mod_id_from_filename(filename);
}

std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) {
    std::lock_guard lock(the_mod_context_mutex);
    return the_mod_context.get_mod_details(mod_id);
}

} // namespace trelic::mods
