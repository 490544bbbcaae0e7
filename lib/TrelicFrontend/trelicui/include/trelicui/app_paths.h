#pragma once
// Where the UI's files are: the per-user folder, the executable's folder and the
// "assets" folder beside it; and whether this is a handheld platform.
#include <filesystem>
#include <string>

namespace trelicui {

/// The working directory when it holds "portable.txt", else the per-user data folder
/// joined with the program id; empty when there is none. Not created here.
std::filesystem::path get_app_folder_path();
/// The executable's folder, ending in a separator; throws std::runtime_error when
/// the system cannot tell.
std::filesystem::path get_executable_path();
/// The executable's folder / "assets" / name (an empty name gives the folder with a
/// trailing separator).
std::filesystem::path get_asset_path(const std::string& name);
bool is_handheld_platform();

} // namespace trelicui
