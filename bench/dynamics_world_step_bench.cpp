// One dynamics world step with 8 bodies and no contacts: the pre-step pass (relative
// transforms, display sync), the simulation and the post-step pass (each body's end of
// step), with the math, intersection and query modules of the synthetic image around
// udyn. The display objects, the collision queries, the models, the terrain and the
// graphics manager stand in, every slot answering 0. The module's routines this build
// does not have yet stand in too, answering at once. Reported per step and as a share of
// a 33 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/lights.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/graphics_manager/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "game/render_state/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "stand_in_modules.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/test_modules.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace dynamics_world_step_bench {
namespace {

namespace ms = game::main_segment;
namespace udyn = game::engine::dynamics;
namespace sr = synthetic_rom;
using game::kit::four_cc;

constexpr double frame_seconds = 0.033;
constexpr uint32_t bodies = 8;

using stand_in_modules::answer_zero;
using stand_in_modules::StandInModule;

const game::kit::GuestModule* const stand_ins[] = {
    &StandInModule<four_cc("GMGR"), game::graphics_manager::slot::count>::module,
    &StandInModule<four_cc("STAT"), game::render_state::slot::count>::module,
    &StandInModule<four_cc("LGHT"), game::engine::lights::slot::count>::module,
    &StandInModule<four_cc("TERR"), game::engine::terrain::slot::count>::module,
    &StandInModule<four_cc("DOBJ"), game::engine::display_objects::slot::count>::module,
    &StandInModule<four_cc("isct"), game::engine::collision_queries::slot::count>::module,
    &StandInModule<four_cc("MODL"), game::engine::models::slot::count>::module,
};

using test::be32_bytes;

/// A ROM with an asset directory of every module of the synthetic image.
std::vector<uint8_t> stage_rom() {
    std::vector<uint8_t> files;
    std::vector<uint32_t> modules;
    for (const sr::TestModule& module : sr::build_test_modules()) {
        modules.push_back(static_cast<uint32_t>(files.size()));
        files.insert(files.end(), module.module.bytes.begin(), module.module.bytes.end());
        files.resize((files.size() + 7) / 8 * 8, 0);
    }
    const std::vector<uint8_t> directory = sr::write_chunk_file(
        four_cc("DIRF"), {{ms::texture_asset_tag, be32_bytes({ms::no_asset_value, ms::no_asset_value}), false},
                          {ms::module_asset_tag, be32_bytes(modules), false}});
    std::vector<uint8_t> rom(ms::asset_directory_rom, 0);
    rom.insert(rom.end(), directory.begin(), directory.end());
    rom.resize(ms::asset_files_rom, 0);
    rom.insert(rom.end(), files.begin(), files.end());
    rom.resize(rom.size() + 0x100, 0);
    return rom;
}

/// udyn loaded, one prepared and running world with `bodies` bodies apart from each
/// other, each synchronised at its pose and moving along x.
struct WorldStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t dynamics = 0;
    uint32_t world = 0;

    WorldStage() {
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stand_in_modules::modules_with(stand_ins), stage_rom());
        dynamics = test::v0(test::call(rdram, qzModuleAcquire, {udyn::module.tag()}));
        if (dynamics == 0) {
            return;
        }
        call(udyn::slot::set_time_step, {0, std::bit_cast<uint32_t>(frame_seconds_f)});
        world = call(udyn::slot::world_create, {});
        call(udyn::slot::world_prepare, {world});
        call(udyn::slot::world_set_param, {world, 0, std::bit_cast<uint32_t>(1.0f)});
        const uint32_t pose = test::v0(test::call(rdram, qzMemAlloc, {udyn::matrix_bytes}));
        for (uint32_t n = 0; n < bodies; ++n) {
            const uint32_t body = call(udyn::slot::create_body, {});
            call(udyn::slot::set_body_world, {body, world});
            const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10.0f * static_cast<float>(n), 0, 0, 1};
            for (uint32_t k = 0; k < 16; ++k) {
                game::kit::guest_put_f32(rdram, pose + 4 * k, rows[k]);
            }
            call(udyn::slot::set_body_matrix, {body, udyn::body_param::pose, pose});
            call(udyn::slot::set_body_vector, {body, udyn::body_param::velocity, std::bit_cast<uint32_t>(2.0f), 0, 0});
            call(udyn::slot::set_body_float, {body, udyn::body_param::reach, std::bit_cast<uint32_t>(1.5f)});
            call(udyn::slot::sync_body, {body});
        }
    }

    static constexpr float frame_seconds_f = 0.033f;

    uint32_t call(uint32_t slot, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(ram.rdram(), &ctx);
        for (const uint32_t word : words) {
            call.word(word);
        }
        return call.call_export(dynamics, slot).v0;
    }
};

void world_step_8_bodies(benchmark::State& state) {
    static WorldStage stage;
    if (stage.dynamics == 0) {
        state.SkipWithError("the dynamics module did not load");
        return;
    }
    for (auto _ : state) {
        stage.call(udyn::slot::world_step, {stage.world});
        benchmark::ClobberMemory();
    }
    // Every body went through its bounds refresh and its end of step.
    uint32_t stepped = 0;
    for (uint32_t n = 0; n < bodies; ++n) {
        const uint32_t body = game::kit::guest_word(stage.ram.rdram(), stage.world + udyn::world::bodies + 4 * n);
        stepped += game::kit::guest_s32(stage.ram.rdram(), body + udyn::body::step_marker) == -1 &&
                   game::kit::guest_f32(stage.ram.rdram(), body + udyn::body::swept_margin) == 1.5f;
    }
    if (stepped != bodies) {
        state.SkipWithError("a body was not stepped");
        return;
    }
    state.counters["bodies"] = bodies;
    state.counters["percent_of_33ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frame_seconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(world_step_8_bodies)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dynamics_world_step_bench
