// The terrain's segment queries and the placement at a point on the synthetic 3 x 3
// terrain (a row of flats, a row of ramps, a row of walls; a box model standing on the
// flats and the ramps and a pole on the flats): seeded random segments against a
// world-space reference over every triangle and every placement sphere written here,
// seeded spheres against the same placement spheres (the sphere queries' placement
// phase), the three queries' differences in one table, the module's constants deciding the point
// probe and the pull-in, a full buffer, data that points outside its records; the
// placement that holds a point, by a table of cases, and its handle's 12-bit index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "synthetic_rom/terrain_files.h"
#include "terrain_query_world.h"

namespace engine_test {
namespace terrain_segment_queries_test {
namespace {

namespace terr = game::engine::terrain;
namespace st = terr::state;
namespace qst = game::engine::query_buffer::state;
using namespace synthetic_rom::terrain;

constexpr uint32_t terrain_type = four_cc("QZTR");
constexpr float cell_edge = 100.0f;
constexpr uint32_t grid = 3;
constexpr float top = 50.0f; // the ramps and walls reach 50
constexpr uint8_t box_model = 0;
constexpr uint8_t pole_model = 1;

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// One result as a query leaves it.
struct Hit {
    uint32_t id;
    float key;
    V3 vector;
};

/// A triangle of the terrain in world units, with the id a query gives it.
struct WorldTriangle {
    uint32_t id;
    V3 a, b, c;
};

/// A placement's sphere in world units, with its tag and the height above which it is passed over.
struct WorldSphere {
    uint32_t tag;
    uint32_t cell;
    V3 centre;
    double radius;
    double top;
    bool parts;
};

class SegmentQueries : public TerrainQueryWorld {
protected:
    void SetUp() override {
        TerrainQueryWorld::SetUp();
        TerrainLayout blueprint = synthetic_terrain();
        blueprint.raw_enabled = 0;
        ChunkLayout flat = synthetic_chunk(ChunkKind::flat);
        flat.placements = {box_at({20, -20, 6, 8}), pole_at({-25, 25, 10, 4})};
        ChunkLayout ramp = synthetic_chunk(ChunkKind::ramp);
        ramp.placements = {box_at({-20, 20, 30, 8})};
        terrains = {terrain_file(blueprint)};
        chunks = {chunk_file(flat), chunk_file(ramp), chunk_file(synthetic_chunk(ChunkKind::wall))};
        models = {std::vector<uint8_t>(16, 0), std::vector<uint8_t>(16, 0)};
        model_parts = {{{0, 0}}, {}};
        model_flags = {0x02, 0x00}; // the box is tested by its parts, the pole by its sphere
        reinstall();
        acquire_terrain_module();
        terrain_ = acquire_asset(terrain_type, 0);
        ASSERT_NE(terrain_, 0u);
        // The pieces' and empty cells' tops of the image's loaders are lower than the
        // ramps and walls: raise them to what the triangles reach.
        for (uint32_t index = 0; index < grid * grid; ++index) {
            const game::kit::GuestRecord cell = cell_record(index);
            cell.set_f32(terr::terrain_cell::top_z, std::max(cell.f32(terr::terrain_cell::top_z), top));
            const game::kit::GuestRecord chunk = record(cell.u32(terr::terrain_cell::chunk));
            for (uint32_t k = 0; k < chunk.u16(terr::terrain_chunk::piece_count); ++k) {
                record(chunk.u32(terr::terrain_chunk::pieces) + k * terr::terrain_piece::bytes)
                    .set_f32(terr::terrain_piece::top_z, top);
            }
        }
        // MODL's part test records one hit per call at the buffer's count, as MODL does.
        segment_action = [this](const PartTestCall& call) {
            const int32_t count = query_count();
            if (count >= static_cast<int32_t>(ram.read_u32(query_cell(qst::capacity)))) {
                return;
            }
            ram.write_u32(table(qst::ids) + 4 * count, call.tag);
            ram.write_u32(table(qst::keys) + 4 * count, bits(0.5f));
            ram.write_u32(query_cell(qst::count), static_cast<uint32_t>(count + 1));
        };
        outputs_ = alloc(16);
    }

    static ChunkPlacementLayout box_at(std::array<float, 4> sphere) {
        ChunkPlacementLayout placement;
        placement.model_id = box_model;
        placement.sphere = sphere;
        placement.part_matrices = {fixed_translation(sphere[0], sphere[1], sphere[2])};
        return placement;
    }
    static ChunkPlacementLayout pole_at(std::array<float, 4> sphere) {
        ChunkPlacementLayout placement;
        placement.model_id = pole_model;
        placement.sphere = sphere;
        return placement;
    }

    game::kit::GuestRecord cell_record(uint32_t index) {
        return record(record(terrain_).u32(terr::terrain_record::cells) + index * terr::terrain_cell::bytes);
    }
    game::kit::GuestRecord placement_record(uint32_t cell, uint32_t i) {
        const game::kit::GuestRecord chunk = record(cell_record(cell).u32(terr::terrain_cell::chunk));
        return record(chunk.u32(terr::terrain_chunk::placements) + i * terr::terrain_placement::bytes);
    }
    uint32_t table(uint32_t cell) { return ram.read_u32(query_cell(cell)); }
    int32_t query_count() { return static_cast<int32_t>(ram.read_u32(query_cell(qst::count))); }
    uint32_t out(uint32_t k) { return ram.read_u32(outputs_ + 4 * k); }
    void clear_outputs(uint32_t value = 0xDEADBEEF) {
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u32(outputs_ + 4 * k, value);
        }
    }

