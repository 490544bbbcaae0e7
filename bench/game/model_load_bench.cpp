// Loading a 2,000-triangle model through the model asset module (the file opened and its
// chunk read into the heap, checked, its vertices copied, its packed words expanded into
// F3DEX2 lists one guest cursor read at a time, then unloaded) against copying the
// file's bytes from ROM into the heap with the engine's own copy (the baseline: the least
// a load must do).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/objects/model_assets.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/game_registry.h"

namespace model_load_bench {
namespace {

namespace ms = game::main_segment;
namespace sr = synthetic_rom;

// Where the model file lies in the image: past the asset files, before the boot block.
constexpr uint32_t model_rom = 0xF80000u;
constexpr uint32_t materials = 10;
constexpr uint32_t loads_per_material = 4;
constexpr uint32_t triangles_per_load = 50;

/// Ten materials of 200 triangles, each over four loads of 32 vertices.
sr::ModelAsset big_model() {
    sr::ModelPart part;
    for (uint32_t m = 0; m < materials; ++m) {
        sr::ModelMaterial material;
        material.vertices.resize(32 * loads_per_material);
        for (uint32_t v = 0; v < material.vertices.size(); ++v) {
            for (uint32_t i = 0; i < 16; ++i) {
                material.vertices[v][i] = static_cast<uint8_t>(v * 7 + i);
            }
        }
        for (uint32_t load = 0; load < loads_per_material; ++load) {
            material.words.push_back(sr::packed_vertex_load(32 * load, 32, 0));
            for (uint32_t t = 0; t < triangles_per_load; ++t) {
                const uint32_t a = t % 30;
                material.words.push_back(sr::packed_triangle(a, a + 1, a + 2));
            }
        }
        part.materials.push_back(material);
    }
    sr::ModelAsset model;
    model.levels = {{0, 0.0f, {part}}};
    model.matrices = {{}};
    return model;
}

// The neighbours the model module acquires, LGHT and FMTX, stand in without code: an
// entry that registers the table, and slots (never called for a model without lit
// materials) that return 0; so no graphics manager or scheduler is started.
constexpr uint32_t stand_in_tags[] = {game::kit::four_cc("LGHT"), game::kit::four_cc("FMTX")};
const game::kit::GuestModule* stand_in_modules[std::size(stand_in_tags)] = {};

template <size_t Index>
void stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    stand_in_modules[Index]->register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

void stand_in_slot(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
}

/// A stand-in at the places of the image's file of the module.
struct StandIn {
    std::vector<game::kit::Routine> routines;
    std::vector<uint32_t> exports;
    std::unique_ptr<game::kit::GuestModule> module;

    StandIn(const sr::TestModule& file, trelic_func_t* entry) {
        routines.push_back({file.module.symbol_offsets.at("module_entry"), entry});
        for (uint32_t slot = 0; slot < file.export_slots; ++slot) {
            exports.push_back(sr::export_function_offset(file, slot));
            routines.push_back({exports.back(), stand_in_slot});
        }
        module = std::make_unique<game::kit::GuestModule>(file.tag, routines, exports.back() + 8, exports);
    }
};

const sr::TestModule& file_of(const std::vector<sr::TestModule>& modules, uint32_t tag) {
    return *std::find_if(modules.begin(), modules.end(), [tag](const sr::TestModule& m) { return m.tag == tag; });
}

struct ModelLoading {
    test::EmulatedRam ram;
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t module = 0;
    uint32_t file_bytes = 0;

    sr::SyntheticImage synthetic = sr::build_synthetic_image();
    StandIn light{file_of(synthetic.modules, stand_in_tags[0]), stand_in_entry<0>};
    StandIn matrices{file_of(synthetic.modules, stand_in_tags[1]), stand_in_entry<1>};
    std::vector<const game::kit::GuestModule*> modules;

    ModelLoading() {
        stand_in_modules[0] = light.module.get();
        stand_in_modules[1] = matrices.module.get();
        for (const game::kit::GuestModule* module : game::sections::program_modules()) {
            if (module->tag() != stand_in_tags[1]) {
                modules.push_back(module);
            }
        }
        modules.push_back(light.module.get());
        modules.push_back(matrices.module.get());
        std::vector<uint8_t> image = synthetic.bytes;
        const std::vector<uint8_t> file = sr::write_model_file(big_model());
        file_bytes = static_cast<uint32_t>(file.size());
        std::copy(file.begin(), file.end(), image.begin() + model_rom);
        sections = test::boot_engine_stage(ram.rdram(), modules, std::move(image));
        module = test::v0(test::call(ram.rdram(), qzModuleAcquire, {game::kit::four_cc("QZMD")}));
    }
};

ModelLoading& world() {
    static ModelLoading loading;
    return loading;
}

void copy_file_bytes(benchmark::State& state) {
    ModelLoading& w = world();
    const uint32_t buffer = test::v0(test::call(w.ram.rdram(), qzMemAlloc, {w.file_bytes}));
    for (auto _ : state) {
        test::call(w.ram.rdram(), qzMemCopy, {buffer, model_rom, w.file_bytes});
        benchmark::ClobberMemory();
    }
    test::call(w.ram.rdram(), qzMemFree, {buffer});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w.file_bytes);
}

void load_model(benchmark::State& state) {
    ModelLoading& w = world();
    trelic_context ctx = test::make_context();
    for (auto _ : state) {
        const uint32_t model = game::kit::GuestCall(w.ram.rdram(), &ctx)
                                   .word(model_rom)
                                   .call_export(w.module, game::engine::model_assets::slot::load)
                                   .v0;
        if (model == 0) {
            state.SkipWithError("the model did not load");
            return;
        }
        game::kit::GuestCall(w.ram.rdram(), &ctx)
            .word(model)
            .call_export(w.module, game::engine::model_assets::slot::unload);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w.file_bytes);
    state.counters["triangles"] = materials * loads_per_material * triangles_per_load;
}

} // namespace
} // namespace model_load_bench

BENCHMARK(model_load_bench::copy_file_bytes)->Name("model_load:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(model_load_bench::load_model)->Name("model_load:subject")->Unit(benchmark::kMicrosecond);
