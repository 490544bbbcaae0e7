/*
 * Describes the synthetic terrains, their three chunks and the companion slices as layout structs,
 * which terrain_asset_builder.h's functions turn into files. Chunk vertices are relative to the
 * cell's centre, and the cell matrices move them into the world. The terrains refer to chunks by
 * the numeric values of ChunkKind, so those values, the chunk files' ids and the row arithmetic
 * here must stay in step.
 */
#include "synthetic_rom/terrain_files.h"

namespace synthetic_rom::terrain {

namespace {

// The chunks' vertices reach 50 either side of the centre, half of this, so a change here needs
// new vertices too or the cells no longer meet.
constexpr float cell_edge = 100.0f;
constexpr uint32_t grid = 3;

/// A quad of four vertices drawn as two triangles, colour per kind.
ChunkPieceLayout quad(const std::vector<Vertex>& corners, uint32_t surface) {
    ChunkPieceLayout piece;
    piece.surface = surface;
    piece.vertices = corners;
    // The four vertices go into slots 0 to 3, and the triangles share the diagonal from 0 to 2.
    // The corners must therefore come in order around the quad.
    piece.codes = {vertex_load(0, 4, 0), triangle_code(0, 1, 2), triangle_code(0, 2, 3)};
    piece.triangle_count = 2;
    // Reaches the corners of the cell's box exactly: 50, 50 and 25 from the centre give a distance
    // of 75.
    piece.sphere = {0.0f, 0.0f, 25.0f, 75.0f};
    return piece;
}

} // namespace

ChunkLayout synthetic_chunk(ChunkKind kind) {
    ChunkLayout chunk;
    chunk.scale_xy = 1.0f;
    chunk.scale_z = 1.0f;
    chunk.sphere = {0.0f, 0.0f, 25.0f, 75.0f};
    // The collision triangles use the same corner order as the drawn ones in quad, and its
    // triangle_count of 2 covers both. The mask puts them in every sub-cell.
    chunk.triangles = {{0, 1, 2, 0xFFFF}, {0, 2, 3, 0xFFFF}};
    switch (kind) {
    case ChunkKind::flat:
        chunk.pieces = {quad({vertex(-50, -50, 0, 0, 0, floor_colour), vertex(50, -50, 0, 0, 0, floor_colour),
                              vertex(50, 50, 0, 0, 0, floor_colour), vertex(-50, 50, 0, 0, 0, floor_colour)},
                             0xFFF)};
        break;
    case ChunkKind::ramp: // rising along X from 0 to 50
        chunk.pieces = {quad({vertex(-50, -50, 0, 0, 0, 0xC08040FFu), vertex(50, -50, 50, 0, 0, 0xC08040FFu),
                              vertex(50, 50, 50, 0, 0, 0xC08040FFu), vertex(-50, 50, 0, 0, 0, 0xC08040FFu)},
                             0xFFF)};
        break;
    case ChunkKind::wall: // standing across the cell's middle, facing -Y
        chunk.pieces = {quad({vertex(-50, 0, 0, 0, 0, 0x8080C0FFu), vertex(50, 0, 0, 0, 0, 0x8080C0FFu),
                              vertex(50, 0, 50, 0, 0, 0x8080C0FFu), vertex(-50, 0, 50, 0, 0, 0x8080C0FFu)},
                             0xFFF)};
        break;
    }
    return chunk;
}

TerrainLayout synthetic_terrain() {
    TerrainLayout blueprint;
    blueprint.min = {0.0f, 0.0f, 0.0f};
    blueprint.max = {cell_edge * grid, cell_edge * grid, 50.0f};
    blueprint.cells_x = grid;
    blueprint.cells_y = grid;
    blueprint.cell_size = {cell_edge, cell_edge, 50.0f};
    // Row 0 flat, row 1 ramps, row 2 walls.
    for (uint32_t row = 0; row < grid; ++row) {
        for (uint32_t column = 0; column < grid; ++column) {
            // Cells are pushed row by row, so the index is 3 * row + column. Row 1, column 2 is
            // index 5, centred at (250, 150) with chunk 1, the ramp.
            blueprint.cells.push_back(cell_at(cell_edge * (static_cast<float>(column) + 0.5f),
                                         cell_edge * (static_cast<float>(row) + 0.5f), 0.0f,
                                         static_cast<uint16_t>(row)));
        }
    }
    blueprint.raw_enabled = 1;
    blueprint.raw_id = synthetic_companion_id;
    return blueprint;
}

TerrainLayout course_terrain() {
    TerrainLayout blueprint = synthetic_terrain();
    // The course rings the middle cell, which only its infield covers: a floor under
    // every other cell, and the wall in the middle, well inside the course's inner edge.
    for (uint32_t cell = 0; cell < grid * grid; ++cell) {
        // Cell 9 / 2 = 4 is row 1, column 1, the middle. Only chunk ids change, so the grid and
        // companion settings of synthetic_terrain carry over.
        blueprint.cells[cell].chunk_id =
            static_cast<uint16_t>(cell == grid * grid / 2 ? ChunkKind::wall : ChunkKind::flat);
    }
    return blueprint;
}

TerrainLayout large_terrain() {
    TerrainLayout blueprint;
    const float edge = cell_edge * large_terrain_cells;
    blueprint.min = {0.0f, 0.0f, 0.0f};
    blueprint.max = {edge, edge, 50.0f};
    blueprint.cells_x = large_terrain_cells;
    blueprint.cells_y = large_terrain_cells;
    blueprint.cell_size = {cell_edge, cell_edge, 50.0f};
    for (uint32_t row = 0; row < large_terrain_cells; ++row) {
        for (uint32_t column = 0; column < large_terrain_cells; ++column) {
            // Kinds alternate along both axes: row 1, column 1 gets 2, a wall, and row 1, column 2
            // gets 0, flat. The three chunk files thus serve all 4096 cells.
            blueprint.cells.push_back(cell_at(cell_edge * (static_cast<float>(column) + 0.5f),
                                         cell_edge * (static_cast<float>(row) + 0.5f), 0.0f,
                                         static_cast<uint16_t>((row + column) % grid)));
        }
    }
    return blueprint;
}

CompanionLayout synthetic_companion() {
    CompanionLayout blueprint;
    blueprint.header = 0x5EC70001;
    blueprint.cell_count = grid * grid;
    blueprint.first_cell = 0;
    blueprint.end_cell = static_cast<int16_t>(grid * grid);
    for (uint32_t cell = 0; cell < grid * grid; ++cell) {
        CompanionSlice slice{};
        // Every sector visible: 64 five-bit entries of 31.
        slice.fill(0xFF);
        // The 1 must match the number of slices listed. Every cell of the small terrains has a
        // chunk, so none is skipped between first_cell and end_cell.
        blueprint.cells.push_back({1, {slice}});
    }
    return blueprint;
}

} // namespace synthetic_rom::terrain
