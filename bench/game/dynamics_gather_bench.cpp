// Gathering the contact candidates of 8 bodies over the synthetic image's 64 x 64-cell
// terrain, as a world step does it: the pools emptied, then each body's gather sphere
// grown to hold its motion and everything it could touch gathered again (pair partners,
// display objects on its way, terrain polygons) with the program's own terrain, display
// object, collision and query modules. The graphics manager, the render state and the
// lights stand in, every slot answering 0: nothing of a gather draws. The second
// benchmark follows each gather with the preparation of up to four contacts per body against
// terrain triangles it gathered (their centres as the points, their normals), at the
// middle of the step as the contact system does. Reported per frame of all 8 and as a
// share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/engine/objects/lights.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/module_directory.h"
#include "game/engine/render_core/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "stand_in_modules.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/terrain_files.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "../support/world_frames.h"

namespace dynamics_gather_bench {
namespace {

namespace ms = game::main_segment;
namespace udyn = game::engine::dynamics;
namespace isct = game::engine::collision_queries;
namespace terrain_files = synthetic_rom::terrain;
using game::kit::four_cc;
using stand_in_modules::StandInModule;

constexpr uint32_t bodies = 8;
constexpr float gather_radius = 25.0f;
constexpr uint32_t contacts_per_body = 4;

const game::kit::GuestModule* const stand_ins[] = {
    &StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
    &StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>::module,
    &StandInModule<four_cc("LGHT"), game::engine::lights::slot::count>::module,
};

/// udyn with one world of 8 bodies spread over the large terrain, two of them close
/// enough to be each other's pair partners, each with a collider on that terrain.
struct GatherStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t dynamics = 0;
    uint32_t queries = 0;
    uint32_t world = 0;
    std::vector<uint32_t> body_list;
    std::vector<uint32_t> motions;

