// One collider run of a four-wheeled car (four vertical segments, every test on) over
// the synthetic image's 3 x 3 terrain among 16 display objects of a box-shaped model,
// with the engine's own modules from the synthetic image around the collision queries
// (the display objects, the terrain and its chunks, the model, intersection, query-buffer,
// texture and math modules). The graphics manager, the render state and the lights
// stand in, every slot answering 0: nothing of a run draws. In first-contact and in
// every-contact mode, reported per run and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "game/binding/port_replacements.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/lights.h"
#include "game/graphics_manager/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/module_directory.h"
#include "game/render_state/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/terrain_files.h"
#include "synthetic_rom/test_modules.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace collider_run_bench {
namespace {

namespace ms = game::main_segment;
namespace dobj = game::engine::display_objects;
namespace isct = game::engine::collision_queries;
namespace sr = synthetic_rom;
using game::kit::four_cc;

// Length of one frame, the base for the percent_of_33ms counter.
constexpr double frame_seconds = 0.033;
// Eight bytes of entry and nine words make 8 + 36 = 44 = 0x2C. The stubs follow from here, 8 bytes
// apart.
constexpr uint32_t engine_stubs = 0x2C; // an engine module's: after the entry and nine padding words
// Also the first word of the pool sizes and the cell count of the 4 x 4 grid below, whose n % 4
// and n / 4 assume 16.
constexpr uint32_t object_count = 16;

// Clears both the integer and the float result register, so a caller reads 0 whichever kind of
// return value it expects from the slot.
void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}

template <uint32_t Tag, uint32_t Slots>
struct StandIn {
    // Runs as the routine at offset 0 and hands its first argument word to register_exports of
    // this same instantiation's module.
    static void entry(uint8_t* rdram, trelic_context* ctx) {
        module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    }
    // The entry at offset 0, then one stub per slot. With three slots the offsets are 0, 0x2C,
    // 0x34 and 0x3C, hence the Slots + 1 elements.
    template <size_t... Slot>
    static constexpr std::array<game::kit::Routine, Slots + 1> routine_list(std::index_sequence<Slot...>) {
        return {game::kit::Routine{0, entry},
                game::kit::Routine{engine_stubs + 8 * static_cast<uint32_t>(Slot), answer_zero}...};
    }
    // The stub offsets alone, in slot order and without the entry. The formula must match the one
    // in routine_list, or an export would point at an offset where no routine is registered.
    template <size_t... Slot>
    static constexpr std::array<uint32_t, Slots> export_list(std::index_sequence<Slot...>) {
        return {(engine_stubs + 8 * static_cast<uint32_t>(Slot))...};
    }
    // Both tables are compile-time constants, so they are ready whenever the module below is
    // initialised from them.
    static constexpr auto routines = routine_list(std::make_index_sequence<Slots>());
    static constexpr auto exports = export_list(std::make_index_sequence<Slots>());
    // The third argument is the offset just past the last stub: with three slots, 0x2C + 24 =
    // 0x44.
    static inline const game::kit::GuestModule module{Tag, routines, engine_stubs + 8 * Slots, exports};
};

using GraphicsStandIn = StandIn<four_cc("GMGR"), game::graphics_manager::slot::count>;
using RenderStateStandIn = StandIn<four_cc("STAT"), game::render_state::slot::count>;
using LightStandIn = StandIn<four_cc("LGHT"), game::engine::lights::slot::count>;

std::vector<const game::kit::GuestModule*> modules_with_stand_ins() {
    const uint32_t stood_in[] = {four_cc("GMGR"), four_cc("STAT"), four_cc("LGHT")};
    std::vector<const game::kit::GuestModule*> modules;
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        if (std::find(std::begin(stood_in), std::end(stood_in), module->tag()) == std::end(stood_in)) {
            modules.push_back(module);
        }
    }
    modules.push_back(&GraphicsStandIn::module);
    modules.push_back(&RenderStateStandIn::module);
    modules.push_back(&LightStandIn::module);
    return modules;
}

// Writes each word most significant byte first, whatever the host's byte order: 0x01020304 becomes
// 01 02 03 04.
std::vector<uint8_t> be32_bytes(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> bytes;
    for (const uint32_t v : values) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    return bytes;
}

