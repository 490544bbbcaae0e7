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

/// Picks the folder from `sources` and creates it with any missing parents:
/// the program folder when "portable.txt" lies in it, else "VantorTrelic" in the
/// application-data folder, else the working directory. A folder that cannot be
/// created is reported and the working directory used instead.
std::filesystem::path choose_config_dir(const ConfigFolderSources& sources);

/// The configuration folder. The first call (from any thread) chooses it from the
/// running system; it stays fixed for the rest of the process.
const std::filesystem::path& get_config_dir();

/// "player_layout.json" in the runtime's application folder, which main registers
/// as the configuration folder.
std::filesystem::path get_player_layout_path();

} // namespace qev
