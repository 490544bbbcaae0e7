// The texture cache's two hot paths. Hashing: ns per texture hash of a 32 x 32 16-bit
// strided tile, a 64 x 32 4-bit tile with its palette (current version) and a 4 KiB
// raw TMEM range, against one XXH3 pass over the 4 KiB of TMEM. Publishing: the time
// from queueing 1, 16 or 128 decoded TMEM uploads until the last is found by hash, on
// a device that records nothing (the cache's own thread hand-off, pass bookkeeping and
// map updates; no GPU work), against handing the same requests to a plain worker
// thread that copies them into a table. The benchmark thread polls with yields, so its
// CPU time (which the ratio report compares) follows the latency.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <benchmark/benchmark.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "support/quiet_render_device.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture_cache.h"

namespace {

std::array<uint8_t, 4096> benchTMEM() {
    std::array<uint8_t, 4096> tmem{};
    for (uint32_t i = 0; i < tmem.size(); i++) {
        tmem[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
    }
    return tmem;
}

// ---- Hashing ----------------------------------------------------------------------

void hashBaseline(benchmark::State& state) {
    const auto tmem = benchTMEM();
    for (auto _ : state) {
        benchmark::DoNotOptimize(XXH3_64bits(tmem.data(), tmem.size()));
    }
}
BENCHMARK(hashBaseline)->Name("texture_hash:baseline");

void hashStrided16(benchmark::State& state) {
    const auto tmem = benchTMEM();
    Vexo::TileDescriptor tile;
    tile.fmt = 0;
    tile.siz = 2;
    tile.line = 16; // 128-byte stride for 64-byte rows
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vexo::hashTMEM(tmem.data(), tile, 32, 32, 0, Vexo::TextureHashVersion));
    }
}
BENCHMARK(hashStrided16)->Name("texture_hash:strided_16bit_32x32");

void hashPalette4(benchmark::State& state) {
    const auto tmem = benchTMEM();
    Vexo::TileDescriptor tile;
    tile.fmt = 2;
    tile.siz = 0;
    tile.line = 4;
    tile.palette = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vexo::hashTMEM(tmem.data(), tile, 64, 32, 0x8000, Vexo::TextureHashVersion));
    }
}
BENCHMARK(hashPalette4)->Name("texture_hash:ci4_64x32_palette");

void hashRaw(benchmark::State& state) {
    const auto tmem = benchTMEM();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vexo::hashTMEMRange(tmem.data(), 0, 4096));
    }
}
BENCHMARK(hashRaw)->Name("texture_hash:raw_4KiB");

// ---- Publishing -------------------------------------------------------------------

// The baseline: a worker thread that takes queued 4 KiB requests under a lock and
// enters them into a table, which the benchmark thread polls.
class PlainPublisher {
public:
    PlainPublisher() : worker([this] { run(); }) {}
    ~PlainPublisher() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        worker.join();
    }
    void queue(uint64_t hash, const uint8_t* bytes) {
        {
            std::lock_guard lock(mutex);
            pending.push_back({hash, std::vector<uint8_t>(bytes, bytes + 4096)});
        }
        changed.notify_all();
    }
    bool published(uint64_t hash) {
        std::lock_guard lock(tableMutex);
        return table.count(hash) != 0;
    }
    void clear() {
        std::lock_guard lock(tableMutex);
        table.clear();
    }

private:
    void run() {
        for (;;) {
            std::vector<std::pair<uint64_t, std::vector<uint8_t>>> batch;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return stopping || !pending.empty(); });
                if (stopping) {
                    return;
                }
                batch.swap(pending);
            }
            std::lock_guard lock(tableMutex);
            for (auto& [hash, bytes] : batch) {
                table[hash] = std::move(bytes);
            }
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> pending;
    std::mutex tableMutex;
    std::unordered_map<uint64_t, std::vector<uint8_t>> table;
    std::thread worker;
};

template <uint64_t count>
void publishBaseline(benchmark::State& state) {
    const auto tmem = benchTMEM();
    PlainPublisher publisher;
    uint64_t next = 1;
    for (auto _ : state) {
        for (uint64_t i = 0; i < count; i++) {
            publisher.queue(next + i, tmem.data());
        }
        while (!publisher.published(next + count - 1)) {
            std::this_thread::yield();
        }
        next += count;
        state.PauseTiming();
        publisher.clear();
        state.ResumeTiming();
    }
}

template <uint64_t count>
void publishCache(benchmark::State& state) {
    const auto tmem = benchTMEM();
    bench::QuietDevice device;
    Vexo::RenderWorker direct(&device, "Texture Direct", pravik::RenderCommandListType::DIRECT);
    Vexo::RenderWorker copy(&device, "Texture Copy", pravik::RenderCommandListType::COPY);
    Vexo::ShaderLibrary library(false, false);
    Vexo::TextureCache cache(&direct, &copy, 1, &library);
    Vexo::TileDescriptor tile;
    tile.siz = 2;
    tile.line = 8;
    uint64_t next = 1;
    uint64_t frame = 0;
    std::vector<uint64_t> evicted;
    for (auto _ : state) {
        for (uint64_t i = 0; i < count; i++) {
            cache.queueTMEMUpload(next + i, frame, tmem.data(), 4096, 32, 32, 0, tile, true);
        }
        uint32_t index = 0;
        while (!cache.useTexture(next + count - 1, frame, index)) {
            std::this_thread::yield();
        }
        next += count;
        state.PauseTiming();
        // Frees the iteration's slots so the map keeps its size.
        cache.waitForUploads();
        frame += Vexo::TextureMap::MaximumEvictionAge;
        cache.incrementLock();
        cache.evict(frame, evicted);
        cache.decrementLock();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(publishBaseline<1>)->Name("texture_publish_1:baseline");
BENCHMARK(publishCache<1>)->Name("texture_publish_1:cache");
BENCHMARK(publishBaseline<16>)->Name("texture_publish_16:baseline");
BENCHMARK(publishCache<16>)->Name("texture_publish_16:cache");
BENCHMARK(publishBaseline<128>)->Name("texture_publish_128:baseline");
BENCHMARK(publishCache<128>)->Name("texture_publish_128:cache");

#undef XXH_STATIC_LINKING_ONLY
