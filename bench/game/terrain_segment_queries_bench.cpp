// The terrain's segment queries over the synthetic image's 64 x 64-cell terrain (flats,
// ramps and walls), with the engine's own modules from the synthetic image around them:
// seeded segments a cell and a half long, from above the ground to below it. Beside
// them a brute-force reference that tests every triangle of the terrain in world space;
// the ratio of the two shows what the grid and the sub-cell masks save, and the counters
// how many triangles the grid leaves to test.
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
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_module.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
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

namespace terrain_segment_queries_bench {
namespace {

namespace ms = game::main_segment;
namespace terr = game::engine::terrain;
using game::kit::four_cc;

constexpr uint32_t segment_count = 256;

// The graphics manager and the render state stand in with every slot answering 0: their
// own starts need the scheduler, and nothing of a query draws.
std::vector<const game::kit::GuestModule*> modules_with_stand_in() {
    static const game::kit::GuestModule* const stand_ins[] = {
        &stand_in_modules::StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
        &stand_in_modules::StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>::module};
    return stand_in_modules::modules_with(stand_ins);
}

struct Segment {
    std::array<float, 6> p;
};

struct Triangle {
    std::array<float, 9> v;
};

/// The engine with TERR acquired and the large terrain loaded; its triangles in world
/// units for the reference; the seeded segments.
struct SegmentStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t terrain_module = 0;
    uint32_t outputs = 0;
    std::vector<Triangle> triangles;
    std::vector<Segment> segments;

    SegmentStage() {
        uint8_t* rdram = ram.rdram();
        sections =
            test::boot_engine_stage(rdram, modules_with_stand_in(), synthetic_rom::build_synthetic_image().bytes);
        terrain_module = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("TERR")}));
        game::kit::guest_word(rdram, ms::rawDataSwitch) = 0; // the large terrain has no companion data
        const uint32_t terrain =
            test::v0(test::call(rdram, qzAssetAcquire, {four_cc("QZTR"), synthetic_rom::terrain::large_terrain_id}));
        if (terrain_module == 0 || terrain == 0) {
            terrain_module = 0;
            return;
        }
        outputs = test::v0(test::call(rdram, qzMemAlloc, {16}));
        collect_triangles(terrain);
        std::mt19937 random(51);
        const float edge = 100.0f * synthetic_rom::terrain::large_terrain_cells;
        std::uniform_real_distribution<float> across(1.0f, edge - 1.0f), turn(0.0f, 6.2831853f), high(5.0f, 45.0f);
        for (uint32_t k = 0; k < segment_count; ++k) {
            const float x = across(random), y = across(random), a = turn(random);
            const float x1 = std::fmin(std::fmax(x + 150.0f * std::cos(a), 1.0f), edge - 1.0f);
            const float y1 = std::fmin(std::fmax(y + 150.0f * std::sin(a), 1.0f), edge - 1.0f);
            segments.push_back({{x, y, high(random), x1, y1, -10.0f}});
        }
    }

    void collect_triangles(uint32_t terrain_address) {
        uint8_t* rdram = ram.rdram();
        const game::kit::GuestRecord terrain(rdram, terrain_address);
        const uint32_t cells = terrain.u8(terr::terrain_record::cells_x) * terrain.u8(terr::terrain_record::cells_y);
        for (uint32_t index = 0; index < cells; ++index) {
            const game::kit::GuestRecord cell(rdram, terrain.u32(terr::terrain_record::cells) +
                                                         index * terr::terrain_cell::bytes);
            if (cell.u32(terr::terrain_cell::chunk) == 0) {
                continue;
            }
            const game::kit::GuestRecord chunk(rdram, cell.u32(terr::terrain_cell::chunk));
            const float centre[3] = {cell.f32(terr::terrain_cell::centre_x), cell.f32(terr::terrain_cell::centre_y),
                                     cell.f32(terr::terrain_cell::centre_z)};
            for (uint32_t k = 0; k < chunk.u16(terr::terrain_chunk::piece_count); ++k) {
                const game::kit::GuestRecord piece(rdram, chunk.u32(terr::terrain_chunk::pieces) +
                                                              k * terr::terrain_piece::bytes);
                for (uint32_t j = 0; j < piece.u16(terr::terrain_piece::triangle_count); ++j) {
                    const uint32_t at = piece.u32(terr::terrain_piece::triangles) + terr::triangle_bytes * j;
                    Triangle t{};
                    for (uint32_t v = 0; v < 3; ++v) {
                        const uint32_t vertex = chunk.u32(terr::terrain_chunk::vertices) +
                                                terr::vertex_bytes * game::kit::guest_u16(rdram, at + 2 * v);
                        for (uint32_t axis = 0; axis < 3; ++axis) {
                            t.v[3 * v + axis] = centre[axis] + game::kit::guest_s16(rdram, vertex + 2 * axis);
                        }
                    }
                    triangles.push_back(t);
                }
            }
        }
    }

    int32_t query_pieces(const Segment& s) {
        game::kit::GuestCall call(ram.rdram(), &ctx);
        call.word(synthetic_rom::terrain::large_terrain_id);
        for (const float v : s.p) {
            call.single(v);
        }
        return static_cast<int32_t>(
            call.word(outputs).word(outputs + 4).call_export(terrain_module, terr::slot::query_segment_pieces).v0);
    }
};