    GatherStage() {
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stand_in_modules::modules_with(stand_ins),
                                           synthetic_rom::build_synthetic_image().bytes);
        game::kit::guest_word(rdram, ms::rawDataSwitch) = 0; // the large terrain has no companion data
        dynamics = test::v0(test::call(rdram, qzModuleAcquire, {udyn::module.tag()}));
        queries = test::v0(test::call(rdram, qzModuleAcquire, {isct::module.tag()}));
        if (dynamics == 0 || queries == 0 ||
            test::v0(test::call(rdram, qzAssetAcquire, {four_cc("QZTR"), terrain_files::large_terrain_id})) == 0) {
            dynamics = 0;
            return;
        }
        world = call(dynamics, udyn::slot::world_create, {});
        call(dynamics, udyn::slot::world_prepare, {world});
        const float terrain_id = static_cast<float>(terrain_files::large_terrain_id);
        for (uint32_t n = 0; n < bodies; ++n) {
            const uint32_t body = call(dynamics, udyn::slot::create_body, {});
            call(dynamics, udyn::slot::set_body_float, {body, udyn::body_param::mode, bits(-1.0f)});
            call(dynamics, udyn::slot::set_body_world, {body, world});
            // Display objects of their own (beyond DOBJ's table): bodies without one would be
            // taken for the gathering body's own and never be each other's partners.
            game::kit::guest_word(rdram, body + udyn::body::display_object) = 100 + n;
            const uint32_t c = call(dynamics, udyn::slot::create_collider, {});
            const uint32_t object = call(queries, isct::slot::collider_create, {});
            call(queries, isct::slot::collider_set_param, {object, isct::key::terrain_id, bits(terrain_id)});
            const uint32_t shape = call(queries, isct::slot::shape_create, {});
            const uint32_t segment = alloc(isct::segment::size);
            put_floats(segment + isct::segment::end, {0.0f, 0.0f, -1.0f});
            put_floats(segment + isct::segment::start, {0.0f, 0.0f, 0.5f});
            game::kit::guest_word(rdram, segment + isct::segment::flags) = 0;
            call(queries, isct::slot::shape_add_segment, {shape, segment, 0});
            call(queries, isct::slot::collider_set_shape, {object, shape});
            game::kit::guest_word(rdram, c + udyn::collider::collision_object) = object;
            call(dynamics, udyn::slot::add_body_part, {body, c});
            call(dynamics, udyn::slot::set_collider_param, {c, udyn::collider_param::restitution, bits(0.3f)});
            call(dynamics, udyn::slot::set_collider_param, {c, udyn::collider_param::friction, bits(0.8f)});
            // Bodies 0 and 1 side by side; the others apart, over different cells.
            const float x = n == 1 ? 806.0f : 800.0f + 700.0f * static_cast<float>(n / 2 + (n > 1 ? 1 : 0));
            const float y = n == 1 ? 800.0f : 800.0f + 500.0f * static_cast<float>(n % 3);
            const uint32_t pose = alloc(64);
            put_floats(pose, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x + 3.0f, y, 20.0f, 1});
            call(dynamics, udyn::slot::set_body_matrix, {body, udyn::body_param::pose, pose});
            call(dynamics, udyn::slot::set_body_vector,
                 {body, udyn::body_param::velocity, bits(0.5f), bits(4.0f), bits(-0.75f)});
            call(dynamics, udyn::slot::set_body_vector,
                 {body, udyn::body_param::angular_velocity, bits(0.1f), bits(-0.05f), bits(0.3f)});
            call(dynamics, udyn::slot::set_body_vector,
                 {body, udyn::body_param::axis_factors, bits(0.001f), bits(0.001f), bits(0.001f)});
            call(dynamics, udyn::slot::sync_body, {body});
            put_floats(body + udyn::body::start_position, {x, y, 20.0f});
            put_floats(body + udyn::body::position, {x + 3.0f, y, 20.0f});
            put_floats(body + udyn::body::swept_margin, {2.0f});
            const uint32_t motion = alloc(16);
            put_floats(motion, {x + 1.5f, y, 20.0f, gather_radius + 1.5f});
            body_list.push_back(body);
            motions.push_back(motion);
        }
    }

    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
    uint32_t alloc(uint32_t bytes) { return test::v0(test::call(ram.rdram(), qzMemAlloc, {bytes})); }
    void put_floats(uint32_t address, std::initializer_list<float> values) {
        for (const float v : values) {
            game::kit::guest_put_f32(ram.rdram(), address, v);
            address += 4;
        }
    }
    uint32_t call(uint32_t module, uint32_t slot, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(ram.rdram(), &ctx);
        for (const uint32_t word : words) {
            call.word(word);
        }
        return call.call_export(module, slot).v0;
    }

    /// One step's gathering: the pools emptied, every body's sphere put back around its
    /// end position, so that it grows to the motion's and gathers again.
    void gather() {
        uint8_t* rdram = ram.rdram();
        for (const uint32_t count :
             {udyn::world::terrain_polygon_count, udyn::world::secondary_count, udyn::world::object_pool_count,
              udyn::world::object_face_count, udyn::world::pair_count, udyn::world::pair_face_count}) {
            game::kit::guest_put_u16(rdram, world + count, 0);
        }
        for (uint32_t n = 0; n < bodies; ++n) {
            const uint32_t body = body_list[n];
            game::kit::copy_guest_bytes(rdram, body + udyn::body::sphere, body + udyn::body::position, 12);
            game::kit::guest_put_f32(rdram, body + udyn::body::sphere_radius, gather_radius);
            call(dynamics, udyn::slot::gather_body_contacts, {body, motions[n], 1});
        }
    }

    /// Up to four contacts of each body against the first terrain triangles it gathered:
    /// the hit at a triangle's centre with its normal, as the sweep leaves it; false when
    /// no body gathered any.
    bool place_contacts() {
        uint8_t* rdram = ram.rdram();
        contacts.clear();
        for (const uint32_t body : body_list) {
            const game::kit::GuestRecord b(rdram, body);
            const uint32_t n = std::min<uint32_t>(b.u16(udyn::body::terrain_length), contacts_per_body);
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t p = b.u16(udyn::body::terrain_first) + k;
                const game::kit::GuestRecord t(rdram, world + udyn::world::terrain_polygons +
                                                          udyn::world::face_record_bytes * p);
                const game::kit::GuestRecord h(rdram, body + udyn::body::hits + udyn::hit::size * k);
                h.set_s32(udyn::hit::kind, udyn::hit::collision_object_kind);
                h.set_u32(udyn::hit::key,
                          game::kit::guest_word(rdram, world + udyn::world::terrain_first_words + 4 * p));
                for (uint32_t axis = 0; axis < 3; ++axis) {
                    const uint32_t a = 4 * axis;
                    const float centre = (t.f32(isct::query_record::v0 + a) + t.f32(isct::query_record::v1 + a) +
                                          t.f32(isct::query_record::v2 + a)) /
                                         3.0f;
                    h.set_f32(udyn::hit::point + a, centre);
                    h.set_f32(udyn::hit::normal + a, t.f32(isct::query_record::normal + a));
                }
                const uint32_t x = body + udyn::body::contacts + udyn::contact::size * k;
                const game::kit::GuestRecord r(rdram, x);
                r.set_u32(udyn::contact::hit, h.address());
                r.set_u32(udyn::contact::collider, b.u32(udyn::body::colliders));
                r.set_s32(udyn::contact::element, 0);
                r.set_u16(udyn::contact::against, udyn::contact::static_geometry);
                contacts.push_back(x);
            }
        }
        return !contacts.empty();
    }

    void prepare_contacts() {
        for (const uint32_t x : contacts) {
            call(dynamics, udyn::slot::contact_prepare, {x, udyn::contact::at_fraction, bits(0.5f)});
        }
    }

    std::vector<uint32_t> contacts;
};

