#pragma once
// A terrain for the ground queries, and its triangles in world units for the tests'
// own reference answers. 2 x 2 cells of 64 from (-64, 0):
//   cell 0 (centre -32, 32, 5), chunk 10 in units of 2 across and 4 up: piece 0 a ramp
//     rising 16 along x (two triangles, texture 7), piece 1 a steep slope (5 up per unit
//     across; its second triangle wound clockwise), piece 2 a triangle of slope 1.5
//     (texture 7), piece 3 a degenerate triangle that no sub-cell holds;
//   cells 1 and 2 (centres 32, 32 and -32, 96, height 0), chunk 11 in world units: piece
//     0 a level quad (texture 9), piece 1 twelve level triangles stacked over one spot;
//   cell 3 has no chunk.
#include <cstdint>
#include <vector>

#include "terrain_world.h"

namespace engine_test {

/// A triangle of the ground terrain: its surface handle and corners in world units.
struct GroundTriangle {
    uint32_t handle;
    std::array<std::array<double, 3>, 3> corners;
};

class GroundWorld : public TerrainWorld {
public:
    static constexpr uint32_t ramp_texture = 7;
    static constexpr uint32_t flat_texture = 9;
    static constexpr uint32_t stacked = 12;
    static constexpr uint32_t ramp_chunk_id = 10;
    static constexpr uint32_t flat_chunk_id = 11;

protected:
    GroundWorld();
    void SetUp() override;

    static uint32_t surface(uint32_t cell, uint32_t piece, uint32_t triangle) {
        return (cell << 22) | (piece << 12) | triangle;
    }

    /// Every triangle of the loaded terrain that a sub-cell holds, in cell, piece and triangle order.
    std::vector<GroundTriangle> ground_triangles();

    game::kit::CallResult terr_slot(uint32_t slot, std::initializer_list<uint32_t> words) {
        return call_slot(block_, slot, words);
    }
    uint32_t terr_image() { return image_of(four_cc("TERR"), block_); }

    uint32_t block_ = 0;
    uint32_t terrain_ = 0;
};

} // namespace engine_test
