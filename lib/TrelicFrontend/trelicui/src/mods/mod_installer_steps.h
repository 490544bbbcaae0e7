#pragma once
// The installer's steps, apart from its three operations so that each can be driven alone.
#include <filesystem>
#include <string>
#include <vector>

#include "trelicui/mod_installer.h"

namespace trelicui {

class ModPackageArchive;

/// A dropped ".tlm" or ".vxz": copied whole to its staged name.
void stage_mod_package(const std::filesystem::path& source, const ModPackageArchive& archive,
                       ModInstaller::Result& result);
/// Any other zip: its package and native-library entries are unpacked to staged names.
void stage_mods_in_zip(const std::filesystem::path& source, const ModPackageArchive& archive,
                       ModInstaller::Result& result);
/// The staged file takes the final name; a replaced file comes back when that fails.
void commit_staged_file(std::vector<std::string>& errors, const std::filesystem::path& path);
/// The extension is exactly the platform's native library suffix (".so" here, ".dll" on Windows).
bool is_native_library_path(const std::filesystem::path& path);

} // namespace trelicui
