// The kit's byte-range fill and copy, which work whole words between unaligned ends,
// against the byte-at-a-time loop they replace ("<group>:baseline"). The sizes are the
// game's: a vector of three floats, a 4x4 matrix and the collision module's 88-byte hit
// record, the last also from a destination and source one byte past a word.
#include <benchmark/benchmark.h>

#include <string>

#include "emulated_ram.h"
#include "game/kit/guest_memory.h"

namespace guest_byte_ranges_bench {
namespace {

constexpr uint32_t destination_base = 0x80200000u;
constexpr uint32_t source_base = 0x80201000u;

uint8_t* ram() {
    static test::EmulatedRam emulated;
    return emulated.rdram();
}

void byte_loop_copy(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        game::kit::guest_put_u8(rdram, destination + i, game::kit::guest_u8(rdram, source + i));
    }
}

void byte_loop_fill(uint8_t* rdram, uint32_t address, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        game::kit::guest_put_u8(rdram, address + i, value);
    }
}

template <auto copy>
void copy_range(benchmark::State& state, uint32_t offset, uint32_t count) {
    uint8_t* rdram = ram();
    uint32_t destination = destination_base + offset;
    uint32_t source = source_base + offset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(destination);
        benchmark::DoNotOptimize(source);
        benchmark::DoNotOptimize(count);
        copy(rdram, destination, source, count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count);
}

template <auto fill>
void fill_range(benchmark::State& state, uint32_t offset, uint32_t count) {
    uint8_t* rdram = ram();
    uint32_t address = destination_base + offset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(address);
        benchmark::DoNotOptimize(count);
        fill(rdram, address, count, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count);
}

struct Range {
    const char* name;
    uint32_t offset;
    uint32_t count;
};

constexpr Range copied[] = {{"vector_12", 0, 12}, {"matrix_64", 0, 64}, {"record_88", 0, 88},
                            {"record_88_off_by_one", 1, 88}};

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
const bool registered = [] {
    for (const Range& r : copied) {
        const std::string group = std::string("guest_copy_") + r.name;
        benchmark::RegisterBenchmark((group + ":baseline").c_str(), copy_range<byte_loop_copy>, r.offset, r.count);
        benchmark::RegisterBenchmark((group + ":words").c_str(), copy_range<game::kit::copy_guest_bytes>, r.offset,
                                     r.count);
    }
    benchmark::RegisterBenchmark("guest_fill_record_88:baseline", fill_range<byte_loop_fill>, 0u, 88u);
    benchmark::RegisterBenchmark("guest_fill_record_88:words", fill_range<game::kit::fill_guest_bytes>, 0u, 88u);
    return true;
}();

} // namespace
} // namespace guest_byte_ranges_bench
