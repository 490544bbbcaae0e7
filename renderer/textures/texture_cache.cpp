#include "renderer/textures/texture_cache.h"

#include <array>

#include "renderer/common/render_worker.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture_stream_thread.h"

namespace Vexo {

TextureCache::TextureCache(RenderWorker* directWorker, RenderWorker* copyWorker, uint32_t streamThreadCount,
                           const ShaderLibrary* shaderLibrary)
    : shaderLibrary(shaderLibrary), directWorker(directWorker), copyWorker(copyWorker) {
    loaderCommandList = copyWorker->commandQueue->createCommandList();
    loaderFence = copyWorker->device->createCommandFence();
    copySemaphore = directWorker->device->createCommandSemaphore();
    pravik::RenderPoolDesc poolDesc;
    poolDesc.heapType = pravik::RenderHeapType::UPLOAD;
    poolDesc.minBlockCount = 0;
    poolDesc.maxBlockCount = 0;
    poolDesc.useLinearAlgorithm = true;
    poolDesc.allowOnlyBuffers = true;
    uploadPool = directWorker->device->createPool(poolDesc);

    // Set before the thread starts, so a stop that comes before its first step is seen.
    uploadThreadRunning.exchange(true);
    uploadThread = std::make_unique<std::thread>(&TextureCache::uploadThreadLoop, this);

    // Each thread counts as busy until it first waits for work.
    streamThreadsBusy = static_cast<int32_t>(streamThreadCount);
    for (uint32_t i = 0; i < streamThreadCount; i++) {
        streamThreads.push_back(std::make_unique<StreamThread>(this));
    }
}

TextureCache::~TextureCache() {
    // No stream thread is stopped in the middle of a load.
    waitForStreams(true);
    streamThreads.clear();

    uploadThreadRunning.exchange(false);
    {
        // Taking the lock orders the flag's change before the thread's wait check.
        std::lock_guard<std::mutex> lock(uploadQueueMutex);
    }
    uploadQueueChanged.notify_all();
    uploadThread->join();
    uploadThread.reset();

    decodeDescriptorSets.clear();
    tmemUploadBuffers.clear();
    replacementUploadResources.clear();
    uploadPool.reset();
    copySemaphore.reset();
    loaderFence.reset();
    loaderCommandList.reset();
    // The texture map (with its records, the deferred ones and the registry) and the
    // queues go with the members.
}

void TextureCache::queueTMEMUpload(uint64_t hash, uint64_t creationFrame, const uint8_t* bytes, uint32_t byteCount,
                                   uint32_t width, uint32_t height, uint32_t tlut, const TileDescriptor& tile,
                                   bool decodeTMEM) {
    TextureUpload upload;
    upload.hash = hash;
    upload.creationFrame = creationFrame;
    upload.width = width;
    upload.height = height;
    upload.tlut = tlut;
    upload.tile = tile;
    upload.decodeTMEM = decodeTMEM;
    if (bytes != nullptr && byteCount != 0) {
        upload.bytesTMEM.assign(bytes, bytes + byteCount);
    }
    {
        std::lock_guard<std::mutex> lock(uploadQueueMutex);
        uploadQueue.push_back(std::move(upload));
    }
    uploadQueueChanged.notify_all();
}

bool TextureCache::useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex) {
    TextureUse use;
    const bool found = useTexture(hash, submissionFrame, use);
    textureIndex = use.textureIndex;
    return found;
}

bool TextureCache::useTexture(uint64_t hash, uint64_t submissionFrame, TextureUse& use) {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    return textureMap.use(hash, submissionFrame, use);
}

Texture* TextureCache::getTexture(uint32_t textureIndex) {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    return textureMap.get(textureIndex);
}

bool TextureCache::evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes) {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    return textureMap.evict(submissionFrame, evictedHashes);
}

void TextureCache::incrementLock() {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    lockCounter++;
}

void TextureCache::decrementLock() {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    // MENDED: an unpaired call at 0 does nothing; the count wrapped to 0xFFFFFFFF and never freed again.
    if (lockCounter == 0) {
        return; // unpaired: nobody holds indices, and nothing may wrap the count
    }
    lockCounter--;
    if (lockCounter == 0) {
        textureMap.evictedTextures.clear();
    }
}

void TextureCache::waitForUploads() {
    std::unique_lock<std::mutex> lock(uploadQueueMutex);
    uploadQueueFinished.wait(lock, [this] { return uploadQueue.empty(); });
}

void TextureCache::clearReplacements() {
    // No stream thread may be reading a pack when the packs close.
    waitForStreams(true);
    resetStreamStatistics();
    {
        std::lock_guard<std::mutex> lock(uploadQueueMutex);
        // Queued checks and loads name packs that are about to close.
        streamResultQueue.clear();
        replacementCheckQueue.clear();
    }
    std::lock_guard<std::mutex> lock(textureMapMutex);
    textureMap.replacementRegistry.requestedPaths.clear();
    textureMap.replacementRegistry.pendingByPath.clear();
    textureMap.clearReplacements();
    textureMap.replacementRegistry.clear(textureMap.evictedTextures);
}

void TextureCache::setReplacementPoolLimit(uint64_t bytes) {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    textureMap.replacementRegistry.poolLimitBytes = bytes;
}

TextureCache::PoolStats TextureCache::getReplacementPoolStats() {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    const ReplacementRegistry& registry = textureMap.replacementRegistry;
    return {registry.pinnedBytes, registry.cachedBytes, registry.poolLimitBytes};
}

void TextureCache::lookupReplacement(uint64_t hash, uint32_t width, uint32_t height, uint32_t tlut,
                                     const TileDescriptor& tile, const std::vector<uint8_t>& bytesTMEM,
                                     bool allowOlderVersions, std::vector<ReplacementCheck>& results,
                                     uint64_t requiredHash) {
    const ReplacementRegistry& registry = textureMap.replacementRegistry;
    std::array<uint64_t, TextureHashVersion + 1> versionHashes{};
    for (uint32_t version : registry.hashVersionsInUse) {
        if (version > TextureHashVersion) {
            continue;
        }
        // Older versions are computed again only from a whole TMEM image.
        if (allowOlderVersions && version < TextureHashVersion && bytesTMEM.size() >= 4096) {
            versionHashes[version] = hashTMEM(bytesTMEM.data(), tile, static_cast<uint16_t>(width),
                                              static_cast<uint16_t>(height), tlut, version);
        } else {
            versionHashes[version] = hash;
        }
    }
    for (size_t pack = registry.packIndexes.size(); pack-- > 0;) {
        const uint32_t version = pack < registry.packHashVersions.size() ? registry.packHashVersions[pack] : 0;
        if (version > TextureHashVersion) {
            continue;
        }
        const uint64_t packHash = versionHashes[version];
        if (requiredHash != 0 && packHash != requiredHash) {
            continue;
        }
        const auto found = registry.packIndexes[pack].find(packHash);
        if (found != registry.packIndexes[pack].end()) {
            results.push_back({hash, found->second});
            return;
        }
    }
}

} // namespace Vexo
