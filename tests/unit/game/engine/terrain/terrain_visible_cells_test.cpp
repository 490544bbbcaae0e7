// The view footprint and the visible-cell pass: the footprint a channel's view volume
// gives (a level view's triangle, far corners brought onto the terrain's heights, the
// hull of the rest), and the cells and sub-cells found in view, checked against a
// routine of this test that cuts each sub-cell with the footprint's edges directly;
// the chord masks read from the module's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "synthetic_rom/terrain_chord_masks.h"
#include "terrain_world.h"

namespace engine_test {
namespace terrain_visible_cells_test {
namespace {

namespace terr = game::engine::terrain;
namespace st = terr::state;
namespace view = terr::terrain_view;
namespace visible = terr::visible_cell;
using namespace synthetic_rom::terrain;

constexpr uint32_t terr_tag = four_cc("TERR");
constexpr float cell_size = 15.0f;
constexpr uint8_t grid_cells = 8;

struct Point {
    float x;
    float y;
};

/// One visible cell as the pass reports it.
struct Found {
    uint32_t index;
    uint16_t mask;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << "{cell " << found.index << ", mask 0x" << std::hex << found.mask << std::dec << "}";
}

/// The sub-cells of each cell in the footprint's box that lie partly on the inner
/// (left) side of every edge of the counter-clockwise polygon, cells in column-major
/// order: the definition, with no perimeter coding and no table.
std::vector<Found> expected_cells(const std::vector<Point>& polygon) {
    float low_x = polygon[0].x, high_x = polygon[0].x, low_y = polygon[0].y, high_y = polygon[0].y;
    for (const Point& p : polygon) {
        low_x = std::min(low_x, p.x);
        high_x = std::max(high_x, p.x);
        low_y = std::min(low_y, p.y);
        high_y = std::max(high_y, p.y);
    }
    const auto range = [](float low, float high) {
        return std::pair<int, int>{std::max(0, static_cast<int>(low / cell_size)),
                                   std::min(grid_cells - 1, static_cast<int>(high / cell_size))};
    };
    const auto [c0, c1] = range(low_x, high_x);
    const auto [r0, r1] = range(low_y, high_y);
    std::vector<Found> found;
    for (int column = c0; column <= c1; ++column) {
        for (int row = r0; row <= r1; ++row) {
            uint16_t mask = 0;
            for (int w = 0; w < 4; ++w) {
                for (int c = 0; c < 4; ++c) {
                    bool inside = true;
                    for (size_t k = 0; k < polygon.size(); ++k) {
                        const Point a = polygon[k];
                        const Point b = polygon[(k + 1) % polygon.size()];
                        bool left = false;
                        for (const double cx : {column * 15.0 + c * 3.75, column * 15.0 + (c + 1) * 3.75}) {
                            for (const double cy : {row * 15.0 + w * 3.75, row * 15.0 + (w + 1) * 3.75}) {
                                left = left || (double{b.x} - a.x) * (cy - a.y) - (double{b.y} - a.y) * (cx - a.x) > 0;
                            }
                        }
                        inside = inside && left;
                    }
                    if (inside) {
                        mask = static_cast<uint16_t>(mask | 1u << (15 - (4 * w + c)));
                    }
                }
            }
            if (mask != 0) {
                found.push_back({static_cast<uint32_t>(column + row * grid_cells), mask});
            }
        }
    }
    return found;
}

class VisibleCells : public TerrainWorld {
protected:
    void SetUp() override {
        TerrainWorld::SetUp();
        TerrainLayout blueprint;
        blueprint.min = {0.0f, 0.0f, 0.0f};
        blueprint.max = {cell_size * grid_cells, cell_size * grid_cells, 40.0f};
        blueprint.cells_x = grid_cells;
        blueprint.cells_y = grid_cells;
        blueprint.cell_size = {cell_size, cell_size, 40.0f};
        for (uint32_t iy = 0; iy < grid_cells; ++iy) {
            for (uint32_t ix = 0; ix < grid_cells; ++ix) {
                blueprint.cells.push_back(cell_at(7.5f + cell_size * ix, 7.5f + cell_size * iy, 0.0f, 0));
            }
        }
        terrains = {terrain_file(blueprint)};
        chunks = {chunk_file(small_chunk())};
        reinstall();
        block_ = acquire(terr_tag);
        ASSERT_NE(acquire_asset(four_cc("QZTR"), 0), 0u);
        call_slot(block_, terr::slot::set_channel_terrain, {0, 0});
        s_ = record(image_of(terr_tag, block_));
    }

