#pragma once
// The one folder that holds all of the port's settings files (graphics.json,
// input.json, cheats.cfg, hang reports, pak images), chosen once per run.
#include <filesystem>
#include <optional>

namespace qev {

/// What the choice of the configuration folder looks at.
struct ConfigFolderSources {
    /// The running program's folder; nothing when its file name is unavailable.
    std::optional<std::filesystem::path> program_folder;
    /// The per-user application-data folder; nothing when the system names none.
    std::optional<std::filesystem::path> local_app_data;
    std::filesystem::path working_dir;
};

/// The chosen folder, and whether it is the working directory only because no
/// folder of the program's own could be had (none named, or one that cannot be made).
struct ConfigFolderChoice {
    std::filesystem::path folder;
    bool working_dir_stands_in = false;
};

/// Picks the folder from `sources` and creates it with any missing parents:
/// the program folder when "portable.txt" lies in it, else "VantorTrelic" in the
/// application-data folder, else the working directory. A folder that cannot be
/// created, and the working directory taken for want of any other, are reported.
ConfigFolderChoice choose_config_folder(const ConfigFolderSources& sources);

/// The folder of choose_config_folder.
std::filesystem::path choose_config_dir(const ConfigFolderSources& sources);

/// The configuration folder. The first call (from any thread) chooses it from the
/// running system; it stays fixed for the rest of the process.
const std::filesystem::path& get_config_dir();

/// Whether get_config_dir is the working directory standing in for a folder that
/// could not be had: the settings go there, but nothing as large as a ROM copy does.
bool config_dir_is_a_stand_in();

/// "player_layout.json" in the runtime's application folder, which main registers
/// as the configuration folder.
std::filesystem::path get_player_layout_path();

} // namespace qev
