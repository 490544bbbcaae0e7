// Replacement streaming and the upload pass's pack loads on a logging device, with a
// real folder pack in a temp folder and the cache's own upload and stream threads: the
// newest request first, one request per file, the low-mip stand-in, synchronous loads
// inside the pass, refused files, clearing while a stream thread reads, and a wait
// that drops the queued requests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../support/png_file_builder.h"
#include "../support/texture_cache_device.h"
#include "dds_file_builder.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/pack_file_system_directory.h"
#include "renderer/textures/texture_cache.h"
#include "temp_folder.h"

namespace texture_stream_test {
namespace {

using Vexo::ReplacementOperation;

// A real folder pack whose reads the test can hold at a gate, to keep a stream thread
// busy inside a load; it notes every read in order and whether it outlived a close.
class GatedPack final : public Vexo::FileSystem {
public:
    explicit GatedPack(const std::filesystem::path& root, bool* destroyed) : folder(root), destroyed(destroyed) {}
    ~GatedPack() override {
        std::lock_guard lock(mutex);
        *destroyed = true;
    }

    std::shared_ptr<Vexo::FileSystemIteratorImplementation> begin() override { return folder.begin(); }
    std::shared_ptr<Vexo::FileSystemIteratorImplementation> end() override { return folder.end(); }
    uint64_t getSize(const std::string& path) override {
        const uint64_t size = folder.getSize(path);
        std::lock_guard lock(mutex);
        sizeQueries++;
        changed.notify_all();
        return size;
    }
    bool exists(const std::string& path) override { return folder.exists(path); }
    std::string makeCanonical(const std::string& path) override { return folder.makeCanonical(path); }
    bool load(const std::string& path, void* buffer, uint64_t size) override {
        {
            std::unique_lock lock(mutex);
            reads.push_back(path);
            if (path == gatedPath) {
                held = true;
                changed.notify_all();
                changed.wait(lock, [this] { return !gateClosed; });
            }
        }
        const bool result = folder.load(path, buffer, size);
        std::lock_guard lock(mutex);
        finishedReads++;
        changed.notify_all();
        return result;
    }

    void closeGateOn(const std::string& path) {
        std::lock_guard lock(mutex);
        gatedPath = path;
        gateClosed = true;
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return held; });
    }
    void openGate() {
        {
            std::lock_guard lock(mutex);
            gateClosed = false;
        }
        changed.notify_all();
    }
    void waitForSizeQueries(size_t count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return sizeQueries >= count; });
    }
    void waitForFinishedReads(size_t count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finishedReads >= count; });
    }
    std::vector<std::string> readsSoFar() {
        std::lock_guard lock(mutex);
        return reads;
    }

private:
    Vexo::FileSystemDirectory folder;
    bool* destroyed;
    std::mutex mutex;
    std::condition_variable changed;
    std::string gatedPath;
    bool gateClosed = false;
    bool held = false;
    size_t finishedReads = 0;
    size_t sizeQueries = 0;
    std::vector<std::string> reads;
};

std::vector<uint8_t> solidPixels(int width, int height, uint8_t value) {
    return std::vector<uint8_t>(size_t(width) * height * 4, value);
}

Vexo::PackIndexEntry entryFor(uint64_t hash, const std::string& path, ReplacementOperation operation) {
    Vexo::PackIndexEntry entry;
    entry.hash = hash;
    entry.relativePath = path;
    entry.operation = operation;
    entry.declaredOperation = operation;
    return entry;
}

class TextureStreamTest : public ::testing::Test {
protected:
    test::TempFolder folder{"vexo-stream-"};
    bool packDestroyed = false;
    GatedPack* pack = nullptr; // owned by the registry (and by reads in flight)
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    std::unique_ptr<Vexo::TextureCache> cache =
        std::make_unique<Vexo::TextureCache>(&workers.direct, &workers.copy, 1, &library);
    uint64_t settleHash = 0xF000;

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // What a pack load leaves in the registry for one folder pack.
    void installPack(const std::vector<Vexo::PackIndexEntry>& entries) {
        auto shared = std::make_shared<GatedPack>(folder.path(), &packDestroyed);
        pack = shared.get();
        std::lock_guard lock(cache->textureLock());
        Vexo::ReplacementRegistry& registry = cache->map().replacementRegistry;
        registry.packSources = {{folder.path(), ""}};
        registry.fileSystems = {shared};
        registry.packIndexes.resize(1);
        for (const auto& entry : entries) {
            registry.packIndexes[0][entry.hash] = entry;
        }
        registry.packHashVersions = {5};
        registry.hashVersionsInUse = {5};
        registry.requestedPaths.resize(1);
        registry.pendingByPath.resize(1);
        registry.poolLimitBytes = uint64_t(1) << 30;
    }

