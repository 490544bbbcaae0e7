// The terrain's visible-cell pass and its two drawing passes for one channel each frame,
// over the synthetic image's 64 x 64-cell terrain, with the engine's own modules from
// the synthetic image around it (the view channel that gives the view volume and
// answers the sphere tests, the math modules, the float and fixed-point matrices that
// push each cell's matrix into the frame's list, the sort lists). Reported per frame
// and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
#include "game/engine/math/fixed_matrices.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/module_directory.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/render_core/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/terrain_files.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "../support/world_frames.h"

namespace terrain_visible_cells_bench {
namespace {

namespace ms = game::main_segment;
namespace terr = game::engine::terrain;
namespace chan = game::engine::view_channels;
namespace fixed = game::engine::fixed_matrices;
using game::kit::four_cc;

constexpr uint32_t visible_capacity = 4096;
constexpr uint32_t list_bytes = 0x40000;

// The graphics manager and the render state stand in, in their files' shape, with every
// slot answering 0 (but the graphics manager's list cursor): their own starts need the
// scheduler and the textures. So a piece's draw costs the terrain's call into the
// render state and not the render state's own work.
constexpr uint32_t engine_stubs = 0x2C; // an engine module's: after the entry and nine padding words

void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}

/// The guest word that holds the frame list's write position.
uint32_t list_cursor_cell = 0;

void answer_list_cursor(uint8_t*, trelic_context* ctx) {
    ctx->r2 = list_cursor_cell;
}

template <uint32_t Tag, uint32_t Slots, uint32_t CursorSlot = ~0u>
struct StandIn {
    static void entry(uint8_t* rdram, trelic_context* ctx) {
        module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    }
    template <size_t... Slot>
    static constexpr std::array<game::kit::Routine, Slots + 1> routine_list(std::index_sequence<Slot...>) {
        return {game::kit::Routine{0, entry},
                game::kit::Routine{engine_stubs + 8 * static_cast<uint32_t>(Slot),
                                   Slot == CursorSlot ? answer_list_cursor : answer_zero}...};
    }
    template <size_t... Slot>
    static constexpr std::array<uint32_t, Slots> export_list(std::index_sequence<Slot...>) {
        return {(engine_stubs + 8 * static_cast<uint32_t>(Slot))...};
    }
    static constexpr auto routines = routine_list(std::make_index_sequence<Slots>());
    static constexpr auto exports = export_list(std::make_index_sequence<Slots>());
    static inline const game::kit::GuestModule module{Tag, routines, engine_stubs + 8 * Slots, exports};
};

using GraphicsStandIn =
    StandIn<four_cc("GMGR"), game::engine::graphics_manager::slot::count, game::engine::graphics_manager::slot::get_list_cursor>;
using RenderStateStandIn = StandIn<four_cc("STAT"), game::engine::render_state::slot::count>;

std::vector<const game::kit::GuestModule*> modules_with_stand_in() {
    std::vector<const game::kit::GuestModule*> modules;
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        if (module->tag() != four_cc("GMGR") && module->tag() != four_cc("STAT")) {
            modules.push_back(module);
        }
    }
    modules.push_back(&GraphicsStandIn::module);
    modules.push_back(&RenderStateStandIn::module);
    return modules;
}

