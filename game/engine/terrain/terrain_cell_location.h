#pragma once
// Where a ground point lies in the terrain's grid: its cell, its place relative to the
// cell's centre and the one sub-cell that holds it. The point and segment queries, the
// surface and ground searches all start here.
#include <cstdint>

#include "trelic/abi.h"

namespace game::engine::terrain {

/// Edge flags of the cell location: a point on a cell's upper edge counts for the cell below.
namespace locate_edge {
constexpr uint32_t previous_column = 1;
constexpr uint32_t previous_row = 2;
} // namespace locate_edge

/// What qzTerrLocateCell tells of a point.
struct CellLocation {
    bool inside; // the cell lies in the grid
    float x;     // cell-centred x and y when inside, else the point's own
    float y;
    float z;           // the point's z, always
    uint16_t cell;     // cell index, 0 when outside
    uint16_t sub_cell; // one bit of the 4x4 sub-cells, 0 when outside the cell's rectangle
};

/// Calls qzTerrLocateCell at its guest address on the `QzTerrain` at `terrain`.
CellLocation locate_cell(uint8_t* rdram, trelic_context* ctx, uint32_t terrain, float x, float y, float z,
                         uint32_t edge_flags);

} // namespace game::engine::terrain
