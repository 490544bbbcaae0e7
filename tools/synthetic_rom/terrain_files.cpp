#include "synthetic_rom/terrain_files.h"

namespace synthetic_rom::terrain {

namespace {

constexpr float cell_edge = 100.0f;
constexpr uint32_t grid = 3;

/// A quad of four vertices drawn as two triangles, colour per kind.
ChunkPieceSpec quad(const std::vector<Vertex>& corners, uint32_t surface) {
    ChunkPieceSpec piece;
    piece.surface = surface;
    piece.vertices = corners;
    piece.codes = {vertex_load(0, 4, 0), triangle_code(0, 1, 2), triangle_code(0, 2, 3)};
    piece.triangle_count = 2;
    piece.sphere = {0.0f, 0.0f, 25.0f, 75.0f};
    return piece;
}

} // namespace

ChunkSpec synthetic_chunk(ChunkKind kind) {
    ChunkSpec chunk;
    chunk.scale_xy = 1.0f;
    chunk.scale_z = 1.0f;
    chunk.sphere = {0.0f, 0.0f, 25.0f, 75.0f};
    chunk.triangles = {{0, 1, 2, 0xFFFF}, {0, 2, 3, 0xFFFF}};
    switch (kind) {
    case ChunkKind::flat:
        chunk.pieces = {quad({vertex(-50, -50, 0, 0, 0, 0x30A030FFu), vertex(50, -50, 0, 0, 0, 0x30A030FFu),
                              vertex(50, 50, 0, 0, 0, 0x30A030FFu), vertex(-50, 50, 0, 0, 0, 0x30A030FFu)},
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

TerrainSpec synthetic_terrain() {
    TerrainSpec spec;
    spec.min = {0.0f, 0.0f, 0.0f};
    spec.max = {cell_edge * grid, cell_edge * grid, 50.0f};
    spec.cells_x = grid;
    spec.cells_y = grid;
    spec.cell_size = {cell_edge, cell_edge, 50.0f};
    // Row 0 flat, row 1 ramps, row 2 walls.
    for (uint32_t row = 0; row < grid; ++row) {
        for (uint32_t column = 0; column < grid; ++column) {
            spec.cells.push_back(cell_at(cell_edge * (static_cast<float>(column) + 0.5f),
                                         cell_edge * (static_cast<float>(row) + 0.5f), 0.0f,
                                         static_cast<uint16_t>(row)));
        }
    }
    spec.raw_enabled = 1;
    spec.raw_id = synthetic_companion_id;
    return spec;
}

TerrainSpec large_terrain() {
    TerrainSpec spec;
    const float edge = cell_edge * large_terrain_cells;
    spec.min = {0.0f, 0.0f, 0.0f};
    spec.max = {edge, edge, 50.0f};
    spec.cells_x = large_terrain_cells;
    spec.cells_y = large_terrain_cells;
    spec.cell_size = {cell_edge, cell_edge, 50.0f};
    for (uint32_t row = 0; row < large_terrain_cells; ++row) {
        for (uint32_t column = 0; column < large_terrain_cells; ++column) {
            spec.cells.push_back(cell_at(cell_edge * (static_cast<float>(column) + 0.5f),
                                         cell_edge * (static_cast<float>(row) + 0.5f), 0.0f,
                                         static_cast<uint16_t>((row + column) % grid)));
        }
    }
    return spec;
}

CompanionSpec synthetic_companion() {
    CompanionSpec spec;
    spec.header = 0x5EC70001;
    spec.cell_count = grid * grid;
    spec.first_cell = 0;
    spec.end_cell = static_cast<int16_t>(grid * grid);
    for (uint32_t cell = 0; cell < grid * grid; ++cell) {
        CompanionSlice slice{};
        // Every sector visible: 64 five-bit entries of 31.
        slice.fill(0xFF);
        spec.cells.push_back({1, {slice}});
    }
    return spec;
}

} // namespace synthetic_rom::terrain
