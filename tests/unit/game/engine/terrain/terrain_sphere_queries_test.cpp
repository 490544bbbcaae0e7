// The terrain's sphere queries on a 3 x 3 terrain of a flat, a ramp and a wall row:
// the sub-cell mask, the rejection that leaves everything alone, the three slots'
// differences, piece-triangle results compared with a world-space reference over
// seeded random spheres, the placement phase's sphere contacts and part results moved
// back to world coordinates, a full buffer ending the walk, and corrupt records that
// give no hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/argument_layout.h"
#include "game/kit/guest_memory.h"
#include "synthetic_rom/terrain_files.h"
#include "terrain_query_world.h"

namespace engine_test {
namespace terrain_sphere_queries_test {
namespace {

namespace terr = game::engine::terrain;
namespace qb = game::engine::query_buffer;
namespace tr = terr::terrain_record;
using namespace synthetic_rom::terrain;
using Prototype = game::kit::ArgumentLayout::Prototype;

constexpr uint32_t terrain_type = four_cc("QZTR");
constexpr uint32_t model_type = four_cc("QZMD");
constexpr float cell_edge = 100.0f;
/// The chunk ids of the three rows: the flat row's chunk is id 2, so its placement tags carry it.
constexpr uint16_t flat_id = 2, ramp_id = 0, wall_id = 1;
constexpr uint32_t untouched = 0xDEADBEEF;

struct Result {
    uint32_t id;
    float key;
    std::array<float, 3> vector;
    uint32_t flags;
};

enum class Slot : uint32_t { all = 17, pieces = 8, placements = 36 };

class SphereQueries : public TerrainQueryWorld {
protected:
    void SetUp() override {
        TerrainQueryWorld::SetUp();
        chunk_layouts.assign(3, {});
        chunk_layouts[flat_id] = synthetic_chunk(ChunkKind::flat);
        chunk_layouts[ramp_id] = synthetic_chunk(ChunkKind::ramp);
        chunk_layouts[wall_id] = synthetic_chunk(ChunkKind::wall);
    }

    /// Installs the terrain and its chunks as they are now and loads them.
    void load() {
        TerrainLayout blueprint = synthetic_terrain();
        blueprint.raw_enabled = 0;
        const uint16_t row_chunk[3] = {flat_id, ramp_id, wall_id};
        for (uint32_t k = 0; k < blueprint.cells.size(); ++k) {
            blueprint.cells[k].chunk_id = row_chunk[k / 3];
        }
        terrains = {terrain_file(blueprint)};
        chunks.clear();
        for (const ChunkLayout& chunk : chunk_layouts) {
            chunks.emplace_back(chunk_file(chunk));
        }
        if (models.empty()) {
            models.assign(4, std::vector<uint8_t>(16, 0));
        }
        reinstall();
        acquire_terrain_module();
        terrain = acquire_asset(terrain_type, 0);
        ASSERT_NE(terrain, 0u);
        outputs = alloc(16);
    }

    uint32_t query(Slot slot, float x, float y, float z, float r, uint32_t flags = 6, uint32_t id = 0) {
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u32(outputs + 4 * k, untouched);
        }
        game::kit::GuestCall call = caller();
        call.word(id);
        if (slot == Slot::all) {
            call.word(flags);
        }
        call.single(x).single(y).single(z).single(r).word(outputs).word(outputs + 4).word(outputs + 8);
        if (slot == Slot::all) {
            call.word(outputs + 12);
        }
        return call.call_export(terrain_block, static_cast<uint32_t>(slot)).v0;
    }

    uint32_t table(uint32_t cell) { return ram.read_u32(query_cell(cell)); }
    int32_t count() { return static_cast<int32_t>(ram.read_u32(query_cell(qb::state::count))); }
    void set_count(int32_t n) { ram.write_u32(query_cell(qb::state::count), static_cast<uint32_t>(n)); }

    std::vector<Result> results(uint32_t n) {
        std::vector<Result> out;
        for (uint32_t k = 0; k < n; ++k) {
            const auto v = floats_at(table(qb::state::vectors) + 12 * k, 3);
            out.push_back({ram.read_u32(table(qb::state::ids) + 4 * k),
                           float_at(table(qb::state::keys) + 4 * k),
                           {v[0], v[1], v[2]},
                           ram.read_u32(table(qb::state::flags) + 4 * k)});
        }
        return out;
    }