    /// A view that is not level, whose far corners and eye stand at `points` (the eye
    /// last), all within the terrain's heights.
    void look_at(const std::vector<Point>& corners, Point eye, float corner_z = 10.0f, float eye_z = 20.0f) {
        ChannelRecord& channel = channels[0];
        for (uint32_t k = 0; k < 4; ++k) {
            channel.volume[3 * k] = corners[k].x;
            channel.volume[3 * k + 1] = corners[k].y;
            channel.volume[3 * k + 2] = corner_z;
        }
        channel.volume[15] = eye.x;
        channel.volume[16] = eye.y;
        channel.volume[17] = eye_z;
        channel.eye = {eye.x, eye.y, eye_z};
        publish_volumes();
    }
    void level_view(bool level) { channels[0].camera[6] = level ? 0.0390625f : -0.5f; }

    std::vector<Found> run_pass() {
        call_slot(block_, terr::slot::find_visible_cells, {0});
        std::vector<Found> found;
        const uint32_t records = s_.u32(st::visible_cells);
        for (uint32_t k = 0; k < s_.u32(st::visible_count); ++k) {
            const game::kit::GuestRecord r = record(records + k * visible::bytes);
            const uint32_t index = (r.u32(visible::cell) - terrain_cells()) / terr::terrain_cell::bytes;
            EXPECT_EQ(r.u8(visible::cell_index_low), index & 0xFF);
            found.push_back({index, r.u16(visible::visible_mask)});
        }
        return found;
    }
    uint32_t terrain_cells() {
        return record(call_slot(block_, terr::slot::get_terrain, {0}).v0).u32(terr::terrain_record::cells);
    }
    std::vector<Point> footprint() {
        const game::kit::GuestRecord v = record(s_.u32(st::views));
        std::vector<Point> points;
        for (uint32_t k = 0; k < v.u8(view::point_count); ++k) {
            points.push_back({v.f32(view::points + k * view::point_bytes), v.f32(view::points + k * view::point_bytes + 4)});
        }
        return points;
    }

    uint32_t block_ = 0;
    game::kit::GuestRecord s_{nullptr, 0};
};

bool same(const std::vector<Point>& a, const std::vector<Point>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].x != b[k].x || a[k].y != b[k].y) {
            return false;
        }
    }
    return true;
}

TEST_F(VisibleCells, FootprintsAndTheirCellsAgreeWithTheGeometry) {
    struct Case {
        const char* name;
        bool level;
        std::vector<Point> corners;
        Point eye;
        std::vector<Point> footprint; // counter-clockwise, as the module orders it
    };
    const Case cases[] = {
        // The eye inside the far corners' quadrilateral drops out of the hull. The edges
        // cross their cells a little past a sub-cell's edge.
        {"rectangle",
         false,
         {{68, 79}, {23, 79}, {23, 26}, {68, 26}},
         {45, 50},
         {{23, 79}, {23, 26}, {68, 26}, {68, 79}}},
        // A diagonal edge: the box's far corner cells lie outside the footprint.
        {"diagonal triangle", true, {{0, 0}, {100, 10}, {50, 50}, {10, 100}}, {10, 10}, {{10, 10}, {100, 10}, {10, 100}}},
        // Five vertices: two diagonal edges, and a vertical edge going up at x = 90 that
        // clears the column from 90 on.
        {"pentagon",
         false,
         {{35, 10}, {90, 10}, {90, 70}, {35, 70}},
         {5, 40},
         {{5, 40}, {35, 10}, {90, 10}, {90, 70}, {35, 70}}},
    };
    for (const Case& c : cases) {
        level_view(c.level);
        // The level view's lowest corner is corner 0, so its triangle is the eye, corner 1 and corner 3.
        look_at(c.corners, c.eye);
        if (c.level) {
            ram.write_u32(channels[0].volume_address + 8, bits(-3.0f));
        }
        const std::vector<Found> found = run_pass();
        EXPECT_TRUE(same(footprint(), c.footprint)) << c.name;
        EXPECT_EQ(found, expected_cells(c.footprint)) << c.name;
        EXPECT_FALSE(found.empty()) << c.name;
    }
}

