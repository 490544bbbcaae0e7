// The texture cache on a logging device: what one upload pass records and publishes,
// when evicted records are freed, replacements found in the pass, and stopping with
// work queued. The upload thread is the cache's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "../support/texture_cache_device.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"

namespace texture_cache_test {
namespace {

using pravik::RenderTextureLayout;

std::vector<uint8_t> tmemImage(uint8_t seed) {
    std::vector<uint8_t> bytes(4096);
    for (size_t i = 0; i < bytes.size(); i++) {
        bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    }
    return bytes;
}

// The decimal number at the end of a texture's name.
uint32_t nameNumber(const std::string& name) {
    return static_cast<uint32_t>(std::stoul(name.substr(name.rfind('#') + 1)));
}

// Whether the thread is asleep, waiting for something (as its state in /proc says).
bool asleep(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

class TextureCacheTest : public ::testing::Test {
protected:
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    std::unique_ptr<Vexo::TextureCache> cache =
        std::make_unique<Vexo::TextureCache>(&workers.direct, &workers.copy, 1, &library);
    test::TextureCacheLog& log = workers.device.log;

    Vexo::Texture* published(uint64_t hash, uint64_t frame = 0) {
        uint32_t index = 0;
        EXPECT_TRUE(cache->useTexture(hash, frame, index)) << hash;
        return cache->getTexture(index);
    }
};

TEST_F(TextureCacheTest, UploadPassesCopyDecodeAndPublishEveryRequest) {
    Vexo::TileDescriptor tile;
    tile.fmt = 2;
    tile.siz = 1;
    tile.line = 5;
    tile.tmem = 64;
    tile.palette = 3;
    const std::vector<uint8_t> bytesA = tmemImage(1);
    const std::vector<uint8_t> bytesD = tmemImage(2);
    cache->queueTMEMUpload(0xA, 7, bytesA.data(), 4096, 33, 17, 0x8000, tile, true);
    cache->queueTMEMUpload(0xB, 7, nullptr, 0, 16, 16, 0, {}, false); // a hash already known: no bytes
    cache->queueTMEMUpload(0xC, 7, bytesA.data(), 4096, 8, 8, 0, {}, false);
    cache->queueTMEMUpload(0xD, 7, bytesD.data(), 4096, 8, 8, 0, {}, true);
    cache->waitForUploads();

    Vexo::Texture* a = published(0xA);
    Vexo::Texture* b = published(0xB);
    Vexo::Texture* c = published(0xC);
    Vexo::Texture* d = published(0xD);
    ASSERT_TRUE(a && b && c && d);
    std::lock_guard lock(log.mutex);

    // TMEM textures: one byte texel per TMEM byte, one texel for a request without bytes.
    const auto& tmemA = log.of(a->tmemTexture.get());
    const auto& tmemB = log.of(b->tmemTexture.get());
    EXPECT_EQ(tmemA.desc.dimension, pravik::RenderTextureDimension::TEXTURE_1D);
    EXPECT_EQ(tmemA.desc.format, pravik::RenderFormat::R8_UINT);
    EXPECT_EQ(tmemA.desc.width, 4096u);
    EXPECT_EQ(tmemB.desc.width, 1u);
    EXPECT_EQ(b->texture, nullptr);
    EXPECT_EQ(b->format, pravik::RenderFormat::R8_UINT);
    EXPECT_EQ(c->texture, nullptr);
    EXPECT_EQ(a->format, pravik::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(a->bytesTMEM, bytesA);
    EXPECT_EQ(a->tlut, 0x8000u);
    EXPECT_EQ(a->tile, tile);
    EXPECT_EQ(a->creationFrame, 7u);

    // Names count up separately for TMEM and RGBA textures.
    const uint32_t firstTMEM = nameNumber(tmemA.name);
    EXPECT_EQ(tmemA.name, "Texture Cache TMEM #" + std::to_string(firstTMEM));
    EXPECT_EQ(nameNumber(tmemB.name), firstTMEM + 1);
    EXPECT_EQ(nameNumber(log.of(d->tmemTexture.get()).name), firstTMEM + 3);
    const auto& rgbaA = log.of(a->texture.get());
    const uint32_t firstRGBA = nameNumber(rgbaA.name);
    EXPECT_EQ(rgbaA.name, "Texture Cache RGBA32 #" + std::to_string(firstRGBA));
    EXPECT_EQ(log.of(d->texture.get()).name, "Texture Cache RGBA32 #" + std::to_string(firstRGBA + 1));
    EXPECT_EQ(rgbaA.desc.width, 33u);
    EXPECT_EQ(rgbaA.desc.height, 17u);
    EXPECT_EQ(rgbaA.desc.format, pravik::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(rgbaA.desc.flags, pravik::RenderTextureFlag::STORAGE | pravik::RenderTextureFlag::UNORDERED_ACCESS);

    // Copies only for requests with bytes, from the buffer the bytes were written to.
    ASSERT_EQ(log.copies.size(), 3u);
    EXPECT_EQ(log.copies[0].destination, a->tmemTexture.get());
    EXPECT_EQ(log.copies[0].width, 4096u);
    EXPECT_EQ(log.copies[0].rowWidth, 4096u);
    EXPECT_EQ(log.copies[0].sourceBytes, bytesA);
    EXPECT_EQ(log.copies[1].destination, c->tmemTexture.get());

    // One dispatch per decoded request: 8 x 8 texel groups and the tile's parameters.
    ASSERT_EQ(log.dispatches.size(), 2u);
    EXPECT_EQ(log.dispatches[0].x, 5u);
    EXPECT_EQ(log.dispatches[0].y, 3u);
    EXPECT_EQ(log.dispatches[0].z, 1u);
    EXPECT_EQ(log.dispatches[0].pushConstants, (std::vector<uint32_t>{33, 17, 2, 1, 512, 40, 0x8000, 3}));
    EXPECT_EQ(log.dispatches[1].x, 1u);

    // In every pass the copy list signals the semaphore the direct list waits on before
    // its fence. The upload thread may wake before all four requests are queued, so the
    // requests can be split over more than one pass.
    ASSERT_GE(log.executions.size(), 2u);
    ASSERT_EQ(log.executions.size() % 2, 0u);
    for (size_t pass = 0; pass < log.executions.size(); pass += 2) {
        EXPECT_EQ(log.executions[pass].queue, pravik::RenderCommandListType::COPY);
        EXPECT_EQ(log.executions[pass].signals, 1u);
        EXPECT_EQ(log.executions[pass + 1].queue, pravik::RenderCommandListType::DIRECT);
        EXPECT_EQ(log.executions[pass + 1].waits, 1u);
        EXPECT_TRUE(log.executions[pass + 1].fence);
    }

    // Every TMEM texture ends readable, also without a copy; decoded ones pass through general.
    std::vector<RenderTextureLayout> layoutsB, layoutsRGBA;
    for (const auto& [texture, layout] : log.barriers) {
        if (texture == b->tmemTexture.get()) {
            layoutsB.push_back(layout);
        }
        if (texture == a->texture.get()) {
            layoutsRGBA.push_back(layout);
        }
    }
    EXPECT_EQ(layoutsB,
              (std::vector<RenderTextureLayout>{RenderTextureLayout::COPY_DEST, RenderTextureLayout::SHADER_READ}));
    EXPECT_EQ(layoutsRGBA,
              (std::vector<RenderTextureLayout>{RenderTextureLayout::GENERAL, RenderTextureLayout::SHADER_READ}));
    // Upload buffers and decode descriptor sets grow to the largest pass: all four
    // when the requests were taken in one pass.
    const size_t passes = log.executions.size() / 2;
    EXPECT_LE(log.buffersCreated, 4u);
    EXPECT_GE(log.buffersCreated, 1u);
    EXPECT_EQ(log.descriptorSetsCreated, log.buffersCreated);
    if (passes == 1) {
        EXPECT_EQ(log.buffersCreated, 4u);
    }
}

// The split the upload thread may make on its own when it wakes between two requests,
// made here every time: the first pass is held at its fence while the rest are queued.
TEST_F(TextureCacheTest, RequestsQueuedDuringAPassGoInTheNextReusingItsBuffer) {
    std::mutex mutex;
    std::condition_variable changed;
    int passesAtFence = 0;
    bool release = false;
    log.onFenceWait = [&] {
        std::unique_lock lock(mutex);
        ++passesAtFence;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    const std::vector<uint8_t> bytesA = tmemImage(7);
    const std::vector<uint8_t> bytesC = tmemImage(8);
    cache->queueTMEMUpload(0xA, 0, bytesA.data(), 4096, 8, 8, 0, {}, false);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return passesAtFence == 1; });
    }
    cache->queueTMEMUpload(0xC, 0, bytesC.data(), 4096, 8, 8, 0, {}, false);
    cache->queueTMEMUpload(0xB, 0, nullptr, 0, 8, 8, 0, {}, false);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    cache->waitForUploads();

    ASSERT_TRUE(published(0xA) && published(0xB) && published(0xC));
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.executions.size(), 4u);
    EXPECT_EQ(log.buffersCreated, 2u) << "as many as the larger pass";
    ASSERT_EQ(log.copies.size(), 2u);
    EXPECT_EQ(log.copies[0].source, log.copies[1].source) << "the second pass writes the first's buffer again";
    EXPECT_EQ(log.copies[0].sourceBytes, bytesA);
    EXPECT_EQ(log.copies[1].sourceBytes, bytesC);
}

TEST_F(TextureCacheTest, PassObjectsSurviveAndTheSameHashTwiceIndexesTheSecond) {
    const std::vector<uint8_t> bytes = tmemImage(3);
    cache->waitForUploads(); // nothing queued: returns at once
    cache->queueTMEMUpload(0x5, 1, bytes.data(), 4096, 4, 4, 0, {}, false);
    cache->queueTMEMUpload(0x5, 1, bytes.data(), 4096, 8, 8, 0, {}, false);
    cache->waitForUploads();
    uint32_t index = 99;
    EXPECT_TRUE(cache->useTexture(0x5, 1, index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(cache->getTexture(1)->width, 8u);

    // The upload thread may have taken the two requests in one pass or in two; either
    // way a later, smaller pass makes no new upload buffers.
    size_t buffersBefore = 0;
    {
        std::lock_guard lock(log.mutex);
        buffersBefore = log.buffersCreated;
    }
    EXPECT_GE(buffersBefore, 1u);
    cache->queueTMEMUpload(0x6, 2, bytes.data(), 4096, 4, 4, 0, {}, false);
    cache->waitForUploads();
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.buffersCreated, buffersBefore);
}

TEST_F(TextureCacheTest, EvictedRecordsAreFreedWhenTheLastHolderLetsGo) {
    const std::vector<uint8_t> bytes = tmemImage(4);
    cache->queueTMEMUpload(0x9, 0, bytes.data(), 4096, 4, 4, 0, {}, true);
    cache->waitForUploads();
    Vexo::Texture* record = published(0x9);
    const pravik::RenderTexture* tmem = record->tmemTexture.get();
    const pravik::RenderTexture* rgba = record->texture.get();

    cache->incrementLock();
    cache->incrementLock();
    std::vector<uint64_t> evicted;
    EXPECT_TRUE(cache->evict(100, evicted));
    EXPECT_EQ(evicted, std::vector<uint64_t>{0x9});

    cache->decrementLock(); // 2 to 1: a frame still holds the index
    {
        std::lock_guard lock(log.mutex);
        EXPECT_FALSE(log.of(tmem).destroyed);
        EXPECT_FALSE(log.of(rgba).destroyed);
    }
    EXPECT_EQ(record->width, 4u); // still a live record (AddressSanitizer watches this read)

    cache->decrementLock(); // 1 to 0
    std::lock_guard lock(log.mutex);
    EXPECT_TRUE(log.of(tmem).destroyed);
    EXPECT_TRUE(log.of(rgba).destroyed);
    EXPECT_TRUE(cache->map().evictedTextures.empty());
}

TEST_F(TextureCacheTest, AReplacementAlreadyLoadedAppliesInTheSamePassUntilCleared) {
    auto image = std::make_unique<Vexo::Texture>();
    image->width = 64;
    image->height = 64;
    image->mipmaps = 1;
    Vexo::Texture* replacement = image.get();
    {
        std::lock_guard lock(cache->textureLock());
        Vexo::ReplacementRegistry& registry = cache->map().replacementRegistry;
        Vexo::PackIndexEntry entry;
        entry.hash = 0x77;
        entry.relativePath = "textures/a.dds";
        entry.operation = Vexo::ReplacementOperation::Stream;
        entry.shift = Vexo::ReplacementShift::Half;
        registry.packIndexes.push_back({{0x77, entry}});
        registry.packHashVersions.push_back(5);
        registry.hashVersionsInUse.push_back(5);
        registry.requestedPaths.resize(1);
        registry.pendingByPath.resize(1);
        registry.addLoaded(std::move(image), 0, "textures/a.dds", true);
    }
    EXPECT_TRUE(cache->hasReplacement(0x77));
    const std::vector<uint8_t> bytes = tmemImage(5);
    cache->queueTMEMUpload(0x77, 0, bytes.data(), 4096, 32, 32, 0, {}, true);
    cache->waitForUploads();

    Vexo::TextureUse use;
    ASSERT_TRUE(cache->useTexture(0x77, 1, use));
    EXPECT_TRUE(use.textureReplaced);
    EXPECT_TRUE(use.shiftHalf);
    EXPECT_EQ(use.textureScale, (Vexo::float2{2.0f, 2.0f}));
    EXPECT_TRUE(cache->map().replacementRegistry.evictionOrder.empty()); // referenced by the slot

    cache->clearReplacements();
    ASSERT_TRUE(cache->useTexture(0x77, 2, use));
    EXPECT_FALSE(use.textureReplaced);
    EXPECT_FALSE(cache->hasReplacement(0x77));
    EXPECT_EQ(cache->map().evictedTextures.back().get(), replacement); // freed with the next unlock
}

TEST_F(TextureCacheTest, StoppingFinishesThePassInProgressAndDropsTheRest) {
    // Without stream threads the destructor's only sleep is the upload thread's join.
    cache = std::make_unique<Vexo::TextureCache>(&workers.direct, &workers.copy, 0, &library);
    std::mutex mutex;
    std::condition_variable changed;
    bool inPass = false;
    bool release = false;
    log.onFenceWait = [&] {
        std::unique_lock lock(mutex);
        inPass = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    const std::vector<uint8_t> bytes = tmemImage(6);
    cache->queueTMEMUpload(0x1, 0, bytes.data(), 4096, 4, 4, 0, {}, false);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inPass; });
    }
    cache->queueTMEMUpload(0x2, 0, bytes.data(), 4096, 4, 4, 0, {}, false);
    std::atomic<pid_t> stopperId{0};
    std::thread stopper([&] {
        stopperId = gettid();
        cache.reset();
    });
    // The stopper clears the running flag first and then waits in the join, the only
    // place it sleeps (the queue's lock it takes between is free): the pass ends once
    // it sleeps.
    while (stopperId == 0 || !asleep(stopperId)) {
        std::this_thread::yield();
    }
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    stopper.join();

    std::lock_guard lock(log.mutex);
    ASSERT_EQ(log.textures.size(), 1u); // only the first request's TMEM texture was made
    EXPECT_TRUE(log.textures[0].destroyed);
    EXPECT_EQ(log.copies.size(), 1u);
}

} // namespace
} // namespace texture_cache_test
