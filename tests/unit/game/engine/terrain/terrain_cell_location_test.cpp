// Cell location: the grid cell found by integer parts, the point made cell-centred with
// the float cell size, the one sub-cell bit, the edge flags that move a point on an
// upper edge into the lower cell, and the points outside the grid that leave the
// cell and sub-cell words alone.
#include <gtest/gtest.h>

#include <cmath>

#include "game/engine/terrain/terrain.h"
#include "terrain_world.h"

namespace engine_test {
namespace terrain_cell_location_test {
namespace {

namespace terr = game::engine::terrain;
using namespace synthetic_rom::terrain;

constexpr uint32_t terr_tag = four_cc("TERR");
// Differs from 0xFFFF, from the cell numbers 0 to 11 and from a single sub-cell bit, so a halfword
// that was written cannot pass for one left alone.
constexpr uint32_t untouched = 0xA5A5;

/// 4 x 3 cells of 16 x 12 from (-40, 25); the same with 16.5 x 12 cells; one of cells below 1.
TerrainLayout grid(float size_x) {
    TerrainLayout blueprint;
    blueprint.min = {-40.0f, 25.0f, 0.0f};
    blueprint.max = {-40.0f + 4 * size_x, 25.0f + 36.0f, 10.0f};
    blueprint.cells_x = 4;
    blueprint.cells_y = 3;
    blueprint.cell_size = {size_x, 12.0f, 10.0f};
    // Row-major, so a cell's index is row * 4 + column: cell 6 is column 2, row 1. With 16 wide
    // cells its centre is (0, 43).
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            blueprint.cells.push_back(cell_at(-40.0f + size_x * (static_cast<float>(column) + 0.5f),
                                              25.0f + 12.0f * (static_cast<float>(row) + 0.5f), 0.0f,
                                              static_cast<uint16_t>(column)));
        }
    }
    return blueprint;
}

class CellLocation : public TerrainWorld {
protected:
    void SetUp() override {
        // The position in this list is the id that locate() and Case::terrain use: 0 has 16 wide
        // cells, 1 has 16.5, 2 has 0.75. It is filled before the base set-up runs.
        terrains = {terrain_file(grid(16.0f)), terrain_file(grid(16.5f)), terrain_file(grid(0.75f))};
        TerrainWorld::SetUp();
        block_ = acquire(terr_tag);
        for (uint32_t id = 0; id < 3; ++id) {
            terrain_[id] = acquire_asset(four_cc("QZTR"), id);
            // A fatal failure here ends SetUp, and gtest then skips the test body, so no case runs
            // with a zero terrain address.
            ASSERT_NE(terrain_[id], 0u);
        }
        // Five words: x, y, z, cell and sub-cell, at offsets 0, 4, 8, 12 and 16.
        out_ = alloc(20);
    }

    struct Located {
        uint32_t result;
        float x, y, z;
        uint32_t cell, sub_cell;
    };

    // Presets the five outputs, makes the call and reads them back, so no case sees the results of
    // the one before it.
    Located locate(uint32_t id, float x, float y, float z, uint32_t flags) {
        ram.write_u32(out_, bits(-1.0f));
        ram.write_u32(out_ + 4, bits(-1.0f));
        ram.write_u32(out_ + 8, bits(-1.0f));
        // Cell and sub-cell are halfwords in the upper half of their words, hence the shift here
        // and the shift back when they are read.
        ram.write_u32(out_ + 12, untouched << 16);
        ram.write_u32(out_ + 16, untouched << 16);
        const uint32_t result = caller()
                                    .word(terrain_[id])
                                    .single(x)
                                    .single(y)
                                    .single(z)
                                    .word(out_)
                                    .word(out_ + 4)
                                    .word(out_ + 8)
                                    .word(out_ + 12)
                                    .word(out_ + 16)
                                    .word(flags)
                                    .call(image_of(terr_tag, block_) + terr::qzTerrLocateCell_offset)
                                    .v0;
        return {result,
                float_at(out_),
                float_at(out_ + 4),
                float_at(out_ + 8),
                ram.read_u32(out_ + 12) >> 16,
                ram.read_u32(out_ + 16) >> 16};
    }

