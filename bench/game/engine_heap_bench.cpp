// The engine heap's first-fit search: an allocation walks the free list until a
// block fits, so its cost grows with the number of free blocks in front of the
// first fitting one. Each benchmark allocates and frees one block behind a walk
// of N small free fragments; "engine_heap_walk:baseline" has none in front.
#include <benchmark/benchmark.h>

#include <string>

#include "emulated_ram.h"
#include "game/main_segment/engine_heap.h"

namespace engine_heap_bench {
namespace {

constexpr uint32_t fragment_payload = 8;  // too small for the measured request
constexpr uint32_t measured_request = 64;

// Heap started, then `fragments` free holes made by allocating pairs and freeing
// the first of each pair (the second keeps the holes from merging).
test::EmulatedRam& heap_with_fragments(int fragments) {
    static test::EmulatedRam ram;
    test::call(ram.rdram(), qzMemStartup, {});
    for (int i = 0; i < fragments; ++i) {
        const uint32_t hole = test::v0(test::call(ram.rdram(), qzMemAlloc, {fragment_payload}));
        test::call(ram.rdram(), qzMemAlloc, {fragment_payload});
        test::call(ram.rdram(), qzMemFree, {hole});
    }
    return ram;
}

void allocate_behind_walk(benchmark::State& state, int fragments) {
    test::EmulatedRam& ram = heap_with_fragments(fragments);
    trelic_context ctx = test::make_context();
    for (auto _ : state) {
        ctx.r4 = measured_request;
        qzMemAlloc(ram.rdram(), &ctx);
        const uint32_t payload = test::v0(ctx);
        if (payload == 0) {
            state.SkipWithError("allocation failed");
            return;
        }
        ctx.r4 = static_cast<int32_t>(payload);
        qzMemFree(ram.rdram(), &ctx);
    }
    state.counters["walk_length"] = fragments + 1;
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
const bool registered = [] {
    benchmark::RegisterBenchmark("engine_heap_walk:baseline", allocate_behind_walk, 0);
    for (const int fragments : {16, 256, 4096}) {
        const std::string name = "engine_heap_walk:" + std::to_string(fragments) + "_fragments";
        benchmark::RegisterBenchmark(name.c_str(), allocate_behind_walk, fragments);
    }
    return true;
}();

} // namespace
} // namespace engine_heap_bench
