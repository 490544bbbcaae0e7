// Cost of an indirect call of translated code: get_function over a table of
// about as many functions as the game registers, against calling the same host
// function directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "trelic/function_lookup.h"
#include "trelic/overlays.h"

namespace function_lookup_bench {
namespace {

using namespace trelic::overlays;

// Adding r4 into r2 makes each call depend on the one before and leaves a sum that the benchmarks
// can keep alive.
TRELIC_FUNC void function_lookup_bench_target(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 += ctx->r4;
}

constexpr size_t registered_functions = 10000;
constexpr size_t lookups_per_pass = 4096;
constexpr uint32_t module_address = 0x80400000;

struct LookupSetup {
    std::vector<SectionFunction> functions;
    CodeSection section{};
    uint32_t overlay_position = 0;
    std::vector<uint32_t> addresses; // drawn from the registered set, in a fixed random order

    LookupSetup() {
        std::mt19937 random(0x5EC7105);
        std::uniform_int_distribution<uint32_t> gap_words(1, 64); // functions of 4 to 256 bytes
        uint32_t offset = 0;
        // Each offset is the running sum of the gaps before it: gaps of 3 and 10 words give
        // offsets 0, 12 and 52. A gap is at least one word, so no two functions share an address,
        // and the final sum becomes the section's size.
        for (size_t i = 0; i < registered_functions; ++i) {
            functions.push_back({function_lookup_bench_target, offset, 0});
            offset += gap_words(random) * 4;
        }
        // Taken only after the loop, since a later push_back could move the vector's storage and
        // leave this pointer dangling.
        section = {0x200000, 0x80600000, offset, functions.data(), functions.size(), nullptr, 0, 0};
        register_patches(nullptr, 0, nullptr, 0);
        register_overlays({&section, 1, 1}, {&overlay_position, 1});
        init_overlays();
        load_overlay_by_id(0, module_address);

        std::uniform_int_distribution<size_t> pick(0, registered_functions - 1);
        for (size_t i = 0; i < lookups_per_pass; ++i) {
            // Built on the address the section was loaded at, so offset 12 becomes 0x8040000C.
            // Picks may repeat.
            addresses.push_back(module_address + functions[pick(random)].offset);
        }
    }
};

// Built on the first call, which both benchmarks make ahead of their timed loop; they then share
// one address sequence.
const LookupSetup& setup() {
    static const LookupSetup instance;
    return instance;
}

void direct_call(benchmark::State& state) {
    const std::vector<uint32_t>& addresses = setup().addresses;
    trelic_context ctx{};
    size_t next = 0;
    for (auto _ : state) {
        ctx.r4 = addresses[next];
        function_lookup_bench_target(nullptr, &ctx);
        next = (next + 1) % lookups_per_pass;
    }
    benchmark::DoNotOptimize(ctx.r2);
}

void lookup_and_call(benchmark::State& state) {
    const std::vector<uint32_t>& addresses = setup().addresses;
    trelic_context ctx{};
    size_t next = 0;
    for (auto _ : state) {
        ctx.r4 = addresses[next];
        // Every table entry holds the same host function, so this loop differs from the direct one
        // only by the lookup.
        LOOKUP_FUNC(addresses[next])(nullptr, &ctx);
        next = (next + 1) % lookups_per_pass;
    }
    benchmark::DoNotOptimize(ctx.r2);
}

BENCHMARK(direct_call)->Name("function_lookup:baseline");
BENCHMARK(lookup_and_call)->Name("function_lookup:subject");

} // namespace
} // namespace function_lookup_bench