/// The engine with TERR and CHAN acquired, channel 0 open with a camera high over the
/// large terrain looking down along it, and the terrain shown on channel 0.
struct TerrainStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t terrain_module = 0;
    uint32_t visible = 0;
    uint32_t list_start = 0;

    TerrainStage() {
        uint8_t* rdram = ram.rdram();
        sections =
            test::boot_engine_stage(rdram, modules_with_stand_in(), synthetic_rom::build_synthetic_image().bytes);
        // The frame list the drawing passes write into, rewound every frame.
        list_cursor_cell = test::v0(test::call(rdram, qzMemAlloc, {8}));
        list_start = test::v0(test::call(rdram, qzMemAlloc, {list_bytes}));
        game::kit::guest_word(rdram, list_cursor_cell) = list_start;
        // Room for every cell the view takes in.
        const uint32_t configuration = test::v0(test::call(rdram, qzMemAlloc, {8}));
        game::kit::guest_word(rdram, configuration) = visible_capacity;
        game::kit::guest_word(rdram, configuration + 4) = 0;
        game::kit::guest_word(rdram, ms::engine_parameter_word(terr::configuration_parameter)) = configuration;
        const uint32_t channels = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("CHAN")}));
        terrain_module = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("TERR")}));
        if (channels == 0 || terrain_module == 0) {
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
        // Standing over one corner at height 300, looking along the diagonal and down a little.
        const uint32_t camera = test::v0(test::call(rdram, qzMemAlloc, {64}));
        const float rows[16] = {0.7071068f, -0.7071068f, 0.0f,       0.0f, 0.6963642f, 0.6963642f, -0.1736482f, 0.0f,
                                0.1227878f, 0.1227878f,  0.9848078f, 0.0f, 200.0f,     200.0f,     300.0f,      1.0f};
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram, camera + 4 * k, rows[k]);
        }
        game::kit::GuestCall(rdram, &ctx).word(0).word(camera).call_export(channels, chan::slot::set_camera);
        // The large terrain has no companion data.
        game::kit::guest_word(rdram, ms::rawDataSwitch) = 0;
        if (test::v0(test::call(rdram, qzAssetAcquire, {four_cc("QZTR"), synthetic_rom::terrain::large_terrain_id})) ==
            0) {
            terrain_module = 0;
            return;
        }
        game::kit::GuestCall(rdram, &ctx)
            .word(0)
            .word(synthetic_rom::terrain::large_terrain_id)
            .call_export(terrain_module, terr::slot::set_channel_terrain);
    }

    uint32_t visible_count() {
        return game::kit::guest_word(ram.rdram(), terr::module.address_of(terr::state::visible_count));
    }

    /// A new frame: the list rewound and the fixed-point matrix pool emptied, as the
    /// graphics manager's frame start does.
    void start_frame() {
        uint8_t* rdram = ram.rdram();
        game::kit::guest_word(rdram, list_cursor_cell) = list_start;
        game::kit::guest_put_u16(rdram, fixed::module.address_of(fixed::state::used), 0);
    }
};

TerrainStage& stage() {
    static TerrainStage world;
    return world;
}

void visible_cell_pass(benchmark::State& state) {
    TerrainStage& world = stage();
    if (world.terrain_module == 0) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    for (auto _ : state) {
        game::kit::GuestCall(world.ram.rdram(), &world.ctx)
            .word(0)
            .call_export(world.terrain_module, terr::slot::find_visible_cells);
        benchmark::ClobberMemory();
    }
    if (world.visible_count() == 0) {
        state.SkipWithError("no cell in view");
        return;
    }
    state.counters["visible_cells"] = world.visible_count();
    // The time per pass over the time of a frame, in percent.
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(visible_cell_pass)->Unit(benchmark::kMicrosecond);

/// The far and near passes over the cells the visible-cell pass found.
void drawing_passes(benchmark::State& state) {
    TerrainStage& world = stage();
    if (world.terrain_module == 0) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    uint8_t* rdram = world.ram.rdram();
    game::kit::GuestCall(rdram, &world.ctx).word(0).call_export(world.terrain_module, terr::slot::find_visible_cells);
    if (world.visible_count() == 0) {
        state.SkipWithError("no cell in view");
        return;
    }
    uint32_t list_bytes_written = 0;
    for (auto _ : state) {
        world.start_frame();
        for (const uint32_t pass : {terr::qzTerrDrawFarPass_offset, terr::qzTerrDrawNearPass_offset}) {
            game::kit::GuestCall(rdram, &world.ctx).word(0).call(terr::module.address_of(pass));
        }
        benchmark::ClobberMemory();
        list_bytes_written = game::kit::guest_word(rdram, list_cursor_cell) - world.list_start;
    }
    if (list_bytes_written == 0) {
        state.SkipWithError("the passes wrote nothing");
        return;
    }
    state.counters["visible_cells"] = world.visible_count();
    state.counters["list_bytes"] = list_bytes_written;
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(drawing_passes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace terrain_visible_cells_bench
