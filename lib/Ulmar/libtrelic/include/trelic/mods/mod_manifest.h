#pragma once
// What a mod says of itself in its "mod.json", as the mod context keeps it. Reading the
// file into this record belongs to opening a mod.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "trelic/version.h"

namespace trelic::mods {

/// One entry of "dependencies" or "optional_dependencies".
struct ModDependency {
    std::string mod_id;
    Version version{0, 0, 0, {}}; // 0.0.0 when the entry named no version: any version does
    bool optional = false;        // true for entries of "optional_dependencies"
};

/// A native library of the mod and the functions bound from it.
struct NativeLibraryEntry {
    std::string name;
    std::vector<std::string> functions;
};

struct ModManifest {
    std::filesystem::path mod_root_path; // the mod's file or folder; empty for a mod held in memory
    std::vector<std::string> mod_game_ids;
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    std::vector<std::string> authors;
    std::vector<ModDependency> dependencies; // required ones first, then optional ones
    std::unordered_map<std::string, size_t> dependencies_by_id; // an id listed twice maps to its first entry
    Version minimum_trelic_version{-1, -1, -1, {}};
    Version version{-1, -1, -1, {}};
    bool enabled_by_default = false;
    bool custom_gamemode = false;
    std::vector<NativeLibraryEntry> native_libraries;
};

} // namespace trelic::mods