    /// Slot 16, 37 or 11 on terrain 0 (the outputs at `outputs_`).
    int32_t query(uint32_t slot, std::array<float, 6> p, uint32_t flags = 6) {
        game::kit::GuestCall call = caller();
        call.word(0);
        if (slot == terr::slot::query_segment) {
            call.word(flags);
        }
        for (const float v : p) {
            call.single(v);
        }
        const uint32_t outputs = slot == terr::slot::query_segment              ? 4
                                 : slot == terr::slot::query_segment_placements ? 3
                                                                                : 2;
        for (uint32_t k = 0; k < outputs; ++k) {
            call.word(outputs_ + 4 * k);
        }
        return static_cast<int32_t>(call.call_export(terrain_block, slot).v0);
    }

    /// The results a query handed back: `count` entries of the tables it set.
    std::vector<Hit> results(int32_t count) {
        std::vector<Hit> hits;
        for (int32_t n = 0; n < count; ++n) {
            const auto k = static_cast<uint32_t>(n);
            const uint32_t v = table(qst::vectors) + 12 * k;
            hits.push_back({ram.read_u32(out(0) + 4 * k),
                            float_at(out(1) + 4 * k),
                            {float_at(v), float_at(v + 4), float_at(v + 8)}});
        }
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.id < b.id; });
        return hits;
    }
    uint32_t result_flags(uint32_t entry) { return ram.read_u32(table(qst::flags) + 4 * entry); }

    /// Every triangle and placement sphere of the loaded terrain in world units.
    void world_geometry(std::vector<WorldTriangle>& triangles, std::vector<WorldSphere>& spheres) {
        for (uint32_t index = 0; index < grid * grid; ++index) {
            const game::kit::GuestRecord cell = cell_record(index);
            const V3 centre = {cell.f32(terr::terrain_cell::centre_x), cell.f32(terr::terrain_cell::centre_y),
                               cell.f32(terr::terrain_cell::centre_z)};
            const game::kit::GuestRecord chunk = record(cell.u32(terr::terrain_cell::chunk));
            const uint32_t vertices = chunk.u32(terr::terrain_chunk::vertices);
            for (uint32_t k = 0; k < chunk.u16(terr::terrain_chunk::piece_count); ++k) {
                const game::kit::GuestRecord piece =
                    record(chunk.u32(terr::terrain_chunk::pieces) + k * terr::terrain_piece::bytes);
                for (uint32_t j = 0; j < piece.u16(terr::terrain_piece::triangle_count); ++j) {
                    const uint32_t t = piece.u32(terr::terrain_piece::triangles) + 8 * j;
                    V3 corner[3];
                    for (uint32_t v = 0; v < 3; ++v) {
                        const uint32_t at = vertices + 16 * ram.read_u16(t + 2 * v);
                        corner[v] = {centre.x + static_cast<int16_t>(ram.read_u16(at)),
                                     centre.y + static_cast<int16_t>(ram.read_u16(at + 2)),
                                     centre.z + static_cast<int16_t>(ram.read_u16(at + 4))};
                    }
                    triangles.push_back({index << 22 | k << 12 | j, corner[0], corner[1], corner[2]});
                }
            }
            for (uint32_t i = 0; i < chunk.u16(terr::terrain_chunk::placement_count); ++i) {
                const game::kit::GuestRecord p = placement_record(index, i);
                const uint16_t model = p.u16(terr::terrain_placement::model_id);
                spheres.push_back({cell.u16(terr::terrain_cell::chunk_id) << 12 | i,
                                   index,
                                   {centre.x + p.f32(terr::terrain_placement::sphere_x),
                                    centre.y + p.f32(terr::terrain_placement::sphere_y),
                                    centre.z + p.f32(terr::terrain_placement::sphere_z)},
                                   p.f32(terr::terrain_placement::sphere_radius),
                                   p.f32(terr::terrain_placement::top_z) + centre.z,
                                   model == box_model});
            }
        }
    }

    uint32_t terrain_ = 0;
    uint32_t outputs_ = 0;
};

/// Where the segment p..q crosses the triangle, by its plane and barycentric weights;
/// `grazing` when the crossing lies within reach of the triangle's border or the segment's ends.
bool crosses(const WorldTriangle& tri, V3 p, V3 q, double& t, bool& grazing) {
    const V3 n = cross(tri.b - tri.a, tri.c - tri.a);
    const double den = dot(n, q - p);
    if (std::fabs(den) < 1e-9) {
        return false;
    }
    t = dot(n, tri.a - p) / den;
    if (t < -1e-4 || t > 1 + 1e-4) {
        return false;
    }
    const V3 x = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
    const double area = dot(n, n);
    const double u = dot(cross(tri.b - x, tri.c - x), n) / area;
    const double v = dot(cross(tri.c - x, tri.a - x), n) / area;
    const double w = 1 - u - v;
    const double margin = 1e-3;
    grazing = std::min({u, v, w}) > -margin && std::min({u, v, w}) < margin;
    grazing = grazing || t < 1e-4 || t > 1 - 1e-4 || std::fabs(den) < 1e-3 * std::sqrt(area * dot(q - p, q - p));
    // The queries find a cell's sub-cells from the segment's crossings with the cell's
    // border coded to fifteenths of its side: a hit within half a fifteenth of a
    // sub-cell's border may lie in a sub-cell the coded chord passes by.
    const auto near_sub_cell_border = [](double value) {
        const double quarter = cell_edge / 4.0;
        const double off = value - quarter * std::round(value / quarter);
        return std::fabs(off) < cell_edge / 30.0 + 0.1;
    };
    grazing = grazing || near_sub_cell_border(x.x) || near_sub_cell_border(x.y);
    return std::min({u, v, w}) >= -margin;
}

/// Whether p..q meets the sphere; `grazing` when it passes within reach of its surface.
bool meets(const WorldSphere& s, V3 p, V3 q, bool& grazing) {
    const V3 d = q - p;
    const double along = std::clamp(dot(s.centre - p, d) / dot(d, d), 0.0, 1.0);
    const V3 nearest = {p.x + d.x * along, p.y + d.y * along, p.z + d.z * along};
    const double distance = std::sqrt(dot(nearest - s.centre, nearest - s.centre));
    grazing = std::fabs(distance - s.radius) < 1e-2;
    return distance <= s.radius;
}

