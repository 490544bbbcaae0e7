#pragma once
// Where the running program lives and where per-user application data goes.
#include <filesystem>
#include <optional>

namespace platform {

/// The full file name of the running program; nothing when the system cannot tell.
std::optional<std::filesystem::path> executable_path();

/// The per-user folder for application data: $LOCALAPPDATA when set, else
/// $XDG_DATA_HOME, else ~/.local/share. Nothing when none of them names a folder
/// (an empty variable counts as unset; a relative $XDG_DATA_HOME is ignored, as the
/// XDG rules ask).
std::optional<std::filesystem::path> local_app_data_folder();

} // namespace platform
