#pragma once
// The terrain's records in guest RAM, big-endian, as the terrain module, its asset
// loaders and the collision modules share them: the terrain (a grid of cells over X
// and Y, Z up), its cells, each cell's chunk with its pieces and model placements,
// the per-channel view footprint and the visible-cell records of a frame.
#include <cstdint>

namespace game::engine::terrain {

/// QzTerrain: the data of a 'QZTR' asset.
namespace terrain_record {
constexpr uint32_t min_x = 0x00; // f32: also the grid origin in X
constexpr uint32_t min_y = 0x04; // f32: also the grid origin in Y
constexpr uint32_t min_z = 0x08;
constexpr uint32_t max_x = 0x0C;
constexpr uint32_t max_y = 0x10;
constexpr uint32_t max_z = 0x14;
constexpr uint32_t cells_x = 0x18; // u8
constexpr uint32_t cells_y = 0x19; // u8
constexpr uint32_t cell_size_x = 0x1C;
constexpr uint32_t cell_size_y = 0x20;
constexpr uint32_t cell_size_z = 0x24;
constexpr uint32_t cells = 0x28;        // address of cells_x x cells_y cells; index = ix + iy x cells_x
constexpr uint32_t raw_enabled = 0x2C;  // u16: the companion slices are in force
constexpr uint32_t raw_id = 0x2E;       // u16: 'QZRW' id of the companion data
constexpr uint32_t raw_header = 0x30;   // first word of the companion data
constexpr uint32_t bytes = 0x34;
// Beside the record, in the same block: what the unload must give back of the
// companion data, also after a mismatch has cleared raw_enabled.
constexpr uint32_t raw_buffer = 0x34;   // the block the slices point into, 0 = none
constexpr uint32_t raw_acquired = 0x38; // 1 when the 'QZRW' asset is held
constexpr uint32_t block_bytes = 0x3C;
} // namespace terrain_record

/// QzTerrainCell: 140 bytes, all zero for a cell the file leaves out.
namespace terrain_cell {
constexpr uint32_t cell_to_world = 0x00; // 4x4 f32, translation in row 3
constexpr uint32_t centre_x = 0x30;      // the translation row of cell_to_world
constexpr uint32_t centre_y = 0x34;
constexpr uint32_t centre_z = 0x38;
constexpr uint32_t chunk = 0x40;    // QzTerrainChunk, 0 = none
constexpr uint32_t chunk_id = 0x44; // u16 'QZCT' id
constexpr uint32_t top_z = 0x48;    // f32: top above centre_z
constexpr uint32_t world_to_cell = 0x4C; // 4x4 f32: translation by minus the centre
constexpr uint32_t bytes = 140;
} // namespace terrain_cell

/// QzTerrainChunk: the data of a 'QZCT' asset, one cell's contents.
namespace terrain_chunk {
constexpr uint32_t vertices = 0x00;     // vertex_count x 16 bytes, 8-aligned
constexpr uint32_t vertex_count = 0x04; // u16
constexpr uint32_t pieces = 0x08;
constexpr uint32_t piece_count = 0x0C; // u16
constexpr uint32_t placements = 0x10;
constexpr uint32_t placement_count = 0x14; // u16
constexpr uint32_t sphere_x = 0x18;        // bounding sphere, centre relative to the cell centre
constexpr uint32_t sphere_y = 0x1C;
constexpr uint32_t sphere_z = 0x20;
constexpr uint32_t sphere_radius = 0x24;
constexpr uint32_t third_float = 0x28;
constexpr uint32_t scale_xy = 0x2C; // local vertex units per world unit
constexpr uint32_t scale_z = 0x30;
constexpr uint32_t bytes = 0x34;
} // namespace terrain_chunk

constexpr uint32_t vertex_bytes = 16;
constexpr uint32_t triangle_bytes = 8; // u16 vertex indices 0, 1, 2, u16 sub-cell mask
constexpr uint32_t companion_slice_bytes = 40;

/// QzTerrainPiece: 60 bytes.
namespace terrain_piece {
constexpr uint32_t first_vertex = 0x00;
constexpr uint32_t surface = 0x04;      // bits 0-11 texture id (0xFFF none), bit 18 lit
constexpr uint32_t display_list = 0x08;
constexpr uint32_t light_id = 0x0C;     // s16, -1 = unlit
constexpr uint32_t vertex_count = 0x0E; // u16
constexpr uint32_t word_10 = 0x10;      // u16s carried from the file
constexpr uint32_t word_12 = 0x12;
constexpr uint32_t word_14 = 0x14;
constexpr uint32_t triangles = 0x18;
constexpr uint32_t triangle_count = 0x1C; // u16
constexpr uint32_t sub_cell_mask = 0x1E;  // u16
constexpr uint32_t word_20 = 0x20;
constexpr uint32_t sphere_x = 0x24;
constexpr uint32_t sphere_y = 0x28;
constexpr uint32_t sphere_z = 0x2C;
constexpr uint32_t sphere_radius = 0x30;
constexpr uint32_t top_z = 0x34;
constexpr uint32_t raw = 0x38; // companion slice, 0 = none
constexpr uint32_t bytes = 60;
} // namespace terrain_piece

/// QzTerrainPlacement: 76 bytes, one model placed in the cell.
namespace terrain_placement {
constexpr uint32_t model_id = 0x00;   // u16 'QZMD' id
constexpr uint32_t part_count = 0x02; // u16
constexpr uint32_t part_matrices = 0x04; // part_count fixed-point matrices of 64 bytes
constexpr uint32_t sphere_x = 0x08;
constexpr uint32_t sphere_y = 0x0C;
constexpr uint32_t sphere_z = 0x10;
constexpr uint32_t sphere_radius = 0x14;
constexpr uint32_t sub_cell_mask = 0x18; // u16
constexpr uint32_t word_1a = 0x1A;       // u16 carried from the file
constexpr uint32_t part_disable_mask = 0x1C;
constexpr uint32_t view_dx = 0x20;
constexpr uint32_t view_dy = 0x24;
constexpr uint32_t draw_cell = 0x28;
constexpr uint32_t lod = 0x2C; // u8
constexpr uint32_t scale_xy = 0x30;
constexpr uint32_t scale_z = 0x34;
constexpr uint32_t float_38 = 0x38;
constexpr uint32_t top_z = 0x3C;
constexpr uint32_t collidable = 0x40;
constexpr uint32_t cell = 0x44; // owning QzTerrainCell
constexpr uint32_t raw = 0x48;  // companion slice, 0 = none
constexpr uint32_t bytes = 76;
} // namespace terrain_placement

constexpr uint32_t part_matrix_bytes = 64;

/// QzTerrainView: 100 bytes per channel, the channel's footprint on the ground.
namespace terrain_view {
constexpr uint32_t points = 0x00; // 6 x (f32 x, y, z); z stays 0
constexpr uint32_t point_bytes = 12;
constexpr uint32_t max_points = 6;
constexpr uint32_t point_count = 0x48; // u8
constexpr uint32_t box_min = 0x4C;     // f32 x 3
constexpr uint32_t box_max = 0x58;     // f32 x 3
constexpr uint32_t bytes = 100;
} // namespace terrain_view

/// QzTerrainVisibleCell: 16 bytes, one cell the visible-cell pass found in view.
namespace visible_cell {
constexpr uint32_t cell = 0x00;
constexpr uint32_t inside_mask = 0x04;  // u8: low byte of the visible sub-cells no edge crosses
constexpr uint32_t visible_mask = 0x06; // u16
constexpr uint32_t distance = 0x08;     // f32: eye to cell centre
constexpr uint32_t cell_index_low = 0x0C; // u8
constexpr uint32_t bytes = 16;
} // namespace visible_cell

/// A placement handle: the cell's chunk id and the placement's index in the chunk.
constexpr uint32_t placement_handle(uint32_t chunk_id, uint32_t index) {
    return ((chunk_id & 0xFFFu) << 12) | (index & 0xFFFu);
}

} // namespace game::engine::terrain
