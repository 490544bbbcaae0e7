// The sub-cells a line and a segment pass in one cell, against the geometry: lines chosen
// to meet the cell's box at perimeter positions exactly, so the sub-cells the line
// crosses are those with corners strictly on both of its sides; a segment's mask keeps
// the ones in the rows and columns its extent meets. Misses by side, the vertical marker
// from the module's data.
#include <gtest/gtest.h>

#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "terrain_world.h"

namespace engine_test {
namespace terrain_segment_masks_test {
namespace {

namespace terr = game::engine::terrain;

constexpr uint32_t terr_tag = four_cc("TERR");
// A cell of 15 x 30 units whose low corner stands at (-30, 45): perimeter positions fall
// on whole units along X and on even units along Y.
constexpr float width = 15.0f;
constexpr float height = 30.0f;
constexpr float low_x = -30.0f;
constexpr float low_y = 45.0f;

struct Local {
    double x;
    double y;
};

uint16_t bit_of(int column, int row) {
    return static_cast<uint16_t>(1u << (15 - (4 * row + column)));
}

/// The sub-cells whose inside the line through a and b crosses: a corner strictly on
/// each side of it (cell-local units from the low corner).
uint16_t crossed_by_line(Local a, Local b) {
    uint16_t mask = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            bool left = false, right = false;
            for (const double x : {column * width / 4.0, (column + 1) * width / 4.0}) {
                for (const double y : {row * height / 4.0, (row + 1) * height / 4.0}) {
                    const double side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                    left = left || side > 0;
                    right = right || side < 0;
                }
            }
            if (left && right) {
                mask = static_cast<uint16_t>(mask | bit_of(column, row));
            }
        }
    }
    return mask;
}

/// The sub-cells of the rows and columns whose spans meet the box of p..q, ends inclusive.
uint16_t rows_and_columns(Local p, Local q) {
    uint16_t mask = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const bool column_met =
                std::max(p.x, q.x) >= column * width / 4.0 && std::min(p.x, q.x) <= (column + 1) * width / 4.0;
            const bool row_met =
                std::max(p.y, q.y) >= row * height / 4.0 && std::min(p.y, q.y) <= (row + 1) * height / 4.0;
            if (column_met && row_met) {
                mask = static_cast<uint16_t>(mask | bit_of(column, row));
            }
        }
    }
    return mask;
}

class SegmentMasks : public TerrainWorld {
protected:
    void SetUp() override {
        TerrainWorld::SetUp();
        image_ = image_of(terr_tag, acquire(terr_tag));
        cell_ = alloc(terr::terrain_cell::bytes);
        put_floats(cell_ + terr::terrain_cell::centre_x, {low_x + width / 2, low_y + height / 2});
    }

    uint16_t line_mask(float m, float c) {
        return static_cast<uint16_t>(caller()
                                         .single(width)
                                         .single(height)
                                         .word(cell_)
                                         .single(m)
                                         .single(c)
                                         .call(image_ + terr::qzTerrLineCellMask_offset)
                                         .v0);
    }
    /// The segment p..q (cell-local units from the low corner) whose line runs through a..b.
    uint16_t segment_mask(Local a, Local b, Local p, Local q) {
        const float centre_x = low_x + width / 2, centre_y = low_y + height / 2;
        return static_cast<uint16_t>(caller()
                                         .single(low_x + static_cast<float>(a.x))
                                         .single(low_y + static_cast<float>(a.y))
                                         .single(low_x + static_cast<float>(b.x))
                                         .single(low_y + static_cast<float>(b.y))
                                         .single(low_x + static_cast<float>(p.x) - centre_x)
                                         .single(low_y + static_cast<float>(p.y) - centre_y)
                                         .single(low_x + static_cast<float>(q.x) - centre_x)
                                         .single(low_y + static_cast<float>(q.y) - centre_y)
                                         .single(low_x)
                                         .single(low_x + width)
                                         .single(low_y + height)
                                         .single(low_y)
                                         .word(cell_)
                                         .call(image_ + terr::qzTerrSegmentCellMask_offset)
                                         .v0);
    }
    void set_marker(uint32_t offset, float value) { ram.write_u32(image_ + offset, bits(value)); }

    uint32_t image_ = 0;
    uint32_t cell_ = 0;
};

