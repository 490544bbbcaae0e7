// The terrain's sphere query for piece triangles (TERR slot 8) over the synthetic image's
// 64 x 64-cell terrain, with the engine's own modules from the synthetic image around
// it, against a brute-force host test of the same sphere against every triangle of the
// terrain. Reported per query, as the ratio to the brute force, and as how many fewer
// triangles the grid's cell range leaves to test.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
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

namespace terrain_sphere_queries_bench {
namespace {

namespace ms = game::main_segment;
namespace terr = game::engine::terrain;
namespace terrain_files = synthetic_rom::terrain;
using game::kit::four_cc;

constexpr uint32_t sphere_count = 256;
constexpr float cell_edge = 100.0f;

// The graphics manager and the render state stand in with every slot answering 0: their
// own starts need the scheduler, and nothing of a query draws.
std::vector<const game::kit::GuestModule*> modules_with_stand_in() {
    static const game::kit::GuestModule* const stand_ins[] = {
        &stand_in_modules::StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
        &stand_in_modules::StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>::module};
    return stand_in_modules::modules_with(stand_ins);
}

struct Sphere {
    float x, y, z, r;
};

/// A triangle in world units, host-side.
struct Triangle {
    std::array<float, 3> v[3];
};

/// The engine with TERR acquired and the large terrain loaded; the spheres to ask about
/// and the terrain's triangles for the brute force.
struct QueryStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t terrain_module = 0;
    uint32_t outputs = 0;
    std::vector<Sphere> spheres;
    std::vector<Triangle> triangles;

    QueryStage() {
        uint8_t* rdram = ram.rdram();
        sections =
            test::boot_engine_stage(rdram, modules_with_stand_in(), synthetic_rom::build_synthetic_image().bytes);
        terrain_module = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("TERR")}));
        game::kit::guest_word(rdram, ms::rawDataSwitch) = 0; // the large terrain has no companion data
        if (terrain_module == 0 ||
            test::v0(test::call(rdram, qzAssetAcquire, {four_cc("QZTR"), terrain_files::large_terrain_id})) == 0) {
            terrain_module = 0;
            return;
        }
        outputs = test::v0(test::call(rdram, qzMemAlloc, {12}));
        std::mt19937 random(7);
        const float edge = cell_edge * terrain_files::large_terrain_cells;
        std::uniform_real_distribution<float> across(0.0f, edge);
        std::uniform_real_distribution<float> height(-5.0f, 55.0f);
        std::uniform_real_distribution<float> radius(2.0f, 30.0f);
        // Bottoms below the pieces' top, which the query's height tests hold to.
        for (uint32_t k = 0; k < sphere_count; ++k) {
            const float r = radius(random);
            spheres.push_back({across(random), across(random), std::min(height(random), r), r});
        }
        collect_triangles();
    }

    void collect_triangles() {
        const terrain_files::TerrainLayout blueprint = terrain_files::large_terrain();
        for (const terrain_files::TerrainCellLayout& cell : blueprint.cells) {
            const terrain_files::ChunkLayout chunk =
                terrain_files::synthetic_chunk(static_cast<terrain_files::ChunkKind>(cell.chunk_id));
            for (const auto& indices : chunk.triangles) {
                Triangle t;
                for (int k = 0; k < 3; ++k) {
                    const terrain_files::Vertex& v = chunk.pieces[0].vertices[indices[k]];
                    for (int axis = 0; axis < 3; ++axis) {
                        const auto local = static_cast<int16_t>((v[2 * axis] << 8) | v[2 * axis + 1]);
                        t.v[k][axis] = cell.cell_to_world[12 + axis] + static_cast<float>(local);
                    }
                }
                triangles.push_back(t);
            }
        }
    }

    uint32_t query(const Sphere& s) {
        return game::kit::GuestCall(ram.rdram(), &ctx)
            .word(terrain_files::large_terrain_id)
            .single(s.x)
            .single(s.y)
            .single(s.z)
            .single(s.r)
            .word(outputs)
            .word(outputs + 4)
            .word(outputs + 8)
            .call_export(terrain_module, terr::slot::query_sphere_pieces)
            .v0;
    }
};