    void upload(uint64_t hash) {
        cache->queueTMEMUpload(hash, 0, nullptr, 0, 4, 4, 0, {}, false);
        cache->waitForUploads();
    }

    // Returns once `reads` file reads have ended and the upload thread has applied
    // what the stream threads made of them.
    void settle(size_t reads) {
        pack->waitForFinishedReads(reads);
        cache->waitForStreams(false); // the result is queued before the thread waits again
        upload(settleHash++);         // a pass that starts after it takes the results
    }

    Vexo::TextureUse use(uint64_t hash) {
        Vexo::TextureUse use;
        EXPECT_TRUE(cache->useTexture(hash, 1, use)) << hash;
        return use;
    }
};

TEST_F(TextureStreamTest, TheNewestRequestStreamsFirstEachFileOnceBehindItsLowMipStandIn) {
    writeFile("first.png", test::pngFile(2, 2, solidPixels(2, 2, 1)));
    writeFile("a.png", test::pngFile(8, 4, solidPixels(8, 4, 2)));
    writeFile("b.png", test::pngFile(16, 8, solidPixels(16, 8, 3)));
    installPack({entryFor(0x10, "first.png", ReplacementOperation::Stream),
                 entryFor(0x11, "a.png", ReplacementOperation::Stream),
                 entryFor(0x12, "b.png", ReplacementOperation::Stream),
                 entryFor(0x13, "b.png", ReplacementOperation::Stream)});
    {
        std::lock_guard lock(cache->textureLock());
        auto standIn = std::make_unique<Vexo::Texture>();
        standIn->texture = workers.device.createTexture({});
        standIn->width = 2;
        standIn->height = 1;
        cache->map().replacementRegistry.lowMipTextures["a.png"].texture = std::move(standIn);
    }

    pack->closeGateOn("first.png");
    upload(0x10);
    pack->waitUntilHeld(); // the only stream thread is busy
    upload(0x11);
    upload(0x12);
    upload(0x13);
    EXPECT_TRUE(use(0x11).textureReplaced) << "the low-mip texture stands in";
    EXPECT_EQ(use(0x11).textureDimensions.x, 2.0f);
    EXPECT_FALSE(use(0x12).textureReplaced);

    pack->openGate();
    settle(3);
    EXPECT_EQ(pack->readsSoFar(), (std::vector<std::string>{"first.png", "b.png", "a.png"}));
    const struct {
        uint64_t hash;
        float width, height;
    } replaced[] = {{0x10, 2, 2}, {0x11, 8, 4}, {0x12, 16, 8}, {0x13, 16, 8}};
    for (const auto& r : replaced) {
        const Vexo::TextureUse u = use(r.hash);
        EXPECT_TRUE(u.textureReplaced) << r.hash;
        EXPECT_EQ(u.textureDimensions.x, r.width) << r.hash;
        EXPECT_EQ(u.textureDimensions.y, r.height) << r.hash;
    }
    // Streamed textures are evictable: the slots referencing them pin them.
    const auto stats = cache->getReplacementPoolStats();
    EXPECT_EQ(stats.pinnedBytes, stats.cachedBytes);
    EXPECT_EQ(stats.cachedBytes, 256u * 2 + 256u * 4 + 256u * 8); // rows at the 256-byte pitch
}

