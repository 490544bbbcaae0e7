#pragma once
// What a mod says of itself in its "mod.json", the reader of that file, and the reader
// of the options it declares under "config_schema".
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "trelic/config/config.h"
#include "trelic/file_names.h"
#include "trelic/mods/mod_errors.h"
#include "trelic/mods/mod_file_handle.h"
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
    std::vector<NativeLibraryEntry> native_libraries; // in byte-wise order of their names
    std::unique_ptr<ModFileHandle> file_handle;
};

/// Reads "mod.json" into the manifest (all but its path and file handle). With a store,
/// the declared options are added to it and their dependencies wired; without, they are
/// only checked. On failure `error_param` names what failed; on success it is untouched.
ModOpenError parse_manifest(ModManifest& manifest, const std::vector<char>& bytes, std::string& error_param,
                            config::Config* store);

/// "id" or "id:version"; the id is "*", "." or an identifier. Leaves `optional` alone.
bool parse_dependency(const std::string& text, ModDependency& out);

// A mod's id becomes a file name and a folder name, a library name a path inside the mod.
using trelic::name_stays_inside;

// Field readers of the manifest reader: Good, or IncorrectManifestFieldType for a member
// of the wrong type, MissingManifestField for a missing required one (the key in
// `error_param` for both); a missing optional member gives the default.
ModOpenError get_manifest_string(const nlohmann::json& object, const std::string& key, std::string& out, bool required,
                                 const std::string& default_value, std::string& error_param);
ModOpenError get_manifest_string_array(const nlohmann::json& object, const std::string& key,
                                       std::vector<std::string>& out, bool required, std::string& error_param);
ModOpenError get_manifest_bool(const nlohmann::json& object, const std::string& key, bool& out, bool required,
                               bool default_value, std::string& error_param);
/// A required version text; `invalid_error` with the text as parameter when it does not parse.
ModOpenError get_manifest_version(const nlohmann::json& object, const std::string& key, Version& out,
                                  ModOpenError invalid_error, std::string& error_param);

/// An array whose elements are all strings: true and the strings; otherwise false and empty.
bool read_string_array(const nlohmann::json& value, std::vector<std::string>& out);

// The options of "config_schema".
/// First pass over one element of "options": builds the option, added to the store when given.
ModOpenError parse_config_option(const nlohmann::json& element, config::Config* store, std::string& error_param);
/// Second pass: "disabled_from", then "hidden_from", of an element whose option is in the store.
ModOpenError parse_option_dependencies(const nlohmann::json& element, config::Config& store, std::string& error_param);
/// The values of a dependency's "matches" for a controlling option; false when they do not fit it.
bool parse_dependency_matches(const nlohmann::json& matches, const config::ConfigOption& controlling,
                              std::vector<config::OptionValue>& out);
/// Loads the stored values of a mod from its file in "mod_config" (or its ".bak"); a file
/// for another mod id, or one that cannot be read, leaves the defaults.
bool parse_mod_config_storage(const std::string& mod_id, config::Config& store);

} // namespace trelic::mods