TEST_F(SegmentQueries, RandomSegmentsFindWhatAWorldSpaceReferenceFinds) {
    std::vector<WorldTriangle> triangles;
    std::vector<WorldSphere> spheres;
    world_geometry(triangles, spheres);
    std::mt19937 random(51);
    std::uniform_real_distribution<float> across(0.5f, 299.5f), high(-5.0f, 60.0f), low(-20.0f, 15.0f),
        step(-140.0f, 140.0f), near(-0.6f, 0.6f);
    uint32_t compared = 0, with_triangles = 0, with_placements = 0;
    for (int n = 0; n < 400; ++n) {
        // From above the ground to below it, through a placement's sphere every third
        // time, straight down every tenth.
        const float x0 = across(random), y0 = across(random);
        std::array<float, 6> p = {x0,
                                  y0,
                                  high(random),
                                  std::clamp(x0 + step(random), 0.5f, 299.5f),
                                  std::clamp(y0 + step(random), 0.5f, 299.5f),
                                  low(random)};
        if (n % 3 == 1) {
            const WorldSphere& s = spheres[random() % spheres.size()];
            const float through[3] = {static_cast<float>(s.centre.x) + near(random) * static_cast<float>(s.radius),
                                      static_cast<float>(s.centre.y) + near(random) * static_cast<float>(s.radius),
                                      static_cast<float>(s.centre.z) + near(random) * static_cast<float>(s.radius)};
            const float d[3] = {step(random) * 0.5f, step(random) * 0.5f, -20.0f};
            for (uint32_t k = 0; k < 3; ++k) {
                p[k] = through[k] - 0.5f * d[k];
                p[3 + k] = through[k] + 0.5f * d[k];
            }
            for (const uint32_t k : {0u, 1u, 3u, 4u}) {
                p[k] = std::clamp(p[k], 0.5f, 299.5f);
            }
        }
        if (n % 10 == 0) {
            p[3] = p[0];
            p[4] = p[1];
        }
        const V3 a = {p[0], p[1], p[2]}, b = {p[3], p[4], p[5]};
        const double min_z = std::min(p[2], p[5]);
        std::vector<Hit> expected;
        bool grazing = false;
        for (const WorldTriangle& tri : triangles) {
            double t = 0;
            bool graze = false;
            if (crosses(tri, a, b, t, graze)) {
                grazing = grazing || graze;
                const V3 n = cross(tri.b - tri.a, tri.c - tri.a);
                const double length = std::sqrt(dot(n, n));
                expected.push_back({tri.id, static_cast<float>(t), {n.x / length, n.y / length, n.z / length}});
            }
        }
        std::vector<uint32_t> expected_placements;
        for (const WorldSphere& s : spheres) {
            bool graze = false;
            if (min_z <= s.top && meets(s, a, b, graze)) {
                expected_placements.push_back(s.tag);
            }
            grazing = grazing || graze;
        }
        if (grazing) {
            continue;
        }
        ++compared;
        with_triangles += !expected.empty();
        with_placements += !expected_placements.empty();

        const int32_t pieces = query(terr::slot::query_segment_pieces, p);
        const std::vector<Hit> found = results(pieces);
        ASSERT_EQ(found.size(), expected.size())
            << n << " " << p[0] << "," << p[1] << "," << p[2] << " -> " << p[3] << "," << p[4] << "," << p[5] << " id "
            << std::hex << (expected.empty() ? 0 : expected[0].id) << " t " << (expected.empty() ? 0 : expected[0].key);
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].id, expected[k].id) << n;
            EXPECT_NEAR(found[k].key, expected[k].key, 2e-4) << n;
            EXPECT_NEAR(found[k].vector.x, expected[k].vector.x, 1e-5) << n;
            EXPECT_NEAR(found[k].vector.y, expected[k].vector.y, 1e-5) << n;
            EXPECT_NEAR(found[k].vector.z, expected[k].vector.z, 1e-5) << n;
        }

        part_tests.clear();
        const int32_t all = query(terr::slot::query_segment, p, 6);
        std::vector<uint32_t> triangle_ids, placement_tags;
        for (int32_t k = 0; k < all; ++k) {
            const auto entry = static_cast<uint32_t>(k);
            const uint32_t id = ram.read_u32(table(qst::ids) + 4 * entry);
            if ((result_flags(entry) & 6) == 4) {
                triangle_ids.push_back(id);
            } else {
                EXPECT_EQ(result_flags(entry) & 6, 2u) << n;
                placement_tags.push_back(id & 0xFFFFFF);
            }
        }
        std::vector<uint32_t> expected_ids;
        for (const Hit& hit : expected) {
            expected_ids.push_back(hit.id);
        }
        std::sort(triangle_ids.begin(), triangle_ids.end());
        std::sort(placement_tags.begin(), placement_tags.end());
        std::sort(expected_placements.begin(), expected_placements.end());
        EXPECT_EQ(triangle_ids, expected_ids) << n;
        EXPECT_EQ(placement_tags, expected_placements) << n;
    }
    // The draw reaches the interesting cases: hits of both kinds, and misses.
    EXPECT_GT(compared, 200u);
    EXPECT_GT(with_triangles, 60u);
    EXPECT_GT(with_placements, 10u);
    EXPECT_LT(with_triangles, compared);
}

