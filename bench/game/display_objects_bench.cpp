// The display objects' frame pass over 256 objects of a three-part model in view of
// channel 0, and a sphere query against 64 objects, with the engine's own modules from
// the synthetic image around them (the view channel, the model module and its loader,
// the intersection and query-buffer modules, the math modules). The graphics manager,
// the render state, the lights and the terrain stand in, every slot answering 0: the
// pass hands its draws to the terrain and nothing is drawn. Reported per call and as a
// share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/lights.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/module_directory.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/render_core/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "stand_in_modules.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/test_modules.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "../support/world_frames.h"

namespace display_objects_bench {
namespace {

namespace ms = game::main_segment;
namespace dobj = game::engine::display_objects;
namespace chan = game::engine::view_channels;
namespace sr = synthetic_rom;
using game::kit::four_cc;

constexpr uint32_t pass_objects = 256;
constexpr uint32_t query_objects = 64;

using stand_in_modules::StandInModule;

const game::kit::GuestModule* const stand_ins[] = {
    &StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
    &StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>::module,
    &StandInModule<four_cc("LGHT"), game::engine::lights::slot::count>::module,
    &StandInModule<four_cc("TERR"), game::engine::terrain::slot::count>::module,
};

using test::be32_bytes;

/// A three-part model (a root and two children) of one level, unlit and untextured.
std::vector<uint8_t> model_file() {
    sr::ModelAsset model;
    model.radius = 2.0f;
    sr::ModelLevel level{0, 0.0f, {}};
    for (uint8_t p = 0; p < 3; ++p) {
        sr::ModelMaterial material;
        material.vertices.resize(3);
        material.words = {sr::packed_vertex_load(0, 3, 0), sr::packed_triangle(0, 1, 2)};
        level.parts.push_back({p, static_cast<uint8_t>(p == 0 ? 0 : 1), 0, {}, 0, {material}});
        model.matrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }
    model.levels = {level};
    return sr::write_model_file(model);
}

/// A ROM with an asset directory of every module of the synthetic image and one model.
std::vector<uint8_t> stage_rom() {
    std::vector<uint8_t> files;
    const auto place = [&files](const std::vector<uint8_t>& file) {
        const auto at = static_cast<uint32_t>(files.size());
        files.insert(files.end(), file.begin(), file.end());
        files.resize((files.size() + 7) / 8 * 8, 0);
        return at;
    };
    std::vector<uint32_t> modules;
    for (const sr::TestModule& module : sr::build_test_modules()) {
        modules.push_back(place(module.module.bytes));
    }
    const uint32_t model = place(model_file());
    const std::vector<uint8_t> directory = sr::write_chunk_file(
        four_cc("DIRF"), {{ms::texture_asset_tag, be32_bytes({ms::no_asset_value, ms::no_asset_value}), false},
                          {ms::module_asset_tag, be32_bytes(modules), false},
                          {four_cc("QZMD"), be32_bytes({model}), false}});
    return test::directory_rom(directory, files);
}

/// The engine with DOBJ acquired (a pool of 256), channel 0 open looking along +y from
/// the origin, and `count` objects of the model on a grid in front of it.
struct ObjectStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t objects_module = 0;

