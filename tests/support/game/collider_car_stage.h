#pragma once
// A four-wheeled car as a collider of the collision-query module isct, among the
// program's own engine modules from the synthetic image: the display objects, the
// terrain with the image's 3 x 3 synthetic terrain and its chunks, the models, the
// intersection, query-buffer, texture and math modules. The graphics manager, the render
// state and the lights stand in, every slot answering 0: nothing of a run draws; so does the car module.
// Display objects of two box-shaped models (2 x 2 across, 0.5 high from their
// placement) stand on the flats: model 0 is solid, model 1 carries a pass record, which
// cars pass through once the stage's pass threshold is negative. Model 2 is a pole along z
// (0.5 x 0.5 across, 4 high from its placement), with no faces of its own. The car's wheels run
// from 0.5 above to 1.0 below its centre at (+-1, +-0.5) around it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
#include "game/car/car.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/lights.h"
#include "game/engine/objects/models.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_module.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/module_directory.h"
#include "game/engine/render_core/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "registered_functions.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/terrain_files.h"
#include "synthetic_rom/test_modules.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "stand_in_modules.h"

namespace collider_car {

namespace ms = game::main_segment;
namespace dobj = game::engine::display_objects;
namespace isct = game::engine::collision_queries;
namespace sr = synthetic_rom;
using game::kit::four_cc;

constexpr uint32_t solid_model = 0;
constexpr uint32_t pass_model = 1;
constexpr uint32_t pole_model = 2;
/// The pole model's part box: it stands from its placement to 4 above it.
constexpr std::array<float, 6> pole_box = {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 4.0f};

namespace stage_parts {

inline std::vector<const game::kit::GuestModule*> modules_with_stand_ins() {
    using Graphics = stand_in_modules::StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>;
    using RenderState = stand_in_modules::StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>;
    using Lights = stand_in_modules::StandInModule<four_cc("LGHT"), game::engine::lights::slot::count>;
    // The car module's set-up reaches every effect module: a player module loaded here finds it answering 0.
    using Car = stand_in_modules::StandInModule<four_cc("cara"), game::car::car::slot::count>;
    const game::kit::GuestModule* const stand_ins[] = {&Graphics::module, &RenderState::module, &Lights::module,
                                                       &Car::module};
    return stand_in_modules::modules_with(stand_ins);
}

inline std::vector<uint8_t> be32_bytes(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> bytes;
    for (const uint32_t v : values) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    return bytes;
}

/// A one-part model of shape flags `flags` on the part box `box`.
inline sr::ModelAsset one_part_model(uint8_t flags, float radius, const std::array<float, 6>& box) {
    sr::ModelAsset model;
    model.flags = flags;
    model.radius = radius;
    model.levels = {{0, 0.0f, {{0, 0, 0, box, 0, {}}}}};
    model.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    return model;
}

/// A one-part model whose box is its collision shape; with a pass record when `passes`.
inline std::vector<uint8_t> model_file(bool passes) {
    sr::ModelAsset model = one_part_model(game::engine::models::shape_flag::box_test, 1.5f, {-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.5f});
    if (passes) {
        model.extra = sr::ModelExtra{};
    }
    return sr::write_model_file(model);
}

/// The pole: a box-tested part that is a pole along the model's z axis, its sphere
/// enclosing it from its base.
inline std::vector<uint8_t> pole_model_file() {
    namespace shape_flag = game::engine::models::shape_flag;
    return sr::write_model_file(one_part_model(shape_flag::box_test | shape_flag::pole_z, 4.5f, pole_box));
}

/// Files of an asset type besides the stage's own, by id from `first_id` on (an empty file
/// leaves its id without an asset). Models ('QZMD') join the stage's own, whose ids they
/// must not take.
struct ExtraAssets {
    uint32_t type;
    std::vector<std::vector<uint8_t>> files;
    uint32_t first_id = 0;
};

/// A ROM with an asset directory of every module of the synthetic image, the synthetic
/// terrain and its three chunks (the flat one with `flat_placements` on it), the three
/// models and the `extra` asset types.
inline std::vector<uint8_t> stage_rom(const std::vector<sr::terrain::ChunkPlacementLayout>& flat_placements = {},
                                      const std::vector<ExtraAssets>& extra = {}) {
    namespace tf = sr::terrain;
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
    const uint32_t solid = place(model_file(false));
    const uint32_t passing = place(model_file(true));
    const uint32_t pole = place(pole_model_file());
    const uint32_t terrain = place(tf::terrain_file(tf::synthetic_terrain()));
    std::vector<uint32_t> chunks;
    for (const tf::ChunkKind kind : {tf::ChunkKind::flat, tf::ChunkKind::ramp, tf::ChunkKind::wall}) {
        tf::ChunkLayout chunk = tf::synthetic_chunk(kind);
        if (kind == tf::ChunkKind::flat) {
            chunk.placements = flat_placements;
        }
        chunks.push_back(place(tf::chunk_file(chunk)));
    }
    std::vector<uint32_t> models = {solid, passing, pole};
    const auto lay_out = [&](const ExtraAssets& type, std::vector<uint32_t>& offsets) {
        for (uint32_t k = 0; k < type.files.size(); ++k) {
            const uint32_t id = type.first_id + k;
            if (offsets.size() <= id) {
                offsets.resize(id + 1, ms::no_asset_value);
            }
            if (!type.files[k].empty()) {
                offsets[id] = place(type.files[k]);
            }
        }
    };
    std::vector<sr::Chunk> entries = {{ms::texture_asset_tag, be32_bytes({ms::no_asset_value, ms::no_asset_value}), false},
                                      {ms::module_asset_tag, be32_bytes(modules), false},
                                      {tf::terrain_asset_type, be32_bytes({terrain}), false},
                                      {tf::chunk_asset_type, be32_bytes(chunks), false}};
    for (const ExtraAssets& type : extra) {
        if (type.type == four_cc("QZMD")) {
            lay_out(type, models);
            continue;
        }
        std::vector<uint32_t> offsets;
        lay_out(type, offsets);
        entries.push_back({type.type, be32_bytes(offsets), false});
    }
    entries.insert(entries.begin() + 2, {four_cc("QZMD"), be32_bytes(models), false});
    const std::vector<uint8_t> directory = sr::write_chunk_file(four_cc("DIRF"), entries);
    return test::directory_rom(directory, files);
}

} // namespace stage_parts

/// A display object of the stage: its placement on the ground and its model.
struct Placed {
    float x;
    float y;
    uint32_t model;
};

/// The engine with isct acquired (asking DOBJ for display objects), the terrain loaded,
/// the objects placed and queried, and the car's collider at `centre` with every test on.
struct Stage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t queries = 0;
    uint32_t objects = 0;
    uint32_t collider = 0;
    std::vector<uint32_t> wheels;
    std::vector<uint32_t> object_indices;
    /// Host code in place of modules' routines (those a test's modules do not have yet).
    std::vector<game::sections::ModulePlacedFunction> routines;