TEST_F(VisibleCells, TheDiagonalEdgeLeavesOutCellsOfTheBox) {
    level_view(true);
    look_at({{0, 0}, {100, 10}, {50, 50}, {10, 100}}, {10, 10});
    ram.write_u32(channels[0].volume_address + 8, bits(-3.0f));
    const std::vector<Found> found = run_pass();
    // Cell (5, 5) lies in the footprint's box but wholly beyond the edge x + y = 110.
    const uint32_t beyond = 5 + 5 * grid_cells;
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [&](const Found& f) { return f.index == beyond; }));
    // Cell (6, 0) straddles the edge: only the sub-cells below it are in view.
    const auto straddling = std::find_if(found.begin(), found.end(), [](const Found& f) { return f.index == 6; });
    ASSERT_NE(straddling, found.end());
    EXPECT_NE(straddling->mask, 0xFFFF);
    // A cell wholly inside: every sub-cell, none crossed.
    const uint32_t records = s_.u32(st::visible_cells);
    for (uint32_t k = 0; k < s_.u32(st::visible_count); ++k) {
        const game::kit::GuestRecord r = record(records + k * visible::bytes);
        if (r.u32(visible::cell) == terrain_cells() + (1 + 1 * grid_cells) * terr::terrain_cell::bytes) {
            EXPECT_EQ(r.u16(visible::visible_mask), 0xFFFF);
            EXPECT_EQ(r.u8(visible::inside_mask), 0xFF);
            const float dx = 10.0f - 22.5f, dy = 10.0f - 22.5f, dz = 20.0f;
            EXPECT_FLOAT_EQ(r.f32(visible::distance), std::sqrt(dz * dz + (dy * dy + dx * dx)));
        }
    }
}

TEST_F(VisibleCells, AChannelWithoutTerrainOrOutOfViewCellsFindsNothing) {
    look_at({{70, 80}, {20, 80}, {20, 25}, {70, 25}}, {45, 50});
    level_view(false);
    channels[0].visible = false;
    EXPECT_TRUE(run_pass().empty());
    channels[0].visible = true;
    EXPECT_FALSE(run_pass().empty());
    call_slot(block_, terr::slot::set_channel_terrain, {0, 0xFFFF});
    s_.set_u32(st::visible_count, 9);
    EXPECT_TRUE(run_pass().empty());
}

TEST_F(VisibleCells, ScanOrdersMirrorColumnsAndRowsByTheViewDirection) {
    level_view(false);
    look_at({{70, 50}, {20, 50}, {20, 25}, {70, 25}}, {45, 40});
    std::vector<Found> increasing;
    struct Case {
        uint32_t order;
        std::array<float, 3> direction;
        bool columns_down;
        bool rows_down;
    };
    const Case cases[] = {{0, {1, -1, 0}, false, false}, {1, {1, -1, 0}, true, false}, {1, {-1, 1, 0}, false, true},
                          {2, {1, -1, 0}, false, true},  {2, {0, 0, 0}, true, true},   {7, {1, 1, 0}, true, true}};
    for (const Case& c : cases) {
        s_.set_u32(st::scan_order, c.order);
        channels[0].direction = c.direction;
        std::vector<Found> found = run_pass();
        if (increasing.empty()) {
            increasing = found;
        }
        std::vector<Found> expected = increasing;
        std::stable_sort(expected.begin(), expected.end(), [&](const Found& a, const Found& b) {
            const uint32_t ca = a.index % grid_cells, cb = b.index % grid_cells;
            if (ca != cb) {
                return c.columns_down ? ca > cb : ca < cb;
            }
            const uint32_t ra = a.index / grid_cells, rb = b.index / grid_cells;
            return c.rows_down ? ra > rb : ra < rb;
        });
        EXPECT_EQ(found, expected) << c.order << " " << c.direction[0] << " " << c.direction[1];
    }
}

