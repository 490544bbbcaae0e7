// Loading a code mod of 5,000 functions at a game start: its symbol file read, its code
// placed, translated to machine code and linked (every function but the last calls the
// next one), against reading its symbol file alone, the baseline.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"
#include "trelicgen/mod_symbols.h"

namespace mod_loading_bench {
namespace {

// Builds one synthetic mod in memory, writes it to a temporary folder and times two ways of
// reading it. build makes the code and its matching symbol file, Fixture puts both on disk beside
// a manifest, and fixture gives both benchmarks the same static instance. The baseline parses the
// symbols straight from memory. The load benchmark works through a ModContext, which registers the
// game id, scans and enables once before the timed loop of loads.
constexpr size_t function_count = 5000;
constexpr uint32_t link_address = 0x80000000;

struct BuiltMod {
    std::vector<uint8_t> binary;
    std::vector<uint8_t> syms;
};

// Appends the most significant byte first, whatever the host's byte order: 0x27BDFFE8 becomes 27
// BD FF E8.
void put_word(std::vector<uint8_t>& out, uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(word >> shift));
    }
}

BuiltMod build() {
    BuiltMod built;
    TrelicGen::Context context;
    TrelicGen::Section section;
    section.ram_addr = link_address;
    section.relocatable = true;
    section.name = ".text";
    context.section_functions.emplace_back();
    for (size_t i = 0; i < function_count; ++i) {
        const uint32_t start = static_cast<uint32_t>(built.binary.size());
        if (i + 1 < function_count) {
            // Every function but the last has 8 words, so the next starts 32 bytes on. For f0 that
            // is 0x80000020, which shifted right by 2 and cut to 26 bits is 8, giving the call
            // word 0x0C000008.
            const uint32_t next = link_address + start + 32;
            for (const uint32_t word : {0x27BDFFE8u, 0xAFBF0014u, 0x0C000000u | ((next >> 2) & 0x03FFFFFFu),
                                        0x24840001u, 0x8FBF0014u, 0x03E00008u, 0x27BD0018u, 0u}) {
                put_word(built.binary, word);
            }
            // The call is the third word, hence start + 8. The address includes the link address,
            // while the target offset counts from the section's start.
            section.relocs.push_back({.address = link_address + start + 8,
                                      .target_section_offset = start + 32,
                                      .target_section = 0,
                                      .type = 4});
        } else {
            for (const uint32_t word : {0x03E00008u, 0x00801021u}) {
                put_word(built.binary, word);
            }
        }
        TrelicGen::Function function;
        function.vram = link_address + start;
        function.rom = start;
        function.name = "f" + std::to_string(i);
        // Sets only the length, 8 words or 2 for the last function; the code itself travels in
        // built.binary.
        function.words.resize((built.binary.size() - start) / 4);
        // Taken before the push below, so the index names the slot this function will fill.
        context.section_functions[0].push_back(context.functions.size());
        context.functions.push_back(std::move(function));
    }
    // Known only after the loop: 4999 * 32 + 8 = 159,976 bytes.
    section.size = static_cast<uint32_t>(built.binary.size());
    context.sections.push_back(std::move(section));
    built.syms = TrelicGen::write_mod_symbols(context);
    return built;
}

struct Fixture {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mod-loading-bench-" + std::to_string(getpid()));
    BuiltMod mod = build();

    Fixture() {
        const std::filesystem::path dir = folder / "big";
        std::filesystem::create_directories(dir);
        // The stream is a temporary that closes with its statement, so the file is complete before
        // any scan. Both ids must match those BM_LoadMod registers and enables.
        std::ofstream(dir / "mod.json") << R"({"game_id": "qev", "id": "big", "display_name": "Big",
            "version": "1.0.0", "authors": [], "minimum_trelic_version": "0.0.0"})";
        std::ofstream(dir / "mod_syms.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(mod.syms.data()), static_cast<std::streamsize>(mod.syms.size()));
        std::ofstream(dir / "mod_binary.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(mod.binary.data()), static_cast<std::streamsize>(mod.binary.size()));
    }
    ~Fixture() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which in a destructor
        // would end the process.
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ReadSymbolFile(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        TrelicGen::Context context;
        const auto result = TrelicGen::parse_mod_symbols(f.mod.syms, f.mod.binary, {}, context);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ReadSymbolFile)->Name("mod_load:baseline")->Unit(benchmark::kMillisecond);

void BM_LoadMod(benchmark::State& state) {
    Fixture& f = fixture();
    trelic::mods::ModContext context;
    context.register_mod_game_id("qev");
    context.scan_mod_folder(f.folder);
    context.enable_mod("big", true, false);
    trelic::GameEntry game;
    game.mod_game_id = "qev";
    std::vector<uint8_t> rdram(0x01200000);
    for (auto _ : state) {
        uint32_t used = 0;
        const auto errors = context.load_mods(game, "", rdram.data(), 0x81000000, used);
        if (!errors.empty()) {
            state.SkipWithError(("the mod did not load: " + errors[0].detail).c_str());
            break;
        }
        // Unloading stays off the clock, yet must happen so that the next iteration loads the code
        // afresh.
        state.PauseTiming();
        context.unload_mod_code();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMod)->Name("mod_load:translate_place_link_5000_functions")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mod_loading_bench
