// A pack's index: from each replacement hash its database names to the file of the pack
// that answers it, with the load operation and shift in effect for that file.
#include "renderer/textures/replacement_registry.h"

namespace Vexo {

namespace {

std::string_view fileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Only images are replacements; a name whose only '.' starts it has no extension.
bool isImageFile(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    return isKnownExtension(toLower(fileName.substr(dot)));
}

// The key a file is found by when a database texture names no path; empty for none.
std::string autoPathKey(std::string_view fileName, ReplacementAutoPath autoPath) {
    if (autoPath == ReplacementAutoPath::Rice) {
        // A rice dump's name: NAME#<crc>#<format>#<size>_<suffix>.png
        const size_t hash = fileName.find('#');
        const size_t underscore = fileName.rfind('_');
        if (hash == std::string_view::npos || underscore == std::string_view::npos || underscore <= hash) {
            return {};
        }
        return toLower(fileName.substr(hash + 1, underscore - hash - 1));
    }
    return toLower(fileName.substr(0, fileName.find('.')));
}

// The pack's own name of the file a database path means, tried as DDS before PNG;
// empty when neither exists.
std::string findDatabaseFile(FileSystem& fileSystem, const std::string& databasePath) {
    const std::string base = removeKnownExtension(forwardSlashes(databasePath));
    for (const char* extension : {".dds", ".png"}) {
        const std::string canonical = fileSystem.makeCanonical(base + extension);
        if (!canonical.empty() && fileSystem.exists(canonical)) {
            return forwardSlashes(canonical);
        }
    }
    return {};
}

} // namespace

void buildPackIndex(uint32_t packIndex, const ReplacementDatabase& database, FileSystem& fileSystem,
                    std::unordered_map<uint64_t, PackIndexEntry>& index, std::set<std::string>& requested) {
    const ReplacementAutoPath autoPath = database.configuration.autoPath;
    std::unordered_map<std::string, std::string> autoPaths; // key -> path; a later file replaces
    const auto end = fileSystem.end();
    for (auto file = fileSystem.begin(); !file->compare(*end); file->increment()) {
        const std::string& path = file->value();
        const std::string_view fileName = fileNameOf(path);
        if (!isImageFile(fileName)) {
            continue;
        }
        std::string key = autoPathKey(fileName, autoPath);
        if (!key.empty()) {
            autoPaths[std::move(key)] = forwardSlashes(path);
        }
    }

    for (const ReplacementTexture& texture : database.textures) {
        std::string path;
        if (!texture.path.empty()) {
            path = findDatabaseFile(fileSystem, texture.path);
        } else {
            // Compared as the database writes it: an upper-case hash finds no file.
            const std::string& key = autoPath == ReplacementAutoPath::Rice ? texture.hashes.rice : texture.hashes.vexo;
            const auto found = autoPaths.find(key);
            if (found != autoPaths.end()) {
                path = found->second;
            }
        }
        if (path.empty()) {
            continue;
        }
        const uint64_t hash = parseHash(texture.hashes.vexo);
        if (index.count(hash) != 0) {
            continue; // the first texture that resolves a hash keeps it
        }
        PackIndexEntry entry;
        entry.packIndex = packIndex;
        entry.hash = hash;
        entry.relativePath = path;
        entry.declaredOperation = texture.operation;
        entry.operation = database.resolveOperation(path, texture.operation);
        entry.declaredShift = texture.shift;
        entry.shift = database.resolveShift(path, texture.shift);
        if (entry.operation == ReplacementOperation::Preload) {
            requested.insert(path);
        }
        index.emplace(hash, std::move(entry));
    }
}

} // namespace Vexo