    void clear_flags() {
        for (uint32_t k = 0; k < 7; ++k) {
            ram.write_u32(table(qb::state::flags) + 4 * k, 0);
        }
    }

    void set_query_parameter(int32_t value) {
        game::kit::GuestCall(rdram(), &ctx_, Prototype::variadic)
            .word(0)
            .word(1)
            .signed_word(value)
            .word(0)
            .call_export(query_block, qb::slot::set_params);
    }

    /// A caller's record pool of `n` records: the capacity becomes n.
    void limit_capacity(int32_t n) {
        caller()
            .word(alloc(120 * static_cast<uint32_t>(n)))
            .signed_word(n)
            .call_export(query_block, qb::slot::set_record_pool);
    }

    game::kit::GuestRecord cell(uint32_t index) {
        return record(record(terrain).u32(tr::cells) + index * terr::terrain_cell::bytes);
    }

    std::vector<ChunkLayout> chunk_layouts;
    uint32_t terrain = 0;
    uint32_t outputs = 0;
};

// ---- The sub-cell mask -------------------------------------------------------------------

TEST_F(SphereQueries, TheSubCellMaskHoldsTheSubCellsTheSquareTouches) {
    load();
    struct Case {
        float lx, ly, r, size_x, size_y;
        uint32_t mask;
    };
    const Case cases[] = {
        {0, 0, 0, 100, 100, 0x0660},     // the point at the centre touches the four middle sub-cells
        {0, 0, 100, 100, 100, 0xFFFF},   // a radius of the cell's size reaches all
        {40, -40, 5, 100, 100, 0x1000},  // column 3, row 0
        {25, 10, 0, 100, 100, 0x0030},   // on the boundary of columns 2 and 3: both
        {-50, -50, 0, 100, 100, 0x8000}, // the cell's low corner
        {-60, 0, 5, 100, 100, 0x0000},   // left of the cell
        {10, 10, 20, 100, 60, 0x0777},   // rows a quarter of 60 high
        {0, 0, 10, -100, 100, 0x0000},   // a negative size runs no loop
    };
    for (const Case& c : cases) {
        const uint32_t mask = caller()
                                  .single(c.lx)
                                  .single(c.ly)
                                  .single(c.r)
                                  .single(c.size_x)
                                  .single(c.size_y)
                                  .call(terrain_image + terr::qzTerrGetSubCellMask_offset)
                                  .v0;
        EXPECT_EQ(mask, c.mask) << c.lx << ", " << c.ly << " r " << c.r;
    }
}

// ---- Rejection and the slots' differences -------------------------------------------------

TEST_F(SphereQueries, ASphereOutsideTheTerrainOrAnUnloadedTerrainChangesNothing) {
    load();
    struct Case {
        const char* name;
        float x, y;
        uint32_t id;
    };
    const Case cases[] = {{"left", -10.5f, 150, 0},
                          {"right", 310.5f, 150, 0},
                          {"below", 150, -10.5f, 0},
                          {"above", 150, 310.5f, 0},
                          {"no such terrain", 50, 50, 1}};
    for (const Case& c : cases) {
        for (const Slot slot : {Slot::all, Slot::pieces, Slot::placements}) {
            SCOPED_TRACE(c.name);
            set_count(5);
            ram.write_u32(query_cell(qb::state::counter_word), 9);
            EXPECT_EQ(query(slot, c.x, c.y, 0.0f, 10.0f, 6, c.id), 0u);
            EXPECT_EQ(count(), 5);
            EXPECT_EQ(ram.read_u32(query_cell(qb::state::counter_word)), 9u);
            for (uint32_t k = 0; k < 4; ++k) {
                EXPECT_EQ(ram.read_u32(outputs + 4 * k), untouched);
            }
        }
    }
    // Just inside the edge: found.
    EXPECT_EQ(query(Slot::all, -9.5f, 50, 0.0f, 10.0f, 4), 1u);
}

TEST_F(SphereQueries, TheThreeSlotsDifferInCountingHeightTestsAndFlags) {
    load();
    struct Case {
        const char* name;
        Slot slot;
        uint32_t flags; // slot 17's
        float x, z;     // over the flat cell 0 (y = 50) or the ramp cell 3 (y = 150)
        float y;
        uint32_t result;
        int32_t count_after; // the QERY count, set to 5 before
        uint32_t result_flags;
        bool flags_out;
    };
    const Case cases[] = {
        {"all: pieces", Slot::all, 4, 50, 3, 50, 2, 2, 0x5, true},
        {"all: placements only", Slot::all, 2, 50, 3, 50, 0, 0, 0, true},
        {"all: nothing chosen", Slot::all, 0, 50, 3, 50, 0, 0, 0, true},
        {"pieces: own count", Slot::pieces, 0, 50, 3, 50, 2, 5, 0x1, false},
        {"placements: none here", Slot::placements, 0, 50, 3, 50, 0, 0, 0, false},
        // High on the ramp (z - r above the tops the chunk loader gives): only slot 17 looks.
        {"all: high on the ramp", Slot::all, 4, 90, 45, 150, 1, 1, 0x5, true},
        {"pieces: high on the ramp", Slot::pieces, 0, 90, 45, 150, 0, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_count(5);
        clear_flags();
        EXPECT_EQ(query(c.slot, c.x, c.y, c.z, 5.0f, c.flags), c.result);
        EXPECT_EQ(count(), c.count_after);
        EXPECT_EQ(ram.read_u32(outputs), table(qb::state::ids));
        EXPECT_EQ(ram.read_u32(outputs + 4), table(qb::state::keys));
        EXPECT_EQ(ram.read_u32(outputs + 8), table(qb::state::vectors));
        EXPECT_EQ(ram.read_u32(outputs + 12), c.flags_out ? table(qb::state::flags) : untouched);
        for (const Result& r : results(c.result)) {
            EXPECT_EQ(r.flags, c.result_flags);
        }
    }
}

// ---- Piece triangles --------------------------------------------------------------------

TEST_F(SphereQueries, PieceContactsCarryTheirSurfaceHandleKeyNormalAndRecord) {
    chunk_layouts[ramp_id].pieces[0].surface = 0x00012345;
    load();
    set_query_parameter(1);
    const uint32_t records = caller().call_export(query_block, qb::slot::get_records).v0;
    for (uint32_t k = 0; k < 2; ++k) {
        ram.write_u32(records + 120 * k + 0x70, 0x100);
    }
    // On the ramp cell 4 (column 1, row 1), over the second triangle (0, 2, 3): the plane
    // z = (lx + 50) / 2, so the centre lies 5 / sqrt(1.25) from it, half the radius.
    const float lx = -10.0f, ly = 30.0f;
    const float plane = (lx + 50.0f) * 0.5f;
    const float distance = 5.0f / std::sqrt(1.25f);
    ram.write_u32(table(qb::state::flags), 0xF0A); // bits 0 and 2 set, bit 1 cleared, the rest kept
    ASSERT_EQ(query(Slot::all, 150 + lx, 150 + ly, plane + 5.0f, 2.0f * distance, 4), 1u);
    const Result r = results(1)[0];
    EXPECT_EQ(r.id, (4u << 22) | (0u << 12) | 1u);
    EXPECT_NEAR(r.key, -0.5f, 1e-5f);
    EXPECT_NEAR(r.vector[0], -0.5f / std::sqrt(1.25f), 1e-6f);
    EXPECT_NEAR(r.vector[1], 0.0f, 1e-6f);
    EXPECT_NEAR(r.vector[2], 1.0f / std::sqrt(1.25f), 1e-6f);
    EXPECT_EQ(r.flags, 0xF0Du);
    // The record: the triangle's vertices in world units, the normal, the form bit, the surface.
    EXPECT_EQ(floats_at(records, 9), (std::vector<float>{100, 100, 0, 200, 200, 50, 100, 200, 0}));
    EXPECT_EQ(floats_at(records + 0x24, 3), (std::vector<float>{r.vector[0], r.vector[1], r.vector[2]}));
    EXPECT_EQ(ram.read_u32(records + 0x70), 0x101u);
    EXPECT_EQ(ram.read_u32(records + 0x74), 0x00012345u);

    // Without the query parameter no record is written.
    set_query_parameter(0);
    ram.write_u32(records + 0x70, 0x100);
    ASSERT_EQ(query(Slot::all, 150 + lx, 150 + ly, plane, 2.0f, 4), 1u);
    EXPECT_EQ(ram.read_u32(records + 0x70), 0x100u);
    EXPECT_NEAR(results(1)[0].key, 0.0f, 1e-6f); // the centre on the face

    // A sphere resting on the flat cell 0, inside its first triangle: key -1 exactly.
    ASSERT_EQ(query(Slot::all, 50 + 20, 50 - 20, 5.0f, 5.0f, 4), 1u);
    EXPECT_EQ(results(1)[0].id, 0u);
    EXPECT_EQ(results(1)[0].key, -1.0f);
    EXPECT_EQ(results(1)[0].vector, (std::array<float, 3>{0, 0, 1}));
}

/// The sphere-against-triangle contact as a world-space test: the plane within r, and the
/// circle the sphere cuts from the plane within reach of every edge's line (a slab test,
/// as the contact test takes it); a face contact when the centre's foot lies inside all
/// three. Spheres that the slab test takes but that miss the triangle are set aside.
struct Reference {
    bool hit = false;
    bool face = false;
    bool grazing = false; // too near a decision to call
    double key = 0;
    std::array<double, 3> normal{};
};

using Point = std::array<double, 3>;

Point minus(const Point& a, const Point& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point crossed(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dotted(const Point& a, const Point& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point unit(const Point& a) {
    const double n = std::sqrt(dotted(a, a));
    return {a[0] / n, a[1] / n, a[2] / n};
}

/// The distance from p to the nearest point of the triangle.
double triangle_distance(const Point& p, const Point (&v)[3]) {
    const Point n = crossed(minus(v[1], v[0]), minus(v[2], v[0]));
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        inside = inside && dotted(crossed(minus(v[(k + 1) % 3], v[k]), minus(p, v[k])), n) >= 0;
    }
    if (inside) {
        return std::fabs(dotted(minus(p, v[0]), unit(n)));
    }
    double best = 1e30;
    for (int k = 0; k < 3; ++k) {
        const Point edge = minus(v[(k + 1) % 3], v[k]);
        const double t = std::clamp(dotted(minus(p, v[k]), edge) / dotted(edge, edge), 0.0, 1.0);
        const Point foot = {v[k][0] + t * edge[0], v[k][1] + t * edge[1], v[k][2] + t * edge[2]};
        best = std::min(best, std::sqrt(dotted(minus(p, foot), minus(p, foot))));
    }
    return best;
}

Reference sphere_triangle(const Point& s, double r, const Point (&v)[3]) {
    constexpr double margin = 1e-3;
    Reference out;
    const Point n = unit(crossed(minus(v[1], v[0]), minus(v[2], v[0])));
    const double d = dotted(minus(s, v[0]), n);
    out.grazing = std::fabs(std::fabs(d) - r) < margin;
    if (std::fabs(d) > r) {
        return out;
    }
    const double rc = std::sqrt(std::max(0.0, r * r - d * d));
    double nearest = 0;
    for (int k = 0; k < 3; ++k) {
        const Point inward = unit(crossed(n, minus(v[(k + 1) % 3], v[k])));
        const double side = dotted(minus(s, v[k]), inward);
        out.grazing = out.grazing || std::fabs(side + rc) < margin || std::fabs(side) < margin;
        if (side < -rc) {
            return out;
        }
        nearest = std::min(nearest, side);
    }
    out.hit = true;
    // Near a corner the slab test reaches further than the triangle: such a sphere may or
    // may not be visited by the walk, so it is not called either way.
    out.grazing = out.grazing || triangle_distance(s, v) > r - margin;
    out.face = nearest >= 0;
    out.key = -(out.face ? d : std::sqrt(d * d + nearest * nearest)) / r;
    out.normal = n;
    return out;
}

TEST_F(SphereQueries, PieceContactsAgreeWithAWorldSpaceReferenceOverEveryTriangle) {
    load();
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> across(-20.0f, 320.0f);
    std::uniform_real_distribution<float> height(-15.0f, 65.0f);
    std::uniform_real_distribution<float> radius(0.5f, 40.0f);
    uint32_t hits = 0, edge_hits = 0, checked = 0;
    for (int sample = 0; sample < 400; ++sample) {
        // Every fourth sphere sits on a cell border.
        float x = across(random), y = across(random);
        if (sample % 4 == 0) {
            x = cell_edge * static_cast<float>(sample % 3 + 1);
        }
        const float z = height(random), r = radius(random);
        std::vector<uint32_t> expected;
        std::vector<Reference> expected_refs;
        bool grazing = false;
        for (uint32_t index = 0; index < 9; ++index) {
            const ChunkLayout& chunk = chunk_layouts[synthetic_terrain().cells[index].chunk_id == 0   ? flat_id
                                                     : synthetic_terrain().cells[index].chunk_id == 1 ? ramp_id
                                                                                                      : wall_id];
            const Point centre = {cell_edge * (index % 3 + 0.5), cell_edge * (index / 3 + 0.5), 0};
            for (uint32_t t = 0; t < chunk.triangles.size(); ++t) {
                Point v[3];
                for (int k = 0; k < 3; ++k) {
                    const auto& vertex = chunk.pieces[0].vertices[chunk.triangles[t][k]];
                    const auto coordinate = [&](int at) {
                        return static_cast<double>(static_cast<int16_t>((vertex[at] << 8) | vertex[at + 1]));
                    };
                    v[k] = {centre[0] + coordinate(0), centre[1] + coordinate(2), centre[2] + coordinate(4)};
                }
                const Reference ref = sphere_triangle({x, y, z}, r, v);
                grazing = grazing || ref.grazing;
                if (ref.hit) {
                    expected.push_back((index << 22) | t);
                    expected_refs.push_back(ref);
                }
            }
        }
        if (grazing) {
            continue;
        }
        ++checked;
        const uint32_t n = query(Slot::all, x, y, z, r, 4);
        ASSERT_LE(n, 7u);
        std::vector<Result> got = results(n);
        std::sort(got.begin(), got.end(), [](const Result& a, const Result& b) { return a.id < b.id; });
        std::vector<uint32_t> ids;
        for (const Result& g : got) {
            ids.push_back(g.id);
        }
        ASSERT_EQ(ids, expected) << "sphere " << x << ", " << y << ", " << z << " r " << r;
        for (uint32_t k = 0; k < got.size(); ++k) {
            const Reference& ref = expected_refs[k];
            EXPECT_EQ((got[k].flags & 1u) != 0, ref.face);
            EXPECT_NEAR(got[k].key, ref.key, 1e-4);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(got[k].vector[axis], ref.normal[axis], 1e-5);
            }
            ++hits;
            edge_hits += ref.face ? 0 : 1;
        }
    }
    // The samples reach both kinds of contact, and few are set aside.
    EXPECT_GT(hits, 100u);
    EXPECT_GT(edge_hits, 20u);
    EXPECT_GT(checked, 300u);
}

// ---- Placements ------------------------------------------------------------------------

class SpherePlacements : public SphereQueries {
protected:
    /// A placement of `model` in the flat chunk with its bounding sphere at `sphere`, cell-local.
    void add_placement(uint16_t model, std::array<float, 4> sphere, uint32_t parts = 0) {
        ChunkPlacementLayout placement;
        placement.model_id = model;
        placement.sphere = sphere;
        for (uint32_t k = 0; k < parts; ++k) {
            placement.part_matrices.push_back(fixed_translation(0, 0, 0));
        }
        chunk_layouts[flat_id].placements.push_back(placement);
    }
};

TEST_F(SpherePlacements, ASphereContactPointsFromThePlacementToTheQuery) {
    models.assign(3, std::vector<uint8_t>(16, 0));
    model_flags = {0, 0x10, 0x10}; // collidable, without part tests in slot 36
    add_placement(1, {10, 0, 5, 5});
    add_placement(2, {10, 0, 5, 5});
    add_placement(1, {-30, 0, 5, 5}); // out of reach
    add_placement(1, {10, 0, 30, 5}); // high
    load();
    // Cell 1 (centre 150, 50): the query 3 units from the placements' centre along X.
    ASSERT_EQ(query(Slot::placements, 150 + 13, 50, 5, 2), 2u);
    const std::vector<Result> got = results(2);
    EXPECT_EQ(got[0].id, (uint32_t{flat_id} << 12) | 0u);
    EXPECT_EQ(got[1].id, (uint32_t{flat_id} << 12) | 1u);
    for (const Result& r : got) {
        EXPECT_EQ(r.key, 0.0f);
        EXPECT_EQ(r.vector, (std::array<float, 3>{1, 0, 0}));
        EXPECT_EQ(r.flags & 1u, 1u);
    }
    // A query centre at the placement's centre: a zero vector, key 0.
    ASSERT_EQ(query(Slot::placements, 50 + 10, 50, 5, 1), 2u);
    EXPECT_EQ(results(1)[0].vector, (std::array<float, 3>{0, 0, 0}));
    // Slot 36 looks only where the sphere's bottom is not above the placements' top.
    const uint32_t placements = record(cell(0).u32(terr::terrain_cell::chunk)).u32(terr::terrain_chunk::placements);
    const float top = record(placements).f32(terr::terrain_placement::top_z);
    EXPECT_EQ(query(Slot::placements, 60, 50, top + 5, 5), 1u); // the high placement, its bottom at the top
    EXPECT_EQ(results(1)[0].id, (uint32_t{flat_id} << 12) | 3u);
    EXPECT_EQ(query(Slot::placements, 60, 50, top + 5.5f, 5), 0u);
    // A placement that is not collidable, or whose model is gone, gives nothing and leaves the tag.
    record(placements).set_u32(terr::terrain_placement::collidable, 0);
    record(placements + terr::terrain_placement::bytes).set_u16(terr::terrain_placement::model_id, 3);
    ram.write_u32(query_cell(qb::state::tag_word), 0x77);
    EXPECT_EQ(query(Slot::placements, 60, 50, 5, 2), 0u);
    EXPECT_EQ(ram.read_u32(query_cell(qb::state::tag_word)), 0x77u);
}

TEST_F(SpherePlacements, PartResultsAreMovedBackToWorldCoordinatesBySlot) {
    models.assign(3, std::vector<uint8_t>(16, 0));
    model_flags = {0, 0x02, 0};
    model_parts = {{}, {{0, 0}, {1, 0}}};
    add_placement(1, {0, 0, 5, 20}, 2);
    load();
    set_query_parameter(1);
    const uint32_t records = caller().call_export(query_block, qb::slot::get_records).v0;
    const uint32_t context = alloc(40 * 4);
    uint32_t contexts = 0;
    // MODL's sphere test, standing in: one result per part, part 0's record in triangle
    // form and part 1's in matrix form, and one context record when a context is set.
    sphere_action = [&](const PartTestCall& call) {
        const int32_t n = count();
        const uint32_t part = call.tag >> 24;
        ram.write_u32(table(qb::state::ids) + 4 * n, call.tag);
        ram.write_u32(table(qb::state::flags) + 4 * n, 0x4);
        const uint32_t q = records + 120 * static_cast<uint32_t>(n);
        ram.write_u32(q + 0x70, part == 0 ? 1 : 0);
        put_floats(q, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        put_floats(q + 0x30, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
        set_count(n + 1);
        if (ram.read_u32(query_cell(qb::state::context_word)) != 0) {
            const uint32_t k = ram.read_u32(query_cell(qb::state::counter_word));
            put_floats(context + 40 * k + 8, {1, 1, 1, 2, 2, 2});
            ram.write_u32(query_cell(qb::state::counter_word), k + 1);
            ++contexts;
        }
    };
    behave_as_float_matrices();
    caller().word(context).word(0).call_export(query_block, qb::slot::set_context);

    struct Case {
        Slot slot;
        std::vector<float> matrix_row3; // part 1's record matrix translation afterwards
        uint32_t flags;
        std::vector<float> context_second;
    };
    const Case cases[] = {
        // Slot 17: triangle records moved by the centre, matrix records multiplied by worldToCell.
        {Slot::all, {10 - 50, 20 - 50, 30, 1}, 0x2, {2 + 50, 2 + 50, 2 + 0}},
        // Slot 36: every record's vertices moved; flags and context records untouched.
        {Slot::placements, {10, 20, 30, 1}, 0x4, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.slot));
        part_tests.clear();
        ASSERT_EQ(query(c.slot, 50, 50, 5, 3), 2u);
        ASSERT_EQ(part_tests.size(), 2u);
        EXPECT_EQ(part_tests[0].values[0], 0.0f); // the centre in the cell's coordinates
        EXPECT_EQ(part_tests[0].values[2], 5.0f);
        EXPECT_EQ(part_tests[0].values[3], 3.0f);
        const std::vector<Result> got = results(2);
        EXPECT_EQ(got[0].id, uint32_t{flat_id} << 12);
        EXPECT_EQ(got[1].id, (1u << 24) | (uint32_t{flat_id} << 12));
        EXPECT_EQ(got[0].flags, c.flags);
        EXPECT_EQ(floats_at(records, 9), (std::vector<float>{51, 52, 3, 54, 55, 6, 57, 58, 9}));
        if (c.slot == Slot::all) {
            EXPECT_EQ(floats_at(records + 120, 3), (std::vector<float>{1, 2, 3}));
        } else {
            EXPECT_EQ(floats_at(records + 120, 3), (std::vector<float>{51, 52, 3}));
        }
        EXPECT_EQ(floats_at(records + 120 + 0x30 + 48, 4), c.matrix_row3);
        EXPECT_EQ(floats_at(context + 40 * (contexts - 1) + 20, 3), c.context_second);
    }
}

TEST_F(SpherePlacements, AFullBufferEndsTheWalk) {
    models.assign(2, std::vector<uint8_t>(16, 0));
    model_flags = {0, 0x01}; // no part tests in either slot; made collidable below
    for (int k = 0; k < 5; ++k) {
        add_placement(1, {0, 0, 5, 20});
    }
    load();
    const uint32_t placements = record(cell(0).u32(terr::terrain_cell::chunk)).u32(terr::terrain_chunk::placements);
    for (uint32_t k = 0; k < 5; ++k) {
        record(placements + k * terr::terrain_placement::bytes).set_u32(terr::terrain_placement::collidable, 1);
    }
    limit_capacity(3);
    // The count reaches the capacity at the third placement: the fourth and fifth, and the
    // other cells, are not visited; slot 17's piece phase records nothing more.
    EXPECT_EQ(query(Slot::placements, 100, 50, 5, 60), 3u);
    EXPECT_EQ(ram.read_u32(query_cell(qb::state::tag_word)), (uint32_t{flat_id} << 12) | 2u);
    EXPECT_EQ(query(Slot::all, 100, 50, 5, 60, 6), 3u);
    for (const Result& r : results(3)) {
        EXPECT_EQ(r.id >> 12, uint32_t{flat_id});
    }
    // Slot 8 counts for itself against the same capacity.
    limit_capacity(1);
    EXPECT_EQ(query(Slot::pieces, 50, 50, 3, 5), 1u);
}

// ---- Corrupt records ---------------------------------------------------------------------

TEST_F(SphereQueries, CorruptRecordsGiveNoHitAndNoReadOutsideThem) {
    struct Case {
        const char* name;
        std::function<void()> corrupt;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"a vertex index past the chunk's vertices",
         [this] {
             const uint32_t chunk = cell(0).u32(terr::terrain_cell::chunk);
             const uint32_t piece = record(chunk).u32(terr::terrain_chunk::pieces);
             const uint32_t triangles = record(piece).u32(terr::terrain_piece::triangles);
             ram.write_u16(triangles + 2, 0xFFFF);
         },
         1},
        {"no columns", [this] { record(terrain).set_u8(tr::cells_x, 0); }, 0},
        {"a zero cell size", [this] { record(terrain).set_f32(tr::cell_size_x, 0.0f); }, 0},
        {"a cell size that is not a number", [this] { record(terrain).set_f32(tr::cell_size_y, std::nanf("")); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        load();
        c.corrupt();
        EXPECT_EQ(query(Slot::all, 50, 50, 3, 5, 6), c.expected);
    }
}

} // namespace
} // namespace terrain_sphere_queries_test
} // namespace engine_test