TEST_F(TextureStreamTest, NonStreamFilesLoadInsideThePassAndRefusedFilesAreNamed) {
    writeFile("stall.png", test::pngFile(4, 2, solidPixels(4, 2, 9)));
    writeFile("pinned.png", test::pngFile(2, 2, solidPixels(2, 2, 8)));
    std::vector<uint8_t> shortDDS = test::ddsFile(test::fourCCHeader(64, 64, 1, test::ddsFourCC("DXT1")), 100);
    writeFile("short.dds", shortDDS);
    writeFile("photo.png", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0});
    writeFile("empty.png", {});
    installPack({entryFor(0x20, "stall.png", ReplacementOperation::Stall),
                 entryFor(0x21, "pinned.png", ReplacementOperation::Preload),
                 entryFor(0x22, "short.dds", ReplacementOperation::Auto),
                 entryFor(0x23, "photo.png", ReplacementOperation::Stall),
                 entryFor(0x24, "empty.png", ReplacementOperation::Stall)});

    testing::internal::CaptureStderr();
    for (uint64_t hash : {0x20, 0x21, 0x22, 0x23, 0x24}) {
        cache->queueTMEMUpload(hash, 0, nullptr, 0, 4, 4, 0, {}, false);
    }
    cache->waitForUploads();
    const std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_EQ(use(0x20).textureDimensions.x, 4.0f) << "replaced in the pass that uploaded it";
    EXPECT_TRUE(use(0x21).textureReplaced);
    for (uint64_t hash : {0x22, 0x23, 0x24}) {
        EXPECT_FALSE(use(hash).textureReplaced) << hash;
    }
    const std::string packName = Vexo::pathToUtf8(folder.path());
    EXPECT_NE(messages.find(packName + ": short.dds: "), std::string::npos) << messages;
    EXPECT_NE(messages.find(packName + ": photo.png: neither a DDS nor a PNG image\n"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("empty.png"), std::string::npos) << "an empty file is not a refusal";
    EXPECT_EQ(pack->readsSoFar().size(), 4u) << "all on the upload thread, the empty file unread";

    // The preloaded texture stays pinned; the stalled one is pinned while its slot uses it.
    const auto stats = cache->getReplacementPoolStats();
    EXPECT_EQ(stats.cachedBytes, 256u * 2 + 256u * 2);
    EXPECT_EQ(stats.pinnedBytes, stats.cachedBytes);
}

TEST_F(TextureStreamTest, ClearingWaitsForTheLoadInFlightAndDropsWhatItMade) {
    writeFile("slow.png", test::pngFile(8, 8, solidPixels(8, 8, 5)));
    installPack({entryFor(0x30, "slow.png", ReplacementOperation::Stream)});
    pack->closeGateOn("slow.png");
    upload(0x30);
    pack->waitUntilHeld();

    bool cleared = false;
    std::mutex mutex;
    std::thread clearer([&] {
        cache->clearReplacements();
        std::lock_guard lock(mutex);
        cleared = true;
    });
    {
        // The clear waits for the busy stream thread.
        std::lock_guard lock(mutex);
        EXPECT_FALSE(cleared);
    }
    pack->openGate();
    clearer.join();
    EXPECT_EQ(cache->getAverageStreamTime(), 0u) << "the clear resets the statistics";
    upload(0x31); // a whole pass after the clear: nothing of the closed pack is held
    EXPECT_TRUE(packDestroyed);
    EXPECT_FALSE(use(0x30).textureReplaced);
    const auto stats = cache->getReplacementPoolStats();
    EXPECT_EQ(stats.cachedBytes, 0u);
    std::lock_guard lock(cache->textureLock());
    EXPECT_TRUE(cache->map().replacementRegistry.loaded.empty());
}

TEST_F(TextureStreamTest, WaitingWithDropForgetsTheQueuedRequestsAndWaitsForTheOneInFlight) {
    writeFile("held.png", test::pngFile(2, 2, solidPixels(2, 2, 6)));
    writeFile("queued1.png", test::pngFile(4, 2, solidPixels(4, 2, 6)));
    writeFile("queued2.png", test::pngFile(8, 2, solidPixels(8, 2, 6)));
    installPack({entryFor(0x50, "held.png", ReplacementOperation::Stream),
                 entryFor(0x51, "queued1.png", ReplacementOperation::Stream),
                 entryFor(0x52, "queued2.png", ReplacementOperation::Stream)});
    std::weak_ptr<Vexo::FileSystem> packHandle;
    {
        std::lock_guard lock(cache->textureLock());
        packHandle = cache->map().replacementRegistry.fileSystems[0];
    }
    pack->closeGateOn("held.png");
    upload(0x50);
    pack->waitUntilHeld(); // the only stream thread is busy
    upload(0x51);
    upload(0x52);
    // The registry, the request in flight and the two queued ones hold the pack.
    ASSERT_EQ(packHandle.use_count(), 4);

    std::atomic<bool> returned = false;
    std::thread waiter([&] {
        cache->waitForStreams(true);
        returned = true;
    });
    // The queued requests are gone once their hold on the pack is.
    // A bound far past any load only turns a wait that never drops them into a failure.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (packHandle.use_count() > 2 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::yield();
    }
    EXPECT_EQ(packHandle.use_count(), 2) << "the queued requests still hold the pack";
    EXPECT_FALSE(returned) << "the read in flight is still held";
    pack->openGate();
    waiter.join();

    upload(settleHash++); // takes what the held read made before the wait returned
    EXPECT_EQ(pack->readsSoFar(), (std::vector<std::string>{"held.png"}));
    EXPECT_TRUE(use(0x50).textureReplaced);
    EXPECT_FALSE(use(0x51).textureReplaced);
    EXPECT_FALSE(use(0x52).textureReplaced);
}

