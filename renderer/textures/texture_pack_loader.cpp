// Installing an ordered list of texture packs in the replacement registry: each pack
// opened as a folder or an archive, its database turned into an index and its low-mip
// cache read (the last pack first), the preloads streamed and waited for, and every
// cached texture looked up again. The texture lock is held for the whole load.
#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "renderer/common/render_worker.h"
#include "renderer/textures/pack_file_system_directory.h"
#include "renderer/textures/pack_file_system_zip.h"
#include "renderer/textures/stream_idle_wait.h"
#include "renderer/textures/texture_cache.h"

namespace Vexo {

namespace {

constexpr const char* DatabaseFileName = "vexo.json";
// Databases of later hash versions are for a newer renderer: they are skipped.
constexpr uint32_t NewestHashVersion = 5;

} // namespace

// The per-pack tables built by one load, moved into the registry when it succeeds.
struct TextureCache::PackLoad {
    std::vector<std::shared_ptr<FileSystem>> fileSystems;
    std::vector<std::string> names; // for messages
    std::vector<std::unordered_map<uint64_t, PackIndexEntry>> packIndexes;
    std::vector<uint32_t> packHashVersions;
    std::vector<std::set<std::string>> requestedPaths;
    std::set<uint32_t> versionsSeen;
    std::vector<std::unique_ptr<pravik::RenderBuffer>> uploadResources; // the low-mip caches' staging
    uint64_t lowMipBytes = 0;
    bool editable = false;
};

bool TextureCache::loadReplacementDirectories(const std::vector<PackSource>& sources) {
    clearReplacements();
    std::lock_guard<std::mutex> textureLock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    registry.packSources = sources;

    PackLoad load;
    if (!openPackSources(sources, load)) {
        return false; // the packs opened so far close with `load`
    }

    loaderCommandList->begin();
    // Backwards, so that the last pack's low-mip textures are entered first and an
    // earlier pack's textures of the same path are stepped over.
    for (size_t pack = sources.size(); pack-- > 0;) {
        readPackDatabase(static_cast<uint32_t>(pack), load);
        readPackLowMipCache(static_cast<uint32_t>(pack), load);
    }
    loaderCommandList->end();
    if (!registry.lowMipTextures.empty()) {
        executeLoaderCommands();
        registry.pinnedBytes += load.lowMipBytes;
        registry.cachedBytes += load.lowMipBytes;
    }
    load.uploadResources.clear();

    registry.hashVersionsInUse.assign(load.versionsSeen.begin(), load.versionsSeen.end());
    registry.fileSystems = std::move(load.fileSystems);
    registry.packIndexes = std::move(load.packIndexes);
    registry.packHashVersions = std::move(load.packHashVersions);
    registry.requestedPaths = std::move(load.requestedPaths);
    registry.pendingByPath.assign(sources.size(), {});
    registry.editable = load.editable;

    preloadRequestedPaths();
    recheckReplacements(true, 0);
    return true;
}

bool TextureCache::openPackSources(const std::vector<PackSource>& sources, PackLoad& load) {
    for (const PackSource& source : sources) {
        // An unreadable path is reported like a missing one rather than thrown at the
        // thread that asked for the load.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(source.location, error);
        std::shared_ptr<FileSystem> fileSystem;
        if (!error && std::filesystem::is_regular_file(status)) {
            fileSystem = FileSystemZip::openArchive(source.location, source.archiveFolder);
            if (fileSystem == nullptr) {
                std::fprintf(stderr, "Failed to load file system as a pack for replacements.\n");
                return false;
            }
        } else if (!error && std::filesystem::is_directory(status)) {
            fileSystem = std::make_shared<FileSystemDirectory>(source.location);
            load.editable = sources.size() == 1;
        } else {
            std::fprintf(stderr, "Failed to identify what type of filesystem the path is.\n");
            return false;
        }
        load.fileSystems.push_back(std::move(fileSystem));
        load.names.push_back(pathToUtf8(source.location));
        load.packIndexes.emplace_back();
        load.packHashVersions.push_back(0);
        load.requestedPaths.emplace_back();
    }
    return true;
}

void TextureCache::readPackDatabase(uint32_t pack, PackLoad& load) {
    FileSystem& fileSystem = *load.fileSystems[pack];
    const std::string where = load.names[pack] + ": " + DatabaseFileName + ": ";
    std::string text;
    std::string failure;
    if (!readPackFile(fileSystem, DatabaseFileName, text, failure)) {
        if (!failure.empty()) {
            std::fprintf(stderr, "%s%s\n", where.c_str(), failure.c_str());
        }
        return;
    }
    ReplacementDatabase database;
    try {
        // Comments are not JSON: a pack that has them is refused, as elsewhere.
        database.read(nlohmann::json::parse(text, nullptr, true, false));
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "JSON parsing error: %s%s\n", where.c_str(), error.what());
        return;
    }
    const uint32_t hashVersion = database.configuration.hashVersion;
    if (hashVersion > NewestHashVersion) {
        return;
    }
    try {
        buildPackIndex(pack, database, fileSystem, load.packIndexes[pack], load.requestedPaths[pack]);
    } catch (const std::exception& error) {
        // A pack that cannot be listed contributes nothing, not part of its files.
        load.packIndexes[pack].clear();
        load.requestedPaths[pack].clear();
        std::fprintf(stderr, "JSON parsing error: %s%s\n", where.c_str(), error.what());
        return;
    }
    load.packHashVersions[pack] = hashVersion;
    load.versionsSeen.insert(hashVersion);
    if (load.editable) {
        textureMap.replacementRegistry.database = std::move(database);
    }
}

void TextureCache::readPackLowMipCache(uint32_t pack, PackLoad& load) {
    FileSystem& fileSystem = *load.fileSystems[pack];
    std::vector<uint8_t> bytes;
    std::string failure;
    if (!readPackFile(fileSystem, LowMipCacheFileName, bytes, failure)) {
        if (!failure.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", load.names[pack].c_str(), LowMipCacheFileName, failure.c_str());
            std::fprintf(stderr, "Failed to load low mip cache.\n");
        }
        return;
    }
    load.uploadResources.emplace_back();
    if (!loadLowMipCache(copyWorker->device, loaderCommandList.get(), bytes, load.uploadResources.back(),
                         textureMap.replacementRegistry.lowMipTextures, load.lowMipBytes, &failure)) {
        std::fprintf(stderr, "%s: %s: %s\n", load.names[pack].c_str(), LowMipCacheFileName, failure.c_str());
        std::fprintf(stderr, "Failed to load low mip cache.\n");
    }
}

void TextureCache::preloadRequestedPaths() {
    const ReplacementRegistry& registry = textureMap.replacementRegistry;
    bool pushed = false;
    {
        std::lock_guard<std::mutex> lock(streamQueueMutex);
        for (size_t pack = 0; pack < registry.requestedPaths.size(); pack++) {
            for (const std::string& path : registry.requestedPaths[pack]) {
                streamQueue.push_back(streamRequestFor(static_cast<uint32_t>(pack), path, true));
                pushed = true;
            }
        }
    }
    if (pushed) {
        streamQueueChanged.notify_all();
        waitUntilStreamsIdle(streamQueueMutex, streamQueue, streamThreadsBusy, true);
    }
}

} // namespace Vexo
