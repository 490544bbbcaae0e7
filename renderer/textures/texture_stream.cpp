// Replacement streaming: the stream threads that read, create and hand back the files
// the upload thread and the pack loader ask for.
#include <chrono>
#include <cstdio>

#include "renderer/common/thread_helpers.h"
#include "renderer/textures/pack_file_system.h"
#include "renderer/textures/texture_stream_thread.h"

namespace Vexo {

namespace {

constexpr unsigned StreamThreadPriority = 2; // below normal: spare cores only

} // namespace

// An index beyond the loaded packs still gets a name for messages: 3 becomes "pack 3". The caller
// has to hold the texture lock, under which a pack load replaces `packSources`.
std::string packDisplayName(const ReplacementRegistry& registry, uint32_t packIndex) {
    if (packIndex < registry.packSources.size()) {
        return pathToUtf8(registry.packSources[packIndex].location);
    }
    return "pack " + std::to_string(packIndex);
}

void reportRefusedPackFile(const std::string& packName, const std::string& relativePath, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", printableName(packName).c_str(), printableName(relativePath).c_str(),
                 reason.c_str());
}

// `streamThreadsBusy` has to count this thread before it starts, because the loop begins by taking
// itself off the count.
TextureCache::StreamThread::StreamThread(TextureCache* cache) : cache(cache) {
    worker = std::make_unique<RenderWorker>(cache->directWorker->device, "Vexo Stream Worker",
                                            pravik::RenderCommandListType::COPY);
    // Set before the thread starts; otherwise the loop could read false and end at once.
    running.exchange(true);
    thread = std::make_unique<std::thread>(&StreamThread::loop, this);
}

TextureCache::StreamThread::~StreamThread() {
    running.exchange(false);
    {
        // Taking the lock orders the flag's change before the thread's wait check.
        std::lock_guard<std::mutex> lock(cache->streamQueueMutex);
    }
    cache->streamQueueChanged.notify_all();
    // The loop uses the worker and the upload buffer, so both may be released only after the join.
    thread->join();
    thread.reset();
    uploadResource.reset();
    worker.reset();
}

void TextureCache::StreamThread::loop() {
    setCurrentThreadName("Vexo Stream");
    setCurrentThreadPriority(StreamThreadPriority);
    while (running.load()) {
        StreamRequest request;
        bool taken = false;
        {
            std::unique_lock<std::mutex> lock(cache->streamQueueMutex);
            // The count drops only while the thread waits, and it rises under the same lock that
            // covers taking a request. An empty queue with a count of 0, seen under this lock,
            // therefore means that no request is in progress and finished textures are already in
            // the result queue.
            cache->streamThreadsBusy--;
            cache->streamQueueChanged.wait(lock, [this] { return !running.load() || !cache->streamQueue.empty(); });
            cache->streamThreadsBusy++;
            if (!cache->streamQueue.empty()) {
                // Requests are taken from the back, so the one pushed last is loaded first.
                request = std::move(cache->streamQueue.back());
                cache->streamQueue.pop_back();
                taken = true;
            }
        }
        if (taken && !request.relativePath.empty()) {
            load(request);
        }
    }
}

void TextureCache::StreamThread::load(const StreamRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    bool read = false;
    std::string readFailure;
    // A request whose pack index was out of range has no file system; it fails here without a
    // message.
    if (request.fileSystem != nullptr) {
        read = readPackFile(*request.fileSystem, request.relativePath, bytes, readFailure);
    }
    {
        // The time covers the file read alone, not the texture creation, and failed reads are
        // counted too.
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        std::lock_guard<std::mutex> lock(cache->streamStatisticsMutex);
        cache->streamTimeTotal += static_cast<uint64_t>(elapsed);
        cache->streamCount++;
    }
    if (!read) {
        if (!readFailure.empty()) {
            reportRefusedPackFile(request.packName, request.relativePath, readFailure);
        }
        return; // the checks waiting for the file stay pending
    }

    std::string failure;
    worker->commandList->begin();
    std::unique_ptr<Texture> texture =
        loadTextureFromBytes(worker->device, worker->commandList.get(), bytes, uploadResource, &failure);
    // Closed before the result is checked, so that a refused file does not leave the list open for
    // the next `begin`.
    worker->commandList->end();
    if (texture == nullptr) {
        reportRefusedPackFile(request.packName, request.relativePath, failure);
        return;
    }
    worker->execute();
    // The GPU copy has to finish before the texture is handed over, and before the next load
    // reuses `uploadResource`.
    worker->wait();
    {
        std::lock_guard<std::mutex> lock(cache->uploadQueueMutex);
        StreamResult result;
        result.texture = std::move(texture);
        result.packIndex = request.packIndex;
        result.relativePath = request.relativePath;
        result.preload = request.preload;
        // After a reload the index can stand for another pack, while this pointer still identifies
        // the one the file came from.
        result.fileSystem = request.fileSystem;
        cache->streamResultQueue.push_back(std::move(result));
    }
    // Notified after the lock is released, so the woken thread does not run straight into it.
    cache->uploadQueueChanged.notify_all();
}

StreamRequest TextureCache::streamRequestFor(uint32_t packIndex, const std::string& relativePath,
                                             bool preload) const {
    const ReplacementRegistry& registry = textureMap.replacementRegistry;
    StreamRequest request;
    request.packIndex = packIndex;
    request.relativePath = relativePath;
    request.preload = preload;
    if (packIndex < registry.fileSystems.size()) {
        // The request shares ownership, so the file system outlives a pack change while the
        // request is queued.
        request.fileSystem = registry.fileSystems[packIndex];
    }
    request.packName = packDisplayName(registry, packIndex);
    return request;
}

} // namespace Vexo
