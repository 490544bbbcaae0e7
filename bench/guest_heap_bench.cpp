// Guest heap allocation and freeing against the host's malloc and free.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

#include "emulated_ram.h"
#include "trelic/heap.h"

namespace guest_heap_bench {
namespace {

// The RAM and the heap in it are set up on the first call only, so the guest heap benchmarks all
// work on one heap, and each must hand back what it allocates. The order of the two statics
// matters, because the heap is started inside the RAM built just before it.
uint8_t* heap_rdram() {
    static test::EmulatedRam ram;
    static const bool started = trelic::init_heap(ram.rdram(), 0x81000000);
    if (!started) {
        std::abort();
    }
    return ram.rdram();
}

void malloc_pair(benchmark::State& state, size_t size) {
    for (auto _ : state) {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

void guest_heap_pair(benchmark::State& state, size_t size) {
    uint8_t* rdram = heap_rdram();
    for (auto _ : state) {
        // The block is freed at once, so each pass asks the same heap state for the same size.
        // Blocks from here are host pointers.
        void* block = trelic::heap_alloc(rdram, size);
        benchmark::DoNotOptimize(block);
        trelic::heap_free(rdram, block);
    }
}

// As mod code calls it: through the exported functions and the register file.
void guest_export_pair(benchmark::State& state, size_t size) {
    uint8_t* rdram = heap_rdram();
    trelic_context ctx{};
    for (auto _ : state) {
        // The size goes in through r4 and the block comes back in r2. That value is handed to the
        // free unchanged, as a guest caller would do it.
        ctx.r4 = size;
        trelic_alloc(rdram, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
        ctx.r4 = ctx.r2;
        trelic_free(rdram, &ctx);
    }
}

// Sixteen blocks of mixed sizes stay live; each step frees the oldest and
// allocates the next, so freeing merges with neighbours and splits recur.
constexpr std::array<size_t, 7> mixed_sizes = {24, 200, 48, 4000, 16, 700, 65000};
constexpr size_t live_blocks = 16;

// Sizes are taken in turn from one running counter. Sixteen slots and seven sizes share no factor,
// so a slot changes size on each round: slot 0 starts with 24 bytes, and its first replacement is
// number 16, where 16 % 7 = 2 gives 48 bytes.
template <typename Alloc, typename Free>
void live_pattern(benchmark::State& state, Alloc alloc, Free release) {
    std::array<void*, live_blocks> ring{};
    size_t next_size = 0;
    for (void*& block : ring) {
        block = alloc(mixed_sizes[next_size++ % mixed_sizes.size()]);
    }
    size_t oldest = 0;
    for (auto _ : state) {
        release(ring[oldest]);
        ring[oldest] = alloc(mixed_sizes[next_size++ % mixed_sizes.size()]);
        benchmark::DoNotOptimize(ring[oldest]);
        oldest = (oldest + 1) % live_blocks;
    }
    // The guest heap outlives this run, so the blocks still live are released before the next run
    // starts.
    for (void* block : ring) {
        release(block);
    }
}

void malloc_live(benchmark::State& state) {
    live_pattern(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void guest_heap_live(benchmark::State& state) {
    uint8_t* rdram = heap_rdram();
    live_pattern(
        state, [rdram](size_t size) { return trelic::heap_alloc(rdram, size); },
        [rdram](void* block) { trelic::heap_free(rdram, block); });
}

// Registration happens while this constant is initialised. Names carry the size in bytes, such as
// heap_pair_1024B:baseline.
const bool registered = [] {
    for (size_t size : {16, 1024, 65536, 4 * 1024 * 1024}) {
        const std::string group = "heap_pair_" + std::to_string(size) + "B";
        benchmark::RegisterBenchmark((group + ":baseline").c_str(), malloc_pair, size);
        benchmark::RegisterBenchmark((group + ":subject").c_str(), guest_heap_pair, size);
        benchmark::RegisterBenchmark((group + ":export").c_str(), guest_export_pair, size);
    }
    benchmark::RegisterBenchmark("heap_live16_mixed:baseline", malloc_live);
    benchmark::RegisterBenchmark("heap_live16_mixed:subject", guest_heap_live);
    return true;
}();

} // namespace
} // namespace guest_heap_bench
