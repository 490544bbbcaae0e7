// Finding the mods: every package and folder of the mods folder, then the packages the
// program holds in memory, opened afresh at each scan; then the load order and the
// enabled state restored from "mods.json".
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <system_error>

#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"

namespace trelic::mods {

namespace {

/// From the last dot on; a name whose only dot is its first character has none.
std::filesystem::path::string_type extension_of(const std::filesystem::path& name) {
    const std::filesystem::path::string_type& text = name.native();
    const size_t dot = text.rfind('.');
    if (dot == std::filesystem::path::string_type::npos || dot == 0) {
        return {};
    }
    return text.substr(dot);
}

std::filesystem::path::string_type stem_of(const std::filesystem::path& name) {
    const std::filesystem::path::string_type& text = name.native();
    return text.substr(0, text.size() - extension_of(name).size());
}

} // namespace

std::vector<ModOpenErrorDetails> ModContext::scan_mod_folder(const std::filesystem::path& folder) {
    close_mods();
    std::vector<ModOpenErrorDetails> failures;
    std::error_code open_error;
    std::filesystem::directory_iterator entries(folder, open_error);
    if (open_error) {
        // MENDED: a folder the program may not read is said: its mods would vanish without
        // a word, and nothing else tells (start-up reports a mods folder it cannot make).
        if (open_error == std::errc::permission_denied || open_error == std::errc::operation_not_permitted) {
            std::printf("Cannot read the mods folder %s: %s\n", folder.c_str(), open_error.message().c_str());
        }
        entries = std::filesystem::directory_iterator(); // missing or unreadable: nothing to open
    }
    // MENDED: an entry whose kind could not be read (a link that loops) or a folder that
    // failed half-way threw out of the scan and ended the program; now the entry is
    // reported like any mod that cannot be opened, and the scan keeps what it found.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(open_error)) {
        if (open_error) {
            std::printf("Cannot read the mods folder %s: %s\n", folder.c_str(), open_error.message().c_str());
            break;
        }
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code status_error;
        const std::filesystem::file_status status = entry.status(status_error);
        const std::filesystem::path name = entry.path().filename();
        std::vector<ModContentTypeId> types;
        bool requires_manifest = true;
        bool is_mod = false;
        if (std::filesystem::is_directory(status) ||
            (status_error && status_error != std::errc::no_such_file_or_directory)) {
            is_mod = true; // a folder, or an entry that may be one but cannot be read
        } else if (const ModContainerType* container =
                       std::filesystem::is_regular_file(status)
                           ? find_container_type(std::filesystem::path(extension_of(name)).string())
                           : nullptr) {
            types = container->content_types;
            requires_manifest = container->requires_manifest;
            is_mod = true;
        }
        const std::filesystem::path stem(stem_of(name));
        if (!is_mod) {
            std::printf("Skipping non-mod %s%s\n", stem.c_str(), extension_of(name).c_str());
            continue;
        }
        std::printf("Opening mod %s\n", stem.c_str());
        std::string error_param;
        const ModOpenError error = open_mod(entry.path(), error_param, types, requires_manifest);
        if (error != ModOpenError::Good) {
            failures.push_back({entry.path(), error, std::move(error_param)});
        }
    }
    for (const auto& [mod_id, bytes] : embedded_mods) {
        if (mod_indices.contains(mod_id)) {
            continue; // a package of the folder with this id takes its place
        }
        std::string error_param;
        const ModOpenError error = open_mod_from_memory(bytes, error_param, {}, true);
        if (error != ModOpenError::Good) {
            failures.push_back({std::filesystem::path(mod_id), error, std::move(error_param)});
        }
    }
    return failures;
}

void ModContext::apply_mods_json() {
    std::unordered_set<std::string> enabled_ids;
    std::vector<std::string> ordered_ids;
    {
        std::lock_guard lock(latest_game_mode_mutex);
        read_mods_json(mods_json_path, latest_game_mode, enabled_ids, ordered_ids);
    }
    const size_t count = opened_mods.size();
    std::vector<bool> listed(count, false);
    {
        std::lock_guard lock(opened_mods_mutex);
        // Mods the file does not name keep their opening order ahead of the named ones.
        std::vector<size_t> key(count);
        std::iota(key.begin(), key.end(), size_t{0});
        for (size_t position = 0; position < ordered_ids.size(); position++) {
            if (const std::optional<size_t> index = find_mod_index(ordered_ids[position])) {
                key[*index] = count + position;
                listed[*index] = true;
            }
        }
        mod_order.resize(count);
        std::iota(mod_order.begin(), mod_order.end(), size_t{0});
        std::sort(mod_order.begin(), mod_order.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
        update_mod_order_positions();
    }
    for (size_t index = 0; index < count; index++) {
        const ModManifest& manifest = opened_mods[index].manifest;
        if (enabled_ids.contains(manifest.mod_id) || (!listed[index] && manifest.enabled_by_default)) {
            enable_mod(manifest.mod_id, true, false);
        }
    }
}

void scan_mods() {
    std::lock_guard lock(mod_context_mutex());
    ModContext& context = mod_context();
    for (const ModOpenErrorDetails& failure : context.scan_mod_folder(get_mods_directory())) {
        std::printf("Error opening mod %s: %s (%s)\n", failure.mod_path.c_str(), error_to_string(failure.error).c_str(),
                    failure.error_param.c_str());
    }
    context.apply_mods_json();
}

} // namespace trelic::mods