// The sphere queries' placement phase on the same ground: seeded spheres, half of them
// set against a placement's sphere at about the reach of the two radii, against the
// reference's sphere overlaps. The boxes answer through their part tests (the part walk
// calls MODL with the placement's tag), the pole through its own sphere: key 0 and the
// unit direction from its centre; slot 36 passes over what lies below the sphere.
TEST_F(SegmentQueries, RandomSpheresMeetThePlacementsAWorldSpaceReferenceMeets) {
    placement_record(0, 1).set_u32(terr::terrain_placement::collidable, 1);
    std::vector<WorldTriangle> triangles;
    std::vector<WorldSphere> spheres;
    world_geometry(triangles, spheres);
    std::mt19937 random(36);
    std::uniform_real_distribution<float> across(0.5f, 299.5f), height(0.0f, 50.0f), radius(0.5f, 20.0f),
        reach(0.5f, 1.5f), unit(-1.0f, 1.0f);
    uint32_t compared = 0, box_hits = 0, pole_hits = 0, misses = 0;
    for (int n = 0; n < 300; ++n) {
        const float r = radius(random);
        std::array<float, 3> c = {across(random), across(random), height(random)};
        if (n % 2 == 0) {
            const WorldSphere& s = spheres[random() % spheres.size()];
            std::array<float, 3> d = {unit(random), unit(random), unit(random)};
            const float length = std::sqrt((d[0] * d[0] + d[1] * d[1]) + d[2] * d[2]);
            const float at = reach(random) * (r + static_cast<float>(s.radius)) / length;
            c = {static_cast<float>(s.centre.x) + d[0] * at, static_cast<float>(s.centre.y) + d[1] * at,
                 static_cast<float>(s.centre.z) + d[2] * at};
            c[0] = std::clamp(c[0], 0.5f, 299.5f);
            c[1] = std::clamp(c[1], 0.5f, 299.5f);
        }
        const V3 centre = {c[0], c[1], c[2]};
        struct Expected {
            std::vector<uint32_t> parts, spheres;
        } expected[2];
        bool grazing = false;
        for (const WorldSphere& s : spheres) {
            const double distance = std::sqrt(dot(centre - s.centre, centre - s.centre));
            grazing = grazing || std::fabs(distance - (r + s.radius)) < 1e-3;
            // The pole stands in flat cells only: the tag of any flat cell's second placement.
            const bool collidable = s.parts || (s.tag & 0xFFF) == 1;
            if (distance > r + s.radius || !collidable) {
                continue;
            }
            for (uint32_t v = 0; v < 2; ++v) {
                if (v == 1 && c[2] - r > s.top) {
                    continue;
                }
                (s.parts ? expected[v].parts : expected[v].spheres).push_back(s.tag);
            }
        }
        if (grazing) {
            continue;
        }
        ++compared;
        for (uint32_t v = 0; v < 2; ++v) {
            SCOPED_TRACE(v == 0 ? "slot 17" : "slot 36");
            part_tests.clear();
            ram.write_u32(query_cell(qst::count), 0);
            game::kit::GuestCall call = caller();
            call.word(0);
            if (v == 0) {
                call.word(2); // the placements phase only
            }
            call.single(c[0]).single(c[1]).single(c[2]).single(r);
            for (uint32_t k = 0; k < (v == 0 ? 4u : 3u); ++k) {
                call.word(outputs_ + 4 * k);
            }
            const auto found = static_cast<int32_t>(
                call.call_export(terrain_block, v == 0 ? terr::slot::query_sphere : terr::slot::query_sphere_placements)
                    .v0);
            std::vector<uint32_t> parts, sphere_ids;
            for (const PartTestCall& test : part_tests) {
                parts.push_back(test.tag);
            }
            ASSERT_GE(found, 0);
            for (uint32_t k = 0; k < static_cast<uint32_t>(found); ++k) {
                const uint32_t id = ram.read_u32(table(qst::ids) + 4 * k);
                sphere_ids.push_back(id);
                EXPECT_EQ(float_at(table(qst::keys) + 4 * k), 0.0f) << n;
                // The flat cells share one chunk, so one tag: the pole the sphere reaches.
                const WorldSphere* s = nullptr;
                for (const WorldSphere& w : spheres) {
                    if (w.tag == id && (s == nullptr || dot(centre - w.centre, centre - w.centre) <
                                                            dot(centre - s->centre, centre - s->centre))) {
                        s = &w;
                    }
                }
                ASSERT_NE(s, nullptr) << std::hex << id;
                const V3 d = centre - s->centre;
                const double length = std::sqrt(dot(d, d));
                const auto v3 = floats_at(table(qst::vectors) + 12 * k, 3);
                EXPECT_NEAR(v3[0], d.x / length, 1e-5) << n;
                EXPECT_NEAR(v3[1], d.y / length, 1e-5) << n;
                EXPECT_NEAR(v3[2], d.z / length, 1e-5) << n;
            }
            std::sort(parts.begin(), parts.end());
            std::sort(sphere_ids.begin(), sphere_ids.end());
            std::sort(expected[v].parts.begin(), expected[v].parts.end());
            std::sort(expected[v].spheres.begin(), expected[v].spheres.end());
            EXPECT_EQ(parts, expected[v].parts) << n << " at " << c[0] << ", " << c[1] << ", " << c[2] << " r " << r;
            EXPECT_EQ(sphere_ids, expected[v].spheres) << n << " at " << c[0] << ", " << c[1] << ", " << c[2] << " r " << r;
        }
        box_hits += !expected[0].parts.empty();
        pole_hits += !expected[0].spheres.empty();
        misses += expected[0].parts.empty() && expected[0].spheres.empty();
    }
    // Both answers and misses, and few spheres set aside.
    EXPECT_GT(compared, 280u);
    EXPECT_GT(box_hits, 40u);
    EXPECT_GT(pole_hits, 15u);
    EXPECT_GT(misses, 60u);
}

// The pole of flat cell 0 stands at (25, 75, 10) with a radius of 4; below it the flat's
// second triangle. This segment passes through both, inside one sub-cell.
constexpr std::array<float, 6> through_pole = {23.0f, 77.0f, 20.0f, 24.0f, 76.0f, -5.0f};
constexpr uint32_t pole_tag = 1;      // chunk 0, placement 1
constexpr uint32_t flat_triangle = 1; // cell 0, piece 0, triangle 1
constexpr uint32_t untouched = 0xDEADBEEF;