void gather_8_bodies(benchmark::State& state) {
    static GatherStage stage;
    if (stage.dynamics == 0) {
        state.SkipWithError("the dynamics module or the large terrain did not load");
        return;
    }
    for (auto _ : state) {
        stage.gather();
        benchmark::ClobberMemory();
    }
    uint8_t* rdram = stage.ram.rdram();
    const uint16_t polygons = game::kit::guest_u16(rdram, stage.world + udyn::world::terrain_polygon_count);
    const uint16_t pairs = game::kit::guest_u16(rdram, stage.world + udyn::world::pair_count);
    if (polygons == 0 || pairs == 0) {
        state.SkipWithError(("the gather found " + std::to_string(polygons) + " terrain polygons and " +
                             std::to_string(pairs) + " pair partners")
                                .c_str());
        return;
    }
    state.counters["bodies"] = bodies;
    state.counters["terrain_polygons"] = polygons;
    state.counters["pairs"] = pairs;
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(gather_8_bodies)->Unit(benchmark::kMicrosecond);

void gather_and_prepare_8_bodies(benchmark::State& state) {
    static GatherStage stage;
    if (stage.dynamics == 0) {
        state.SkipWithError("the dynamics module or the large terrain did not load");
        return;
    }
    stage.gather();
    if (!stage.place_contacts()) {
        state.SkipWithError("no body gathered a terrain triangle");
        return;
    }
    for (auto _ : state) {
        stage.gather();
        stage.prepare_contacts();
        benchmark::ClobberMemory();
    }
    // Every contact prepared against the terrain with a unit normal.
    uint32_t prepared = 0;
    for (const uint32_t x : stage.contacts) {
        const game::kit::GuestRecord r(stage.ram.rdram(), x);
        const float nx = r.f32(udyn::contact::normal), ny = r.f32(udyn::contact::normal + 4),
                    nz = r.f32(udyn::contact::normal + 8);
        const int32_t kind = game::kit::guest_word(stage.ram.rdram(), r.u32(udyn::contact::hit) + udyn::hit::kind);
        prepared += kind == udyn::hit::collision_object_kind && std::fabs(nx * nx + ny * ny + nz * nz - 1.0f) < 1e-5f;
    }
    if (prepared != stage.contacts.size()) {
        state.SkipWithError(("only " + std::to_string(prepared) + " contacts were prepared on the terrain").c_str());
        return;
    }
    state.counters["bodies"] = bodies;
    state.counters["contacts"] = static_cast<double>(stage.contacts.size());
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(gather_and_prepare_8_bodies)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dynamics_gather_bench