    explicit ObjectStage(uint32_t count) {
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stand_in_modules::modules_with(stand_ins), stage_rom());
        const uint32_t sizes = test::v0(test::call(rdram, qzMemAlloc, {12}));
        game::kit::guest_word(rdram, sizes) = pass_objects;
        game::kit::guest_word(rdram, sizes + 4) = 0;
        game::kit::guest_word(rdram, sizes + 8) = 0;
        game::kit::guest_word(rdram, ms::engine_parameter_word(dobj::pool_parameter)) = sizes;
        const uint32_t channels = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("CHAN")}));
        objects_module = test::v0(test::call(rdram, qzModuleAcquire, {dobj::module.tag()}));
        if (channels == 0 || objects_module == 0 ||
            test::v0(test::call(rdram, qzAssetAcquire, {four_cc("QZMD"), 0})) == 0) {
            objects_module = 0;
            return;
        }
        game::kit::GuestCall(rdram, &ctx).call_export(channels, chan::slot::open);
        game::kit::GuestCall(rdram, &ctx)
            .signed_word(0)
            .single(-1.0f)
            .single(1.0f)
            .single(-0.75f)
            .single(0.75f)
            .single(1.0f)
            .single(2500.0f)
            .call_export(channels, chan::slot::set_frustum);
        const uint32_t camera = test::v0(test::call(rdram, qzMemAlloc, {64}));
        const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram, camera + 4 * k, rows[k]);
        }
        game::kit::GuestCall(rdram, &ctx).word(0).word(camera).call_export(channels, chan::slot::set_camera);
        const uint32_t placement = test::v0(test::call(rdram, qzMemAlloc, {64}));
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram, placement + 4 * k, rows[k]);
        }
        for (uint32_t n = 0; n < count; ++n) {
            const uint32_t index = call(dobj::slot::alloc, {});
            call(dobj::slot::set_model, {index, 0});
            call(dobj::slot::add_flags, {index, dobj::flag::queried});
            // A grid of 16 columns across and rows going away from the eye.
            game::kit::guest_put_f32(rdram, placement + 48, -40.0f + 5.0f * static_cast<float>(n % 16));
            game::kit::guest_put_f32(rdram, placement + 52, 20.0f + 5.0f * static_cast<float>(n / 16));
            game::kit::guest_put_f32(rdram, placement + 56, 0.0f);
            call(dobj::slot::set_joint_matrix, {index, 0, placement, 0});
        }
    }

    uint32_t call(uint32_t slot, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(ram.rdram(), &ctx);
        for (const uint32_t word : words) {
            call.word(word);
        }
        return call.call_export(objects_module, slot).v0;
    }
};

void frame_pass(benchmark::State& state) {
    static ObjectStage stage(pass_objects);
    if (stage.objects_module == 0) {
        state.SkipWithError("the display objects did not load");
        return;
    }
    const uint32_t pass = dobj::module.address_of(dobj::qzDobjFramePass_offset);
    for (auto _ : state) {
        game::kit::GuestCall(stage.ram.rdram(), &stage.ctx).word(0).call(pass);
        benchmark::ClobberMemory();
    }
    // The objects the pass queued: each has its distance from the eye along y written.
    uint32_t queued = 0;
    const uint32_t pool = game::kit::guest_word(stage.ram.rdram(), dobj::module.address_of(dobj::state::pool));
    for (uint32_t n = 0; n < pass_objects; ++n) {
        queued += game::kit::guest_f32(stage.ram.rdram(), pool + dobj::dobj::bytes * n + dobj::dobj::eye_dy) != 0.0f;
    }
    if (queued == 0) {
        state.SkipWithError("no object in view");
        return;
    }
    state.counters["queued"] = queued;
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(frame_pass)->Unit(benchmark::kMicrosecond);

void sphere_query(benchmark::State& state) {
    static ObjectStage stage(query_objects);
    if (stage.objects_module == 0) {
        state.SkipWithError("the display objects did not load");
        return;
    }
    const uint32_t outputs = test::v0(test::call(stage.ram.rdram(), qzMemAlloc, {12}));
    int32_t contacts = 0;
    for (auto _ : state) {
        // A sphere among the nearest rows: a few objects touched, the rest passed over.
        contacts = static_cast<int32_t>(game::kit::GuestCall(stage.ram.rdram(), &stage.ctx)
                                            .single(-22.5f)
                                            .single(27.5f)
                                            .single(0.0f)
                                            .single(4.0f)
                                            .word(outputs)
                                            .word(outputs + 4)
                                            .word(outputs + 8)
                                            .call_export(stage.objects_module, dobj::slot::collide_sphere)
                                            .v0);
        benchmark::ClobberMemory();
    }
    if (contacts == 0) {
        state.SkipWithError("the sphere touched nothing");
        return;
    }
    state.counters["contacts"] = contacts;
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(sphere_query)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace display_objects_bench
