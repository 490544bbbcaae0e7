// The application folder's mod folders, prepared once at start-up.
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"
#include "trelic/runtime_start.h"

namespace trelic {

namespace {

// A folder that cannot be made only costs the mods: start-up goes on.
void create_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        platform::log_line(platform::LogChannel::runtime, "Failed to create folder %s: %s", folder.c_str(),
                           error.message().c_str());
    }
}

} // namespace

void init_mod_directories() {
    const std::filesystem::path application_folder = get_config_path();
    const std::filesystem::path mod_config_folder = application_folder / "mod_config";
    create_folder(application_folder / "mods");
    create_folder(mod_config_folder);

    std::lock_guard lock(mods::mod_context_mutex());
    mods::mod_context().set_mods_json_path(application_folder / "mods.json");
    mods::mod_context().set_mod_config_folder(mod_config_folder);
}

} // namespace trelic
