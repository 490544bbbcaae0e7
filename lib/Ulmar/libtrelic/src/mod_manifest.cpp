// Reading "mod.json": members in a fixed order, the first failure ends the parse.
#include <functional>

#include <nlohmann/json.hpp>

#include "trelic/mods/mod_manifest.h"

namespace trelic::mods {

namespace {

// Turns the bytes of a mod's manifest into a ModManifest and, where a store is passed, reads the
// mod's option schema into it. parse_manifest drives the work: it parses the JSON text, then hands
// the document to one reader after another until one reports an error. The typed getters share
// read_member, which settles in one place what happens to an absent member and to one of the wrong
// type. An error travels as a ModOpenError plus a text, either the key at fault or the value that
// could not be read. The readers write straight into the manifest, so a failed parse leaves it
// partly filled.
bool is_identifier(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(text.front())) {
        return false;
    }
    for (const char c : text.substr(1)) {
        if (!letter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// Appends to the manifest instead of replacing, so that one call for the required and one for the
// optional list build a single vector. On a bad entry, the ones before it stay in the manifest.
ModOpenError read_dependency_list(const nlohmann::json& object, const std::string& key, bool optional,
                                  ModManifest& manifest, std::string& error_param) {
    std::vector<std::string> texts;
    // The key is not required: when it is absent, texts stays empty, the loop does nothing and the
    // result is Good.
    const ModOpenError error = get_manifest_string_array(object, key, texts, false, error_param);
    if (error != ModOpenError::Good) {
        return error;
    }
    for (const std::string& text : texts) {
        ModDependency dependency;
        if (!parse_dependency(text, dependency)) {
            // The parameter is the text of the bad entry, not the key, so a message can show which
            // entry of the list was refused.
            error_param = text;
            return ModOpenError::InvalidDependencyString;
        }
        dependency.optional = optional;
        // The size before the push is the index the new entry is about to get. This has to come
        // first, since the move below takes mod_id with it. try_emplace keeps an index already
        // there: if "a" is listed as entry 0 and again as entry 3, the vector holds both, while
        // the map still gives 0.
        manifest.dependencies_by_id.try_emplace(dependency.mod_id, manifest.dependencies.size());
        manifest.dependencies.push_back(std::move(dependency));
    }
    return ModOpenError::Good;
}

// The member is optional, but once present it must be an object whose keys are library names and
// whose values are arrays of strings. One bad library fails the manifest.
ModOpenError read_native_libraries(const nlohmann::json& object, ModManifest& manifest, std::string& error_param) {
    const auto found = object.find("native_libraries");
    if (found == object.end()) {
        return ModOpenError::Good;
    }
    if (!found->is_object()) {
        error_param = "native_libraries";
        return ModOpenError::IncorrectManifestFieldType;
    }
    // The library keeps object members sorted by key, so the entries come out in name order and
    // not in the order written in the file.
    for (const auto& [name, functions] : found->items()) {
        NativeLibraryEntry entry{name, {}};
        // A library is opened from inside the mod: a name that reaches outside is refused.
        if (!name_stays_inside(name, false) || !read_string_array(functions, entry.functions)) {
            // A refused name and a malformed function list give the same error, with the field as
            // parameter and not the library.
            error_param = "native_libraries";
            return ModOpenError::IncorrectManifestFieldType;
        }
        manifest.native_libraries.push_back(std::move(entry));
    }
    return ModOpenError::Good;
}

// The store may be null: the options are then still run through parse_config_option, which gets
// the null pointer, but the dependency pass is left out.
ModOpenError read_config_schema(const nlohmann::json& object, config::Config* store, std::string& error_param) {
    const auto found = object.find("config_schema");
    if (found == object.end()) {
        return ModOpenError::Good;
    }
    if (!found->is_object()) {
        error_param = "config_schema";
        return ModOpenError::IncorrectManifestFieldType;
    }
    const auto options = found->find("options");
    // The schema as a whole may be left out, but a schema without "options" is an error with a
    // code of its own. An empty array is accepted.
    if (options == found->end()) {
        error_param = "options";
        return ModOpenError::MissingConfigSchemaField;
    }
    if (!options->is_array()) {
        error_param = "options";
        return ModOpenError::IncorrectManifestFieldType;
    }
    for (const nlohmann::json& element : *options) {
        const ModOpenError error = parse_config_option(element, store, error_param);
        if (error != ModOpenError::Good) {
            return error;
        }
    }
    if (store != nullptr) {
        // A second pass over the same elements, begun only when each of them has got through the
        // first. An option's dependencies are thus handled with the whole list already read,
        // including the options written after it.
        for (const nlohmann::json& element : *options) {
            const ModOpenError error = parse_option_dependencies(element, *store, error_param);
            if (error != ModOpenError::Good) {
                return error;
            }
        }
    }
    return ModOpenError::Good;
}

} // namespace

// All or nothing: out is emptied at the start and again at the first element that is not a string,
// so ["a", 1] gives false and an empty vector, not one holding "a". An empty array is a success.
bool read_string_array(const nlohmann::json& value, std::vector<std::string>& out) {
    out.clear();
    if (!value.is_array()) {
        return false;
    }
    for (const nlohmann::json& element : value) {
        if (!element.is_string()) {
            out.clear();
            return false;
        }
        out.push_back(element.get<std::string>());
    }
    return true;
}

namespace {

/// The member's value through `take` (false: the wrong type); the default for a missing
/// optional member.
template <typename Take>
ModOpenError read_member(const nlohmann::json& object, const std::string& key, bool required, std::string& error_param,
                         const Take& take, const std::function<void()>& use_default) {
    // Only an absent key counts as missing. A member written as null is found and goes to take,
    // and the getters below refuse it as the wrong type, even where the member is optional.
    const auto found = object.find(key);
    if (found == object.end()) {
        if (required) {
            error_param = key;
            return ModOpenError::MissingManifestField;
        }
        use_default();
        return ModOpenError::Good;
    }
    if (!take(*found)) {
        error_param = key;
        return ModOpenError::IncorrectManifestFieldType;
    }
    return ModOpenError::Good;
}

} // namespace

ModOpenError get_manifest_string(const nlohmann::json& object, const std::string& key, std::string& out, bool required,
                                 const std::string& default_value, std::string& error_param) {
    // The assignment runs only after the type test has passed, because get would throw on another
    // type. The comma makes the lambda yield true once the value is stored.
    return read_member(
        object, key, required, error_param,
        [&](const nlohmann::json& value) { return value.is_string() && (out = value.get<std::string>(), true); },
        [&] { out = default_value; });
}

ModOpenError get_manifest_string_array(const nlohmann::json& object, const std::string& key,
                                       std::vector<std::string>& out, bool required, std::string& error_param) {
    // The default action is empty: an absent optional array leaves out as the caller passed it,
    // while one of the wrong type leaves it empty.
    return read_member(
        object, key, required, error_param, [&](const nlohmann::json& value) { return read_string_array(value, out); },
        [] {});
}

ModOpenError get_manifest_bool(const nlohmann::json& object, const std::string& key, bool& out, bool required,
                               bool default_value, std::string& error_param) {
    // The trailing true matters here: without it, a valid false would become the lambda's result
    // and be reported as the wrong type.
    return read_member(
        object, key, required, error_param,
        [&](const nlohmann::json& value) { return value.is_boolean() && (out = value.get<bool>(), true); },
        [&] { out = default_value; });
}

// A version has no default, the key is always required. An absent or mistyped member is reported
// by its key; a string that is no version is reported by its text, and invalid_error then tells
// the caller which field it came from.
ModOpenError get_manifest_version(const nlohmann::json& object, const std::string& key, Version& out,
                                  ModOpenError invalid_error, std::string& error_param) {
    std::string text;
    const ModOpenError error = get_manifest_string(object, key, text, true, {}, error_param);
    if (error != ModOpenError::Good) {
        return error;
    }
    if (!Version::from_string(text, out)) {
        error_param = text;
        return invalid_error;
    }
    return ModOpenError::Good;
}

// Accepts "id" or "id:version". "foo:1.2.0" splits into the id "foo" and the version text "1.2.0";
// plain "foo" gets version 0.0.0.
bool parse_dependency(const std::string& text, ModDependency& out) {
    const size_t colon = text.find(':');
    // Without a colon, find gives npos and substr takes the whole text as the id.
    const std::string id = text.substr(0, colon);
    // "*" and "." would fail the identifier rule, so they are let through by name. An empty id, as
    // in ":1.0.0", is refused.
    if (id != "*" && id != "." && !is_identifier(id)) {
        return false;
    }
    Version version{0, 0, 0, {}};
    if (colon != std::string::npos && !Version::from_string(std::string_view(text).substr(colon + 1), version)) {
        return false;
    }
    // Written only after both parts have passed, so a refused text leaves out untouched.
    out.mod_id = id;
    out.version = version;
    return true;
}

ModOpenError parse_manifest(ModManifest& manifest, const std::vector<char>& bytes, std::string& error_param,
                            config::Config* store) {
    // The two flags turn off exceptions and comments: bad JSON comes back as a discarded value
    // instead of a throw, and a comment in the text is a parse error.
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
    if (document.is_discarded()) {
        return ModOpenError::FailedToParseManifest;
    }
    if (!document.is_object()) {
        return ModOpenError::InvalidManifestSchema;
    }
    // Errors go into a scratch parameter first: a successful parse leaves the caller's alone.
    std::string param;
    ModOpenError error = ModOpenError::Good;
    // Copies the scratch text to the caller at the moment of failure. The two returns above do not
    // pass through here and leave error_param as it was.
    const auto fail = [&](ModOpenError e) {
        error_param = param;
        return e;
    };

    std::string game_id;
    if ((error = get_manifest_string(document, "game_id", game_id, true, {}, param)) != ModOpenError::Good) {
        return fail(error);
    }
    manifest.mod_game_ids.push_back(std::move(game_id));
    if ((error = get_manifest_string(document, "id", manifest.mod_id, true, {}, param)) != ModOpenError::Good) {
        return fail(error);
    }
    // The id names the mod's option file and save folder: it must not reach outside them.
    if (!manifest.mod_id.empty() && !name_stays_inside(manifest.mod_id, true)) {
        param = "id";
        return fail(ModOpenError::IncorrectManifestFieldType);
    }
    // One chain of || so that the first error stops the reading, with error holding its code and
    // param its text. Reordering the calls changes which of several errors is reported. The
    // required dependencies must stay before the optional ones: a mod named in both lists is then
    // indexed under its required entry.
    if ((error = get_manifest_string(document, "display_name", manifest.display_name, true, {}, param)) !=
            ModOpenError::Good ||
        (error = get_manifest_string(document, "description", manifest.description, false, {}, param)) !=
            ModOpenError::Good ||
        (error = get_manifest_string(document, "short_description", manifest.short_description, false, {}, param)) !=
            ModOpenError::Good ||
        (error = get_manifest_version(document, "version", manifest.version, ModOpenError::InvalidVersionString,
                                      param)) != ModOpenError::Good ||
        (error = get_manifest_string_array(document, "authors", manifest.authors, true, param)) != ModOpenError::Good ||
        (error = get_manifest_version(document, "minimum_trelic_version", manifest.minimum_trelic_version,
                                      ModOpenError::InvalidMinimumVersionString, param)) != ModOpenError::Good ||
        (error = get_manifest_bool(document, "enabled_by_default", manifest.enabled_by_default, false, true, param)) !=
            ModOpenError::Good ||
        (error = get_manifest_bool(document, "custom_gamemode", manifest.custom_gamemode, false, false, param)) !=
            ModOpenError::Good ||
        (error = read_dependency_list(document, "dependencies", false, manifest, param)) != ModOpenError::Good ||
        (error = read_dependency_list(document, "optional_dependencies", true, manifest, param)) !=
            ModOpenError::Good ||
        (error = read_native_libraries(document, manifest, param)) != ModOpenError::Good ||
        (error = read_config_schema(document, store, param)) != ModOpenError::Good) {
        return fail(error);
    }
    return ModOpenError::Good;
}

} // namespace trelic::mods
