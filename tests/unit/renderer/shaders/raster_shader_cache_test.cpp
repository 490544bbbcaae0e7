// The raster shader cache's bookkeeping on real "Vexo Shader" threads, with a stand-in
// builder: a description is requested once until the cache forgets it, a lookup finds
// nothing until the build is done, draining drops what is queued, and one thread
// builds in submission order. Then the same with real specialised-shader builds on a
// device that logs: each description built once, a drain that waits for the builds
// running, a shutdown that finishes them, and builds that fail costing only their own
// description.
#include "renderer/shaders/raster_shader_cache.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <future>
#include <span>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "renderer/shaders/shader_library.h"
#include "support/build_log_device.h"
#include "support/spirv_fixture.h"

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

TEST(RasterShaderCache, BeforeItIsSetUpRequestsStayWithTheUbershader) {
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

/// Polls the shader threads until there are `count` of them, giving up after 20 s (a hang
/// guard only). A joined thread can stay listed in /proc for a moment after its join
/// returns, so the count after the cache is gone is waited for too.
bool waitForShaderThreads(int count) {
    for (int i = 0; i < 10000 && shaderThreadCount() != count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return shaderThreadCount() == count;
}

TEST(RasterShaderCache, CompileThreadsAreNamedAndStopWithTheCache) {
    const int before = shaderThreadCount();
    {
        RasterShaderCache cache(3, 1);
        EXPECT_TRUE(waitForShaderThreads(before + 3));
    }
    EXPECT_TRUE(waitForShaderThreads(before));
}

// ---- Real builds ------------------------------------------------------------------

using build_log_device::BuildLogDevice;

constexpr uint32_t CullingFlag = 1u << 2;

// Six draw kinds: one cycle of the shade colour with different other modes and flags.
std::vector<RasterShaderDescription> drawKinds() {
    std::vector<RasterShaderDescription> kinds;
    for (uint32_t k = 0; k < 6; k++) {
        kinds.push_back({0x00FFFFFF - k, 0xFFFDF6FB, (k & 1) != 0 ? 0x30u : 0u, 0, (k == 3 ? CullingFlag : 0) | (k << 3)});
    }
    return kinds;
}

struct SetUpCache {
    BuildLogDevice device;
    const Vexo::ShaderLibrary library{false, false};
    std::unique_ptr<RasterShaderCache> cache;

    explicit SetUpCache(uint32_t threads, pravik::RenderShaderFormat format = pravik::RenderShaderFormat::SPIRV)
        : cache(std::make_unique<RasterShaderCache>(threads, 1)) {
        cache->setup(&device, format, library, pravik::RenderMultisampling{});
        cache->getUber()->waitForPipelineCreation();
    }
};

TEST(RasterShaderCache, OnADeviceEachDescriptionIsBuiltOnceAndDrainingWaitsForTheBuildsRunning) {
    SetUpCache setUp(2);
    RasterShaderCache& cache = *setUp.cache;
    BuildLogDevice& device = setUp.device;
    const std::vector<RasterShaderDescription> kinds = drawKinds();

    device.hold(true);
    cache.submit(kinds);
    cache.submit(kinds);
    ASSERT_TRUE(device.waitForHeld(2));
    EXPECT_EQ(cache.getShader(kinds[0]), nullptr);
    auto drained = std::async(std::launch::async, [&] { cache.waitForIdle(); });
    EXPECT_EQ(drained.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(queued(cache), 0u);
    device.hold(false);
    ASSERT_EQ(drained.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(cache.shaderCount(), 2u);
    EXPECT_EQ(device.shaderThreadPipelines(), 2u);

    const size_t destroyedBefore = device.destroyed();
    cache.destroyAll();
    EXPECT_EQ(device.destroyed(), destroyedBefore + 2);
    cache.submit(kinds);
    cache.submit(kinds);
    ASSERT_TRUE(waitUntilShaderCount(cache, 6));
    cache.waitForIdle();
    EXPECT_EQ(device.shaderThreadPipelines(), 2u + 6u); // once per kind after the cache forgot them
    for (const RasterShaderDescription& kind : kinds) {
        RasterShader* shader = cache.getShader(kind);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->description, kind);
        EXPECT_NE(shader->pipeline, nullptr);
        EXPECT_EQ(shader->device, &device);
    }
    // The kind with culling got a culling pipeline; specialised pipelines use the
    // ubershader's layout.
    size_t culling = 0;
    for (const build_log_device::LoggedPipeline& pipeline : device.pipelines()) {
        if (pipeline.onShaderThread) {
            culling += pipeline.desc.cullMode == pravik::RenderCullMode::FRONT ? 1 : 0;
            EXPECT_EQ(pipeline.desc.pipelineLayout, cache.getUber()->pipelineLayout.get());
        }
    }
    EXPECT_GE(culling, 1u);
}

TEST(RasterShaderCache, DestroyingItFinishesTheBuildRunningAndDropsTheQueue) {
    SetUpCache setUp(1);
    BuildLogDevice& device = setUp.device;
    const int threadsBefore = shaderThreadCount();
    device.hold(true);
    setUp.cache->submit(drawKinds());
    ASSERT_TRUE(device.waitForHeld(1));
    auto destroyed = std::async(std::launch::async, [&] { setUp.cache.reset(); });
    EXPECT_EQ(destroyed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    device.hold(false);
    ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(device.shaderThreadPipelines(), 1u);
    EXPECT_EQ(device.destroyed(), device.pipelines().size()); // every pipeline went with the cache
    EXPECT_EQ(shaderThreadCount(), threadsBefore - 1);
}

// Throws from every compile, as a compiler does on a syntax error.
struct ThrowingCompiler final : Vexo::ShaderCompiler {
    std::atomic<int> compiles{0};
    void compile(std::string_view, std::wstring_view, std::wstring_view, pravik::RenderShaderFormat,
                 Vexo::ShaderBlob&) override {
        compiles++;
        throw compilationError("entry.hlsl(1): error: unexpected token");
    }
    void link(std::wstring_view, std::wstring_view, const std::span<const uint8_t>*, const std::wstring*, uint32_t,
              Vexo::ShaderBlob&) override {}
};

TEST(RasterShaderCache, ABuildThatFailsLeavesItsDescriptionOnTheUbershaderAndTheThreadWorking) {
    // A compile that throws (the Direct3D 12 road).
    {
        SetUpCache setUp(1, pravik::RenderShaderFormat::DXIL);
        auto compiler = std::make_unique<ThrowingCompiler>();
        ThrowingCompiler& throwing = *compiler;
        setUp.cache->compiler = std::move(compiler);
        testing::internal::CaptureStderr();
        setUp.cache->submit(drawKinds()[0]);
        setUp.cache->submit(drawKinds()[1]);
        for (int i = 0; i < 2000 && throwing.compiles < 2; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        setUp.cache->waitForIdle();
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(throwing.compiles, 2);
        EXPECT_EQ(setUp.cache->shaderCount(), 0u);
        EXPECT_NE(message.find("The specialised shader of a draw kind was not built: Shader compilation error: "
                               "entry.hlsl(1): error: unexpected token\n"),
                  std::string::npos)
            << message;
    }
    // A module the optimiser refuses (the Vulkan road): its kinds are not built, the
    // other modules' still are.
    const auto refused = spirv_tools::assemble(spirv_fixture::fragment(
        "OpDecorate %10 SpecId 0\n", "", "%30 = OpLabel\nOpReturn\n"));
    ASSERT_TRUE(refused);
    SetUpCache setUp(1);
    setUp.cache->optimizerEntries[8].parse(refused->data(), refused->size() * 4);
    const RasterShaderDescription flat = drawKinds()[0];   // flags bit 3 clear: pixel entry 8
    const RasterShaderDescription smooth = drawKinds()[1]; // set: entry 2
    testing::internal::CaptureStderr();
    setUp.cache->submit(flat);
    setUp.cache->submit(smooth);
    ASSERT_TRUE(waitUntilShaderCount(*setUp.cache, 1));
    setUp.cache->waitForIdle();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(setUp.cache->getShader(flat), nullptr);
    EXPECT_NE(setUp.cache->getShader(smooth), nullptr);
    EXPECT_EQ(message, "Optimization error. Can't patch opCode 43.\n");
}

} // namespace
} // namespace raster_shader_cache_test
