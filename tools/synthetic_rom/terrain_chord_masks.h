#pragma once
// The terrain module's chord-mask table, made from the geometry of a cell rather than
// from any game code: a cell is 4 x 4 sub-cells, its perimeter has 64 positions
// counter-clockwise from the low corner (16 per side, each side's first position at
// its starting corner, the last at 15/15 of the side), and entry [p][q] holds the
// sub-cells that lie wholly or partly to the left of the chord from position p - 1 to
// position q + 1. Sub-cell (column c, row w) is bit 15 - (4 w + c).
#include <array>
#include <cstdint>

namespace synthetic_rom::terrain {

constexpr uint32_t perimeter_positions = 64;

/// A point of the cell in units of 1/60 of its edge: perimeter positions and sub-cell
/// corners both fall on whole units.
struct CellPoint {
    int32_t x;
    int32_t y;
};

CellPoint perimeter_point(uint32_t position);

/// The sub-cells with some part strictly left of the directed line from `from` to `to`.
uint16_t sub_cells_left_of(CellPoint from, CellPoint to);

/// The whole table, row-major: entry [p][q] at index 64 p + q.
std::array<uint16_t, perimeter_positions * perimeter_positions> chord_mask_table();

} // namespace synthetic_rom::terrain