/// A one-part model whose box is its collision shape: 2 x 2 across, 0.5 high from its
/// placement.
std::vector<uint8_t> model_file() {
    sr::ModelAsset model;
    model.flags = 0x02;
    // Reaches the box's farthest corner from the origin, (1, 1, 0.5): the square root of 1 + 1 +
    // 0.25 is 1.5. It has to follow a change of the box.
    model.radius = 1.5f;
    model.levels = {{0, 0.0f, {{0, 0, 0, {-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.5f}, 0, {}}}}};
    model.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    return sr::write_model_file(model);
}

/// A ROM with an asset directory of every module of the synthetic image, the synthetic
/// terrain and its three chunks, and the model.
std::vector<uint8_t> stage_rom() {
    namespace tf = sr::terrain;
    std::vector<uint8_t> files;
    // Appends a file and returns its offset from the start of the files area, not from the start
    // of the ROM. Padding to 8 bytes keeps the next file aligned: after a 13-byte file at 0 the
    // next one starts at 16.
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
    const uint32_t terrain = place(tf::terrain_file(tf::synthetic_terrain()));
    std::vector<uint32_t> chunks;
    // The order of the kinds is the order of the offsets in the chunk list of the directory.
    for (const tf::ChunkKind kind : {tf::ChunkKind::flat, tf::ChunkKind::ramp, tf::ChunkKind::wall}) {
        chunks.push_back(place(tf::chunk_file(tf::synthetic_chunk(kind))));
    }
    const std::vector<uint8_t> directory = sr::write_chunk_file(
        four_cc("DIRF"), {{ms::texture_asset_tag, be32_bytes({ms::no_asset_value, ms::no_asset_value}), false},
                          {ms::module_asset_tag, be32_bytes(modules), false},
                          {four_cc("QZMD"), be32_bytes({model}), false},
                          {tf::terrain_asset_type, be32_bytes({terrain}), false},
                          {tf::chunk_asset_type, be32_bytes(chunks), false}});
    // The directory goes to its fixed ROM position with zeros before it.
    std::vector<uint8_t> rom(ms::asset_directory_rom, 0);
    rom.insert(rom.end(), directory.begin(), directory.end());
    // Pads up to the fixed start of the files, from which the offsets count. The directory has to
    // end before this point, because resize would cut off a longer one.
    rom.resize(ms::asset_files_rom, 0);
    rom.insert(rom.end(), files.begin(), files.end());
    rom.resize(rom.size() + 0x100, 0);
    return rom;
}

