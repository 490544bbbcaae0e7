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
// taken, never the reverse; the pack loader holds the texture lock for a whole load.
// Records evicted from the map are freed only when `decrementLock` brings
// the count of index holders to 0.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/textures/replacement_registry.h"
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

    /// Whether a loaded pack's index holds exactly this hash (not computed again for
    /// older hash versions).
    bool hasReplacement(uint64_t hash);
    /// Looks every cached texture up again and hands the hits to the upload thread;
    /// with `requiredHash`, only the textures whose hash in some pack's version is it.
    /// The caller holds the texture lock (the pack loader and the database edits do).
    void recheckReplacements(bool clearPending, uint64_t requiredHash);
    /// The inspector's "Replace": the file of the only loaded pack folder becomes the
    /// hash's replacement in the pack's database and on screen. Nothing is saved.
    bool addManualReplacement(uint64_t hash, const std::string& relativePath, ReplacementShift shift);
    /// Drops the queued stream requests when asked, then returns once no stream thread
    /// is busy.
    void waitForStreams(bool dropQueued);
    void resetStreamStatistics();
    /// Microseconds per stream load attempt since the last reset; 0 for none.
    uint64_t getAverageStreamTime();

    /// Opens the packs in order (a later pack wins) and installs them; false when one
    /// cannot be opened, and then none is installed. A pack whose database or low-mip
    /// cache cannot be read contributes nothing of it, the load still succeeds.
    bool loadReplacementDirectories(const std::vector<PackSource>& sources);
    bool loadReplacementDirectory(const PackSource& source);
    // The database edits and the save act only on a pack loaded alone from a folder.
    bool saveReplacementDatabase();
    void setReplacementDefaultShift(uint32_t shift);
    void setReplacementDefaultOperation(uint32_t operation);
    void setReplacementShift(uint64_t hash, uint32_t shift);
    void setReplacementOperation(uint64_t hash, uint32_t operation);
    /// Stores the texture in the database and applies it to pack 0's entry of the hash.
    /// The caller holds the texture lock.
    void updateReplacementTexture(uint64_t hash, const ReplacementTexture& texture);
    void removeUnusedReplacements();

    /// A texture record from a whole DDS or PNG file, its copy recorded into the open
    /// `commandList`; none for any other bytes or a file that is refused.
    static std::unique_ptr<Texture> loadTextureFromBytes(pravik::RenderDevice* device,
                                                         pravik::RenderCommandList* commandList,
                                                         const std::vector<uint8_t>& bytes,
                                                         std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                                                         std::string* failure = nullptr);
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

    /// A stream request for a file of a loaded pack, holding the pack's file system.
    /// The caller holds the texture lock.
    StreamRequest streamRequestFor(uint32_t packIndex, const std::string& relativePath, bool preload) const;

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
    // The pack loader's steps.
    struct PackLoad;
    bool openPackSources(const std::vector<PackSource>& sources, PackLoad& load);
    void readPackDatabase(uint32_t pack, PackLoad& load);
    void readPackLowMipCache(uint32_t pack, PackLoad& load);
    void preloadRequestedPaths();
    void editReplacementTexture(uint64_t hash, const std::function<void(ReplacementTexture&)>& edit);
    /// Runs the copies recorded into `loaderCommandList` and waits for them.
    void executeLoaderCommands();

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
    // The stream threads' queue (served newest first) under the stream lock, with the
    // count of threads not waiting for work, the threads, and their time totals.
    std::deque<StreamRequest> streamQueue;
    std::mutex streamQueueMutex;
    std::condition_variable streamQueueChanged;
    int32_t streamThreadsBusy = 0;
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
