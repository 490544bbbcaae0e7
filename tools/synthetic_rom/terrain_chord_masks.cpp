/*
 * Computes, for each pair of perimeter positions, which of a cell's 16 sub-cells reach to the left
 * of the chord between them. chord_mask_table walks the pairs, perimeter_point turns positions
 * into integer points and sub_cells_left_of tests the sub-cells' corners, so no rounding enters
 * the result.
 */
#include "synthetic_rom/terrain_chord_masks.h"

namespace synthetic_rom::terrain {

namespace {

constexpr int32_t edge_units = 60;
constexpr int32_t position_units = 4; // 60 / 15
constexpr int32_t sub_cell_units = 15; // 60 / 4

} // namespace

CellPoint perimeter_point(uint32_t position) {
    // Wraps, so 64 is position 0 again. Both ends of a side are positions, so neighbours share
    // corners: 15 and 16 are both (60, 0).
    const auto k = static_cast<int32_t>(position % perimeter_positions);
    if (k < 16) {
        return {position_units * k, 0};
    }
    if (k < 32) {
        return {edge_units, position_units * (k - 16)};
    }
    if (k < 48) {
        return {position_units * (47 - k), edge_units};
    }
    return {0, position_units * (63 - k)};
}

uint16_t sub_cells_left_of(CellPoint from, CellPoint to) {
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    uint16_t mask = 0;
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            bool left = false;
            for (const int32_t cx : {column * sub_cell_units, (column + 1) * sub_cell_units}) {
                for (const int32_t cy : {row * sub_cell_units, (row + 1) * sub_cell_units}) {
                    // The cross product is positive left of the line, and its maximum over a
                    // square lies at a corner, so four corners suffice. Merely touching the line
                    // does not count, and a chord of zero length gives 0.
                    left = left || dx * (cy - from.y) - dy * (cx - from.x) > 0;
                }
            }
            if (left) {
                mask = static_cast<uint16_t>(mask | (1u << (15 - (4 * row + column))));
            }
        }
    }
    return mask;
}

std::array<uint16_t, perimeter_positions * perimeter_positions> chord_mask_table() {
    std::array<uint16_t, perimeter_positions * perimeter_positions> table{};
    for (uint32_t p = 0; p < perimeter_positions; ++p) {
        for (uint32_t q = 0; q < perimeter_positions; ++q) {
            // Adding 63 steps back by one without going below zero. Entry [1][31] runs from (0, 0)
            // to (60, 60) and holds 0x8CEF.
            table[p * perimeter_positions + q] =
                sub_cells_left_of(perimeter_point(p + perimeter_positions - 1), perimeter_point(q + 1));
        }
    }
    return table;
}

} // namespace synthetic_rom::terrain
