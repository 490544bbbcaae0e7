// The game editor's changes to the database of a pack loaded alone from a folder: the
// defaults and per-texture values, pruning, and the save that keeps the previous file.
// Each edit applies to pack 0's index at once and looks the affected textures up again.
#include <cstdio>
#include <fstream>
#include <system_error>

#include "renderer/textures/texture_cache.h"

namespace Vexo {

namespace {

// A failed remove or rename leaves the new database in the new file.
bool reportFileError(const std::error_code& error) {
    if (!error) {
        return true;
    }
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return false;
}

} // namespace

// Writes the database beside the current file and then swaps by renaming, so a failed write leaves
// `vexo.json` as it was. The order is: write the new file, remove the old backup, turn the current
// file into the backup, move the new file into place.
bool TextureCache::saveReplacementDatabase() {
    std::lock_guard<std::mutex> textureLock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    if (!registry.editable || registry.packSources.size() != 1) {
        return false;
    }
    const std::filesystem::path folder = registry.packSources[0].location;
    const std::filesystem::path current = folder / "vexo.json";
    const std::filesystem::path newFile = folder / "vexo.json.new";
    const std::filesystem::path oldFile = folder / "vexo.json.old";
    {
        // The inner scope closes the stream before the renames, as Windows may refuse to rename a
        // file that is still open. Truncating discards what an earlier failed save left here.
        std::ofstream stream(newFile, std::ios::out | std::ios::trunc);
        if (!stream || !registry.writeDatabase(stream)) {
            return false;
        }
    }
    std::error_code error;
    // `exists` returns false both for a missing file and for a failed query. Only the second sets
    // `error`, and the else branch below stops the save in that case.
    if (std::filesystem::exists(current, error)) {
        if (std::filesystem::exists(oldFile, error)) {
            std::filesystem::remove(oldFile, error);
            if (!reportFileError(error)) {
                return false;
            }
        }
        std::filesystem::rename(current, oldFile, error);
        if (!reportFileError(error)) {
            return false;
        }
    } else if (!reportFileError(error)) {
        return false;
    }
    // On a first save there is no current file and this is the only rename. If it fails after the
    // backup was made, the previous database is in the `.old` file.
    std::filesystem::rename(newFile, current, error);
    return reportFileError(error);
}

void TextureCache::setReplacementDefaultShift(uint32_t shift) {
    std::lock_guard<std::mutex> textureLock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    if (!registry.editable || registry.packIndexes.empty()) {
        return;
    }
    // The number is cast without a range check, so callers have to pass a value of
    // ReplacementShift.
    registry.database.configuration.defaultShift = static_cast<ReplacementShift>(shift);
    // The index entries hold resolved shifts, so they have to be worked out again after the
    // default changes and before the lookup that uses them.
    registry.database.updateResolvedShifts(registry.packIndexes[0]);
    // Hash 0 asks for every cached texture, since one default can affect many of them.
    recheckReplacements(false, 0);
}

void TextureCache::setReplacementDefaultOperation(uint32_t operation) {
    std::lock_guard<std::mutex> textureLock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    if (!registry.editable || registry.packIndexes.empty()) {
        return;
    }
    registry.database.configuration.defaultOperation = static_cast<ReplacementOperation>(operation);
    registry.database.updateResolvedOperations(registry.packIndexes[0]);
    recheckReplacements(false, 0);
}

void TextureCache::setReplacementShift(uint64_t hash, uint32_t shift) {
    // The lambda runs while editReplacementTexture holds the texture lock, so it must not take
    // that lock itself.
    editReplacementTexture(hash, [shift](ReplacementTexture& texture) {
        texture.shift = static_cast<ReplacementShift>(shift);
    });
}

void TextureCache::setReplacementOperation(uint64_t hash, uint32_t operation) {
    editReplacementTexture(hash, [operation](ReplacementTexture& texture) {
        texture.operation = static_cast<ReplacementOperation>(operation);
    });
}

// Only a texture the database holds is changed; a hash it does not know is left alone.
void TextureCache::editReplacementTexture(uint64_t hash, const std::function<void(ReplacementTexture&)>& edit) {
    std::lock_guard<std::mutex> textureLock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    if (!registry.editable) {
        return;
    }
    // The edit is made on a copy; the database changes only when updateReplacementTexture stores
    // it.
    ReplacementTexture texture = registry.database.getReplacement(hash);
    if (texture.hashes.vexo.empty()) {
        return;
    }
    edit(texture);
    updateReplacementTexture(hash, texture);
}

// Takes no lock of its own: the caller has to hold the texture lock, and std::mutex cannot be
// locked twice by one thread.
void TextureCache::updateReplacementTexture(uint64_t hash, const ReplacementTexture& texture) {
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    if (!registry.editable) {
        return;
    }
    // Stored before the index is consulted, so an edit to a texture without an index entry still
    // reaches the database that the next save writes.
    registry.database.addReplacement(texture);
    if (registry.packIndexes.empty()) {
        return;
    }
    const auto found = registry.packIndexes[0].find(hash);
    if (found == registry.packIndexes[0].end()) {
        return;
    }
    PackIndexEntry& entry = found->second;
    // The declared values are kept apart from the resolved ones, which also depend on the file's
    // path and the database.
    entry.declaredOperation = texture.operation;
    entry.declaredShift = texture.shift;
    entry.operation = registry.database.resolveOperation(entry.relativePath, entry.declaredOperation);
    entry.shift = registry.database.resolveShift(entry.relativePath, entry.declaredShift);
    // Only this hash is looked up again, unlike after a change of a default.
    recheckReplacements(false, hash);
}

void TextureCache::removeUnusedReplacements() {
    std::lock_guard<std::mutex> textureLock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    if (registry.editable) {
        registry.removeUnusedEntries();
    }
}

} // namespace Vexo
