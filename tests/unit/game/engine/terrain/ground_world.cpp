/*
 * Lays out two terrain chunks in memory, writes them and a 2 x 2 grid as asset files, and later
 * turns the loaded records back into world triangles. The constructor fills the file tables, which
 * must be done before SetUp acquires the terrain from them. The triangle reader then walks guest
 * memory from the terrain record through cells, chunks and pieces, so its answers come from what
 * was loaded and not from the layouts. The hand-written triangle ranges, vertex numbers and
 * sub-cell masks have to agree with one another, because nothing here derives them.
 */
#include "ground_world.h"

#include <algorithm>

#include "game/engine/terrain/terrain_records.h"

namespace engine_test {

namespace ground_world {

using namespace synthetic_rom::terrain;
namespace terr = game::engine::terrain;

/// Sub-cells (c, w) of the 4 x 4 for which `holds` is true.
template <typename Holds>
uint16_t sub_cells(Holds holds) {
    uint16_t mask = 0;
    for (uint32_t w = 0; w < 4; ++w) {
        for (uint32_t c = 0; c < 4; ++c) {
            if (holds(c, w)) {
                // The top bit is sub-cell (0, 0) and c runs fastest: (2, 1) gives 0x8000 >> 6 =
                // 0x0200, and (3, 3) gives the lowest bit.
                mask = static_cast<uint16_t>(mask | (0x8000u >> (4 * w + c)));
            }
        }
    }
    return mask;
}

ChunkPieceLayout piece_of(std::vector<Vertex> vertices, uint32_t surface, uint16_t first_triangle,
                          uint16_t triangle_count, uint16_t mask) {
    ChunkPieceLayout piece;
    piece.surface = surface;
    // Reads the vertex count before the vector is moved from below; after the move it could be
    // zero. One load fills at most 32 slots, so the 36 vertices of the stacked piece are capped
    // here.
    piece.codes = {vertex_load(0, std::min<uint32_t>(static_cast<uint32_t>(vertices.size()), 32), 0),
                   triangle_code(0, 1, 2)};
    piece.vertices = std::move(vertices);
    piece.first_triangle = first_triangle;
    piece.triangle_count = triangle_count;
    piece.sub_cell_mask = mask;
    piece.sphere = {0.0f, 0.0f, 0.0f, 50.0f};
    return piece;
}

ChunkLayout ramp_chunk() {
    ChunkLayout chunk;
    chunk.scale_xy = 2.0f;
    chunk.scale_z = 4.0f;
    chunk.sphere = {0.0f, 0.0f, 10.0f, 60.0f};
    // The ramp: texture coordinates 0..32 over the quad, four colours.
    chunk.pieces.push_back(
        piece_of({vertex(-64, -64, 0, 0, 0, 0xFF0000FFu), vertex(64, -64, 64, 1024, 0, 0x00FF0080u),
                  vertex(64, 64, 64, 1024, 1024, 0xFF00FF00u), vertex(-64, 64, 0, 0, 1024, 0xFEFFFE40u)},
                 0x00A00000u | GroundWorld::ramp_texture, 0, 2, 0xFFFF));
    // The quad is split along its diagonal: c >= w gives 0xF731 and c <= w gives 0x8CEF, and the
    // four diagonal sub-cells are in both masks.
    chunk.triangles.push_back({0, 1, 2, sub_cells([](uint32_t c, uint32_t w) { return c >= w; })});
    chunk.triangles.push_back({0, 2, 3, sub_cells([](uint32_t c, uint32_t w) { return c <= w; })});
    // The steep slope over x 0..8, y -16..16 of the cell.
    chunk.pieces.push_back(piece_of({vertex(0, -32, 20), vertex(16, -32, 180), vertex(16, 32, 180), vertex(0, 32, 20)},
                                    0x00200FFFu, 2, 2,
                                    sub_cells([](uint32_t c, uint32_t w) { return c == 2 && w >= 1 && w <= 2; })));
    // Vertex numbers count over the whole chunk: the ramp took 0 to 3, so this piece begins at 4
    // and the next at 8.
    chunk.triangles.push_back({4, 5, 6, 0xFFFF});
    chunk.triangles.push_back({4, 7, 6, 0xFFFF}); // wound clockwise: the same plane, normal down
    // The medium slope: x -24..-8, y -24..-8, up 24 over 16.
    chunk.pieces.push_back(piece_of({vertex(-48, -48, 0), vertex(-16, -48, 96), vertex(-48, -16, 0)},
                                    GroundWorld::ramp_texture, 4, 1,
                                    sub_cells([](uint32_t c, uint32_t w) { return c <= 1 && w <= 1; })));
    chunk.triangles.push_back({8, 9, 10, 0xFFFF});
    // Three points on a line.
    chunk.pieces.push_back(piece_of({vertex(0, 0, 8), vertex(10, 10, 8), vertex(20, 20, 8)}, 0x00300FFFu, 5, 1, 0));
    // Mask 0 here and in the piece keeps this triangle in the chunk but out of ground_triangles().
    chunk.triangles.push_back({11, 12, 13, 0});
    return chunk;
}

ChunkLayout flat_chunk() {
    ChunkLayout chunk;
    chunk.sphere = {0.0f, 0.0f, 0.0f, 50.0f};
    chunk.pieces.push_back(piece_of({vertex(-32, -32, 0, 0, 0, 0x10203040u), vertex(32, -32, 0, 0, 0, 0x10203040u),
                                     vertex(32, 32, 0, 0, 0, 0x10203040u), vertex(-32, 32, 0, 0, 0, 0x10203040u)},
                                    GroundWorld::flat_texture, 0, 2, 0xFFFF));
    chunk.triangles.push_back({0, 1, 2, 0xFFFF});
    chunk.triangles.push_back({0, 2, 3, 0xFFFF});
    // Twelve level triangles over x, y 10..20, one unit apart in height.
    std::vector<Vertex> stack;
    for (uint32_t k = 0; k < GroundWorld::stacked; ++k) {
        const auto z = static_cast<int16_t>(k + 1);
        stack.insert(stack.end(), {vertex(10, 10, z), vertex(20, 10, z), vertex(10, 20, z)});
        const auto first = static_cast<uint16_t>(4 + 3 * k);
        // The first four vertices are the quad's, so layer k starts at 4 + 3k, and the last layer
        // uses 37 to 39. Mask 0x0032 is sub-cells (2, 2), (3, 2) and (2, 3); (3, 3) starts at x =
        // y = 16, beyond the edge x + y = 30.
        chunk.triangles.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2), 0x0032});
    }
    chunk.pieces.push_back(piece_of(stack, 0xFFF, 2, GroundWorld::stacked, 0x0032));
    return chunk;
}

} // namespace ground_world

