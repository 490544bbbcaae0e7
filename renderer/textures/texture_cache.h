#pragma once
// The texture cache: turns the TMEM contents that draw calls sample into GPU textures
// keyed by a 64-bit hash. The interpreter queues uploads; the cache's upload thread
// ("Vexo Texture") copies each request's TMEM to the GPU, decodes it to RGBA when
// asked, applies replacements from loaded texture packs and publishes the result in
// the texture map. Draw processing then asks by hash for the slot index.
//
// Replacement files marked "stream" are read and created on the stream threads
// ("Vexo Stream"), each with its own copy queue, newest request first; their results go
// back to the upload thread, which registers and applies them.
//
// Lock order: the texture lock may be held while the upload lock or the stream lock is
// taken, never the reverse. Records evicted from the map are freed only when `decrementLock` brings
// the count of index holders to 0.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/textures/texture.h"
#include "renderer/textures/texture_map.h"

namespace Vexo {

struct RenderWorker;
struct ShaderLibrary;

class TextureCache {
public:
    /// Starts the upload thread and `streamThreadCount` stream threads.
    TextureCache(RenderWorker* directWorker, RenderWorker* copyWorker, uint32_t streamThreadCount,
                 const ShaderLibrary* shaderLibrary);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// Queues one upload; `bytes` (may be null) is copied when `byteCount` is not 0.
    void queueTMEMUpload(uint64_t hash, uint64_t creationFrame, const uint8_t* bytes, uint32_t byteCount,
                         uint32_t width, uint32_t height, uint32_t tlut, const TileDescriptor& tile,
                         bool decodeTMEM);
    bool useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex);
    bool useTexture(uint64_t hash, uint64_t submissionFrame, TextureUse& use);
    Texture* getTexture(uint32_t textureIndex);
    bool evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes);
    void incrementLock();
    void decrementLock();
    /// Returns once every upload queued before the call is published.
    void waitForUploads();
    void clearReplacements();

    /// Whether a loaded pack has a replacement for the hash (in the pack's hash version).
    bool hasReplacement(uint64_t hash);
    void setReplacementPoolLimit(uint64_t bytes);
    struct PoolStats {
        uint64_t pinnedBytes = 0;
        uint64_t cachedBytes = 0;
        uint64_t poolLimitBytes = 0;
    };
    PoolStats getReplacementPoolStats();
    /// Appends at most one check to `results`: the replacement of the latest pack that
    /// has one for the texture's hash in that pack's hash version. The caller holds the
    /// texture lock.
    void lookupReplacement(uint64_t hash, uint32_t width, uint32_t height, uint32_t tlut, const TileDescriptor& tile,
                           const std::vector<uint8_t>& bytesTMEM, bool allowOlderVersions,
                           std::vector<ReplacementCheck>& results, uint64_t requiredHash);

    /// Average time of the stream loads since the last reset, in microseconds; 0 when
    /// nothing was streamed.
    uint64_t getAverageStreamTime();
    void resetStreamStatistics();
    /// Drops the queued stream requests when asked, then returns once no stream thread
    /// is loading.
    void waitForStreams(bool dropQueued);

    /// A texture record from the bytes of a whole DDS or PNG file, its GPU copy recorded
    /// into `commandList` from the staging buffer left in `uploadResource`; none, with
    /// the reason in `failure` when asked, for anything else or a refused image.
    /// A stream request for a file of a loaded pack, holding the pack's file system.
    /// The caller holds the texture lock.
    StreamRequest streamRequestFor(uint32_t packIndex, const std::string& relativePath, bool preload) const;

    static std::unique_ptr<Texture> loadTextureFromBytes(pravik::RenderDevice* device,
                                                         pravik::RenderCommandList* commandList,
                                                         std::span<const uint8_t> bytes,
                                                         std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                                                         std::string* failure = nullptr);

    // Read by draw processing under the texture lock.
    TextureMap& map() { return textureMap; }
    std::mutex& textureLock() { return textureMapMutex; }

private:
    class StreamThread;

    void uploadThreadLoop();
    bool uploadPass();
    // The steps of one upload pass, in their order; the pass's own lists travel in UploadPass.
    struct UploadPass;
    void takeQueuedWork(UploadPass& pass);
    void registerStreamResults(UploadPass& pass);
    void ensureUploadResources(size_t count);
    void createTMEMTextures(UploadPass& pass);
    void recordTMEMCopies(UploadPass& pass);
    void resolveReplacementChecks(UploadPass& pass);
    void streamReplacement(UploadPass& pass, const ReplacementCheck& check);
    void loadReplacementNow(UploadPass& pass, const ReplacementCheck& check);
    void submitCopies();
    void decodeTextures(UploadPass& pass);
    void publishTextures(UploadPass& pass);
    void retireRequests(size_t count);

    const ShaderLibrary* shaderLibrary;
    std::vector<TextureUpload> uploadQueue;
    std::vector<ReplacementCheck> replacementCheckQueue;
    std::vector<StreamResult> streamResultQueue;
    std::vector<std::unique_ptr<pravik::RenderBuffer>> tmemUploadBuffers;
    std::vector<std::unique_ptr<pravik::RenderBuffer>> replacementUploadResources;
    std::vector<std::unique_ptr<TextureDecodeDescriptorSet>> decodeDescriptorSets;
    std::mutex uploadQueueMutex;
    std::condition_variable uploadQueueChanged;
    std::condition_variable uploadQueueFinished;
    std::unique_ptr<std::thread> uploadThread;
    std::atomic<bool> uploadThreadRunning{false};
    std::deque<StreamRequest> streamQueue; // taken from the back: newest first
    std::mutex streamQueueMutex;
    std::condition_variable streamQueueChanged;
    int32_t streamThreadsBusy = 0; // stream threads not waiting for work
    std::vector<std::unique_ptr<StreamThread>> streamThreads;
    std::mutex streamStatisticsMutex;
    uint64_t streamTimeTotal = 0; // microseconds
    uint64_t streamCount = 0;
    TextureMap textureMap;
    std::mutex textureMapMutex;
    RenderWorker* directWorker;
    RenderWorker* copyWorker;
    std::unique_ptr<pravik::RenderCommandList> loaderCommandList;
    std::unique_ptr<pravik::RenderCommandFence> loaderFence;
    std::unique_ptr<pravik::RenderCommandSemaphore> copySemaphore;
    std::unique_ptr<pravik::RenderPool> uploadPool;
    std::mutex tmemUploadBuffersMutex;
    uint32_t lockCounter = 0;
};

} // namespace Vexo
