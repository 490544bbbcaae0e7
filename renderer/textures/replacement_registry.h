#pragma once
// The texture cache's memory of loaded texture packs: the per-pack indexes from hash
// to replacement file, the replacement textures in memory, and the byte counts kept
// under the pool limit. Every operation runs under the texture cache's texture lock.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "renderer/textures/low_mip_cache.h"
#include "renderer/textures/pack_file_system.h"
#include "renderer/textures/replacement_database.h"
#include "renderer/textures/texture.h"

namespace Vexo {

/// One texture pack as its caller names it: a folder, or an archive file with the
/// folder inside it that holds the pack (empty: its root; a folder pack ignores it).
struct PackSource {
    std::filesystem::path location;
    std::string archiveFolder;
};

struct LoadedReplacement {
    uint32_t packIndex = 0;
    std::string relativePath;
    std::unique_ptr<Texture> texture;
    uint32_t referenceCount = 0; // texture-map slots using it; evictable textures only
    std::list<Texture*>::iterator evictionPosition;
    bool inEvictionOrder = false;
};

struct ReplacementRegistry {
    std::unordered_map<uint64_t, LoadedReplacement> loaded; // by loadedKey
    std::unordered_map<const Texture*, uint64_t> loadedByTexture; // evictable textures only
    std::list<Texture*> evictionOrder; // unreferenced evictable textures, latest at the front
    std::vector<uint32_t> hashVersionsInUse; // ascending
    LowMipMap lowMipTextures;
    // Shared: a stream thread reading a file holds its pack open past a clear.
    std::vector<std::shared_ptr<FileSystem>> fileSystems;
    std::vector<std::unordered_map<uint64_t, PackIndexEntry>> packIndexes;
    std::vector<uint32_t> packHashVersions; // 0 for a pack without a usable database
    std::vector<std::set<std::string>> requestedPaths;
    std::vector<std::multimap<std::string, ReplacementCheck>> pendingByPath;
    std::vector<PackSource> packSources; // as given to the last load
    uint64_t pinnedBytes = 0;
    uint64_t cachedBytes = 0; // every resident replacement; kept under the limit
    uint64_t poolLimitBytes = 0;
    ReplacementDatabase database; // the loaded pack's while `editable`; unused otherwise
    bool editable = false;        // the last load was exactly one folder

    ReplacementRegistry() = default;
    ReplacementRegistry(const ReplacementRegistry&) = delete;
    ReplacementRegistry& operator=(const ReplacementRegistry&) = delete;

    size_t packCount() const { return packIndexes.size(); }

    static uint64_t loadedKey(uint32_t packIndex, const std::string& relativePath);
    void addLoaded(std::unique_ptr<Texture> texture, uint32_t packIndex, const std::string& relativePath,
                   bool evictable);
    Texture* findLoaded(uint32_t packIndex, const std::string& relativePath) const;
    /// Frees unreferenced evictable textures, least recently released first, while the
    /// resident bytes exceed the limit; the textures go to `deleteLater`.
    void evict(std::vector<std::unique_ptr<Texture>>& deleteLater);
    /// Hands every texture to `deleteLater` and forgets every pack.
    void clear(std::vector<std::unique_ptr<Texture>>& deleteLater);
    void addReference(Texture* texture);
    void removeReference(Texture* texture);

    /// `database` as the pack's "vexo.json" holds it, indented by four; false when the
    /// stream went bad or the database cannot be written (the reason on standard error).
    bool writeDatabase(std::ostream& stream);
    /// Drops the database textures that name no file and matched none of pack 0's files.
    void removeUnusedEntries();
};

/// Pack `packIndex`'s index from its database and its files: database textures with a
/// path find their file by that path, the others by the file-name key the database's
/// auto-path mode gives; the first texture that resolves a hash keeps it. Paths of
/// entries to preload go to `requested`. Throws what enumerating the pack throws.
void buildPackIndex(uint32_t packIndex, const ReplacementDatabase& database, FileSystem& fileSystem,
                    std::unordered_map<uint64_t, PackIndexEntry>& index, std::set<std::string>& requested);

} // namespace Vexo
