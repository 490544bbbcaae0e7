/*
 * Builds specialised raster shaders in the background and hands out those that are ready. A
 * submitted description passes a once-only check on its hash, waits in a queue, is built by a
 * compile thread and ends in a map that getShader searches. Submitted hashes, queue and finished
 * shaders each have their own mutex, and no method here holds two at once. Call setup before
 * submitting, since the default build needs the pipeline layout of the ubershader made there.
 */
#include "renderer/shaders/raster_shader_cache.h"

#include <xxhash.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <utility>

#include "renderer/common/thread_helpers.h"
#include "renderer/shaders/shader_library.h"

namespace Vexo {

// This hash is the only key of both the submitted set and the shader map, so submitting, storing
// and looking up must all go through it. The word 0x01020304 is fed in as the bytes 04 03 02 01.
uint64_t rasterShaderDescriptionHash(const RasterShaderDescription& description) {
    // The words are hashed in their little-endian byte form whatever the host order.
    const uint32_t words[5] = {description.ccL, description.ccH, description.omL, description.omH,
                               description.flags};
    std::array<uint8_t, sizeof(words)> bytes{};
    for (size_t w = 0; w < 5; ++w) {
        for (size_t b = 0; b < 4; ++b) {
            bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
        }
    }
    return XXH3_64bits(bytes.data(), bytes.size());
}

// --- Compile threads ---

RasterShaderCache::CompileThread::CompileThread(RasterShaderCache* cache) : cache(cache) {
    thread = std::thread(&CompileThread::loop, this);
}

RasterShaderCache::CompileThread::~CompileThread() {
    {
        // Cleared under the queue mutex so that a thread between its test and its wait
        // cannot miss the wake-up.
        std::lock_guard lock(cache->queueMutex);
        running = false;
    }
    // All threads wait on the same condition, so all are woken; those whose own `running` is still
    // true find nothing to do and sleep again.
    cache->queueChanged.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

void RasterShaderCache::CompileThread::loop() {
    setCurrentThreadName("Vexo Shader");
    setCurrentThreadPriority(0);
    while (running) {
        RasterShaderDescription description;
        {
            std::unique_lock lock(cache->queueMutex);
            // The counter holds the threads that are not waiting. It starts at the thread count,
            // so with four threads it falls to 0 once all are idle and rises to 1 when one takes
            // work. Taking an item and counting the thread happen under one lock, so waitForIdle
            // cannot see a taken item as idle.
            cache->activeThreadCount--;
            cache->queueChanged.wait(lock, [this] { return !running || !cache->descriptionQueue.empty(); });
            cache->activeThreadCount++;
            // The wait also ends when the thread is told to stop; with an empty queue there is
            // nothing to take, and the loop condition ends the loop.
            if (cache->descriptionQueue.empty()) {
                continue;
            }
            description = cache->descriptionQueue.front();
            cache->descriptionQueue.pop_front();
        }

        // Runs with no lock held, so submitting and looking up go on during a long compile.
        std::unique_ptr<RasterShader> shader = cache->build(description);
        if (shader != nullptr) {
            const uint64_t hash = rasterShaderDescriptionHash(description);
            std::lock_guard lock(cache->shaderMapMutex);
            // Stored before the thread counts itself idle again, so a build that waitForIdle
            // waited for is already in the map when it returns.
            cache->shaders[hash] = std::move(shader);
        }
    }
}

// --- Cache ---

std::unique_ptr<RasterShader> RasterShaderCache::build(const RasterShaderDescription& description) {
    // Read on compile threads without a lock, like the device, format and modules, so setup must
    // not run while a build is under way.
    RasterShaderUber* uber = shaderUber.get();
    pravik::RenderPipelineLayout* layout = uber != nullptr ? uber->pipelineLayout.get() : nullptr;
    // A custom builder replaces the whole default path and may receive a null layout.
    if (builder) {
        return builder(device, description, layout, shaderFormat, multisampling);
    }
    if (layout == nullptr) {
        return nullptr;
    }
    // MENDED: a failed build (a compile error, a refused module) leaves only its description on the ubershader.
    try {
        auto shader = std::make_unique<RasterShader>(device, description, layout, shaderFormat, multisampling,
                                                     *compiler, optimizerEntries);
        return shader->pipeline != nullptr ? std::move(shader) : nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The specialised shader of a draw kind was not built: %s\n", error.what());
        std::fflush(stderr);
        return nullptr;
    }
}

RasterShaderCache::RasterShaderCache(uint32_t compileThreadCount, uint32_t uberThreadCount)
    : uberThreadCount(uberThreadCount), compiler(createShaderCompiler()) {
    multisampling = pravik::RenderMultisampling{};
    // Set before the first thread starts, because each thread begins by subtracting itself.
    activeThreadCount = static_cast<int32_t>(compileThreadCount);
    for (uint32_t i = 0; i < compileThreadCount; ++i) {
        compileThreads.push_back(std::make_unique<CompileThread>(this));
    }
}

// The threads go first because a running build uses the compiler, the modules and the ubershader's
// layout, all released below.
RasterShaderCache::~RasterShaderCache() {
    // One after another: each finishes the build it is running; what is left queued goes.
    while (!compileThreads.empty()) {
        compileThreads.pop_front();
    }
    compiler.reset();
    shaders.clear();
    submittedHashes.clear();
    descriptionQueue.clear();
    for (SpirvShader& entry : optimizerEntries) {
        entry.clear();
    }
    shaderUber.reset();
}

void RasterShaderCache::setup(pravik::RenderDevice* newDevice, pravik::RenderShaderFormat newShaderFormat,
                              const ShaderLibrary& library, const pravik::RenderMultisampling& newMultisampling) {
    device = newDevice;
    shaderFormat = newShaderFormat;
    multisampling = newMultisampling;
    auto uber = std::make_unique<RasterShaderUber>(device, shaderFormat, multisampling, library, uberThreadCount);
    // The previous ubershader goes after its successor exists; its destructor waits for
    // its creation threads.
    shaderUber.swap(uber);
    uber.reset();

    for (SpirvShader& entry : optimizerEntries) {
        entry.clear();
    }
    if (shaderFormat == pravik::RenderShaderFormat::SPIRV) {
        // The result is not needed: a refused module stays empty, and the kinds that need it
        // simply get no pipeline. For other formats all entries stay empty.
        readRasterShaderModules(optimizerEntries);
    }
}

void RasterShaderCache::submit(const RasterShaderDescription& description) {
    const uint64_t hash = rasterShaderDescriptionHash(description);
    {
        std::lock_guard lock(submissionMutex);
        // A new hash is inserted as false, so only the first submission gets past the test. A kind
        // whose build failed stays marked and is not tried again until destroyAll.
        bool& submitted = submittedHashes[hash];
        if (submitted) {
            return;
        }
        submitted = true;
    }
    {
        std::lock_guard lock(queueMutex);
        descriptionQueue.push_back(description);
    }
    queueChanged.notify_all();
}

void RasterShaderCache::submit(const std::vector<RasterShaderDescription>& descriptions) {
    for (const RasterShaderDescription& description : descriptions) {
        submit(description);
    }
}

// The map keeps ownership, and destroyAll ends the pointer's life. Null covers a kind that was
// never submitted, is still being built or has failed.
RasterShader* RasterShaderCache::getShader(const RasterShaderDescription& description) {
    const uint64_t hash = rasterShaderDescriptionHash(description);
    std::lock_guard lock(shaderMapMutex);
    auto found = shaders.find(hash);
    return found != shaders.end() ? found->second.get() : nullptr;
}

uint32_t RasterShaderCache::shaderCount() {
    std::lock_guard lock(shaderMapMutex);
    return static_cast<uint32_t>(shaders.size());
}

// Queued descriptions are dropped but their hashes stay marked, so submitting them again has no
// effect until destroyAll.
void RasterShaderCache::waitForIdle() {
    {
        std::lock_guard lock(queueMutex);
        std::deque<RasterShaderDescription>().swap(descriptionQueue);
    }
    // Only builds already running are waited for.
    for (;;) {
        int32_t active = 0;
        {
            std::lock_guard lock(queueMutex);
            active = activeThreadCount;
        }
        if (active <= 0) {
            return;
        }
        std::this_thread::yield();
    }
}

// Clearing the hashes as well lets every kind be submitted afresh. A build still running would
// store its shader after the clearing, so call waitForIdle first when the map has to stay empty.
void RasterShaderCache::destroyAll() {
    {
        std::lock_guard lock(shaderMapMutex);
        shaders.clear();
    }
    std::lock_guard lock(submissionMutex);
    submittedHashes.clear();
}

} // namespace Vexo
