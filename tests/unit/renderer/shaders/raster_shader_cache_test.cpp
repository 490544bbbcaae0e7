// The raster shader cache's bookkeeping on real "Vexo Shader" threads, with a stand-in
// builder: a description is requested once until the cache forgets it, a lookup finds
// nothing until the build is done, draining drops what is queued, and one thread
// builds in submission order.
#include "renderer/shaders/raster_shader_cache.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace raster_shader_cache_test {
namespace {

using Vexo::RasterShader;
using Vexo::RasterShaderCache;
using Vexo::RasterShaderDescription;

RasterShaderDescription describe(uint32_t n) {
    RasterShaderDescription d;
    d.ccL = n;
    d.omH = 0x00100000;
    return d;
}

// Builds a shader record per description, in order, and holds each build while told to.
struct StandInBuilder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint32_t> built; // ccL of each build begun
    bool hold = false;

    void install(RasterShaderCache& cache) {
        cache.builder = [this](pravik::RenderDevice* device, const RasterShaderDescription& description,
                               const pravik::RenderPipelineLayout*, pravik::RenderShaderFormat,
                               const pravik::RenderMultisampling&) {
            std::unique_lock lock(mutex);
            built.push_back(description.ccL);
            changed.notify_all();
            changed.wait(lock, [this] { return !hold; });
            auto shader = std::make_unique<RasterShader>();
            shader->description = description;
            shader->device = device;
            return shader;
        };
    }
    void waitForBuilds(size_t count) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return built.size() >= count; }));
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            hold = false;
        }
        changed.notify_all();
    }
    std::vector<uint32_t> builds() {
        std::lock_guard lock(mutex);
        return built;
    }
};

size_t queued(RasterShaderCache& cache) {
    std::lock_guard lock(cache.queueMutex);
    return cache.descriptionQueue.size();
}

bool waitUntilShaderCount(RasterShaderCache& cache, uint32_t count) {
    for (int i = 0; i < 2000 && cache.shaderCount() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cache.shaderCount() == count;
}

TEST(RasterShaderCache, KeysDescriptionsByTheXXH3OfTheirTwentyLittleEndianBytes) {
    const uint8_t bytes[20] = {0x04, 0x03, 0x02, 0x01, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(Vexo::rasterShaderDescriptionHash(RasterShaderDescription{0x01020304, 2, 3, 4, 0xDEADBEEF}),
              XXH3_64bits(bytes, sizeof(bytes)));
}

TEST(RasterShaderCache, ADescriptionIsRequestedOnceAndFoundOnlyOnceBuilt) {
    StandInBuilder builder;
    builder.hold = true;
    RasterShaderCache cache(1, 1);
    builder.install(cache);

    cache.submit(describe(7));
    cache.submit(std::vector<RasterShaderDescription>{describe(7), describe(7)});
    builder.waitForBuilds(1);
    EXPECT_EQ(cache.getShader(describe(7)), nullptr); // still building: the ubershader draws it
    EXPECT_EQ(queued(cache), 0u);
    builder.release();
    ASSERT_TRUE(waitUntilShaderCount(cache, 1));
    RasterShader* shader = cache.getShader(describe(7));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->description, describe(7));
    EXPECT_EQ(cache.getShader(describe(8)), nullptr);
    EXPECT_EQ(builder.builds(), std::vector<uint32_t>{7});
    EXPECT_EQ(cache.specializedShaderCount(), 1u);
}

TEST(RasterShaderCache, OneThreadBuildsInSubmissionOrder) {
    StandInBuilder builder;
    RasterShaderCache cache(1, 1);
    builder.install(cache);
    for (uint32_t n : {5u, 3u, 9u, 1u}) {
        cache.submit(describe(n));
    }
    ASSERT_TRUE(waitUntilShaderCount(cache, 4));
    EXPECT_EQ(builder.builds(), (std::vector<uint32_t>{5, 3, 9, 1}));
}

TEST(RasterShaderCache, DrainingDropsQueuedRequestsUntilTheCacheForgetsThem) {
    StandInBuilder builder;
    builder.hold = true;
    RasterShaderCache cache(1, 1);
    builder.install(cache);
    cache.submit(describe(1));
    builder.waitForBuilds(1);
    cache.submit(describe(2));
    cache.submit(describe(3));
    ASSERT_EQ(queued(cache), 2u);

    // The drain empties the queue at once and then waits for the build in progress.
    auto drained = std::async(std::launch::async, [&] { cache.waitForIdle(); });
    for (int i = 0; i < 2000 && queued(cache) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(queued(cache), 0u);
    EXPECT_EQ(drained.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    builder.release();
    ASSERT_EQ(drained.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(cache.shaderCount(), 1u);

    // Their hashes stay marked: asking again builds nothing.
    cache.submit(describe(2));
    EXPECT_EQ(queued(cache), 0u);

    // Once forgotten, the next frame's submissions are queued again.
    cache.destroyAll();
    EXPECT_EQ(cache.shaderCount(), 0u);
    EXPECT_EQ(cache.getShader(describe(1)), nullptr);
    cache.submit(describe(2));
    cache.submit(describe(1));
    ASSERT_TRUE(waitUntilShaderCount(cache, 2));
    EXPECT_EQ(builder.builds(), (std::vector<uint32_t>{1, 2, 1}));
}

TEST(RasterShaderCache, WithoutABuilderRequestsStayWithTheUbershader) {
    RasterShaderCache cache(2, 1);
    cache.submit(describe(4));
    cache.submit(describe(5));
    cache.waitForIdle();
    EXPECT_EQ(cache.shaderCount(), 0u);
    EXPECT_EQ(cache.getShader(describe(4)), nullptr);
    EXPECT_EQ(cache.getUber(), nullptr); // until set up
}

int shaderThreadCount() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Vexo Shader" ? 1 : 0;
    }
    return count;
}

TEST(RasterShaderCache, CompileThreadsAreNamedAndStopWithTheCache) {
    const int before = shaderThreadCount();
    {
        RasterShaderCache cache(3, 1);
        for (int i = 0; i < 1000 && shaderThreadCount() < before + 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(shaderThreadCount(), before + 3);
    }
    EXPECT_EQ(shaderThreadCount(), before);
}

} // namespace
} // namespace raster_shader_cache_test