SegmentStage& stage() {
    static SegmentStage world;
    return world;
}

/// The reference: every triangle against the segment, in world units.
uint32_t brute_force_hits(const std::vector<Triangle>& triangles, const Segment& s) {
    uint32_t hits = 0;
    const float d[3] = {s.p[3] - s.p[0], s.p[4] - s.p[1], s.p[5] - s.p[2]};
    for (const Triangle& t : triangles) {
        const float e1[3] = {t.v[3] - t.v[0], t.v[4] - t.v[1], t.v[5] - t.v[2]};
        const float e2[3] = {t.v[6] - t.v[0], t.v[7] - t.v[1], t.v[8] - t.v[2]};
        const float h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const float a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
        if (std::fabs(a) < 1e-9f) {
            continue;
        }
        const float f = 1.0f / a;
        const float sv[3] = {s.p[0] - t.v[0], s.p[1] - t.v[1], s.p[2] - t.v[2]};
        const float u = f * (sv[0] * h[0] + sv[1] * h[1] + sv[2] * h[2]);
        if (u < 0.0f || u > 1.0f) {
            continue;
        }
        const float q[3] = {sv[1] * e1[2] - sv[2] * e1[1], sv[2] * e1[0] - sv[0] * e1[2],
                            sv[0] * e1[1] - sv[1] * e1[0]};
        const float v = f * (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]);
        if (v < 0.0f || u + v > 1.0f) {
            continue;
        }
        const float t_hit = f * (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]);
        hits += t_hit >= 0.0f && t_hit <= 1.0f;
    }
    return hits;
}

void segment_pieces_query(benchmark::State& state) {
    SegmentStage& world = stage();
    if (world.terrain_module == 0) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    // The query finds what the reference finds, over the whole set, but for a hit near a
    // sub-cell's border that the coded chord of a segment may pass by.
    int64_t found = 0;
    uint64_t expected = 0;
    for (const Segment& s : world.segments) {
        found += world.query_pieces(s);
        expected += brute_force_hits(world.triangles, s);
    }
    if (found == 0 || static_cast<double>(found) < 0.98 * static_cast<double>(expected)) {
        state.SkipWithError("the query misses what the reference finds");
        return;
    }
    state.counters["hits"] = static_cast<double>(found);
    state.counters["reference_hits"] = static_cast<double>(expected);
    uint32_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.query_pieces(world.segments[k++ % segment_count]));
        benchmark::ClobberMemory();
    }
    state.counters["queries_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The triangles of the cells in a segment's bounding rectangle, against all of them.
    double in_rectangles = 0.0;
    for (const Segment& s : world.segments) {
        const double columns =
            std::floor(std::fmax(s.p[0], s.p[3]) / 100.0) - std::floor(std::fmin(s.p[0], s.p[3]) / 100.0) + 1;
        const double rows =
            std::floor(std::fmax(s.p[1], s.p[4]) / 100.0) - std::floor(std::fmin(s.p[1], s.p[4]) / 100.0) + 1;
        in_rectangles += columns * rows * 2.0;
    }
    state.counters["triangles_fewer_than_all"] =
        static_cast<double>(world.triangles.size()) / (in_rectangles / segment_count);
}

void segment_brute_force_reference(benchmark::State& state) {
    SegmentStage& world = stage();
    if (world.terrain_module == 0) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    uint32_t k = 0;
    uint64_t hits = 0;
    for (auto _ : state) {
        hits += brute_force_hits(world.triangles, world.segments[k++ % segment_count]);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["queries_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Explicit names: the ratio report gives the query's time over the reference's.
const bool registered = [] {
    benchmark::RegisterBenchmark("terrain_segment:baseline", segment_brute_force_reference)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("terrain_segment:pieces_query", segment_pieces_query)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace terrain_segment_queries_bench