    uint32_t block_ = 0;
    uint32_t terrain_[3] = {};
    uint32_t out_ = 0;
};

TEST_F(CellLocation, FindsTheCellTheCentredPointAndItsSubCell) {
    struct Case {
        const char* what;
        uint32_t terrain;
        float x, y;
        uint32_t flags;
        uint32_t result;
        // Relative to the cell's centre when result is 1; the point as it was passed in when
        // result is 0.
        float local_x, local_y;
        // A sub_cell of 0 with result 1 means that a cell was picked but the point lies outside
        // its half-open rectangle.
        uint32_t cell, sub_cell;
    };
    // Sub-cells are 4 x 3 units in the 16 x 12 cells. For (5, 41) the offsets from the minimum are
    // 45 and 16, so column 45 / 16 = 2 and row 16 / 12 = 1, cell 6. Less the centre (0, 43) that
    // leaves (5, -2). Sub-cell column (5 + 8) / 4 = 3 and row (-2 + 6) / 3 = 1 give bit 15 - (4 *
    // 1 + 3) = 8, or 0x0100.
    const Case cases[] = {
        {"cell 0's centre", 0, -32.0f, 31.0f, 0, 1, 0.0f, 0.0f, 0, 0x0020},
        {"low x, high y of cell 0", 0, -38.5f, 35.5f, 0, 1, -6.5f, 4.5f, 0, 0x0008},
        {"sub-cell (3, 1) of cell 6", 0, 5.0f, 41.0f, 0, 1, 5.0f, -2.0f, 6, 0x0100},
        {"a column border belongs to the upper column", 0, -24.0f, 31.0f, 0, 1, -8.0f, 0.0f, 1, 0x0080},
        {"edge flag 1 takes the lower column, whose rectangle leaves it out", 0, -24.0f, 31.0f, 1, 1, 8.0f, 0.0f, 0, 0},
        {"edge flag 2 takes the lower row", 0, -32.0f, 37.0f, 2, 1, 0.0f, 6.0f, 0, 0},
        {"flags beyond the low byte are ignored", 0, -24.0f, 31.0f, 0x100, 1, -8.0f, 0.0f, 1, 0x0080},
        // A rounding step short of cell 0's right edge (-24) and top edge (37): the last sub-cell column and row.
        {"a step short of the right edge", 0, std::nextafter(-24.0f, -25.0f), 31.0f, 0, 1, 8.0f - 0x1p-19f, 0.0f, 0,
         0x0010},
        {"a step short of the top edge", 0, -32.0f, std::nextafter(37.0f, 36.0f), 0, 1, 0.0f, 6.0f - 0x1p-18f, 0,
         0x0002},
        {"a step short of both", 0, std::nextafter(-24.0f, -25.0f), std::nextafter(37.0f, 36.0f), 0, 1,
         8.0f - 0x1p-19f, 6.0f - 0x1p-18f, 0, 0x0001},
        {"less than a cell below minX truncates to column 0", 0, -50.0f, 31.0f, 0, 1, -18.0f, 0.0f, 0, 0},
        {"the last column's upper edge is outside", 0, 24.0f, 31.0f, 0, 0, 24.0f, 31.0f, untouched, untouched},
        {"with flag 1 it is the last column's edge", 0, 24.0f, 31.0f, 1, 1, 8.0f, 0.0f, 3, 0},
        {"a cell or more below minX wraps to 0xFFFF", 0, -57.0f, 31.0f, 0, 0, -57.0f, 31.0f, untouched, untouched},
        {"flag 1 in column 0 wraps", 0, -32.0f, 31.0f, 1, 0, -32.0f, 31.0f, untouched, untouched},
        {"flag 2 in row 0 wraps", 0, -32.0f, 31.0f, 2, 0, -32.0f, 31.0f, untouched, untouched},
        {"above the last row", 0, -32.0f, 62.0f, 0, 0, -32.0f, 62.0f, untouched, untouched},
        // 16.5 wide cells: the column by whole numbers (16.25 / 16 = 1), the centring by 16.5.
        {"integer parts pick the cell, the float size centres", 1, -23.75f, 31.0f, 0, 1, -8.5f, 0.0f, 1, 0},
        {"cells below one unit hold no point", 2, -39.5f, 31.0f, 0, 0, -39.5f, 31.0f, untouched, untouched},
    };
    for (const Case& c : cases) {
        const Located found = locate(c.terrain, c.x, c.y, 7.25f, c.flags);
        EXPECT_EQ(found.result, c.result) << c.what;
        // Exact comparison, since the cases a rounding step short of an edge differ from the edge
        // by only 2^-19 or 2^-18, which a tolerance would hide.
        EXPECT_EQ(found.x, c.local_x) << c.what;
        EXPECT_EQ(found.y, c.local_y) << c.what;
        // z comes back unchanged whether or not a cell is found; 7.25 differs from the -1 preset,
        // so it must have been written.
        EXPECT_EQ(found.z, 7.25f) << c.what;
        EXPECT_EQ(found.cell, c.cell) << c.what;
        EXPECT_EQ(found.sub_cell, c.sub_cell) << std::hex << c.what;
    }
}

TEST_F(CellLocation, EverySubCellOfACellHasItsOwnBit) {
    // The sub-cell centres of cell 6 (column 2, row 1) in row-major order: bits 15 down to 0.
    for (uint32_t w = 0; w < 4; ++w) {
        for (uint32_t c = 0; c < 4; ++c) {
            // -40 + 32 is the left edge of column 2, and the 2 moves to the middle of a 4 wide
            // sub-cell. x runs from -6 to 6 and y from 38.5 to 47.5, clear of the cell's borders.
            const float x = -40.0f + 32.0f + 4.0f * c + 2.0f;
            const float y = 25.0f + 12.0f + 3.0f * w + 1.5f;
            const Located found = locate(0, x, y, 0.0f, 0);
            EXPECT_EQ(found.cell, 6u);
            // The first sub-cell, at (-6, 38.5), gives 0x8000; the last, w = 3 and c = 3 at (6,
            // 47.5), shifts by 15 and gives 0x0001.
            EXPECT_EQ(found.sub_cell, 0x8000u >> (4 * w + c)) << c << "," << w;
        }
    }
}

} // namespace
} // namespace terrain_cell_location_test
} // namespace engine_test
