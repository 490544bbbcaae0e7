// Time per frame of a synthetic frame of 2,000 RDP draws drawn by the ubershader on the
// Vulkan device (lavapipe where installed): the interpreter records the draws, and the
// frame's full synchronisation draws them and writes the framebuffer back into RAM. Half
// of the draws are bilinear-filtered one-cycle texture rectangles modulated by the
// primitive colour, half two-cycle blended rectangles of primitive and environment
// colours; each has its own primitive colour, so each is its own draw call. The
// baseline is the same frame with fill rectangles only (cleared, not shaded), so the
// ratio is the cost of the shaded draws.
//
// The same shaded frame is also drawn with the raster shader cache's specialised
// pipelines for its two draw kinds (built before the timing starts), against the
// ubershader drawing it as the baseline.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"
#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/workload_queue.h"

namespace ubershader_frame_bench {
namespace {

using namespace pravik;

constexpr uint32_t RAMSize = 8u << 20;
constexpr uint32_t ColorAddress = 0x100000, TextureAddress = 0x200000;
constexpr uint16_t Width = 320, Height = 240;
constexpr uint32_t Draws = 2000;
constexpr uint32_t NoDither = (3u << 6) | (3u << 4);
constexpr uint32_t BilinearFilter = (2u << 12) | (6u << 9);
constexpr uint32_t OneCycle = 0, TwoCycle = 1u << 20, FillCycle = 3u << 20;
constexpr uint32_t ForceBlend = 0x4000;
// Two blender cycles: pixel x pixel alpha + memory x (1 - alpha), then the pixel passed on.
constexpr uint32_t AlphaBlendLow = ForceBlend | (0u << 30) | (0u << 26) | (1u << 22) | (0u << 18) | (0u << 28) |
                                   (3u << 24) | (0u << 20) | (2u << 16);

// A combine value: the first word in the low half, the second in the high half.
uint64_t combine(uint32_t first, uint32_t second) {
    return (uint64_t(second) << 32) | first;
}
// One cycle: (texel 0 - 0) x prim + 0, alpha texel 0 alpha.
const uint64_t TextureTimesPrim = combine((15u << 20) | (3u << 15) | (7u << 12) | (7u << 9) | (1u << 5) | 3u,
                                          (15u << 28) | (15u << 24) | (7u << 21) | (7u << 18) | (7u << 15) |
                                              (7u << 12) | (7u << 9) | (7u << 6) | (7u << 3) | 1u);
// Two cycles: (prim - env) x prim alpha + env, then that times prim alpha; alpha prim alpha.
const uint64_t PrimEnvTwoCycle = combine((3u << 20) | (10u << 15) | (7u << 12) | (7u << 9) | (0u << 5) | 10u,
                                         (5u << 28) | (15u << 24) | (7u << 21) | (7u << 18) | (5u << 15) |
                                             (7u << 12) | (3u << 9) | (7u << 6) | (7u << 3) | 3u);

class Frame {
public:
    // With `specialised` the draws take the raster shader cache's specialised pipelines.
    Frame(RenderDevice* device, RenderInterface* renderInterface, bool specialised) : ram(RAMSize + 16) {
        library.setup(renderInterface, device);
        RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        library.setupMultisampling(renderInterface, device, multisampling);
        worker = std::make_unique<Vexo::RenderWorker>(device, "Framebuffer Graphics", RenderCommandListType::DIRECT);
        Vexo::RasterShaderUber* ubershader = nullptr;
        if (specialised) {
            cache = std::make_unique<Vexo::RasterShaderCache>(1, 2);
            cache->setup(device, RenderShaderFormat::SPIRV, library, multisampling);
            ubershader = cache->getUber();
        } else {
            uber = std::make_unique<Vexo::RasterShaderUber>(device, RenderShaderFormat::SPIRV, multisampling, library,
                                                            2);
            ubershader = uber.get();
        }
        for (auto& uploader : uploaders) {
            uploader = std::make_unique<Vexo::BufferUploader>(device);
        }
        textureDirect = std::make_unique<Vexo::RenderWorker>(device, "Texture Direct", RenderCommandListType::DIRECT);
        textureCopy = std::make_unique<Vexo::RenderWorker>(device, "Texture Copy", RenderCommandListType::COPY);
        textureCache = std::make_unique<Vexo::TextureCache>(textureDirect.get(), textureCopy.get(), 1, &library);
        queue = std::make_unique<Vexo::WorkloadQueue>();
        queue->links.device = device;
        queue->links.shaderLibrary = &library;
        queue->links.ubershader = ubershader;
        queue->links.rasterShaderCache = cache.get();

        state = std::make_unique<Vexo::State>(ram.data(), &miInterrupt, +[] {});
        interpreter.state = state.get();
        Vexo::Core core;
        core.interpreter = &interpreter;
        core.device = device;
        core.worker = worker.get();
        core.workloadQueue = queue.get();
        core.emulatorConfig = &emulator;
        core.enhancementConfig = &enhancement;
        core.userConfig = &user;
        core.textureCache = textureCache.get();
        core.drawDataUploaders[0] = uploaders[0].get();
        core.drawDataUploaders[1] = uploaders[1].get();
        core.shaderLibrary = &library;
        core.rasterShaderCache = cache.get();
        state->setup(core);
        state->renderTargetManager.setMultisampling(multisampling);
        state->msaaShift = 2;
        for (uint32_t i = 0; i < 16 * 16; i++) {
            const uint32_t texel = ((i * 2654435761u) >> 16) | 1u;
            ram[(TextureAddress + i * 2) ^ 3] = uint8_t(texel >> 8);
            ram[(TextureAddress + i * 2 + 1) ^ 3] = uint8_t(texel);
        }
    }
    ~Frame() {
        state.reset();
        queue.reset();
        textureCache.reset();
        textureCopy.reset();
        textureDirect.reset();
        for (auto& uploader : uploaders) {
            uploader.reset();
        }
        uber.reset();
        cache.reset();
        worker.reset();
    }

