// Ground searches on the ground terrain: the triangles under a point against a search of
// every triangle in world units written here (seeded points over and around the grid),
// the walkable heights under a point (the steep slope left out by the module data's
// limit), shared edges, the record capacity that stops a list, the triangles of a
// texture across the grid, and the snap to a cell's centre; on the synthetic image's
// terrains, the heights over the flat, ramp and wall and a cell index past ten bits
// cut short in the handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/terrain.h"
#include "ground_world.h"
#include "synthetic_rom/terrain_files.h"

namespace engine_test {
namespace terrain_ground_searches_test {
namespace {

namespace terr = game::engine::terrain;
namespace slot = terr::slot;
using Corners = std::array<std::array<double, 3>, 3>;

constexpr double walkable = 0.4375; // the module data's least normal z in the synthetic image

/// Inside or on an edge of a counter-clockwise triangle, and how far from its nearest edge line.
bool holds(const Corners& c, double x, double y, double& margin) {
    bool inside = true;
    margin = 1e9;
    for (uint32_t k = 0; k < 3; ++k) {
        const auto& a = c[k];
        const auto& b = c[(k + 1) % 3];
        const double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        inside = inside && cross >= 0;
        margin = std::min(margin, std::fabs(cross) / std::hypot(b[0] - a[0], b[1] - a[1]));
    }
    return inside;
}

/// The height of the triangle's plane over (x, y) and its normal's z, by its winding.
std::pair<double, double> plane_at(const Corners& c, double x, double y) {
    const double ux = c[1][0] - c[0][0], uy = c[1][1] - c[0][1], uz = c[1][2] - c[0][2];
    const double vx = c[2][0] - c[0][0], vy = c[2][1] - c[0][1], vz = c[2][2] - c[0][2];
    const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    return {c[0][2] - (n[0] * (x - c[0][0]) + n[1] * (y - c[0][1])) / n[2],
            n[2] / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])};
}

class GroundSearches : public GroundWorld {
protected:
    void SetUp() override {
        GroundWorld::SetUp();
        out_ = alloc(64);
        ids_ = record(terr_image()).u32(terr::state::query_ids);
        capacity_ = call_slot(get(four_cc("QERY")), game::engine::query_buffer::slot::get_record_capacity).v0;
        ASSERT_LT(capacity_, 14u); // small enough that the stack fills it
    }

    /// The first entries of a list that the query buffer takes.
    std::vector<uint32_t> first_that_fit(std::vector<uint32_t> list) const {
        list.resize(std::min<size_t>(list.size(), capacity_));
        return list;
    }

    std::vector<uint32_t> find_surfaces(float x, float y, uint32_t terrain_id = 0) {
        ram.write_u32(out_, 0xDEAD);
        const uint32_t count = terr_slot(slot::find_surfaces, {terrain_id, bits(x), bits(y), out_}).v0;
        list_ = ram.read_u32(out_);
        std::vector<uint32_t> found;
        for (uint32_t k = 0; k < count; ++k) {
            found.push_back(ram.read_u32(list_ + 4 * k));
        }
        return found;
    }
    std::vector<uint32_t> by_texture(uint32_t texture, uint32_t terrain_id = 0) {
        ram.write_u32(out_, 0xDEAD);
        const uint32_t count = terr_slot(slot::find_surfaces_by_texture, {terrain_id, texture, out_}).v0;
        list_ = ram.read_u32(out_);
        std::vector<uint32_t> found;
        for (uint32_t k = 0; k < count; ++k) {
            found.push_back(ram.read_u32(list_ + 4 * k));
        }
        return found;
    }
    std::vector<float> ground_heights(float x, float y) {
        const uint32_t heights = out_ + 8;
        const uint32_t count = terr_slot(slot::ground_heights, {0, bits(x), bits(y), heights}).v0;
        return floats_at(heights, count);
    }
    void limit_records(int32_t count) {
        call_slot(get(four_cc("QERY")), game::engine::query_buffer::slot::set_record_pool,
                  {count < 0 ? 0 : alloc(4), static_cast<uint32_t>(count)});
    }