    /// `spare_objects`: room in DOBJ's pool for display objects a test allocates itself;
    /// `flat_placements`: terrain placements of the flat chunk; `extra`: more asset types.
    Stage(const std::vector<Placed>& placed, std::array<float, 3> centre,
          std::vector<game::sections::ModulePlacedFunction> routines_in_place = {}, uint32_t spare_objects = 0,
          const std::vector<sr::terrain::ChunkPlacementLayout>& flat_placements = {},
          const std::vector<stage_parts::ExtraAssets>& extra = {})
        : routines(std::move(routines_in_place)) {
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stage_parts::modules_with_stand_ins(),
                                           stage_parts::stage_rom(flat_placements, extra), routines);
        game::kit::guest_word(rdram, ms::rawDataSwitch) = 0; // no companion data in this ROM
        const uint32_t sizes = alloc(12);
        game::kit::guest_word(rdram, sizes) =
            static_cast<uint32_t>(std::max<size_t>(placed.size() + spare_objects, 1));
        game::kit::guest_word(rdram, sizes + 4) = 0;
        game::kit::guest_word(rdram, sizes + 8) = 0;
        game::kit::guest_word(rdram, ms::engine_parameter_word(dobj::pool_parameter)) = sizes;
        queries = test::v0(test::call(rdram, qzModuleAcquire, {isct::module.tag()}));
        objects = test::v0(test::call(rdram, qzModuleAcquire, {dobj::module.tag()}));
        if (queries == 0 || objects == 0 || acquire(four_cc("QZMD"), solid_model) == 0 ||
            acquire(four_cc("QZMD"), pass_model) == 0 || acquire(four_cc("QZMD"), pole_model) == 0 ||
            acquire(sr::terrain::terrain_asset_type, sr::terrain::synthetic_terrain_id) == 0) {
            queries = 0;
            return;
        }
        const uint32_t placement = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        for (const Placed& p : placed) {
            const uint32_t index = call(objects, dobj::slot::alloc, {});
            call(objects, dobj::slot::set_model, {index, p.model});
            call(objects, dobj::slot::add_flags, {index, dobj::flag::queried});
            put_floats(placement + 48, {p.x, p.y, 0.0f});
            call(objects, dobj::slot::set_joint_matrix, {index, 0, placement, 0});
            object_indices.push_back(index);
        }
        // The image starts the module on its local display-object set: ask DOBJ instead.
        call(queries, isct::slot::set_local_mode, {0, 0, 0, 0, 0});
        game::kit::GuestCall(rdram, &ctx).single(-1.0f).call_export(queries, isct::slot::set_pass_threshold);
        collider = call(queries, isct::slot::collider_create, {});
        const uint32_t shape = call(queries, isct::slot::shape_create, {});
        for (const float x : {-1.0f, 1.0f}) {
            for (const float y : {-0.5f, 0.5f}) {
                const uint32_t wheel = alloc(isct::segment::size);
                put_floats(wheel + isct::segment::end, {x, y, -1.0f});
                put_floats(wheel + isct::segment::start, {x, y, 0.5f});
                game::kit::guest_word(rdram, wheel + isct::segment::flags) = 0;
                call(queries, isct::slot::shape_add_segment, {shape, wheel, 0});
                wheels.push_back(wheel);
            }
        }
        call(queries, isct::slot::collider_set_param, {collider, isct::key::transform_mode, bits(1.0f)});
        call(queries, isct::slot::collider_set_param,
             {collider, isct::key::terrain_id, bits(static_cast<float>(sr::terrain::synthetic_terrain_id))});
        call(queries, isct::slot::collider_set_shape, {collider, shape});
        call(queries, isct::slot::collider_set_matrix,
             {collider, isct::key::matrix,
              new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, centre[0], centre[1], centre[2], 1})});
        call(queries, isct::slot::collider_set_mask, {collider, 0x0F});
    }

    bool ready() const { return queries != 0; }

    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
    uint32_t alloc(uint32_t bytes) { return test::v0(test::call(ram.rdram(), qzMemAlloc, {bytes})); }
    uint32_t acquire(uint32_t type, uint32_t id) {
        return test::v0(test::call(ram.rdram(), qzAssetAcquire, {type, id}));
    }
    void put_floats(uint32_t address, std::initializer_list<float> values) {
        for (const float v : values) {
            game::kit::guest_put_f32(ram.rdram(), address, v);
            address += 4;
        }
    }
    uint32_t new_matrix(std::initializer_list<float> rows) {
        const uint32_t m = alloc(64);
        put_floats(m, rows);
        return m;
    }

    uint32_t call(uint32_t module, uint32_t slot, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(ram.rdram(), &ctx);
        for (const uint32_t word : words) {
            call.word(word);
        }
        return call.call_export(module, slot).v0;
    }

    void set_every_contact(bool every) {
        call(queries, isct::slot::collider_set_param, {collider, isct::key::collect_all, bits(every ? 1.0f : 0.0f)});
    }
    void run() { call(queries, isct::slot::collider_run, {collider}); }

    /// The collider's hit list.
    game::kit::GuestRecord hits() { return {ram.rdram(), call(queries, isct::slot::collider_get_hits, {collider})}; }
    int32_t hit_count() { return std::min<int32_t>(hits().s32(isct::hit_list::count), isct::hit_list::capacity); }
    game::kit::GuestRecord hit(uint32_t k) { return {ram.rdram(), isct::hit_list::entry(hits().address(), k)}; }
};

} // namespace collider_car
