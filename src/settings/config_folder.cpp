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
    // With an error code a failing lookup does not throw; "." then takes its place.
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

ConfigFolderChoice choose_config_folder(const ConfigFolderSources& sources) {
    const std::filesystem::path program_folder = sources.program_folder.value_or(sources.working_dir);

    std::filesystem::path candidate;
    std::error_code error;
    // A failed lookup counts as no marker. Without a known program folder the marker is sought in
    // the working directory.
    if (std::filesystem::exists(program_folder / portable_marker, error)) {
        candidate = program_folder;
    } else if (sources.local_app_data) {
        candidate = *sources.local_app_data / app_folder_name;
    } else {
        // MENDED: the working directory was taken without a word; the user learns where the settings go.
        platform::log_line(platform::LogChannel::app,
                           "no folder for settings: none of LOCALAPPDATA, XDG_DATA_HOME and HOME is set; the "
                           "settings and the mods folders go into the current folder \"%s\", and no ROM copy is "
                           "stored",
                           sources.working_dir.string().c_str());
        return {sources.working_dir, true};
    }

    error.clear();
    // A folder that already exists is no error here.
    std::filesystem::create_directories(candidate, error);
    if (error) {
        platform::log_line(platform::LogChannel::app, "could not create config dir \"%s\" (%s); using cwd",
                           candidate.string().c_str(), error.message().c_str());
        return {sources.working_dir, true};
    }
    return {candidate, false};
}

std::filesystem::path choose_config_dir(const ConfigFolderSources& sources) {
    return choose_config_folder(sources).folder;
}

namespace {

const ConfigFolderChoice& config_folder_of_this_run() {
    // Chosen once, so the messages above are logged once at most.
    static const ConfigFolderChoice choice = choose_config_folder(sources_of_running_system());
    return choice;
}

} // namespace

const std::filesystem::path& get_config_dir() {
    return config_folder_of_this_run().folder;
}

bool config_dir_is_a_stand_in() {
    return config_folder_of_this_run().working_dir_stands_in;
}

std::filesystem::path get_player_layout_path() {
    // Built on the trelic configuration path, not on the choice made above.
    return trelic::get_config_path() / "player_layout.json";
}

} // namespace qev