/// Where the segment p enters a sphere of radius r at c, as a parameter along p.
double entry(const std::array<float, 6>& p, V3 c, double r) {
    const V3 a = {p[0], p[1], p[2]}, d = V3{p[3], p[4], p[5]} - a;
    const double b = dot(a - c, d), aa = dot(d, d), cc = dot(a - c, a - c) - r * r;
    return (-b - std::sqrt(b * b - aa * cc)) / aa;
}

TEST_F(SegmentQueries, TheThreeQueriesDifferAsTheirVariantsSay) {
    // The pole is not collidable by its model's flags; the placements query sees it once it is.
    placement_record(0, 1).set_u32(terr::terrain_placement::collidable, 1);
    const float pole_t = static_cast<float>(entry(through_pole, {25, 75, 10}, 4));
    const float ground_t = 20.0f / 25.0f;
    struct Case {
        const char* name;
        uint32_t slot;
        uint32_t flags;
        std::vector<uint32_t> kinds; // the results in order: 2 placement, 4 triangle
        uint32_t outputs_set;        // ids, keys, vectors, flags
        int32_t count_after;         // the QERY count (preset to 5)
    };
    const Case cases[] = {
        {"whole query, both phases", terr::slot::query_segment, 6, {2, 4}, 4, 2},
        {"whole query, placements", terr::slot::query_segment, 2, {2}, 4, 1},
        {"whole query, triangles", terr::slot::query_segment, 4, {4}, 4, 1},
        {"whole query, neither", terr::slot::query_segment, 1, {}, 0, 0},
        {"placements query", terr::slot::query_segment_placements, 0, {2}, 3, 1},
        {"pieces query", terr::slot::query_segment_pieces, 0, {4}, 2, 5},
    };
    for (const Case& c : cases) {
        ram.write_u32(query_cell(qst::count), 5);
        clear_outputs();
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u32(table(qst::flags) + 4 * k, 0x100);
        }
        const int32_t n = query(c.slot, through_pole, c.flags);
        ASSERT_EQ(n, static_cast<int32_t>(c.kinds.size())) << c.name;
        EXPECT_EQ(query_count(), c.count_after) << c.name;
        const uint32_t tables[4] = {table(qst::ids), table(qst::keys), table(qst::vectors), table(qst::flags)};
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(out(k), k < c.outputs_set ? tables[k] : untouched) << c.name << " output " << k;
        }
        for (uint32_t k = 0; k < c.kinds.size(); ++k) {
            const bool placement = c.kinds[k] == 2;
            EXPECT_EQ(ram.read_u32(tables[0] + 4 * k), placement ? pole_tag : flat_triangle) << c.name;
            EXPECT_NEAR(float_at(tables[1] + 4 * k), placement ? pole_t : ground_t, 1e-5f) << c.name;
            // Only the whole query marks the kinds, keeping the other bits.
            EXPECT_EQ(result_flags(k), c.slot == terr::slot::query_segment ? 0x100 | c.kinds[k] : 0x100u) << c.name;
        }
    }
}

TEST_F(SegmentQueries, PlacementsQueryPassesOverWhatIsNotCollidableAndSortsByKey) {
    // Box parts first: the MODL stand-in gives each hit part the key 0.5; the pole entered earlier sorts first.
    const std::array<float, 6> both = {20.0f, 82.0f, 12.0f, 75.0f, 27.0f, 4.0f};
    placement_record(0, 1).set_u32(terr::terrain_placement::collidable, 1);
    ASSERT_EQ(query(terr::slot::query_segment_placements, both), 2);
    EXPECT_EQ(results(2).size(), 2u);
    EXPECT_LT(float_at(table(qst::keys)), float_at(table(qst::keys) + 4));
    // Not collidable, no model, a model excluded from the query: nothing; the whole query still sees them.
    const struct {
        const char* name;
        std::function<void()> change;
    } exclusions[] = {
        {"not collidable", [&] { placement_record(0, 1).set_u32(terr::terrain_placement::collidable, 0); }},
        {"no model", [&] { placement_record(0, 1).set_u16(terr::terrain_placement::model_id, 0xFFFF); }},
        {"excluded model",
         [&] {
             ram.write_u8(call(qzAssetGet, {four_cc("QZMD"), pole_model}) + 5, 0x10);
         }},
    };
    for (const auto& exclusion : exclusions) {
        placement_record(0, 1).set_u32(terr::terrain_placement::collidable, 1);
        exclusion.change();
        EXPECT_EQ(query(terr::slot::query_segment_placements, through_pole), 0) << exclusion.name;
        const bool model_gone = std::string(exclusion.name) == "no model";
        EXPECT_EQ(query(terr::slot::query_segment, through_pole, 2), model_gone ? 0 : 1) << exclusion.name;
        placement_record(0, 1).set_u16(terr::terrain_placement::model_id, pole_model);
        ram.write_u8(call(qzAssetGet, {four_cc("QZMD"), pole_model}) + 5, 0x00);
    }
}

