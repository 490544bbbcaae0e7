/*
 * Keeps loaded replacement textures under a hash of pack and path, and moves evictable ones
 * between two states: referenced, or waiting in the eviction order. A texture joins the front of
 * that order when it is added or loses its last reference, leaves it on its first reference, and
 * is evicted from the back. The map from texture pointer to key leads the reference calls to a
 * record; they ignore textures missing from it. Eviction and clearing pass ownership to the
 * caller's list, so the caller decides when textures are destroyed.
 */
#include "renderer/textures/replacement_registry.h"

#include <cstdio>
#include <exception>
#include <ostream>

#define XXH_STATIC_LINKING_ONLY // the hash state lives on the stack
#include <xxhash.h>

namespace Vexo {

uint64_t ReplacementRegistry::loadedKey(uint32_t packIndex, const std::string& relativePath) {
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    // Split into bytes by shifts, lowest first, so the key does not depend on the host's byte
    // order: pack 258 hashes as 2, 1, 0, 0.
    const uint8_t index[4] = {uint8_t(packIndex), uint8_t(packIndex >> 8), uint8_t(packIndex >> 16),
                              uint8_t(packIndex >> 24)};
    XXH3_64bits_update(&state, index, sizeof(index));
    XXH3_64bits_update(&state, relativePath.data(), relativePath.size());
    return XXH3_64bits_digest(&state);
}

void ReplacementRegistry::addLoaded(std::unique_ptr<Texture> texture, uint32_t packIndex,
                                    const std::string& relativePath, bool evictable) {
    const uint64_t key = loadedKey(packIndex, relativePath);
    LoadedReplacement& entry = loaded[key];
    if (entry.texture != nullptr) {
        // MENDED: an overwrite takes the old record out of the eviction order, so no stale pointer is left.
        if (entry.inEvictionOrder) {
            evictionOrder.erase(entry.evictionPosition);
        }
        loadedByTexture.erase(entry.texture.get());
    }
    entry.packIndex = packIndex;
    entry.relativePath = relativePath;
    entry.texture = std::move(texture);
    entry.referenceCount = 0;
    entry.inEvictionOrder = false;
    if (evictable) {
        evictionOrder.push_front(entry.texture.get());
        // List iterators survive changes to other elements, so the stored position lets a first
        // reference unlink the texture without a search.
        entry.evictionPosition = evictionOrder.begin();
        entry.inEvictionOrder = true;
        loadedByTexture[entry.texture.get()] = key;
        cachedBytes += entry.texture->memorySize;
    }
}

Texture* ReplacementRegistry::findLoaded(uint32_t packIndex, const std::string& relativePath) const {
    const auto found = loaded.find(loadedKey(packIndex, relativePath));
    return found != loaded.end() ? found->second.texture.get() : nullptr;
}

void ReplacementRegistry::evict(std::vector<std::unique_ptr<Texture>>& deleteLater) {
    // Referenced textures are not in the order, so the total can stay above the limit once it is
    // empty. With a limit of 100, 130 bytes cached and 20-byte textures waiting, two go: 130, 110,
    // 90.
    while (cachedBytes > poolLimitBytes && !evictionOrder.empty()) {
        Texture* texture = evictionOrder.back();
        const auto byTexture = loadedByTexture.find(texture);
        const auto entry = loaded.find(byTexture->second);
        if (entry->second.packIndex < requestedPaths.size()) {
            requestedPaths[entry->second.packIndex].erase(entry->second.relativePath);
        }
        cachedBytes -= texture->memorySize;
        // Moving the owner out leaves the texture itself in place.
        deleteLater.push_back(std::move(entry->second.texture));
        loaded.erase(entry);
        loadedByTexture.erase(byTexture);
        evictionOrder.pop_back();
    }
}

void ReplacementRegistry::clear(std::vector<std::unique_ptr<Texture>>& deleteLater) {
    // Textures are moved out before the maps are cleared; clearing first would destroy them here.
    for (auto& [key, entry] : loaded) {
        deleteLater.push_back(std::move(entry.texture));
    }
    for (auto& [path, entry] : lowMipTextures) {
        deleteLater.push_back(std::move(entry.texture));
    }
    loaded.clear();
    loadedByTexture.clear();
    evictionOrder.clear();
    lowMipTextures.clear();
    packSources.clear();
    hashVersionsInUse.clear();
    fileSystems.clear();
    packIndexes.clear();
    packHashVersions.clear();
    requestedPaths.clear();
    pendingByPath.clear();
    editable = false;
    pinnedBytes = 0;
    cachedBytes = 0;
}

void ReplacementRegistry::addReference(Texture* texture) {
    const auto byTexture = loadedByTexture.find(texture);
    if (byTexture == loadedByTexture.end()) {
        return; // not evictable: nothing to count
    }
    LoadedReplacement& entry = loaded.at(byTexture->second);
    // Only the step from 0 to 1 pins: three slots sharing a 4096-byte texture add 4096 once. The
    // cached total stays as it is, since the texture was already resident.
    if (entry.referenceCount == 0) {
        if (entry.inEvictionOrder) {
            evictionOrder.erase(entry.evictionPosition);
            entry.inEvictionOrder = false;
        }
        pinnedBytes += texture->memorySize;
    }
    entry.referenceCount++;
}

void ReplacementRegistry::removeReference(Texture* texture) {
    const auto byTexture = loadedByTexture.find(texture);
    if (byTexture == loadedByTexture.end()) {
        return;
    }
    LoadedReplacement& entry = loaded.at(byTexture->second);
    // An unmatched release stops here; going on would wrap the unsigned count.
    if (entry.referenceCount == 0) {
        return;
    }
    entry.referenceCount--;
    if (entry.referenceCount == 0) {
        evictionOrder.push_front(texture);
        entry.evictionPosition = evictionOrder.begin();
        entry.inEvictionOrder = true;
        pinnedBytes -= texture->memorySize;
    }
}

bool ReplacementRegistry::writeDatabase(std::ostream& stream) {
    try {
        // Non-ASCII paths are written as they are; text that is not UTF-8 throws.
        stream << database.write().dump(4) << '\n';
        // Pushes buffered text out now, so a late write failure shows in the state returned below.
        stream.flush();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "JSON writing error: %s\n", error.what());
        return false;
    }
    return static_cast<bool>(stream);
}

void ReplacementRegistry::removeUnusedEntries() {
    // Without a loaded pack this is null, and only textures that name a path are kept.
    const std::unordered_map<uint64_t, PackIndexEntry>* pack0 = packIndexes.empty() ? nullptr : &packIndexes[0];
    std::vector<ReplacementTexture> kept;
    kept.reserve(database.textures.size());
    for (ReplacementTexture& texture : database.textures) {
        // A named path is enough to keep a texture, even if its file does not exist.
        bool used = !texture.path.empty();
        if (!used && pack0 != nullptr) {
            const auto found = pack0->find(parseHash(texture.hashes.vexo));
            used = found != pack0->end() && !found->second.relativePath.empty();
        }
        if (used) {
            kept.push_back(std::move(texture));
        }
    }
    database.textures = std::move(kept);
    // The list has shrunk, so the lookup maps are built again from what remains.
    database.buildHashMaps();
}

} // namespace Vexo

#undef XXH_STATIC_LINKING_ONLY