/// The engine with isct acquired, the terrain loaded, 16 queried objects on a 4 x 4 grid
/// over the flats around (150, 50), and the car's collider: four wheels from 0.5 above
/// to 1.0 below its centre, placed at (150, 50, 0.4).
struct ColliderStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    // Stays 0 when the stage could not be set up; run_collider tests this before it uses anything
    // else here.
    uint32_t queries = 0;
    uint32_t collider = 0;

    // Boots in a fixed order: the overlay tables are registered before init_overlays and the load
    // of the main segment, the ROM contents are set before the asset and module directories start,
    // and qzMemStartup runs before the first alloc.
    ColliderStage() {
        sections = std::make_unique<game::sections::GameSections>(modules_with_stand_ins(),
                                                                  game::binding::bind_port_replacements());
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays(sections->sections(), sections->overlays());
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(game::sections::main_segment_rom, game::sections::main_segment_address,
                                        game::sections::main_segment_rom_end - game::sections::main_segment_rom);
        trelic::set_rom_contents(stage_rom());
        uint8_t* rdram = ram.rdram();
        test::call(rdram, qzMemStartup, {});
        pallix::create_message_queue(rdram, ms::boot::dma_queue, ms::boot::dma_messages, 1);
        test::call(rdram, qzAssetDirInit, {});
        test::call(rdram, qzModuleDirInit, {});
        game::kit::guest_word(rdram, ms::rawDataSwitch) = 0; // no companion data in this ROM
        // Three words of pool sizes, with room for 16 objects in the first. The parameter has to
        // point at them before the display-object module is acquired below.
        const uint32_t sizes = alloc(12);
        game::kit::guest_word(rdram, sizes) = object_count;
        game::kit::guest_word(rdram, sizes + 4) = 0;
        game::kit::guest_word(rdram, sizes + 8) = 0;
        game::kit::guest_word(rdram, ms::engine_parameter_word(dobj::pool_parameter)) = sizes;
        queries = test::v0(test::call(rdram, qzModuleAcquire, {isct::module.tag()}));
        const uint32_t objects = test::v0(test::call(rdram, qzModuleAcquire, {dobj::module.tag()}));
        // The first acquisition that answers 0 ends the set-up. Clearing queries turns any of
        // these failures into the one mark that run_collider checks.
        if (queries == 0 || objects == 0 || test::v0(test::call(rdram, qzAssetAcquire, {four_cc("QZMD"), 0})) == 0 ||
            test::v0(test::call(rdram, qzAssetAcquire,
                                {sr::terrain::terrain_asset_type, sr::terrain::synthetic_terrain_id})) == 0) {
            queries = 0;
            return;
        }
        // One guest matrix serves all the objects; only its translation, elements 12 to 14 at
        // bytes 48 to 56, is rewritten for each.
        const uint32_t placement = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        // n % 4 is the column and n / 4 the row: n = 5 gives (148.5, 50), whose box spans x 147.5
        // to 149.5 and y 49 to 51 and so lies under the wheels at x = 149.
        for (uint32_t n = 0; n < object_count; ++n) {
            const uint32_t index = call(objects, dobj::slot::alloc, {});
            call(objects, dobj::slot::set_model, {index, 0});
            call(objects, dobj::slot::add_flags, {index, dobj::flag::queried});
            // 3 apart: the wheels (at x +-1, y +-0.5 from the car's centre) stand on the
            // four objects round the centre and pass beside the rest.
            game::kit::guest_put_f32(rdram, placement + 48, 145.5f + 3.0f * static_cast<float>(n % 4));
            game::kit::guest_put_f32(rdram, placement + 52, 47.0f + 3.0f * static_cast<float>(n / 4));
            game::kit::guest_put_f32(rdram, placement + 56, 0.0f);
            // Comes after the three writes, so that the matrix already holds this object's place.
            call(objects, dobj::slot::set_joint_matrix, {index, 0, placement, 0});
        }
        // The image starts the module on its local display-object set: ask DOBJ instead.
        call(queries, isct::slot::set_local_mode, {0, 0, 0, 0, 0});
        collider = call(queries, isct::slot::collider_create, {});
        const uint32_t shape = call(queries, isct::slot::shape_create, {});
        // Each wheel gets a segment record of its own in guest memory. With the collider at z =
        // 0.4 a segment runs from 0.9 down to -0.6, through the box tops at 0.5.
        for (const float x : {-1.0f, 1.0f}) {
            for (const float y : {-0.5f, 0.5f}) {
                const uint32_t wheel = alloc(isct::segment::size);
                put_floats(wheel + isct::segment::end, {x, y, -1.0f});
                put_floats(wheel + isct::segment::start, {x, y, 0.5f});
                game::kit::guest_word(rdram, wheel + isct::segment::flags) = 0;
                call(queries, isct::slot::shape_add_segment, {shape, wheel, 0});
            }
        }
        // Parameter values travel as float bit patterns, even for a mode or an id, which is why
        // the terrain id is converted to float first.
        call(queries, isct::slot::collider_set_param, {collider, isct::key::transform_mode, bits(1.0f)});
        call(queries, isct::slot::collider_set_param,
             {collider, isct::key::terrain_id, bits(static_cast<float>(sr::terrain::synthetic_terrain_id))});
        // The shape is attached once all four segments are in it.
        call(queries, isct::slot::collider_set_shape, {collider, shape});
        call(queries, isct::slot::collider_set_matrix,
             {collider, isct::key::matrix, new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 150.0f, 50.0f, 0.4f, 1})});
        call(queries, isct::slot::collider_set_mask, {collider, 0x0F});
    }

    // Reinterprets the float without converting it, since call takes integer words: 1.0f becomes
    // 0x3F800000.
    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
    // Returns a guest address. The stage frees none of these blocks; they last as long as its RAM.
    uint32_t alloc(uint32_t bytes) { return test::v0(test::call(ram.rdram(), qzMemAlloc, {bytes})); }
    void put_floats(uint32_t address, std::initializer_list<float> values) {
        for (const float v : values) {
            game::kit::guest_put_f32(ram.rdram(), address, v);
            address += 4;
        }
    }
    // Expects 16 values, row by row with the translation in the last row. Fewer would leave the
    // rest of the 64 bytes unwritten.
    uint32_t new_matrix(std::initializer_list<float> rows) {
        const uint32_t m = alloc(64);
        put_floats(m, rows);
        return m;
    }

    // Passes the words in order as arguments to an exported slot and returns the integer result
    // only; a float result is not seen here. Every call runs on the stage's one context.
    uint32_t call(uint32_t module, uint32_t slot, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(ram.rdram(), &ctx);
        for (const uint32_t word : words) {
            call.word(word);
        }
        return call.call_export(module, slot).v0;
    }

    /// The hits of the last run, by the kind of test that made them.
    std::array<int32_t, 4> hit_kinds() {
        const game::kit::GuestRecord list(ram.rdram(), call(queries, isct::slot::collider_get_hits, {collider}));
        std::array<int32_t, 4> kinds{};
        // The clamp keeps the loop inside the list's entries even if the count exceeds the
        // capacity; a count of 0 leaves all kinds at 0.
        const int32_t count = std::min<int32_t>(list.s32(isct::hit_list::count), isct::hit_list::capacity);
        for (int32_t k = 0; k < count; ++k) {
            const game::kit::GuestRecord hit(ram.rdram(),
                                             isct::hit_list::entry(list.address(), static_cast<uint32_t>(k)));
            // Index 0 counts triangles, 1 objects, 2 ground and 3 anything else. run_collider
            // relies on these positions.
            switch (hit.s32(isct::hit::kind)) {
            case isct::hit_kind::triangle: ++kinds[0]; break;
            case isct::hit_kind::object: ++kinds[1]; break;
            case isct::hit_kind::ground: ++kinds[2]; break;
            default: ++kinds[3]; break;
            }
        }
        return kinds;
    }
};