TEST_F(SegmentQueries, PointsBecomeProbesOfTheModulesEndHeightAndFactor) {
    placement_record(0, 1).set_u32(terr::terrain_placement::collidable, 1);
    const auto constant = [&](uint32_t offset, float value) { ram.write_u32(terrain_image + offset, bits(value)); };
    const V3 pole = {25, 75, 10};
    struct Case {
        const char* name;
        uint32_t slot;
        uint32_t constant_offset;
        float value; // NaN: as the image has it
        float z;
        float probe_end; // NaN: no hit
    };
    const Case cases[] = {
        {"placements, z 0: end height 7.75", terr::slot::query_segment_placements, 0, NAN, 0.0f, 7.75f},
        {"placements, end height lowered", terr::slot::query_segment_placements,
         st::placements_segment_probe_end_height, 5.0f, 0.0f, NAN},
        {"placements, z 4: factor 0.625", terr::slot::query_segment_placements, 0, NAN, 4.0f, NAN},
        {"placements, factor raised", terr::slot::query_segment_placements, st::placements_segment_probe_factor, 2.0f,
         4.0f, 8.0f},
        {"whole, z 0: end height -3.25", terr::slot::query_segment, 0, NAN, 0.0f, NAN},
        {"whole, end height raised", terr::slot::query_segment, st::segment_probe_end_height, 9.0f, 0.0f, 9.0f},
        {"whole, z 4: factor 1.375", terr::slot::query_segment, 0, NAN, 4.0f, NAN},
        {"whole, factor raised", terr::slot::query_segment, st::segment_probe_factor, 2.5f, 4.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t saved = c.constant_offset != 0 ? ram.read_u32(terrain_image + c.constant_offset) : 0;
        if (c.constant_offset != 0) {
            constant(c.constant_offset, c.value);
        }
        const std::array<float, 6> point = {25.5f, 75.5f, c.z, 25.5f, 75.5f, c.z};
        const int32_t n = query(c.slot, point, 2);
        if (std::isnan(c.probe_end)) {
            EXPECT_EQ(n, 0);
        } else {
            ASSERT_EQ(n, 1);
            const std::array<float, 6> probe = {25.5f, 75.5f, c.z, 25.5f, 75.5f, c.probe_end};
            EXPECT_NEAR(float_at(table(qst::keys)), entry(probe, pole, 4), 1e-5);
            EXPECT_EQ(ram.read_u32(table(qst::ids)), pole_tag);
        }
        if (c.constant_offset != 0) {
            ram.write_u32(terrain_image + c.constant_offset, saved);
        }
    }
    // Without the placement phase a point answers nothing, and the pieces query nulls its tables.
    clear_outputs();
    EXPECT_EQ(query(terr::slot::query_segment, {25.5f, 75.5f, 0, 25.5f, 75.5f, 0}, 4), 0);
    EXPECT_EQ(out(0), untouched);
    EXPECT_EQ(query(terr::slot::query_segment_pieces, {25.5f, 75.5f, 0, 25.5f, 75.5f, 0}), 0);
    EXPECT_EQ(out(0), 0u);
    EXPECT_EQ(out(1), 0u);
}

TEST_F(SegmentQueries, EndsOnTheTerrainsUpperEdgeArePulledInByTheModulesFractions) {
    // The box of flat cell 2 stands at (270, 30, 6): a level segment along y = 30 from
    // the terrain's edge at x = 300 reaches its part walk with its pulled-in start.
    struct Case {
        const char* name;
        uint32_t slot;
        bool from_edge; // else towards it
        uint32_t fraction;
    };
    const Case cases[] = {
        {"whole query, start", terr::slot::query_segment, true, st::segment_pull_in_x0},
        {"whole query, end", terr::slot::query_segment, false, st::segment_pull_in_x1},
        {"placements query, start", terr::slot::query_segment_placements, true, st::placements_segment_pull_in},
        {"placements query, end", terr::slot::query_segment_placements, false, st::placements_segment_pull_in},
    };
    for (const Case& c : cases) {
        for (const float fraction : {float_at(terrain_image + c.fraction), 0.125f}) {
            const uint32_t saved = ram.read_u32(terrain_image + c.fraction);
            ram.write_u32(terrain_image + c.fraction, bits(fraction));
            part_tests.clear();
            const std::array<float, 6> p = c.from_edge ? std::array<float, 6>{300, 30, 6, 255, 30, 6}
                                                       : std::array<float, 6>{255, 30, 6, 300, 30, 6};
            query(c.slot, p, 2);
            ram.write_u32(terrain_image + c.fraction, saved);
            ASSERT_EQ(part_tests.size(), 1u) << c.name;
            const float pulled = 300.0f - 100.0f * fraction - 250.0f; // cell-local
            EXPECT_EQ(part_tests[0].values[c.from_edge ? 0 : 3], pulled) << c.name << " " << fraction;
        }
    }
}

TEST_F(SegmentQueries, AFullBufferStopsRecordingAndTheWalkGoesOn) {
    const uint32_t pool = alloc(120 * 2);
    const auto pool_of = [&](uint32_t records) { call_slot(query_block, 12, {pool, records}); };
    // The pole, then the ground below it: room for one keeps the pole.
    pool_of(1);
    ASSERT_EQ(query(terr::slot::query_segment, through_pole, 6), 1);
    EXPECT_EQ(result_flags(0) & 6, 2u);
    pool_of(2);
    EXPECT_EQ(query(terr::slot::query_segment, through_pole, 6), 2);
    // Down a ramp (cell 4) and on into a wall (cell 7): room for one keeps the ramp.
    const std::array<float, 6> ramp_then_wall = {140, 160, 25, 140, 260, 2};
    pool_of(1);
    ASSERT_EQ(query(terr::slot::query_segment_pieces, ramp_then_wall), 1);
    EXPECT_EQ(ram.read_u32(table(qst::ids)) >> 22, 4u);
    pool_of(2);
    ASSERT_EQ(query(terr::slot::query_segment_pieces, ramp_then_wall), 2);
    EXPECT_EQ(ram.read_u32(table(qst::ids) + 4) >> 22, 7u);
    call_slot(query_block, 12, {0, 0});
}

TEST_F(SegmentQueries, DataThatPointsOutsideItsRecordsFindsNothing) {
    const std::array<float, 6> down = {30, 70, 10, 30, 70, -10}; // onto flat cell 0's triangle 1
    ASSERT_EQ(query(terr::slot::query_segment_pieces, down), 1);
    // A triangle whose vertex index runs past the chunk's vertices is passed over.
    const game::kit::GuestRecord chunk = record(cell_record(0).u32(terr::terrain_cell::chunk));
    const uint32_t triangle = record(chunk.u32(terr::terrain_chunk::pieces)).u32(terr::terrain_piece::triangles) + 8;
    const uint16_t saved = ram.read_u16(triangle + 2);
    ram.write_u16(triangle + 2, chunk.u16(terr::terrain_chunk::vertex_count));
    EXPECT_EQ(query(terr::slot::query_segment_pieces, down), 0);
    ram.write_u16(triangle + 2, saved);
    // A terrain that is not loaded: nothing, the outputs untouched.
    release_asset(terrain_type, 0);
    for (const uint32_t slot :
         {terr::slot::query_segment, terr::slot::query_segment_placements, terr::slot::query_segment_pieces}) {
        clear_outputs();
        EXPECT_EQ(query(slot, down, 6), 0) << slot;
        EXPECT_EQ(out(0), untouched) << slot;
    }
}

TEST_F(SegmentQueries, ASegmentClippedToAPointAsksForThePlacementThere) {
    // Beyond the terrain's right edge along y = 170: clipped onto x = 300, both ends pulled
    // in alike, a point in ramp cell 5 where its box stands.
    const std::array<float, 6> beyond = {350, 170, 30, 400, 170, 30};
    const game::kit::GuestRecord box = record(placement_record(5, 0).address());
    namespace tp = terr::terrain_placement;
    struct Case {
        const char* name;
        uint32_t slot;
        float box_x; // cell-local, on the pulled-in point
        int32_t part_answer;
        int32_t expected;
    };
    const Case cases[] = {
        {"placements query, a part holds it", terr::slot::query_segment_placements, 21.875f, 0, 1},
        {"placements query, no part holds it", terr::slot::query_segment_placements, 21.875f, -1, 0},
        {"whole query, a part holds it", terr::slot::query_segment, 43.75f, 0, 1},
        {"whole query, no part holds it", terr::slot::query_segment, 43.75f, -1, 0},
    };
    // The whole query pulls both ends in alike once its two x fractions agree.
    ram.write_u32(terrain_image + st::segment_pull_in_x1, ram.read_u32(terrain_image + st::segment_pull_in_x0));
    for (const Case& c : cases) {
        put_floats(box.field_address(tp::sphere_x), {c.box_x, 20, 30, 2});
        point_answer = [&c](const PartTestCall&) { return c.part_answer; };
        clear_outputs();
        ram.write_u32(table(qst::ids), 0x5555);
        ram.write_u32(table(qst::flags), 0x104);
        EXPECT_EQ(query(c.slot, beyond, 2), c.expected) << c.name;
        EXPECT_EQ(query_count(), 0) << c.name;
        if (c.expected == 0) {
            const bool placements = c.slot == terr::slot::query_segment_placements;
            EXPECT_EQ(out(0), placements ? 0u : untouched) << c.name;
            EXPECT_EQ(out(2), placements ? 0u : untouched) << c.name;
            continue;
        }
        EXPECT_EQ(out(0), table(qst::ids)) << c.name;
        EXPECT_EQ(ram.read_u32(table(qst::ids)), 0x1000u) << c.name; // chunk 1, placement 0
        EXPECT_EQ(float_at(table(qst::keys)), 0.0f) << c.name;
        EXPECT_EQ(floats_at(table(qst::vectors), 3), (std::vector<float>{0, 0, 1})) << c.name;
        EXPECT_EQ(result_flags(0), c.slot == terr::slot::query_segment ? 0x102u : 0x104u) << c.name;
    }
}

TEST_F(SegmentQueries, ThePiecesQueryCountsInEightBits) {
    // A buffer of 400 entries, and 300 copies of flat cell 0's second triangle under one probe.
    constexpr uint32_t capacity = 400, copies = 300;
    const struct {
        uint32_t query_buffer_cell;
        uint32_t terrain_cell;
        uint32_t bytes;
    } tables[] = {{qst::ids, st::query_ids, 4},
                  {qst::keys, st::query_keys, 4},
                  {qst::vectors, st::query_vectors, 12},
                  {qst::flags, st::query_flags, 4}};
    ram.write_u32(query_cell(qst::capacity), capacity);
    for (const auto& t : tables) {
        const uint32_t address = alloc(capacity * t.bytes);
        ram.write_u32(query_cell(t.query_buffer_cell), address);
        ram.write_u32(terrain_image + t.terrain_cell, address);
    }
    const game::kit::GuestRecord chunk = record(cell_record(0).u32(terr::terrain_cell::chunk));
    const game::kit::GuestRecord piece = record(chunk.u32(terr::terrain_chunk::pieces));
    const uint32_t own_triangles = piece.u32(terr::terrain_piece::triangles);
    const uint16_t own_count = piece.u16(terr::terrain_piece::triangle_count);
    const uint32_t stacked = alloc(copies * 8);
    for (uint32_t k = 0; k < copies; ++k) {
        ram.write_bytes(stacked + 8 * k, ram.read_bytes(own_triangles + 8, 8));
    }
    piece.set_u32(terr::terrain_piece::triangles, stacked);
    piece.set_u16(terr::terrain_piece::triangle_count, copies);
    ram.write_u32(query_cell(qst::count), 5);
    const int32_t n = query(terr::slot::query_segment_pieces, {30, 70, 10, 30, 70, -10});
    piece.set_u32(terr::terrain_piece::triangles, own_triangles);
    piece.set_u16(terr::terrain_piece::triangle_count, own_count);
    // The counter wrapped at 256: the last 44 results overwrote the first.
    EXPECT_EQ(n, static_cast<int32_t>(copies - 256));
    EXPECT_EQ(ram.read_u32(out(0)), 256u);
    EXPECT_EQ(ram.read_u32(out(0) + 4 * 43), 299u);
    EXPECT_EQ(ram.read_u32(out(0) + 4 * 44), 44u);
    EXPECT_EQ(ram.read_u32(out(0) + 4 * 255), 255u);
    EXPECT_EQ(query_count(), 5);
}

// The placement at a point: the segment queries' answer for a segment that shrank to a point.
using PlacementAtPoint = SegmentQueries;

TEST_F(PlacementAtPoint, TheFirstPlacementOfThePointsCellThatHoldsItAnswers) {
    const auto find = [&](float x, float y, float z, uint32_t terrain_id = 0) {
        return static_cast<int32_t>(caller()
                                        .word(terrain_id)
                                        .single(x)
                                        .single(y)
                                        .single(z)
                                        .call_export(terrain_block, terr::slot::find_placement_at)
                                        .v0);
    };
    const uint32_t tag_word = query_cell(qst::tag_word);
    const game::kit::GuestRecord pole = placement_record(0, 1);
    const game::kit::GuestRecord ramp_box = placement_record(3, 0);
    namespace tp = terr::terrain_placement;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::array<float, 3> point;
        int32_t part_answer; // what MODL's point test says
        int32_t expected;
        uint32_t tag; // the tag word afterwards (untouched: no placement got that far)
    };
    const Case cases[] = {
        {"box, inside a part", [] {}, {71, 31, 7}, 0, 0x000, 0x000},
        {"box, outside its parts", [] {}, {71, 31, 7}, -1, -1, 0x000},
        {"box of the ramps' chunk", [] {}, {31, 171, 31}, 0, 0x1000, 0x1000},
        {"pole, not collidable", [] {}, {25.5f, 75.5f, 10}, 0, -1, untouched},
        {"pole, collidable: its sphere is enough",
         [&] { pole.set_u32(tp::collidable, 1); },
         {25.5f, 75.5f, 10},
         -1,
         1,
         1},
        {"world z against the sphere, cell centre raised",
         [&] {
             pole.set_u32(tp::collidable, 1);
             cell_record(0).set_f32(terr::terrain_cell::centre_z, 100.0f);
         },
         {25.5f, 75.5f, 10},
         -1,
         1,
         1},
        {"sub-cell not covered",
         [&] {
             pole.set_u32(tp::collidable, 1);
             pole.set_u16(tp::sub_cell_mask, 0xFFFF & ~0x0004); // the point's sub-cell is (1, 3)
         },
         {25.5f, 75.5f, 10},
         -1,
         -1,
         untouched},
        {"no model",
         [&] {
             pole.set_u32(tp::collidable, 1);
             pole.set_u16(tp::model_id, 0xFFFF);
         },
         {25.5f, 75.5f, 10},
         -1,
         -1,
         untouched},
        {"two holding it, the first has no part there",
         [&] {
             pole.set_u32(tp::collidable, 1);
             put_floats(pole.field_address(tp::sphere_x), {20, -20, 6, 8});
         },
         {71, 31, 7},
         -1,
         1,
         1},
        {"two holding it, the first wins",
         [&] {
             pole.set_u32(tp::collidable, 1);
             put_floats(pole.field_address(tp::sphere_x), {20, -20, 6, 8});
         },
         {71, 31, 7},
         0,
         0,
         0},
        {"on the border between rows: the upper row's",
         [&] {
             put_floats(ramp_box.field_address(tp::sphere_x), {-20, -50, 6, 5});
         },
         {30, 100, 6},
         0,
         0x1000,
         0x1000},
        {"left of the grid's first column: no sub-cell",
         [&] {
             pole.set_u32(tp::collidable, 1);
             put_floats(pole.field_address(tp::sphere_x), {-50, -20, 6, 5});
         },
         {-0.5f, 30, 6},
         -1,
         -1,
         untouched},
        {"beyond the grid", [] {}, {350, 30, 6}, 0, -1, untouched},
    };
    const std::vector<uint8_t> pole_bytes = ram.read_bytes(pole.address(), tp::bytes);
    const std::vector<uint8_t> ramp_box_bytes = ram.read_bytes(ramp_box.address(), tp::bytes);
    for (const Case& c : cases) {
        c.arrange();
        point_answer = [&c](const PartTestCall&) { return c.part_answer; };
        ram.write_u32(tag_word, untouched);
        EXPECT_EQ(find(c.point[0], c.point[1], c.point[2]), c.expected) << c.name;
        EXPECT_EQ(ram.read_u32(tag_word), c.tag) << c.name;
        ram.write_bytes(pole.address(), pole_bytes);
        ram.write_bytes(ramp_box.address(), ramp_box_bytes);
        cell_record(0).set_f32(terr::terrain_cell::centre_z, 0.0f);
    }
    EXPECT_EQ(find(71, 31, 7, 3), -1); // a terrain that is not loaded
}