    uint32_t out_ = 0;
    uint32_t ids_ = 0;
    uint32_t list_ = 0;
    uint32_t capacity_ = 0;
};

TEST_F(GroundSearches, TrianglesAndWalkableHeightsUnderSeededPoints) {
    const std::vector<GroundTriangle> triangles = ground_triangles();
    std::mt19937 random(51);
    // Every other point over and around the grid, the rest where the slopes of cell 0 overlap the ramp.
    std::uniform_real_distribution<double> across(-70.0, 70.0);
    std::uniform_real_distribution<double> along(-6.0, 134.0);
    std::uniform_real_distribution<double> slopes_across(-60.0, -20.0);
    std::uniform_real_distribution<double> slopes_along(4.0, 52.0);
    int tested = 0;
    int with_two = 0;
    int not_walkable = 0;
    while (tested < 300) {
        const bool over_slopes = tested % 2 == 1;
        const auto x = static_cast<float>(over_slopes ? slopes_across(random) : across(random));
        const auto y = static_cast<float>(over_slopes ? slopes_along(random) : along(random));
        const bool in_grid = x >= -64.0f && x < 64.0f && y >= 0.0f && y < 128.0f;
        const uint32_t cell =
            in_grid ? static_cast<uint32_t>((x + 64.0f) / 64.0f) + 2 * static_cast<uint32_t>(y / 64.0f) : 99;
        std::vector<uint32_t> expected;
        std::vector<float> heights;
        bool clear = true;
        for (const GroundTriangle& t : triangles) {
            if (t.handle >> 22 != cell) {
                continue;
            }
            double margin = 0;
            if (holds(t.corners, x, y, margin) && expected.size() < capacity_) {
                expected.push_back(t.handle);
                const auto [height, normal_z] = plane_at(t.corners, x, y);
                if (normal_z >= walkable && heights.size() < 10) {
                    heights.push_back(static_cast<float>(height));
                }
                not_walkable += normal_z < walkable;
            }
            clear = clear && margin > 1e-3;
        }
        if (!clear) {
            continue; // too near an edge for single precision to agree with this search
        }
        ++tested;
        with_two += expected.size() >= 2;
        EXPECT_EQ(find_surfaces(x, y), expected) << x << "," << y;
        const std::vector<float> found = ground_heights(x, y);
        ASSERT_EQ(found.size(), heights.size()) << x << "," << y;
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_NEAR(found[k], heights[k], 2e-3) << x << "," << y;
        }
    }
    // The overlapping slopes were met, the steep one among them.
    EXPECT_GT(with_two, 10);
    EXPECT_GT(not_walkable, 3);
}

TEST_F(GroundSearches, SharedEdgesStacksAndTheRecordCapacity) {
    // On the ramp's diagonal: both of its triangles, two equal heights.
    EXPECT_EQ(find_surfaces(-28.0f, 36.0f), (std::vector<uint32_t>{surface(0, 0, 0), surface(0, 0, 1)}));
    EXPECT_EQ(list_, ids_);
    EXPECT_EQ(ground_heights(-28.0f, 36.0f), (std::vector<float>{14.0f, 14.0f}));

    // Over the stack: the level quad's two triangles and the twelve stacked ones, as many as
    // the query buffer takes; their heights in the same order.
    std::vector<uint32_t> under_stack = {surface(1, 0, 0), surface(1, 0, 1)};
    std::vector<float> stack_heights = {0, 0};
    for (uint32_t k = 0; k < stacked; ++k) {
        under_stack.push_back(surface(1, 1, k));
        stack_heights.push_back(static_cast<float>(k + 1));
    }
    EXPECT_EQ(find_surfaces(45.0f, 45.0f), first_that_fit(under_stack));
    stack_heights.resize(capacity_);
    EXPECT_EQ(ground_heights(45.0f, 45.0f), stack_heights);

    // A caller's pool of three records stops both lists at three.
    limit_records(3);
    EXPECT_EQ(find_surfaces(45.0f, 45.0f), std::vector<uint32_t>(under_stack.begin(), under_stack.begin() + 3));
    EXPECT_EQ(by_texture(flat_texture), (std::vector<uint32_t>{surface(1, 0, 0), surface(1, 0, 1), surface(2, 0, 0)}));
    limit_records(-1);
}