QueryStage& stage() {
    static QueryStage world;
    return world;
}

using Vec = std::array<float, 3>;
Vec sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Vec& a, const Vec& b) {
    return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}
Vec unit(const Vec& a) {
    const float n = std::sqrt(dot(a, a));
    return {a[0] / n, a[1] / n, a[2] / n};
}

/// The same contact test as the query's, on every triangle: the plane within r and the
/// circle it cuts within reach of every edge's line.
uint32_t brute_force(const std::vector<Triangle>& triangles, const Sphere& s) {
    const Vec centre = {s.x, s.y, s.z};
    uint32_t hits = 0;
    for (const Triangle& t : triangles) {
        const Vec n = unit(cross(sub(t.v[1], t.v[0]), sub(t.v[2], t.v[0])));
        const float d = dot(sub(centre, t.v[0]), n);
        if (std::fabs(d) > s.r) {
            continue;
        }
        const float rc = std::sqrt(s.r * s.r - d * d);
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const Vec inward = unit(cross(n, sub(t.v[(k + 1) % 3], t.v[k])));
            inside = dot(sub(centre, t.v[k]), inward) >= -rc;
        }
        hits += inside ? 1 : 0;
    }
    return hits;
}

/// Triangles in the cells the sphere's bounding square reaches: what the grid leaves to test.
uint32_t grid_candidates(const Sphere& s) {
    const auto range = [](float low, float high) {
        const int cells = terrain_files::large_terrain_cells;
        return std::make_pair(std::max(static_cast<int>(low / cell_edge), 0),
                              std::min(static_cast<int>(high / cell_edge), cells - 1));
    };
    const auto [i0, i1] = range(s.x - s.r, s.x + s.r);
    const auto [j0, j1] = range(s.y - s.r, s.y + s.r);
    return static_cast<uint32_t>((i1 - i0 + 1) * (j1 - j0 + 1)) * 2;
}

void terrain_sphere_baseline(benchmark::State& state) {
    QueryStage& world = stage();
    if (world.terrain_module == 0) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    uint32_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(brute_force(world.triangles, world.spheres[next]));
        next = (next + 1) % sphere_count;
    }
    state.counters["triangles_tested"] = static_cast<double>(world.triangles.size());
}
BENCHMARK(terrain_sphere_baseline)->Name("terrain_sphere:baseline")->Unit(benchmark::kMicrosecond);

void terrain_sphere_grid_query(benchmark::State& state) {
    QueryStage& world = stage();
    if (world.terrain_module == 0) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    uint32_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.query(world.spheres[next]));
        next = (next + 1) % sphere_count;
    }
    // The contacts over all spheres, beside the brute force's (which also takes the few
    // spheres near a triangle's corner that its slab test reaches but the walk does not visit).
    double contacts = 0, brute_contacts = 0;
    for (const Sphere& s : world.spheres) {
        contacts += world.query(s);
        brute_contacts += brute_force(world.triangles, s);
    }
    if (contacts == 0) {
        state.SkipWithError("no sphere touched the terrain");
        return;
    }
    state.counters["contacts"] = contacts;
    state.counters["brute_contacts"] = brute_contacts;
    double candidates = 0;
    for (const Sphere& s : world.spheres) {
        candidates += grid_candidates(s);
    }
    candidates /= sphere_count;
    state.counters["triangles_tested"] = candidates;
    state.counters["fewer_triangles"] = static_cast<double>(world.triangles.size()) / candidates;
    state.counters["queries_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(terrain_sphere_grid_query)->Name("terrain_sphere:grid_query")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace terrain_sphere_queries_bench
