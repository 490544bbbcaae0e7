#pragma once
// Typed builders of the terrain's asset files: the terrain ('QZTR': header, one record
// per cell, the companion switch and id), its cells' chunks ('QZCT': vertices,
// collision triangles, placements, pieces with their triangle code streams) and the
// companion raw-slice data ('QZRW'). Each gives the 'COMM' bytes exactly as specified
// (tests cut or bend them to make bad files) and the whole file, whose chunk is padded
// to the even size the engine's ROM reads need.
#include <array>
#include <cstdint>
#include <vector>

namespace synthetic_rom::terrain {

// ---- Terrain ('QZTR') ------------------------------------------------------------------

struct TerrainCellLayout {
    bool present = false;
    std::array<float, 16> cell_to_world{}; // rows of four, translation in row 3
    uint8_t ignored = 0;
    uint16_t chunk_id = 0;
};

/// A present cell whose matrix is a translation to the centre.
TerrainCellLayout cell_at(float x, float y, float z, uint16_t chunk_id);

struct TerrainLayout {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    uint8_t cells_x = 0;
    uint8_t cells_y = 0;
    std::array<float, 3> cell_size{};
    std::vector<TerrainCellLayout> cells; // in cell-index order
    uint16_t raw_enabled = 0;
    uint16_t raw_id = 0;
};

std::vector<uint8_t> terrain_comm_bytes(const TerrainLayout& blueprint);
std::vector<uint8_t> terrain_file(const TerrainLayout& blueprint);

// ---- Chunk ('QZCT') --------------------------------------------------------------------

using Vertex = std::array<uint8_t, 16>;
/// A console vertex: position, texture coordinates and colour.
Vertex vertex(int16_t x, int16_t y, int16_t z, int16_t s = 0, int16_t t = 0, uint32_t rgba = 0xFFFFFFFFu);

/// One code of a piece's stream: a triangle (bit 15 set) or a vertex load with its byte.
struct TriangleCode {
    uint16_t code;
    uint8_t load_byte = 0; // written only for a vertex load
};
/// A triangle of the vertex-buffer slots a, b, c.
TriangleCode triangle_code(uint32_t a, uint32_t b, uint32_t c);
/// A load of `count` (1..32) of the piece's vertices from `start` into slots from `slot`.
TriangleCode vertex_load(uint32_t start, uint32_t count, uint32_t slot);

struct ChunkPlacementLayout {
    std::vector<std::array<uint8_t, 64>> part_matrices;
    uint16_t model_id = 0;
    std::array<float, 4> sphere{};
    uint16_t sub_cell_mask = 0xFFFF;
    uint16_t word_1a = 0;
};

struct ChunkPieceLayout {
    uint32_t surface = 0xFFF;
    std::array<uint32_t, 3> light_words{}; // as the file stores them
    std::vector<Vertex> vertices;
    uint16_t word_12 = 0, word_10 = 0, word_14 = 0;
    std::vector<TriangleCode> codes;
    uint16_t list_capacity = 0; // 0: exactly what the codes make, G_ENDDL included
    uint16_t first_triangle = 0;
    uint16_t triangle_count = 0;
    uint16_t sub_cell_mask = 0xFFFF;
    uint16_t word_20 = 0;
    std::array<float, 4> sphere{};
};

/// The commands a code stream makes, G_ENDDL included.
uint16_t commands_of(const std::vector<TriangleCode>& codes);

struct ChunkLayout {
    uint16_t vertex_count = 0; // 0: the pieces' vertices added up
    std::vector<std::array<uint16_t, 4>> triangles; // vertex indices 0, 1, 2, sub-cell mask
    std::vector<ChunkPlacementLayout> placements;
    std::vector<ChunkPieceLayout> pieces;
    float scale_xy = 1.0f;
    float scale_z = 1.0f;
    float third = 0.0f;
    std::array<float, 4> sphere{};
};

std::vector<uint8_t> chunk_comm_bytes(const ChunkLayout& blueprint);
std::vector<uint8_t> chunk_file(const ChunkLayout& blueprint);

// ---- Companion raw slices ('QZRW') ------------------------------------------------------

using CompanionSlice = std::array<uint8_t, 40>;

struct CompanionCell {
    uint16_t slice_count = 0;
    std::vector<CompanionSlice> slices;
};

struct CompanionLayout {
    uint32_t header = 0;
    int16_t cell_count = 0;
    int16_t first_cell = 0;
    int16_t end_cell = 0;
    std::vector<CompanionCell> cells; // one per cell in [first_cell, end_cell) that has a chunk
};

/// The companion file's form type: not 'QZRW', so that the raw data asset keeps the
/// whole file, which the terrain loader opens as a chunk file of its own.
constexpr uint32_t companion_form_type = 0x52415753u; // 'RAWS'

std::vector<uint8_t> companion_comm_bytes(const CompanionLayout& blueprint);
std::vector<uint8_t> companion_file(const CompanionLayout& blueprint);

/// A chunk file of `form_type` whose one 'COMM' chunk holds `comm` (padded to an even size).
std::vector<uint8_t> comm_file(uint32_t form_type, std::vector<uint8_t> comm);

} // namespace synthetic_rom::terrain