TEST_F(VisibleCells, CornersBeyondTheTerrainsHeightsMoveOntoThem) {
    // The terrain's heights run from 0 to 40.
    level_view(false);
    struct Case {
        const char* name;
        float corner_z;
        float eye_z;
        float moved_to; // NaN: nothing moves
    };
    const Case cases[] = {{"below, eye above", -100.0f, 50.0f, 0.0f},
                          {"above, eye below", 100.0f, 20.0f, 40.0f},
                          {"below, eye below", -100.0f, -20.0f, NAN},
                          {"between", 10.0f, 50.0f, NAN}};
    const std::vector<Point> corners = {{70, 80}, {20, 80}, {20, 25}, {70, 25}};
    const Point eye = {45, 50};
    for (const Case& c : cases) {
        look_at(corners, eye, c.corner_z, c.eye_z);
        run_pass();
        for (uint32_t k = 0; k < 4; ++k) {
            const std::vector<float> moved = floats_at(channels[0].volume_address + 12 * k, 3);
            if (std::isnan(c.moved_to)) {
                EXPECT_EQ(moved, (std::vector<float>{corners[k].x, corners[k].y, c.corner_z})) << c.name;
                continue;
            }
            const float t = (c.moved_to - c.eye_z) / (c.corner_z - c.eye_z);
            EXPECT_NEAR(moved[0], eye.x + (corners[k].x - eye.x) * t, 1e-3f) << c.name;
            EXPECT_NEAR(moved[1], eye.y + (corners[k].y - eye.y) * t, 1e-3f) << c.name;
            EXPECT_NEAR(moved[2], c.moved_to, 1e-3f) << c.name;
        }
    }
}

TEST_F(VisibleCells, TheHullStartsAtTheFirstLeftmostPointAndTheBoxCoversIt) {
    level_view(false);
    // Corners 1 and 2 share the smallest x: the hull starts at corner 1.
    look_at({{60, 70}, {10, 70}, {10, 20}, {60, 20}}, {35, 90});
    run_pass();
    const std::vector<Point> hull = footprint();
    ASSERT_EQ(hull.size(), 5u);
    EXPECT_TRUE(same(hull, {{10, 70}, {10, 20}, {60, 20}, {60, 70}, {35, 90}}));
    const game::kit::GuestRecord v = record(s_.u32(st::views));
    EXPECT_EQ(floats_at(v.field_address(view::box_min), 3), (std::vector<float>{10, 20, 0}));
    EXPECT_EQ(floats_at(v.field_address(view::box_max), 3), (std::vector<float>{60, 90, 0}));
}

TEST_F(VisibleCells, ChordMasksComeFromTheModulesData) {
    const auto table = chord_mask_table();
    const uint32_t chord_mask = image_of(terr_tag, block_) + terr::qzTerrChordMask_offset;
    const auto mask_of = [&](uint32_t a, uint32_t b, uint32_t side) {
        return caller().word(a).word(b).word(side).call(chord_mask).v0;
    };
    // Degenerate chords see the whole cell.
    EXPECT_EQ(mask_of(5, 6, 1), 0xFFFFu);
    EXPECT_EQ(mask_of(6, 5, 0), 0xFFFFu);
    EXPECT_EQ(mask_of(63, 0, 1), 0xFFFFu);
    EXPECT_EQ(mask_of(0, 63, 0), 0xFFFFu);
    struct Case {
        uint32_t a, b, side, row, column;
    };
    const Case cases[] = {{3, 40, 1, 4, 39}, {3, 40, 0, 41, 2}, {0, 20, 0, 21, 63}, {63, 30, 1, 0, 29}};
    for (const Case& c : cases) {
        EXPECT_EQ(mask_of(c.a, c.b, c.side), table[64 * c.row + c.column]) << c.a << " " << c.b;
        // An entry changed in the module's data is what the routine answers.
        const uint32_t entry = image_of(terr_tag, block_) + st::chord_masks + 128 * c.row + 2 * c.column;
        const uint16_t changed = static_cast<uint16_t>(~table[64 * c.row + c.column]);
        game::kit::guest_put_u16(rdram(), entry, changed);
        EXPECT_EQ(mask_of(c.a, c.b, c.side), changed) << c.a << " " << c.b;
    }
}

TEST_F(VisibleCells, APermutedTableChangesTheCellsFound) {
    level_view(false);
    look_at({{70, 80}, {20, 80}, {20, 25}, {70, 25}}, {45, 50});
    const std::vector<Found> found = run_pass();
    // Rows and columns swapped: every chord now reads the mask of the reversed chord.
    const uint32_t masks = image_of(terr_tag, block_) + st::chord_masks;
    const auto table = chord_mask_table();
    for (uint32_t p = 0; p < 64; ++p) {
        for (uint32_t q = 0; q < 64; ++q) {
            game::kit::guest_put_u16(rdram(), masks + 128 * p + 2 * q, table[64 * q + p]);
        }
    }
    EXPECT_NE(run_pass(), found);
}

} // namespace
} // namespace terrain_visible_cells_test
} // namespace engine_test