TEST_F(GroundSearches, PointsOutsideTheGridOrItsChunks) {
    struct Case {
        const char* what;
        uint32_t terrain_id;
        float x, y;
        bool list; // the id table is handed out
    };
    const Case cases[] = {
        {"a cell without a chunk", 0, 40.0f, 100.0f, false},
        {"less than a cell below minX: column 0, outside its rectangle", 0, -70.0f, 50.0f, true},
        {"a cell below minX", 0, -140.0f, 50.0f, false},
        {"past the last row", 0, -10.0f, 130.0f, false},
        {"a terrain that is not loaded", 1, -10.0f, 30.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_surfaces(c.x, c.y, c.terrain_id), std::vector<uint32_t>{}) << c.what;
        EXPECT_EQ(list_, c.list ? ids_ : 0u) << c.what;
    }
    EXPECT_EQ(ground_heights(40.0f, 100.0f), std::vector<float>{});
}

TEST_F(GroundSearches, EveryTriangleOfATextureAcrossTheGrid) {
    EXPECT_EQ(by_texture(ramp_texture), (std::vector<uint32_t>{surface(0, 0, 0), surface(0, 0, 1), surface(0, 2, 0)}));
    EXPECT_EQ(list_, ids_);
    EXPECT_EQ(by_texture(flat_texture),
              (std::vector<uint32_t>{surface(1, 0, 0), surface(1, 0, 1), surface(2, 0, 0), surface(2, 0, 1)}));
    // Untextured pieces, sub-cells or not: the steep slope, the line, both stacks.
    std::vector<uint32_t> untextured = {surface(0, 1, 0), surface(0, 1, 1), surface(0, 3, 0)};
    for (const uint32_t cell : {1u, 2u}) {
        for (uint32_t k = 0; k < stacked; ++k) {
            untextured.push_back(surface(cell, 1, k));
        }
    }
    EXPECT_EQ(by_texture(0xFFF), first_that_fit(untextured));
    // The texture id is compared whole.
    EXPECT_EQ(by_texture(0x1000 | ramp_texture), std::vector<uint32_t>{});
    EXPECT_EQ(list_, ids_);
    EXPECT_EQ(by_texture(ramp_texture, 1), std::vector<uint32_t>{});
    EXPECT_EQ(list_, 0u);
}

TEST_F(GroundSearches, SnapsToTheCentreOfTheCellThatHoldsThePoint) {
    struct Case {
        const char* what;
        uint32_t terrain_id;
        float x, y;
        uint32_t result;
        float snapped_x, snapped_y;
    };
    const Case cases[] = {
        {"cell 1", 0, 10.0f, 20.0f, 1, 32.0f, 32.0f},
        {"cell 2", 0, -0.5f, 127.5f, 1, -32.0f, 96.0f},
        {"less than a cell below minX", 0, -64.5f, 20.0f, 1, -32.0f, 32.0f},
        {"less than a cell below minY", 0, -10.0f, -0.5f, 1, -32.0f, 32.0f},
        {"at maxX", 0, 64.0f, 20.0f, 0, 64.0f, 20.0f},
        {"a row below minY", 0, -10.0f, -70.0f, 0, -10.0f, -70.0f},
        {"a column below minX", 0, -130.0f, 20.0f, 0, -130.0f, 20.0f},
        {"a terrain that is not loaded", 1, 10.0f, 20.0f, 0, 10.0f, 20.0f},
    };
    for (const Case& c : cases) {
        put_floats(out_, {-1.0f, -1.0f});
        EXPECT_EQ(terr_slot(slot::snap_to_cell, {c.terrain_id, bits(c.x), bits(c.y), out_, out_ + 4}).v0, c.result)
            << c.what;
        EXPECT_EQ(floats_at(out_, 2), (std::vector<float>{c.snapped_x, c.snapped_y})) << c.what;
    }
}

