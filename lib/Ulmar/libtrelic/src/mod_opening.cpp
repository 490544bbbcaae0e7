// Opening one mod package into the context's tables, and the first step a load runs for
// each mod it takes.
#include <cstdio>
#include <system_error>

#include "trelic/mods/mod_context.h"

namespace trelic::mods {

namespace {

// Opens a package, given as a zip file, a folder or bytes in memory, and enters it into the
// context's tables. Both public ways in set up a file handle and then meet in
// open_mod_from_manifest, which reads or makes up the manifest, checks the id and the games, finds
// the content types, prepares the option store and hands everything to add_opened_mod. load_mod is
// a later and separate step on an opened mod: it checks the program's version and then calls the
// hooks of the mod's content types.
std::string opened_path_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Compares major, then minor, then patch as numbers, so 1.2.9 is lower than 1.10.0. Equal versions
// are not lower, and the fourth member of Version takes no part.
bool is_lower(const Version& a, const Version& b) {
    if (a.major != b.major) {
        return a.major < b.major;
    }
    if (a.minor != b.minor) {
        return a.minor < b.minor;
    }
    return a.patch < b.patch;
}

} // namespace

ModOpenError ModContext::open_mod(const std::filesystem::path& path, std::string& error_param,
                                  const std::vector<ModContentTypeId>& supported_content_types,
                                  bool requires_manifest) {
    error_param.clear();
    ModManifest manifest;
    manifest.mod_root_path = path;
    // With an error code the status call reports trouble here instead of throwing.
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(path, status_error);
    // A link that loops, or one the system cannot follow, is there but cannot be read.
    if (status_error && status_error != std::errc::no_such_file_or_directory &&
        status_error != std::errc::not_a_directory) {
        error_param = status_error.message();
        return ModOpenError::FileError;
    }
    // A path that leads through a plain file, such as "a.zip/b", also ends here: the system calls
    // it not a directory, and for the caller nothing exists there.
    if (status_error || !std::filesystem::exists(status)) {
        return ModOpenError::DoesNotExist;
    }
    ModOpenError error = ModOpenError::Good;
    if (std::filesystem::is_regular_file(status)) {
        // The constructor reports through error, so the handle must not be used before the check
        // below.
        manifest.file_handle = std::make_unique<ZipModFileHandle>(path, error);
    } else if (std::filesystem::is_directory(status)) {
        manifest.file_handle = std::make_unique<LooseModFileHandle>(path, error);
    } else {
        return ModOpenError::NotAFileOrFolder;
    }
    if (error != ModOpenError::Good) {
        return error;
    }
    return open_mod_from_manifest(manifest, error_param, supported_content_types, requires_manifest);
}

// mod_root_path stays empty, since there is no file behind the bytes. Whatever error the zip
// handle gives, the caller gets InvalidZip.
ModOpenError ModContext::open_mod_from_memory(std::span<const uint8_t> bytes, std::string& error_param,
                                              const std::vector<ModContentTypeId>& supported_content_types,
                                              bool requires_manifest) {
    error_param.clear();
    ModManifest manifest;
    ModOpenError error = ModOpenError::Good;
    manifest.file_handle = std::make_unique<ZipModFileHandle>(bytes, error);
    if (error != ModOpenError::Good) {
        return ModOpenError::InvalidZip;
    }
    return open_mod_from_manifest(manifest, error_param, supported_content_types, requires_manifest);
}

// Expects file_handle to be set already, as the manifest itself is read through it. On success the
// manifest is moved from, so the caller must not use it afterwards.
ModOpenError ModContext::open_mod_from_manifest(ModManifest& manifest, std::string& error_param,
                                                const std::vector<ModContentTypeId>& supported_content_types,
                                                bool requires_manifest) {
    config::Config store;
    bool found = false;
    const std::vector<char> manifest_bytes = manifest.file_handle->read_file("mod.json", found);
    if (found) {
        const ModOpenError error = parse_manifest(manifest, manifest_bytes, error_param, &store);
        if (error != ModOpenError::Good) {
            return error;
        }
    } else if (requires_manifest) {
        return ModOpenError::NoManifest;
    } else {
        // A package kind that needs no manifest: named after its file, for every game.
        ModManifest made_up;
        made_up.mod_root_path = std::move(manifest.mod_root_path);
        made_up.file_handle = std::move(manifest.file_handle);
        // Reads the path from made_up, because the one in manifest was moved out above. The stem
        // drops only the last extension: "foo.bar.zip" gives the id "foo.bar".
        made_up.mod_id = opened_path_utf8(made_up.mod_root_path.stem());
        made_up.display_name = made_up.mod_id;
        made_up.authors = {"Unknown"};
        made_up.version = {0, 0, 0, {}};
        made_up.minimum_trelic_version = {0, 0, 0, {}};
        made_up.enabled_by_default = true;
        for (const auto& [game_id, index] : mod_game_indices) {
            made_up.mod_game_ids.push_back(game_id);
        }
        // By game index, so that the game indices come out in registration order.
        std::sort(made_up.mod_game_ids.begin(), made_up.mod_game_ids.end(),
                  [this](const std::string& a, const std::string& b) {
                      return mod_game_indices.at(a) < mod_game_indices.at(b);
                  });
        manifest = std::move(made_up);
    }
    // Its option file and save folder are named after the id: a made-up id is held to the
    // same rule as a written one.
    if (!manifest.mod_id.empty() && !name_stays_inside(manifest.mod_id, true)) {
        error_param = "id";
        return ModOpenError::IncorrectManifestFieldType;
    }

    // insert gives false when the id is already in the set, so one lookup both tests and claims
    // the id. It comes after the name rule, so a refused id never enters the set.
    if (!opened_mod_ids.insert(manifest.mod_id).second) {
        error_param = manifest.mod_id;
        return ModOpenError::DuplicateMod;
    }
    std::vector<size_t> game_indices;
    // Every game the manifest names must be registered; a single unknown one refuses the mod, with
    // that game id as parameter.
    for (const std::string& game_id : manifest.mod_game_ids) {
        const std::optional<size_t> index = find_mod_game_index(game_id);
        if (!index) {
            error_param = game_id;
            return ModOpenError::WrongGame;
        }
        game_indices.push_back(*index);
    }

    std::vector<ModContentTypeId> found_types;
    // A content type is present when the package holds that type's content file. The id is used as
    // an index into content_types, so it must be one of a registered type.
    const auto look_for = [&](ModContentTypeId id) {
        if (manifest.file_handle->file_exists(content_types[id].content_file)) {
            found_types.push_back(id);
        }
    };
    // An empty list means no restriction: every registered type is tried, in ascending id.
    // Otherwise the caller's order is kept in found_types.
    if (!supported_content_types.empty()) {
        for (const ModContentTypeId id : supported_content_types) {
            look_for(id);
        }
    } else {
        for (ModContentTypeId id = 0; id < content_types.size(); id++) {
            look_for(id);
        }
    }

    // The store is given its id and version before parse_mod_config_storage receives it, and after
    // the schema has been read into it.
    store.set_mod_id(manifest.mod_id);
    store.set_mod_version(manifest.version.to_string());
    parse_mod_config_storage(manifest.mod_id, store);

    bool thumbnail_found = false;
    // The DDS file wins if both are there; the PNG is read only when it is absent. A mod with
    // neither still opens.
    std::vector<char> thumbnail = manifest.file_handle->read_file("thumb.dds", thumbnail_found);
    if (!thumbnail_found) {
        thumbnail = manifest.file_handle->read_file("thumb.png", thumbnail_found);
    }
    // Everything is moved away here, so all reading through manifest.file_handle has to happen
    // above.
    add_opened_mod(std::move(manifest), std::move(store), std::move(game_indices), std::move(found_types),
                   std::move(thumbnail));
    return ModOpenError::Good;
}

// The version check comes before the hooks, so a mod that asks for a newer program has none of
// them run. With program 1.1.0 and minimum 1.2.0 the load is refused; with both at 1.2.0 it goes
// on.
ModLoadError ModContext::load_mod(ModHandle& mod, std::string& error_param) {
    const Version program = get_project_version();
    if (is_lower(program, mod.manifest.minimum_trelic_version)) {
        error_param = mod.manifest.minimum_trelic_version.to_string();
        return ModLoadError::MinimumVersionNotMet;
    }
    for (const ModContentTypeId id : mod.content_types) {
        // A hook is optional: a content type without one is passed over.
        if (content_types[id].on_enable != nullptr) {
            content_types[id].on_enable(*this, mod);
        }
    }
    return ModLoadError::Good;
}

} // namespace trelic::mods
