// PI DMA and the boot copy against a plain memcpy of the same bytes. The copies also
// put every word into the emulated RAM's host order; the ratio shows what that costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "emulated_ram.h"
#include "game/main_segment/boot.h"
#include "pallix/external_messages.h"
#include "trelic/game_registry.h"
#include "trelic/pi.h"

namespace {

constexpr uint32_t dma_length = 64 * 1024;
constexpr uint32_t boot_copy_length = 1024 * 1024;
constexpr uint32_t rom_source = 0x10001000u; // as the boot copy reads it
// The game's ROM reads complete on its DMA queue; the boot copy fills the boot code's place.
constexpr uint32_t completion_queue = game::main_segment::boot::dma_queue;
constexpr uint32_t boot_code = game::main_segment::qzEntryPoint_address;

uint8_t* bench_rdram() {
    static test::EmulatedRam ram;
    static const bool rom_set = [] {
        std::vector<uint8_t> rom(2 * 1024 * 1024);
        for (size_t i = 0; i < rom.size(); ++i) {
            rom[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
        }
        trelic::set_rom_contents(std::move(rom));
        return true;
    }();
    benchmark::DoNotOptimize(rom_set);
    return ram.rdram();
}

void memcpy_from_rom(benchmark::State& state, uint32_t destination, uint32_t length) {
    uint8_t* rdram = bench_rdram();
    const uint8_t* source = trelic::get_rom().data() + (rom_source - trelic::pi_rom_base);
    uint8_t* target = trelic::guest_ptr32(rdram, destination);
    for (auto _ : state) {
        std::memcpy(target, source, length);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

void pi_dma_read(benchmark::State& state, uint32_t destination) {
    uint8_t* rdram = bench_rdram();
    pallix::QueuedMessage message{};
    for (auto _ : state) {
        trelic::do_dma(rdram, completion_queue, destination, rom_source, dma_length, 0);
        // The game takes each completion message; so does the benchmark.
        while (pallix::try_take_external_message(message)) {
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * dma_length);
}

void boot_copy(benchmark::State& state) {
    uint8_t* rdram = bench_rdram();
    for (auto _ : state) {
        trelic::copy_rom_to_rdram(rdram, boot_code, rom_source, boot_copy_length);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * boot_copy_length);
}

BENCHMARK_CAPTURE(memcpy_from_rom, 64k, 0x80100000u, dma_length)->Name("pi_dma_64k:baseline");
BENCHMARK_CAPTURE(pi_dma_read, aligned, 0x80100000u)->Name("pi_dma_64k:subject");
// An odd destination takes three single bytes first, then whole words from an unaligned source.
BENCHMARK_CAPTURE(pi_dma_read, odd_destination, 0x80100003u)->Name("pi_dma_64k:subject_odd_destination");
BENCHMARK_CAPTURE(memcpy_from_rom, 1m, boot_code, boot_copy_length)->Name("boot_copy_1m:baseline");
BENCHMARK(boot_copy)->Name("boot_copy_1m:subject");

} // namespace
