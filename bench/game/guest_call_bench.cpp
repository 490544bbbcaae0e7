// Cost of one guest-to-guest call: a translated routine reached the way translated code
// reaches it through a register (get_function), and the way host code calls into the
// game (GuestCall, by guest address and by host function), against calling the same
// host function directly. Each call passes two words and reads one result. The function
// map holds about as many routines as the game registers, and the calls go round a few
// hundred of their addresses (all in cache, all in the console's memory as every module's
// code is), so the figure is that of a typical lookup rather than of one address's luck;
// it also stays the same whether or not another benchmark filled the map before. Word
// lists (the `{...}` of module calls) are passed through a helper that takes the list,
// as the modules' own helpers do, so its length is known only at run time: once straight
// from the list, once through the builder a word at a time as such calls went before.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "emulated_ram.h"
#include "game/kit/guest_call.h"
#include "trelic/function_lookup.h"
#include "trelic/overlays.h"

namespace guest_call_bench {
namespace {

using game::kit::GuestCall;

TRELIC_FUNC void guest_call_bench_target(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = trelic::sign_extend_word(static_cast<uint32_t>(ctx->r4 + ctx->r5));
}

constexpr size_t registered_functions = 10000;
constexpr size_t called_addresses = 256;
// In the console's memory, where every loaded module's code lies, near its top, apart
// from every other benchmark's functions.
constexpr uint32_t first_address = 0x80700000u;

struct CallSetup {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::vector<uint32_t> addresses; // drawn from the registered set, in a fixed random order

    CallSetup() {
        std::mt19937 random(0xCA11);
        std::uniform_int_distribution<uint32_t> gap_words(1, 24); // functions of 4 to 96 bytes, all below 8 MiB
        std::vector<uint32_t> registered;
        uint32_t address = first_address;
        for (size_t i = 0; i < registered_functions; ++i) {
            // Placed again for every run: another benchmark's section set-up empties the map.
            trelic::overlays::add_loaded_function(address, guest_call_bench_target);
            registered.push_back(address);
            address += 4 * gap_words(random);
        }
        std::uniform_int_distribution<size_t> pick(0, registered_functions - 1);
        for (size_t i = 0; i < called_addresses; ++i) {
            addresses.push_back(registered[pick(random)]);
        }
    }
};

void direct_call(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    size_t next = 0;
    for (auto _ : state) {
        setup.ctx.r4 = trelic::sign_extend_word(argument);
        setup.ctx.r5 = trelic::sign_extend_word(setup.addresses[next]);
        guest_call_bench_target(setup.ram.rdram(), &setup.ctx);
        argument = static_cast<uint32_t>(setup.ctx.r2);
        next = (next + 1) % called_addresses;
    }
    benchmark::DoNotOptimize(argument);
}

void lookup_call(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    size_t next = 0;
    for (auto _ : state) {
        // What translated code does for a call through a register.
        setup.ctx.r4 = trelic::sign_extend_word(argument);
        setup.ctx.r5 = trelic::sign_extend_word(setup.addresses[next]);
        setup.ctx.r25 = setup.ctx.r5;
        LOOKUP_FUNC(setup.ctx.r25)(setup.ram.rdram(), &setup.ctx);
        argument = static_cast<uint32_t>(setup.ctx.r2);
        next = (next + 1) % called_addresses;
    }
    benchmark::DoNotOptimize(argument);
}

void guest_call_by_address(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    size_t next = 0;
    for (auto _ : state) {
        const uint32_t address = setup.addresses[next];
        argument = GuestCall(setup.ram.rdram(), &setup.ctx).word(argument).word(address).call(address).v0;
        next = (next + 1) % called_addresses;
    }
    benchmark::DoNotOptimize(argument);
}

void guest_call_by_function(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    size_t next = 0;
    for (auto _ : state) {
        const uint32_t address = setup.addresses[next];
        argument =
            GuestCall(setup.ram.rdram(), &setup.ctx).word(argument).word(address).call(guest_call_bench_target).v0;
        next = (next + 1) % called_addresses;
    }
    benchmark::DoNotOptimize(argument);
}

// Kept from inlining and from being specialised to the one list length used here.
[[gnu::noipa]] uint32_t call_with_word_list(CallSetup& setup, uint32_t address,
                                               std::initializer_list<uint32_t> words) {
    return GuestCall::call_with_words(setup.ram.rdram(), &setup.ctx, address, words).v0;
}

[[gnu::noipa]] uint32_t call_with_word_list_through_builder(CallSetup& setup, uint32_t address,
                                                               std::initializer_list<uint32_t> words) {
    GuestCall call(setup.ram.rdram(), &setup.ctx);
    for (const uint32_t word : words) {
        call.word(word);
    }
    return call.call(address).v0;
}

template <auto call_with_list>
void word_list_call(benchmark::State& state) {
    CallSetup setup;
    uint32_t argument = 0;
    size_t next = 0;
    for (auto _ : state) {
        const uint32_t address = setup.addresses[next];
        argument = call_with_list(setup, address, {argument, address});
        next = (next + 1) % called_addresses;
    }
    benchmark::DoNotOptimize(argument);
}

BENCHMARK(direct_call)->Name("guest_call:baseline");
BENCHMARK(lookup_call)->Name("guest_call:subject_get_function");
BENCHMARK(guest_call_by_address)->Name("guest_call:subject_guest_call_address");
BENCHMARK(guest_call_by_function)->Name("guest_call:subject_guest_call_function");
BENCHMARK(word_list_call<call_with_word_list>)->Name("guest_call:subject_word_list");
BENCHMARK(word_list_call<call_with_word_list_through_builder>)->Name("guest_call:subject_word_list_through_builder");

} // namespace
} // namespace guest_call_bench
