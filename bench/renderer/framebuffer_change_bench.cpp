// Change detection of framebuffers in RDRAM, once per display list: an XXH3 pass over
// the framebuffer's bytes against a plain memcpy of the same bytes, for a 320x240
// 16-bit and a 640x480 32-bit framebuffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_manager_byte_order.h"

namespace {

// Times two ways of going over the same framebuffer bytes. Each benchmark fills a block of RDRAM
// with one repeatable pattern, works at one fixed address inside it and reports the bytes it
// handled, so the two throughputs can be set side by side. The framebuffer's address plus its size
// must stay within the block.
constexpr uint32_t FramebufferAddress = 0x100000;

struct Sizes {
    uint32_t width;
    uint32_t height;
    uint8_t siz;
};

void fillRDRAM(std::vector<uint8_t>& rdram) {
    for (size_t i = 0; i < rdram.size(); ++i) {
        rdram[i] = static_cast<uint8_t>(i * 131 + 7);
    }
}

void Memcpy(benchmark::State& state, Sizes sizes) {
    std::vector<uint8_t> rdram(Vexo::FramebufferRDRAMSize);
    fillRDRAM(rdram);
    // Bytes per row are the width shifted by siz and halved: 320 at siz 2 gives 640, times 240
    // rows is 153,600; 640 at siz 3 gives 2,560, times 480 is 1,228,800.
    const size_t bytes = ((size_t{sizes.width} << sizes.siz) >> 1) * sizes.height;
    std::vector<uint8_t> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), rdram.data() + FramebufferAddress, bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void FindChanged(benchmark::State& state, Sizes sizes) {
    std::vector<uint8_t> rdram(Vexo::FramebufferRDRAMSize);
    fillRDRAM(rdram);
    Vexo::FramebufferManager manager;
    Vexo::Framebuffer& framebuffer = manager.get(FramebufferAddress, sizes.siz, sizes.width, sizes.height);
    framebuffer.hashedBytes = framebuffer.imageRowBytes(sizes.width) * sizes.height;
    // The hashes are taken before timing and the bytes are not written afterwards, so each
    // iteration compares an unchanged picture.
    manager.storeRAMHashes(rdram.data());
    std::vector<Vexo::Framebuffer*> changed;
    for (auto _ : state) {
        manager.findChangedFramebuffers(rdram.data(), changed, true);
        benchmark::DoNotOptimize(changed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * framebuffer.hashedBytes));
}

BENCHMARK_CAPTURE(Memcpy, small, Sizes{320, 240, 2})->Name("fb_change_320x240x16:baseline");
BENCHMARK_CAPTURE(FindChanged, small, Sizes{320, 240, 2})->Name("fb_change_320x240x16:xxh3");
BENCHMARK_CAPTURE(Memcpy, large, Sizes{640, 480, 3})->Name("fb_change_640x480x32:baseline");
BENCHMARK_CAPTURE(FindChanged, large, Sizes{640, 480, 3})->Name("fb_change_640x480x32:xxh3");

} // namespace
