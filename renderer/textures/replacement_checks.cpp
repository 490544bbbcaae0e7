// The operations that tie the loaded packs to the textures already cached: looking
// every texture up again, the interpreter's question whether a hash is replaced, the
// inspector's manual replacement, and waiting for the stream threads.
#include "renderer/common/render_worker.h"
#include "renderer/textures/stream_idle_wait.h"
#include "renderer/textures/texture_cache.h"

namespace Vexo {

// Walks every slot of the texture map and lets lookupReplacement add to the check queue. The
// queue's lock is held from the clearing to the last lookup, so whoever takes that lock next finds
// the finished queue and not half of it.
void TextureCache::recheckReplacements(bool clearPending, uint64_t requiredHash) {
    {
        std::lock_guard<std::mutex> lock(uploadQueueMutex);
        if (clearPending) {
            replacementCheckQueue.clear();
        }
        for (size_t slot = 0; slot < textureMap.textures.size(); slot++) {
            const Texture* record = textureMap.textures[slot].get();
            // A slot may hold no texture; its entry in slotHashes is then passed over as well.
            if (record == nullptr) {
                continue;
            }
            lookupReplacement(textureMap.slotHashes[slot], record->width, record->height, record->tlut, record->tile,
                              record->bytesTMEM, record->decodeTMEM, replacementCheckQueue, requiredHash);
        }
    }
    // Notified after the lock is released, so that a woken thread does not block on it at once.
    uploadQueueChanged.notify_all();
}

// Answers from the pack indexes alone: true means some pack names the hash, not that its image is
// loaded.
bool TextureCache::hasReplacement(uint64_t hash) {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    const auto& indexes = textureMap.replacementRegistry.packIndexes;
    // Counts down without the unsigned index passing below zero: two packs are visited as 1, then
    // 0, and with none the body does not run.
    for (size_t pack = indexes.size(); pack-- > 0;) {
        if (indexes[pack].count(hash) != 0) {
            return true;
        }
    }
    return false;
}

void TextureCache::waitForStreams(bool dropQueued) {
    if (dropQueued) {
        // This lock must end before the wait below, which is handed the same mutex. Only work
        // still in the queue is dropped, not what a stream thread has already taken.
        std::lock_guard<std::mutex> lock(streamQueueMutex);
        streamQueue = {};
    }
    waitUntilStreamsIdle(streamQueueMutex, streamQueue, streamThreadsBusy, false);
}

void TextureCache::resetStreamStatistics() {
    std::lock_guard<std::mutex> lock(streamStatisticsMutex);
    streamTimeTotal = 0;
    streamCount = 0;
}

// Total and count are read under the lock that resets them, so they belong together. The division
// drops the remainder (10 over 4 streams gives 2), and no streams give 0 instead of a division by
// zero.
uint64_t TextureCache::getAverageStreamTime() {
    std::lock_guard<std::mutex> lock(streamStatisticsMutex);
    return streamCount == 0 ? 0 : streamTimeTotal / streamCount;
}

// Submits the loader's list and blocks until its fence is reached. The list must have been ended
// before the call; once it returns, the staging memory the list used may go.
void TextureCache::executeLoaderCommands() {
    const pravik::RenderCommandList* lists[] = {loaderCommandList.get()};
    copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, loaderFence.get());
    copyWorker->commandQueue->waitForCommandFence(loaderFence.get());
}

bool TextureCache::addManualReplacement(uint64_t hash, const std::string& relativePath, ReplacementShift shift) {
    // Let the stream threads and the upload thread run dry first, so that nothing they
    // hold names the texture being replaced.
    waitUntilStreamsIdle(streamQueueMutex, streamQueue, streamThreadsBusy, false);
    waitForUploads();

    std::lock_guard<std::mutex> textureLock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    // Everything below works on pack 0, so both its file system and its index must exist.
    if (!registry.editable || registry.fileSystems.empty() || registry.packIndexes.empty()) {
        return false;
    }
    // The inspector may pass a Windows path; '\\' is an ordinary name character here,
    // so the path is read as the pack index stores it.
    const std::string path = forwardSlashes(relativePath);
    FileSystem& pack = *registry.fileSystems[0];
    const uint64_t size = pack.getSize(path);
    // A size of 0 stands for a missing file as well as an empty one; either way nothing has been
    // changed yet.
    if (size == 0) {
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!pack.load(path, bytes.data(), size)) {
        return false;
    }

    Texture* loadedTexture = registry.findLoaded(0, path);
    std::unique_ptr<Texture> created;
    if (loadedTexture == nullptr) {
        // Declared out here so that it outlives the wait in executeLoaderCommands; the GPU copy
        // may read from it until then.
        std::unique_ptr<pravik::RenderBuffer> staging;
        loaderCommandList->begin();
        created = loadTextureFromBytes(copyWorker->device, loaderCommandList.get(), bytes, staging);
        // Ended even when loading failed, so that the next use can begin the list again.
        loaderCommandList->end();
        if (created != nullptr) {
            executeLoaderCommands();
        }
        if (created == nullptr) {
            return false;
        }
    }

    ReplacementTexture record;
    record.hashes.vexo = hashToString(hash);
    record.path = removeKnownExtension(path);
    record.operation = ReplacementOperation::Auto;
    record.shift = shift;
    // A record already stored under this hash is overwritten, so replacing a texture twice leaves
    // one record.
    registry.database.addReplacement(record);

    PackIndexEntry entry;
    entry.packIndex = 0;
    entry.hash = hash;
    entry.relativePath = path;
    // Both the declared and the resolved values are kept, so they can be resolved again when
    // filters or defaults change. A shift of Auto with a default of Half and no matching filter is
    // stored as declared Auto, resolved Half.
    entry.operation = registry.database.resolveOperation(record.path, ReplacementOperation::Auto);
    entry.declaredOperation = ReplacementOperation::Auto;
    entry.shift = registry.database.resolveShift(record.path, shift);
    entry.declaredShift = shift;
    registry.packIndexes[0][hash] = entry;

    {
        // The result and its waiting check are added under one lock, so the upload thread cannot
        // take the texture before the check that needs it is there.
        std::lock_guard<std::mutex> lock(uploadQueueMutex);
        if (loadedTexture != nullptr) {
            replacementCheckQueue.push_back({hash, entry});
        } else {
            // The upload thread registers the texture, then applies the waiting check.
            streamResultQueue.push_back({std::move(created), 0, path, false, registry.fileSystems[0]});
            if (!registry.pendingByPath.empty()) {
                registry.pendingByPath[0].emplace(path, ReplacementCheck{hash, entry});
            }
        }
    }
    uploadQueueChanged.notify_all();
    return true;
}

bool TextureCache::loadReplacementDirectory(const PackSource& source) {
    return loadReplacementDirectories({source});
}

} // namespace Vexo