TEST_F(PlacementAtPoint, TheHandleKeepsTwelveBitsOfThePlacementsIndex) {
    // 4097 placements in flat chunk 0, only the last one collidable: its handle is placement 0's.
    namespace tp = terr::terrain_placement;
    const game::kit::GuestRecord chunk = record(cell_record(0).u32(terr::terrain_cell::chunk));
    const uint32_t own_placements = chunk.u32(terr::terrain_chunk::placements);
    const uint16_t own_count = chunk.u16(terr::terrain_chunk::placement_count);
    const uint32_t count = 4097;
    const uint32_t many = alloc(count * tp::bytes);
    ram.write_bytes(many, std::vector<uint8_t>(count * tp::bytes, 0));
    ram.write_bytes(many + 4096 * tp::bytes, ram.read_bytes(placement_record(0, 1).address(), tp::bytes));
    record(many + 4096 * tp::bytes).set_u32(tp::collidable, 1);
    chunk.set_u32(terr::terrain_chunk::placements, many);
    chunk.set_u16(terr::terrain_chunk::placement_count, count);
    const int32_t handle = static_cast<int32_t>(caller()
                                                    .word(0)
                                                    .single(25.5f)
                                                    .single(75.5f)
                                                    .single(10.0f)
                                                    .call_export(terrain_block, terr::slot::find_placement_at)
                                                    .v0);
    EXPECT_EQ(handle, 0);
    // The tag word keeps the whole index.
    EXPECT_EQ(ram.read_u32(query_cell(qst::tag_word)), 4096u);
    chunk.set_u32(terr::terrain_chunk::placements, own_placements);
    chunk.set_u16(terr::terrain_chunk::placement_count, own_count);
}

} // namespace
} // namespace terrain_segment_queries_test
} // namespace engine_test