GroundWorld::GroundWorld() {
    using namespace ground_world;
    TerrainLayout blueprint;
    blueprint.min = {-64.0f, 0.0f, 0.0f};
    blueprint.max = {64.0f, 128.0f, 30.0f};
    blueprint.cells_x = 2;
    blueprint.cells_y = 2;
    blueprint.cell_size = {64.0f, 64.0f, 30.0f};
    // Cells go along x first, then y; the last one stays a default layout and so has no chunk.
    blueprint.cells = {cell_at(-32.0f, 32.0f, 5.0f, ramp_chunk_id), cell_at(32.0f, 32.0f, 0.0f, flat_chunk_id),
                       cell_at(-32.0f, 96.0f, 0.0f, flat_chunk_id), TerrainCellLayout{}};
    terrains = {terrain_file(blueprint)};
    // Sized so that the chunk id is the index; ids 0 to 9 have no file.
    chunks.assign(flat_chunk_id + 1, std::nullopt);
    chunks[ramp_chunk_id] = chunk_file(ramp_chunk());
    chunks[flat_chunk_id] = chunk_file(flat_chunk());
    textures.assign(flat_texture + 1, std::vector<uint8_t>(16, 0));
}

void GroundWorld::SetUp() {
    TerrainWorld::SetUp();
    // The module is acquired before the terrain, and both results are kept for the tests' calls
    // and record reads.
    block_ = acquire(four_cc("TERR"));
    terrain_ = acquire_asset(four_cc("QZTR"), 0);
    ASSERT_NE(terrain_, 0u);
}

// Gives 33 triangles: five from cell 0 and fourteen from each flat cell. World corners are the
// cell's centre plus the vertex divided by the chunk's scale, so vertex (64, 64, 64) of cell 0
// lands at (-32 + 32, 32 + 32, 5 + 16) = (0, 64, 21). The cell's matrix is not used, so a turned
// cell would come out wrong.
std::vector<GroundTriangle> GroundWorld::ground_triangles() {
    namespace t = game::engine::terrain;
    std::vector<GroundTriangle> found;
    const game::kit::GuestRecord terrain = record(terrain_);
    for (uint32_t c = 0; c < 4; ++c) {
        const game::kit::GuestRecord cell = record(terrain.u32(t::terrain_record::cells) + t::terrain_cell::bytes * c);
        if (cell.u32(t::terrain_cell::chunk) == 0) {
            continue;
        }
        const game::kit::GuestRecord chunk = record(cell.u32(t::terrain_cell::chunk));
        const double xy = chunk.f32(t::terrain_chunk::scale_xy);
        const double z = chunk.f32(t::terrain_chunk::scale_z);
        for (uint32_t k = 0; k < chunk.u16(t::terrain_chunk::piece_count); ++k) {
            const game::kit::GuestRecord piece =
                record(chunk.u32(t::terrain_chunk::pieces) + t::terrain_piece::bytes * k);
            if (piece.u16(t::terrain_piece::sub_cell_mask) == 0) {
                continue;
            }
            for (uint32_t j = 0; j < piece.u16(t::terrain_piece::triangle_count); ++j) {
                // The piece's pointer already stands at its first triangle, so j counts within the
                // piece, as the surface handle does. A triangle takes 8 bytes, beginning with
                // three 16-bit vertex numbers.
                const game::kit::GuestRecord triangle = record(piece.u32(t::terrain_piece::triangles) + 8 * j);
                GroundTriangle g{surface(c, k, j), {}};
                for (uint32_t corner = 0; corner < 3; ++corner) {
                    const game::kit::GuestRecord v =
                        record(chunk.u32(t::terrain_chunk::vertices) + 16 * triangle.u16(2 * corner));
                    g.corners[corner] = {cell.f32(t::terrain_cell::centre_x) + v.s16(0) / xy,
                                         cell.f32(t::terrain_cell::centre_y) + v.s16(2) / xy,
                                         cell.f32(t::terrain_cell::centre_z) + v.s16(4) / z};
                }
                found.push_back(g);
            }
        }
    }
    return found;
}

} // namespace engine_test
