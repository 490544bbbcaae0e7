#include "mods/mod_manifest_summary.h"

#include <nlohmann/json.hpp>

namespace trelicui {

namespace {

using nlohmann::json;

bool read_string(const json& manifest, const char* key, bool required, std::string& out) {
    const auto found = manifest.find(key);
    if (found == manifest.end()) {
        return !required;
    }
    if (!found->is_string()) {
        return false; // null counts as the wrong type
    }
    out = found->get<std::string>();
    return true;
}

bool read_version(const json& manifest, const char* key, trelic::Version& out) {
    std::string text;
    return read_string(manifest, key, true, text) && !text.empty() && trelic::Version::from_string(text, out);
}

bool is_string_array(const json& value) {
    if (!value.is_array()) {
        return false;
    }
    for (const json& element : value) {
        if (!element.is_string()) {
            return false;
        }
    }
    return true;
}

bool optional_member_is(const json& manifest, const char* key, bool (*check)(const json&)) {
    const auto found = manifest.find(key);
    return found == manifest.end() || check(*found);
}

} // namespace

bool is_unsafe_mod_id(const std::string& mod_id) {
    return mod_id.empty() || mod_id == "." || mod_id == ".." ||
           mod_id.find_first_of(std::string("/\\:\0", 4)) != std::string::npos;
}

bool read_mod_manifest_summary(const std::vector<uint8_t>& bytes, ModManifestSummary& summary) {
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        start = 3;
    }
    const json manifest = json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), nullptr,
                                      false, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        return false;
    }
    std::string game_id;
    std::string unused;
    ModManifestSummary read;
    trelic::Version minimum_version;
    const bool members_ok =
        read_string(manifest, "game_id", true, game_id) && read_string(manifest, "id", true, read.mod_id) &&
        read_string(manifest, "display_name", true, read.display_name) &&
        read_string(manifest, "description", false, unused) &&
        read_string(manifest, "short_description", false, unused) && read_version(manifest, "version", read.version) &&
        manifest.contains("authors") && is_string_array(manifest["authors"]) &&
        read_version(manifest, "minimum_trelic_version", minimum_version) &&
        optional_member_is(manifest, "enabled_by_default", [](const json& v) { return v.is_boolean(); }) &&
        optional_member_is(manifest, "custom_gamemode", [](const json& v) { return v.is_boolean(); }) &&
        optional_member_is(manifest, "dependencies", is_string_array) &&
        optional_member_is(manifest, "optional_dependencies", is_string_array) &&
        optional_member_is(manifest, "native_libraries",
                           [](const json& v) {
                               if (!v.is_object()) {
                                   return false;
                               }
                               for (const json& functions : v) {
                                   if (!is_string_array(functions)) {
                                       return false;
                                   }
                               }
                               return true;
                           }) &&
        optional_member_is(manifest, "config_schema", [](const json& v) {
            return v.is_object() && v.contains("options") && v["options"].is_array();
        });
    // MENDED: the id names the mod's option file and folders, so one that could reach
    // outside them makes the package unusable rather than a path to write through.
    if (!members_ok || is_unsafe_mod_id(read.mod_id)) {
        return false;
    }
    summary = std::move(read);
    return true;
}

} // namespace trelicui