// Built on the first call and then shared by both benchmarks, so the boot is paid once, outside
// the timed loops, and a failed set-up skips both.
ColliderStage& stage() {
    static ColliderStage world;
    return world;
}

void run_collider(benchmark::State& state, bool every_contact) {
    ColliderStage& s = stage();
    if (s.queries == 0) {
        state.SkipWithError("the collision queries, the display objects or the terrain did not load");
        return;
    }
    // Set on every entry, because the shared collider still holds the mode of whichever benchmark
    // ran before.
    s.call(s.queries, isct::slot::collider_set_param,
           {s.collider, isct::key::collect_all, ColliderStage::bits(every_contact ? 1.0f : 0.0f)});
    for (auto _ : state) {
        s.call(s.queries, isct::slot::collider_run, {s.collider});
        // Makes the compiler treat the run's writes to guest memory as observed, so it cannot drop
        // them.
        benchmark::ClobberMemory();
    }
    const std::array<int32_t, 4> kinds = s.hit_kinds();
    // The objects under the wheels are met first; only every-contact mode goes on to the
    // terrain's triangles beneath them.
    if (kinds[1] == 0 || (every_contact && kinds[0] == 0)) {
        // Reports an error in place of a time, so that a run which missed its targets, and did
        // less work, is not taken for a fast one.
        state.SkipWithError("the wheels met no object, or no terrain triangle beneath");
        return;
    }
    // The hit counters describe the last run alone, not a sum over the iterations.
    state.counters["triangle_hits"] = kinds[0];
    state.counters["object_hits"] = kinds[1];
    state.counters["ground_hits"] = kinds[2];
    // The inverted rate is seconds * 100 / (iterations * 0.033), the share of a frame in percent:
    // a run of 330 microseconds gives 1.0.
    state.counters["percent_of_33ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frame_seconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// With collect_all at 0 an object hit is enough for a valid result; triangle hits are not
// required.
void collider_run_first_contact(benchmark::State& state) {
    run_collider(state, false);
}
BENCHMARK(collider_run_first_contact)->Unit(benchmark::kMicrosecond);

// With collect_all at 1 the result counts only if the last run hit both an object and a terrain
// triangle.
void collider_run_every_contact(benchmark::State& state) {
    run_collider(state, true);
}
BENCHMARK(collider_run_every_contact)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace collider_run_bench
