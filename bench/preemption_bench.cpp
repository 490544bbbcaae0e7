// Cost of the pre-emption point at the entry of every translated function, on the
// common path (no request taken: here a host thread that runs no guest thread),
// against calling an empty function that the compiler may not inline either.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "qev/translated_function.h"

namespace {

__attribute__((noipa)) void preemption_bench_empty(uint8_t* rdram, trelic_context* ctx) {}

TRELIC_FUNC void preemption_bench_translated(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

constexpr int calls_per_iteration = 1000;

template <trelic_func_t* function>
void call_entries(benchmark::State& state) {
    std::vector<uint8_t> memory(64); // never touched on this path
    trelic_context ctx{};
    for (auto _ : state) {
        for (int i = 0; i < calls_per_iteration; ++i) {
            function(memory.data(), &ctx);
        }
    }
    state.SetItemsProcessed(state.iterations() * calls_per_iteration);
}

} // namespace

BENCHMARK(call_entries<preemption_bench_empty>)->Name("preemption_entry:baseline");
BENCHMARK(call_entries<preemption_bench_translated>)->Name("preemption_entry:subject");
