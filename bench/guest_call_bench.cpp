// Cost of one guest-to-guest call: a translated routine reached the way translated code
// reaches it through a register (get_function), and the way host code calls into the
// game (GuestCall, by guest address and by host function), against calling the same
// host function directly. Each call passes two words and reads one result.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "emulated_ram.h"
#include "kit/guest_call.h"
#include "trelic/function_lookup.h"
#include "trelic/overlays.h"

namespace {

using game::kit::GuestCall;

TRELIC_FUNC void guest_call_bench_target(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = trelic::sign_extend_word(static_cast<uint32_t>(ctx->r4 + ctx->r5));
}

constexpr uint32_t target_address = 0x80345670u;

struct CallSetup {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();

    CallSetup() {
        // Placed again for every run: another benchmark's section set-up empties the map.
        trelic::overlays::add_loaded_function(target_address, guest_call_bench_target);
    }
};

void direct_call(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    for (auto _ : state) {
        setup.ctx.r4 = trelic::sign_extend_word(argument);
        setup.ctx.r5 = 1;
        guest_call_bench_target(setup.ram.rdram(), &setup.ctx);
        argument = static_cast<uint32_t>(setup.ctx.r2);
    }
    benchmark::DoNotOptimize(argument);
}

void lookup_call(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    // What translated code does for a call through a register.
    setup.ctx.r25 = trelic::sign_extend_word(target_address);
    for (auto _ : state) {
        setup.ctx.r4 = trelic::sign_extend_word(argument);
        setup.ctx.r5 = 1;
        LOOKUP_FUNC(setup.ctx.r25)(setup.ram.rdram(), &setup.ctx);
        argument = static_cast<uint32_t>(setup.ctx.r2);
    }
    benchmark::DoNotOptimize(argument);
}

void guest_call_by_address(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    for (auto _ : state) {
        argument = GuestCall(setup.ram.rdram(), &setup.ctx).word(argument).word(1).call(target_address).v0;
    }
    benchmark::DoNotOptimize(argument);
}

void guest_call_by_function(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    for (auto _ : state) {
        argument = GuestCall(setup.ram.rdram(), &setup.ctx).word(argument).word(1).call(guest_call_bench_target).v0;
    }
    benchmark::DoNotOptimize(argument);
}

BENCHMARK(direct_call)->Name("guest_call:baseline");
BENCHMARK(lookup_call)->Name("guest_call:subject_get_function");
BENCHMARK(guest_call_by_address)->Name("guest_call:subject_guest_call_address");
BENCHMARK(guest_call_by_function)->Name("guest_call:subject_guest_call_function");

} // namespace