    // Waits until the cache has built the frame's specialised shaders; false after a minute.
    bool waitForSpecialisedShaders(uint32_t count) {
        for (int i = 0; i < 6000 && cache->shaderCount() < count; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return cache->shaderCount() >= count;
    }

    // One frame of `Draws` draws; `shaded` false makes them all fills.
    void draw(bool shaded) {
        Vexo::RDP& rdp = *state->rdp;
        rdp.setColorImage(0, 2, Width, ColorAddress);
        rdp.setScissor(0, 0, 0, Width * 4, Height * 4);
        rdp.setOtherMode(OneCycle | NoDither | BilinearFilter, 0);
        rdp.setTextureImage(0, 2, 16, TextureAddress);
        rdp.setTile(0, 0, 2, 4, 0, 0, 0, 0, 4, 4, 0, 0);
        rdp.loadTile(0, 0, 0, 15 << 2, 15 << 2);
        rdp.setTileSize(0, 0, 0, 15 << 2, 15 << 2);
        for (uint32_t i = 0; i < Draws; i++) {
            const int32_t x = int32_t((i * 37) % (Width - 32)), y = int32_t((i * 53) % (Height - 32));
            const uint32_t color = (i * 0x01030507u) | 0xFFu;
            if (!shaded) {
                rdp.setOtherMode(FillCycle | NoDither, 0);
                // Both halves alike, as games pack a 16-bit fill colour.
                rdp.setFillColor(((color >> 16) << 16) | (color >> 16));
                rdp.fillRect(x * 4, y * 4, (x + 31) * 4, (y + 31) * 4);
            } else if (i % 2 == 0) {
                rdp.setOtherMode(OneCycle | NoDither | BilinearFilter, 0);
                rdp.setCombine(TextureTimesPrim);
                rdp.setPrimColor(0, 0, color);
                rdp.texRect(x * 4, y * 4, (x + 32) * 4, (y + 32) * 4, 0, 0, 0, 1 << 9, 1 << 9, false);
            } else {
                rdp.setOtherMode(TwoCycle | NoDither, AlphaBlendLow);
                rdp.setCombine(PrimEnvTwoCycle);
                rdp.setPrimColor(0, 0, color & 0xFFFFFF80u);
                rdp.setEnvColor(~color | 0xFFu);
                rdp.fillRect(x * 4, y * 4, (x + 32) * 4, (y + 32) * 4);
            }
        }
        state->fullSync();
        // No workload thread runs here: the frame was drawn at its full synchronisation.
        std::lock_guard lock(queue->cursorMutex);
        queue->processingCursor = queue->writeCursor;
    }

private:
    std::vector<uint8_t> ram;
    uint32_t miInterrupt = 0;
    Vexo::ShaderLibrary library{false, false};
    Vexo::Interpreter interpreter;
    Vexo::EmulatorConfiguration emulator;
    Vexo::EnhancementConfiguration enhancement;
    Vexo::UserConfiguration user;
    std::unique_ptr<Vexo::RenderWorker> worker;
    std::unique_ptr<Vexo::RasterShaderUber> uber;
    std::unique_ptr<Vexo::RasterShaderCache> cache;
    std::array<std::unique_ptr<Vexo::BufferUploader>, 2> uploaders;
    std::unique_ptr<Vexo::RenderWorker> textureDirect;
    std::unique_ptr<Vexo::RenderWorker> textureCopy;
    std::unique_ptr<Vexo::TextureCache> textureCache;
    std::unique_ptr<Vexo::WorkloadQueue> queue;
    std::unique_ptr<Vexo::State> state;
};

void drawFrames(benchmark::State& bench, bool shaded, bool specialised = false) {
    RenderDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        bench.SkipWithError("no Vulkan device");
        return;
    }
    Frame frame(device, benchVulkanInterface(), specialised);
    frame.draw(shaded); // the first frame makes the targets and the texture
    // and asks for the two draw kinds' specialised shaders.
    if (specialised && !frame.waitForSpecialisedShaders(2)) {
        bench.SkipWithError("the specialised shaders were not built");
        return;
    }
    for (auto _ : bench) {
        frame.draw(shaded);
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * Draws);
}

void fills(benchmark::State& bench) {
    drawFrames(bench, false);
}
void ubershaderDraws(benchmark::State& bench) {
    drawFrames(bench, true);
}

void specialisedDraws(benchmark::State& bench) {
    drawFrames(bench, true, true);
}

BENCHMARK(fills)->Name("ubershader_frame_2000_draws:baseline")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ubershaderDraws)->Name("ubershader_frame_2000_draws:shaded")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ubershaderDraws)->Name("specialised_frame_2000_draws:baseline")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(specialisedDraws)->Name("specialised_frame_2000_draws:specialised")->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ubershader_frame_bench