TEST_F(SegmentMasks, SegmentsKeepTheSubCellsTheirLineCrossesInTheRowsAndColumnsTheyMeet) {
    struct Case {
        const char* name;
        Local a, b;    // the line, through perimeter positions
        double t0, t1; // the segment's ends along a..b
    };
    const Case cases[] = {
        {"corner to corner", {0, 0}, {15, 30}, 0.0, 1.0},
        {"inside one sub-cell", {0, 0}, {15, 30}, 0.3, 0.45},
        {"shallow, part of it", {0, 8}, {15, 26}, 0.2, 0.7},
        {"falling, reversed", {15, 4}, {0, 28}, 0.9, 0.15},
        {"steep, across rows", {3, 0}, {11, 30}, 0.05, 0.95},
        // Along X and along Y: the level and the vertical crossings.
        {"level", {0, 12}, {15, 12}, 0.1, 0.6},
        {"vertical", {5, 0}, {5, 30}, 0.1, 0.65},
        // An end on a column border: the extent meets both columns, the line decides.
        {"end on a border", {0, 2}, {15, 20}, 0.25, 0.5},
    };
    for (const Case& c : cases) {
        const Local p = {c.a.x + (c.b.x - c.a.x) * c.t0, c.a.y + (c.b.y - c.a.y) * c.t0};
        const Local q = {c.a.x + (c.b.x - c.a.x) * c.t1, c.a.y + (c.b.y - c.a.y) * c.t1};
        const uint16_t expected = crossed_by_line(c.a, c.b) & rows_and_columns(p, q);
        EXPECT_NE(expected, 0) << c.name;
        // The line is fixed by the segment's own world ends.
        const Local ends[2] = {p, q};
        EXPECT_EQ(segment_mask(ends[0], ends[1], p, q), expected) << c.name;
    }
    // Wholly inside one sub-cell: that sub-cell's bit.
    EXPECT_EQ(segment_mask({4.5, 9}, {6.75, 13.5}, {4.5, 9}, {6.75, 13.5}), bit_of(1, 1));
}

TEST_F(SegmentMasks, LinesGiveTheSubCellsTheyTouchAndMissesGoBySide) {
    const float centre_y = low_y + height / 2;
    // Level through the centre: crossings at perimeter positions 56 and 24, a chord that
    // rises through the middle corner.
    EXPECT_EQ(line_mask(0.0f, centre_y), bit_of(0, 1) | bit_of(1, 1) | bit_of(2, 2) | bit_of(3, 2));
    // A diagonal through two corners of the cell.
    const float m = height / width;
    EXPECT_EQ(line_mask(m, low_y - m * low_x), crossed_by_line({0, 0}, {15, 30}));
    struct Miss {
        const char* name;
        float m;
        float c;
        uint16_t expected;
    };
    const float vertical = float_at(image_ + terr::state::vertical_marker_segment);
    const Miss misses[] = {
        {"level line above", 0.0f, low_y + height + 1, 0xFFFF},
        {"level line below", 0.0f, low_y - 1, 0},
        {"sloped line above", 0.5f, low_y + height + 20 + 0.5f * 30, 0xFFFF},
        {"sloped line below", 0.5f, low_y - 20 + 0.5f * 30, 0},
        {"vertical line right of the cell", vertical, low_x + width + 2, 0},
        {"vertical line left of the cell", vertical, low_x - 2, 0xFFFF},
    };
    for (const Miss& miss : misses) {
        EXPECT_EQ(line_mask(miss.m, miss.c), miss.expected) << miss.name;
    }
}

TEST_F(SegmentMasks, ASegmentWhoseLineMissesKeepsItsRowsAndColumnsOnlyBelowTheLine) {
    const Local p = {2, 3}, q = {9, 13};
    // The line runs above the cell: all of the extent's rows and columns.
    EXPECT_EQ(segment_mask({0, 40}, {15, 45}, p, q), rows_and_columns(p, q));
    // Below it: nothing.
    EXPECT_EQ(segment_mask({0, -40}, {15, -35}, p, q), 0);
}

TEST_F(SegmentMasks, AVerticalSegmentIsKnownByTheMarkersInTheModulesData) {
    const Local p = {5, 3}, q = {5, 19.5};
    const uint16_t expected = crossed_by_line({5, 0}, {5, 30}) & rows_and_columns(p, q);
    ASSERT_EQ(expected, bit_of(1, 0) | bit_of(1, 1) | bit_of(1, 2));
    EXPECT_EQ(segment_mask(p, q, p, q), expected);
    // A marker the crossing does not take as vertical gives some other mask.
    set_marker(terr::state::vertical_marker_segment, 12345.5f);
    EXPECT_NE(segment_mask(p, q, p, q), expected);
    // Both markers changed alike: vertical again.
    set_marker(terr::state::vertical_marker_crossing, 12345.5f);
    EXPECT_EQ(segment_mask(p, q, p, q), expected);
}

} // namespace
} // namespace terrain_segment_masks_test
} // namespace engine_test