/// The synthetic image's terrain: rows of flat, ramp and wall cells of 100 from the origin.
class SyntheticGround : public TerrainWorld {
protected:
    void SetUp() override {
        using namespace synthetic_rom::terrain;
        terrains = {terrain_file(synthetic_terrain()), terrain_file(large_terrain())};
        chunks = {chunk_file(synthetic_chunk(ChunkKind::flat)), chunk_file(synthetic_chunk(ChunkKind::ramp)),
                  chunk_file(synthetic_chunk(ChunkKind::wall))};
        raws = {companion_file(synthetic_companion())};
        TerrainWorld::SetUp();
        block_ = acquire(four_cc("TERR"));
        ASSERT_NE(acquire_asset(four_cc("QZTR"), 0), 0u);
        out_ = alloc(64);
    }

    std::vector<float> heights_at(float x, float y, uint32_t& found) {
        found = call_slot(block_, slot::find_surfaces, {0, bits(x), bits(y), out_}).v0;
        const uint32_t count = call_slot(block_, slot::ground_heights, {0, bits(x), bits(y), out_ + 8}).v0;
        return floats_at(out_ + 8, count);
    }

    uint32_t block_ = 0;
    uint32_t out_ = 0;
};

TEST_F(SyntheticGround, FlatRampAndWall) {
    struct Case {
        const char* what;
        float x, y;
        uint32_t found;
        std::vector<float> heights;
    };
    const Case cases[] = {
        {"flat", 30.0f, 60.0f, 1, {0.0f}},
        {"flat, on the quad's diagonal", 250.0f, 50.0f, 2, {0.0f, 0.0f}},
        // The ramp rises 50 over the cell's 100 along x.
        {"ramp", 80.0f, 140.0f, 1, {40.0f}},
        {"ramp", 112.5f, 185.0f, 1, {6.25f}},
        // The wall stands over a line: a point on it lies in both its triangles, neither has a height.
        {"on the wall's line", 60.0f, 250.0f, 2, {}},
        {"beside the wall", 60.0f, 260.0f, 0, {}},
    };
    for (const Case& c : cases) {
        uint32_t found = 0;
        EXPECT_EQ(heights_at(c.x, c.y, found), c.heights) << c.what << " " << c.x << "," << c.y;
        EXPECT_EQ(found, c.found) << c.what << " " << c.x << "," << c.y;
    }
}

TEST_F(SyntheticGround, AHandleKeepsTenBitsOfTheCellIndex) {
    // Cell 1030 (column 6, row 16) of the 64 x 64 terrain is a ramp; its handles name cell 6.
    ASSERT_NE(acquire_asset(four_cc("QZTR"), 1), 0u);
    ASSERT_EQ(call_slot(block_, slot::find_surfaces, {1, bits(660.0f), bits(1640.0f), out_}).v0, 1u);
    const uint32_t handle = ram.read_u32(ram.read_u32(out_));
    EXPECT_EQ(handle, 6u << 22);
    EXPECT_EQ(call_slot(block_, slot::surface_cell_centre, {1, handle, out_ + 8, out_ + 12}).v0, 1u);
    EXPECT_EQ(floats_at(out_ + 8, 2), (std::vector<float>{650.0f, 50.0f}));
}

} // namespace
} // namespace terrain_ground_searches_test
} // namespace engine_test
