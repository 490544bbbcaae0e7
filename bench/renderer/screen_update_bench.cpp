// Per VI tick: the screen update's change detection and copy of the shown framebuffer
// (a tick that finds nothing new, the common case), against the bare copy and hash of
// the same bytes. 320 x 240 16-bit and 640 x 480 32-bit pictures.
#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <cstring>
#include <vector>

#include "renderer/app/present_queue.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace {

constexpr uint32_t Address = 0x100000;

Vexo::VI picture(uint32_t width, bool thirtyTwoBit) {
    Vexo::VI vi;
    vi.status = thirtyTwoBit ? 0x3203 : 0x3202;
    vi.width = width;
    vi.origin = Address + width * (thirtyTwoBit ? 4 : 2);
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = width == 640 ? (37u << 16) | 515u : (37u << 16) | 511u; // 240 or 480 lines
    vi.xScale = width == 640 ? 0x400 : 0x200;
    vi.yScale = width == 640 ? 0x800 : 0x400;
    return vi;
}

void ScreenUpdate_Baseline(benchmark::State& state, uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
    std::vector<uint8_t> rdram(0x800000, 0x5A);
    std::vector<uint8_t> copy;
    for (auto _ : state) {
        const size_t bytes = size_t{width} * height * bytesPerPixel;
        copy.resize(bytes);
        std::memcpy(copy.data(), rdram.data() + Address, bytes);
        benchmark::DoNotOptimize(XXH3_64bits(copy.data(), copy.size()));
    }
}

void ScreenUpdate_Tick(benchmark::State& state, uint32_t width, bool thirtyTwoBit) {
    std::vector<uint8_t> rdram(0x800000, 0x5A);
    uint32_t miInterrupt = 0;
    Vexo::State renderState(rdram.data(), &miInterrupt, [] {});
    Vexo::WorkloadQueue workloadQueue;
    Vexo::PresentQueue presentQueue;
    Vexo::EnhancementConfiguration enhancement;
    enhancement.presentationMode = Vexo::PresentationMode::Console;
    renderState.core.presentQueue = &presentQueue;
    renderState.core.earlyPresenter = &presentQueue;
    renderState.core.workloadQueue = &workloadQueue;
    renderState.core.enhancementConfig = &enhancement;
    const Vexo::VI vi = picture(width, thirtyTwoBit);
    renderState.updateScreen(vi, false); // the first tick publishes; the rest find nothing new
    for (auto _ : state) {
        renderState.updateScreen(vi, false);
    }
    if (presentQueue.writeCursor != 1) {
        state.SkipWithError("an unchanged tick wrote a present record");
    }
}

BENCHMARK_CAPTURE(ScreenUpdate_Baseline, 320x240x2, 320, 240, 2)->Name("screen_update_320x240x2:baseline");
BENCHMARK_CAPTURE(ScreenUpdate_Tick, 320x240x2, 320, false)->Name("screen_update_320x240x2:tick");
BENCHMARK_CAPTURE(ScreenUpdate_Baseline, 640x480x4, 640, 480, 4)->Name("screen_update_640x480x4:baseline");
BENCHMARK_CAPTURE(ScreenUpdate_Tick, 640x480x4, 640, true)->Name("screen_update_640x480x4:tick");

} // namespace