TEST_F(TextureStreamTest, StreamStatisticsAverageTheTimeOfEveryAttempt) {
    writeFile("empty.png", {});
    writeFile("timed.png", test::pngFile(2, 2, solidPixels(2, 2, 4)));
    installPack({entryFor(0x40, "empty.png", ReplacementOperation::Stream),
                 entryFor(0x41, "timed.png", ReplacementOperation::Stream),
                 entryFor(0x42, "", ReplacementOperation::Stream)});
    EXPECT_EQ(cache->getAverageStreamTime(), 0u);

    // Hold the read until the clock has moved on by at least 20 ms, so the one attempt
    // that reads takes at least that long.
    pack->closeGateOn("timed.png");
    upload(0x41);
    pack->waitUntilHeld();
    const auto heldAt = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - heldAt < std::chrono::milliseconds(20)) {
        std::this_thread::yield();
    }
    pack->openGate();
    settle(1);
    const uint64_t oneAttempt = cache->getAverageStreamTime();
    EXPECT_GE(oneAttempt, 20000u);

    // The empty file is an attempt without a read; the empty path is no attempt at all.
    upload(0x42);
    upload(0x40);
    pack->waitForSizeQueries(2);
    cache->waitForStreams(false); // its time is added before the thread waits again
    const uint64_t twoAttempts = cache->getAverageStreamTime();
    EXPECT_LT(twoAttempts, oneAttempt);
    EXPECT_GE(twoAttempts, oneAttempt / 2 - 1);
    EXPECT_FALSE(use(0x40).textureReplaced);

    cache->resetStreamStatistics();
    EXPECT_EQ(cache->getAverageStreamTime(), 0u);
}

TEST(LoadTextureFromBytes, MakesDDSAndPNGRecordsAndRefusesAnythingElse) {
    test::TextureCacheDevice device;
    auto list = device.createCommandQueue(pravik::RenderCommandListType::COPY)->createCommandList();
    const std::vector<uint8_t> rgb(3 * 2 * 3, 7);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        pravik::RenderFormat format; // UNKNOWN: refused
        uint32_t width, height;
        uint64_t memorySize;
        const char* failure = "";
    } cases[] = {
        {"RGB PNG", test::pngFile(3, 2, rgb, 3), pravik::RenderFormat::R8G8B8A8_UNORM, 3, 2, 512},
        {"BC1 DDS", test::ddsFile(test::fourCCHeader(8, 8, 1, test::ddsFourCC("DXT1")), 32),
         pravik::RenderFormat::BC1_UNORM, 8, 8, 512},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4}, pravik::RenderFormat::UNKNOWN, 0, 0, 0,
         "neither a DDS nor a PNG image"},
        {"three bytes", {'D', 'D', 'S'}, pravik::RenderFormat::UNKNOWN, 0, 0, 0, "too short for an image"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<pravik::RenderBuffer> staging;
        std::string failure;
        const auto texture = Vexo::TextureCache::loadTextureFromBytes(&device, list.get(), c.file, staging, &failure);
        if (c.format == pravik::RenderFormat::UNKNOWN) {
            EXPECT_EQ(texture, nullptr) << c.name;
            EXPECT_EQ(failure, c.failure) << c.name;
            continue;
        }
        ASSERT_NE(texture, nullptr) << c.name << ": " << failure;
        EXPECT_EQ(texture->format, c.format) << c.name;
        EXPECT_EQ(texture->width, c.width) << c.name;
        EXPECT_EQ(texture->height, c.height) << c.name;
        EXPECT_EQ(texture->memorySize, c.memorySize) << c.name;
        EXPECT_TRUE(texture->bytesTMEM.empty()) << c.name;
        EXPECT_EQ(texture->tmemTexture, nullptr) << c.name;
        EXPECT_NE(staging, nullptr) << c.name;
    }
}

} // namespace
} // namespace texture_stream_test
