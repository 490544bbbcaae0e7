#pragma once
// One replacement stream thread of the texture cache ("Vexo Stream"): it takes the
// newest stream request, reads the file through the request's pack, creates the
// texture on its own copy queue and hands the finished texture to the upload thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "renderer/common/render_worker.h"
#include "renderer/textures/texture_cache.h"

namespace Vexo {

class TextureCache::StreamThread {
public:
    explicit StreamThread(TextureCache* cache);
    /// Stops and joins the thread; a load in progress completes first.
    ~StreamThread();
    StreamThread(const StreamThread&) = delete;
    StreamThread& operator=(const StreamThread&) = delete;

private:
    void loop();
    void load(const StreamRequest& request);

    std::unique_ptr<RenderWorker> worker;
    TextureCache* cache;
    std::unique_ptr<std::thread> thread;
    std::atomic<bool> running{false};
    std::unique_ptr<pravik::RenderBuffer> uploadResource; // of the latest image, until the next
    std::vector<uint8_t> bytes; // reused for every file read
};

/// How messages name a loaded pack: its location, or its position without a source.
std::string packDisplayName(const ReplacementRegistry& registry, uint32_t packIndex);

/// Prints a refused pack file as "<pack>: <entry>: <reason>".
void reportRefusedPackFile(const std::string& packName, const std::string& relativePath, const std::string& reason);

} // namespace Vexo
