#include "qev/settings/config_folder.h"

#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/user_folders.h"
#include "trelic/game_registry.h"

namespace qev {

namespace {

constexpr const char* portable_marker = "portable.txt";
constexpr const char* app_folder_name = "VantorTrelic";

ConfigFolderSources sources_of_running_system() {
    ConfigFolderSources sources;
    std::error_code error;
    sources.working_dir = std::filesystem::current_path(error);
    if (error) {
        sources.working_dir = ".";
    }
    if (auto program = platform::executable_path()) {
        sources.program_folder = program->parent_path();
    }
    sources.local_app_data = platform::local_app_data_folder();
    return sources;
}

} // namespace

std::filesystem::path choose_config_dir(const ConfigFolderSources& sources) {
    const std::filesystem::path program_folder = sources.program_folder.value_or(sources.working_dir);

    std::filesystem::path candidate;
    std::error_code error;
    if (std::filesystem::exists(program_folder / portable_marker, error)) {
        candidate = program_folder;
    } else if (sources.local_app_data) {
        candidate = *sources.local_app_data / app_folder_name;
    } else {
        candidate = sources.working_dir;
    }

    error.clear();
    std::filesystem::create_directories(candidate, error);
    if (error) {
        platform::log_line(platform::LogChannel::app, "could not create config dir \"%s\" (%s); using cwd",
                           candidate.string().c_str(), error.message().c_str());
        return sources.working_dir;
    }
    return candidate;
}

const std::filesystem::path& get_config_dir() {
    static const std::filesystem::path folder = choose_config_dir(sources_of_running_system());
    return folder;
}

std::filesystem::path get_player_layout_path() {
    return trelic::get_config_path() / "player_layout.json";
}

} // namespace qev
