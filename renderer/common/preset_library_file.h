#pragma once
// Preset library files, one JSON document per preset kind ({"presets": [...]}, each
// element the preset's own members and its "name"; an empty library is null). Every
// preset kind's library reads and writes through these.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace Vexo {

/// Appends one object per preset, in map order, to root["presets"]; an empty map
/// leaves root as it was (null for a fresh document).
template <class P>
void writePresetLibrary(const std::map<std::string, P>& presets, nlohmann::json& root) {
    for (const auto& [name, preset] : presets) {
        nlohmann::json element = nlohmann::json::object();
        element["name"] = name;
        preset.writeJson(element);
        root["presets"].push_back(std::move(element));
    }
}

/// Adds the presets of a parsed document; a later element replaces an earlier one of the
/// same name, elements with an empty name or that the kind refuses are skipped. A null
/// document is the empty library; "presets" may be an array, an object (its member
/// values) or null. Malformed documents raise exceptions, and the presets
/// added before the error stay.
template <class P>
void readPresetLibrary(std::map<std::string, P>& presets, const nlohmann::json& root) {
    if (root.is_null()) {
        return;
    }
    const nlohmann::json& list = root.at("presets");
    // An object's member values count as elements, in key order; null holds none.
    if (!list.is_array() && !list.is_object() && !list.is_null()) {
        throw std::invalid_argument(std::string("\"presets\" is ") + list.type_name() + ", not an array");
    }
    for (const nlohmann::json& element : list) {
        std::string name = element.at("name").template get<std::string>();
        if (name.empty()) {
            continue;
        }
        P preset;
        if (preset.readJson(element)) {
            presets[name] = std::move(preset);
        }
    }
}

/// Whether a FIFO stands at `path` (after links). It counts as a file that cannot be
/// opened: its open would wait until another program came to its other end, and the
/// tools' thread with it.
inline bool presetLibraryPathIsAFifo(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_fifo(std::filesystem::status(path, error));
}

/// Reads the library at `path` and adds its presets. A file that cannot be opened,
/// parsed or read leaves `presets` as it was, says why on standard error and gives
/// false: nothing a file holds escapes as an exception to the thread drawing the tools.
template <class P>
bool loadPresetLibrary(std::map<std::string, P>& presets, const std::filesystem::path& path) {
    // MENDED: a FIFO picked in the file dialog blocked the open for ever.
    std::ifstream in;
    if (!presetLibraryPathIsAFifo(path)) {
        in.open(path);
    }
    if (!in.is_open()) {
        std::fprintf(stderr, "Unable to open file at %s.\n", path.string().c_str());
        return false;
    }
    std::map<std::string, P> loaded = presets;
    try {
        // One value is read; whatever follows it is ignored, and comments are refused.
        nlohmann::json root;
        in >> root;
        readPresetLibrary(loaded, root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Unable to read library at %s: %s\n", path.string().c_str(), error.what());
        return false;
    }
    presets = std::move(loaded);
    return true;
}

/// Writes every preset to `path`, four-space indented with a final newline; false, with
/// a message on standard error, when the file cannot be opened or written.
template <class P>
bool savePresetLibrary(const std::map<std::string, P>& presets, const std::filesystem::path& path) {
    // MENDED: saving to a FIFO blocked the open for ever.
    std::ofstream out;
    if (!presetLibraryPathIsAFifo(path)) {
        out.open(path, std::ios::out | std::ios::trunc);
    }
    if (!out.is_open()) {
        std::fprintf(stderr, "Unable to save file to %s.\n", path.string().c_str());
        return false;
    }
    try {
        nlohmann::json root;
        writePresetLibrary(presets, root);
        out << root.dump(4) << '\n';
    } catch (const std::exception&) {
        out.setstate(std::ios::badbit); // a name that is not UTF-8 cannot be written
    }
    out.flush();
    out.close();
    if (out.fail()) {
        std::fprintf(stderr, "Error when saving file to %s.\n", path.string().c_str());
        return false;
    }
    return true;
}

/// The presets of one kind by name, with the operations on their library file.
template <class P>
struct PresetLibrary {
    std::map<std::string, P> presets; // iterated in byte order of the names

    /// Adds the presets of the file; false, with one line on standard error and the
    /// presets as they were, when it cannot be read.
    bool load(const std::filesystem::path& path) { return loadPresetLibrary(presets, path); }
    bool save(const std::filesystem::path& path) const { return savePresetLibrary(presets, path); }
    /// Malformed documents raise the JSON library's exceptions.
    void readJson(const nlohmann::json& root) { readPresetLibrary(presets, root); }
    void writeJson(nlohmann::json& root) const { writePresetLibrary(presets, root); }
};

} // namespace Vexo
