// Streaming a texture pack's replacements: the time from queueing 200 textures whose
// replacements are 128 x 128 PNG files marked "stream" in a folder pack until every
// one is registered, on the stream threads the application would start (a quarter of
// the CPUs the process may run on) and a device that records nothing (the file reads,
// the PNG decodes, the staging writes and the hand-offs; no GPU work), against reading
// the same files through the same folder pack on one thread. Both report the files' bytes
// per second; the ratio line's time ratio is the inverse of their bytes-per-second
// ratio. Measured in real time: the work runs on the cache's threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/cpu_count.h"
#include "png_file_builder.h"
#include "renderer/app/driver_workarounds.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/pack_file_system_directory.h"
#include "renderer/textures/texture_cache.h"
#include "support/quiet_render_device.h"
#include "temp_folder.h"

namespace texture_stream_bench {
namespace {

constexpr int FileCount = 200;
constexpr int Side = 128;

// The pack's folder, made once for the whole run.
struct StreamPack {
    test::TempFolder folder{"vexo-stream-bench-"};
    std::vector<std::string> paths;
    int64_t totalBytes = 0;

    StreamPack() {
        for (int i = 0; i < FileCount; i++) {
            std::vector<uint8_t> pixels(size_t(Side) * Side * 4);
            for (size_t p = 0; p < pixels.size(); p++) {
                // Smooth gradients with some grain, so PNG's filters and deflate both work.
                pixels[p] = static_cast<uint8_t>((p / 4 % Side) + (p / 4 / Side) * (i + 1) + (p * 2654435761u >> 29));
            }
            const std::vector<uint8_t> file = test::pngFile(Side, Side, pixels);
            paths.push_back("textures/" + std::to_string(i) + ".png");
            std::filesystem::create_directories(folder.path() / "textures");
            std::ofstream(folder.path() / paths.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
            totalBytes += static_cast<int64_t>(file.size());
        }
    }
};

StreamPack& streamPack() {
    static StreamPack pack;
    return pack;
}

uint32_t applicationStreamThreads() {
    return Vexo::threadBudget(platform::usable_cpu_count()).textureStreamThreads;
}

void readBaseline(benchmark::State& state) {
    StreamPack& pack = streamPack();
    Vexo::FileSystemDirectory folder(pack.folder.path());
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        for (const std::string& path : pack.paths) {
            bytes.assign(folder.getSize(path), 0);
            benchmark::DoNotOptimize(folder.load(path, bytes.data(), bytes.size()));
        }
    }
    state.SetBytesProcessed(state.iterations() * pack.totalBytes);
}
BENCHMARK(readBaseline)->Name("texture_stream:baseline")->UseRealTime()->Unit(benchmark::kMillisecond);

void streamPNGs(benchmark::State& state) {
    StreamPack& pack = streamPack();
    bench::QuietDevice device;
    Vexo::RenderWorker direct(&device, "Texture Direct", pravik::RenderCommandListType::DIRECT);
    Vexo::RenderWorker copy(&device, "Texture Copy", pravik::RenderCommandListType::COPY);
    const Vexo::ShaderLibrary library(false, false);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<Vexo::TextureCache>(&direct, &copy, applicationStreamThreads(), &library);
        cache->setReplacementPoolLimit(uint64_t(1) << 32);
        {
            std::lock_guard lock(cache->textureLock());
            Vexo::ReplacementRegistry& registry = cache->map().replacementRegistry;
            registry.packSources = {{pack.folder.path(), ""}};
            registry.fileSystems = {std::make_shared<Vexo::FileSystemDirectory>(pack.folder.path())};
            registry.packIndexes.resize(1);
            for (int i = 0; i < FileCount; i++) {
                Vexo::PackIndexEntry entry;
                entry.hash = uint64_t(i) + 1;
                entry.relativePath = pack.paths[i];
                entry.operation = Vexo::ReplacementOperation::Stream;
                registry.packIndexes[0][entry.hash] = entry;
            }
            registry.packHashVersions = {5};
            registry.hashVersionsInUse = {5};
            registry.requestedPaths.resize(1);
            registry.pendingByPath.resize(1);
        }
        state.ResumeTiming();

        for (int i = 0; i < FileCount; i++) {
            cache->queueTMEMUpload(uint64_t(i) + 1, 0, nullptr, 0, 4, 4, 0, {}, false);
        }
        for (;;) {
            {
                std::lock_guard lock(cache->textureLock());
                if (cache->map().replacementRegistry.loaded.size() == FileCount) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }

        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * pack.totalBytes);
}
BENCHMARK(streamPNGs)->Name("texture_stream:png_200")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace texture_stream_bench
