// Loading a load list of 64 textures through the texture loader QZTX (each file opened
// through the engine's file slots, its chunk read into the heap, parsed into a record with
// its scrolls, texels, load list and palettes, then unloaded), against the engine's ROM
// copy of the same files' bytes into RAM (the baseline).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/textures/texture_asset.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/scheduler_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "pallix/thread_state.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/texture_asset_builder.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace texture_load_bench {
namespace {

namespace ms = game::main_segment;
namespace ta = game::engine::texture_asset;

constexpr uint32_t texture_count = 64;

/// Texture k of the list: 32 x 32 texels of 16 bits (or 4 bits with palettes for every
/// fourth), a scroll on every eighth, a load list of seven commands.
synthetic_rom::TextureAsset list_texture(uint32_t k) {
    synthetic_rom::TextureAsset t;
    const bool paletted = k % 4 == 3;
    t.texels.resize(paletted ? 512 : 2048);
    for (size_t i = 0; i < t.texels.size(); ++i) {
        t.texels[i] = static_cast<uint8_t>(i * 7 + k);
    }
    t.commands = {{0xD7000002u, 0x80008000u}, {0xFD100000u, 0}, {0xF5100000u, 0x07000000u}, {0xE6000000u, 0},
                  {0xF3000000u, 0x073FF100u}, {0xE7000000u, 0}, {0xDF000000u, 0}};
    t.flags = k;
    t.primary_speed = {k % 8 == 0 ? 0.25f : 0.0f, 0.0f};
    if (paletted) {
        t.palette_mode = 0;
        t.level_count = 2;
        t.palettes.assign(2, {});
    }
    return t;
}

/// The game's sections with the synthetic image and the 64 files behind it, the scheduler's
/// record the graphics manager needs, and QZTX acquired.
struct TextureLoading {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    std::vector<uint32_t> locations;
    uint32_t file_bytes = 0;
    uint32_t loader = 0;
    uint32_t copy_destination = 0;

    TextureLoading() {
        pallix::host_thread_state().is_game_thread = true;
        sections = test::load_engine_sections(game::sections::program_modules());
        std::vector<uint8_t> rom = synthetic_rom::build_synthetic_image().bytes;
        for (uint32_t k = 0; k < texture_count; ++k) {
            const std::vector<uint8_t> file = synthetic_rom::write_texture_file(list_texture(k));
            rom.resize((rom.size() + 15) / 16 * 16, 0);
            locations.push_back(static_cast<uint32_t>(rom.size()));
            rom.insert(rom.end(), file.begin(), file.end());
            file_bytes += static_cast<uint32_t>((file.size() + 15) / 16 * 16);
        }
        trelic::set_rom_contents(std::move(rom));
        test::start_engine_heap(ram.rdram());
        ram.write_u32(ms::scheduler::record_pointer, ms::scheduler::record_address);
        pallix::create_message_queue(ram.rdram(), ms::scheduler::record_address + ms::scheduler::record::cmdQ,
                                     ms::scheduler::record_address + ms::scheduler::record::cmdMessages,
                                     ms::scheduler::queue_slots);
        test::start_directories(ram.rdram());
        loader = test::v0(test::call(ram.rdram(), qzModuleAcquire, {game::kit::four_cc("QZTX")}));
        copy_destination = test::v0(test::call(ram.rdram(), qzMemAlloc, {file_bytes}));
    }
};

TextureLoading& world() {
    static TextureLoading loading;
    return loading;
}

void copy_file_bytes(benchmark::State& state) {
    TextureLoading& w = world();
    for (auto _ : state) {
        test::call(w.ram.rdram(), qzMemCopy, {w.copy_destination, w.locations.front(), w.file_bytes});
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w.file_bytes);
}

void load_texture_list(benchmark::State& state) {
    TextureLoading& w = world();
    if (w.loader == 0) {
        state.SkipWithError("QZTX did not load");
        return;
    }
    uint8_t* rdram = w.ram.rdram();
    std::vector<uint32_t> records(texture_count);
    for (auto _ : state) {
        for (uint32_t k = 0; k < texture_count; ++k) {
            records[k] =
                game::kit::GuestCall(rdram, &w.ctx).word(w.locations[k]).call_export(w.loader, ta::slot::load).v0;
        }
        state.PauseTiming();
        for (const uint32_t record : records) {
            if (record == 0) {
                state.SkipWithError("a texture did not load");
                return;
            }
            game::kit::GuestCall(rdram, &w.ctx).word(record).call_export(w.loader, ta::slot::unload);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w.file_bytes);
}

} // namespace
} // namespace texture_load_bench

BENCHMARK(texture_load_bench::copy_file_bytes)->Name("texture_load:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(texture_load_bench::load_texture_list)->Name("texture_load:subject")->Unit(benchmark::kMicrosecond);
