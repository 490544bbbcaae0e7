// Ground searches from a point of the ground plane: the triangles under it, every
// triangle drawn with a texture, the heights of the walkable triangles under it and the
// centre of its cell. The triangle lists are surface handles in the query buffer's id
// table, which holds them until the next query; no list runs past the buffer's record
// capacity.
#include <bit>

#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_cell_location.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace terrain_ground_searches_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;

// Answers ground queries by walking from the terrain's grid to a cell, its chunk, the chunk's
// pieces and their triangles. The two surface searches write packed handles into the id table
// whose address the module took from the query buffer at start, and return the count.
// qzTerrGroundHeights builds on the first of them and turns its handles into heights, so it
// overwrites that table too. Snapping to a cell stands apart: it needs only the grid's measures
// and the cell's stored centre.
constexpr uint32_t terrain_asset_tag = game::kit::four_cc("QZTR");
// qzTerrGroundHeights can write this many floats, so its caller's array needs room for ten.
constexpr uint32_t max_ground_heights = 10;

// Packs three indices into one word: cell from bit 22, piece in bits 12 to 21, triangle in bits 0
// to 11. Cell 3, piece 5, triangle 7 gives 0x00C05007. Handles are distinct for cells and pieces
// below 1024 and triangles below 4096; the masks keep a larger piece or triangle index from
// spilling into its neighbour.
uint32_t surface_handle(uint32_t cell, uint32_t piece, uint32_t triangle) {
    return (cell << 22) | ((piece & 0x3FFu) << 12) | (triangle & 0xFFFu);
}

/// How many results the query buffer takes now.
uint32_t record_capacity(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::qery_module, game::engine::query_buffer::slot::get_record_capacity).v0;
}

// A vertex seen from above; the height plays no part in deciding which triangles lie under a
// point.
struct Corner {
    float x;
    float y;
};

// Vertices are stored as signed 16-bit numbers in the chunk's own scale, so positions compared
// with them have to be scaled first.
Corner corner_of(uint8_t* rdram, uint32_t vertices, uint32_t index) {
    const GuestRecord v(rdram, vertices + vertex_bytes * index);
    return {static_cast<float>(v.s16(0)), static_cast<float>(v.s16(2))};
}

/// Whether a value lies outside the span of three.
bool outside(float value, float a, float b, float c) {
    // A value equal to one of the three is not outside, so points on the edge of the triangle's
    // box go on to the exact test.
    return (value > a && value > b && value > c) || (value < a && value < b && value < c);
}

// Finds the cell under the point, then narrows down in steps of rising cost: the piece's sub-cell
// mask, the triangle's own mask, the triangle's box and last the exact test in another module.
// Callers should go by the returned count: the list word is 0 when there is no terrain, cell or
// chunk, but is the table's address when a chunk was searched without a hit.
TRELIC_FUNC void qzTerrFindSurfaces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const float x = std::bit_cast<float>(args.word(1));
    const float y = std::bit_cast<float>(args.word(2));
    const uint32_t list_out = args.word(3);
    const uint32_t terrain = game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, args.word(0));
    const auto nothing = [&] {
        game::kit::guest_word(rdram, list_out) = 0;
        game::kit::return_unsigned(ctx, 0);
    };
    if (terrain == 0) {
        return nothing();
    }
    const CellLocation at = locate_cell(rdram, ctx, terrain, x, y, 0.0f, 0);
    if (!at.inside) {
        return nothing();
    }
    const GuestRecord t(rdram, terrain);
    const GuestRecord cell(rdram, t.u32(terrain_record::cells) + terrain_cell::bytes * at.cell);
    // A grid cell may have no chunk, and then there is no geometry to search.
    if (cell.u32(terrain_cell::chunk) == 0) {
        return nothing();
    }
    const GuestRecord chunk(rdram, cell.u32(terrain_cell::chunk));
    // Brings the position within the cell to the units of the 16-bit vertices; with a scale of 16,
    // for instance, 2.5 becomes 40.
    const float lx = at.x * chunk.f32(terrain_chunk::scale_xy);
    const float ly = at.y * chunk.f32(terrain_chunk::scale_xy);
    const uint32_t vertices = chunk.u32(terrain_chunk::vertices);
    const GuestRecord s = module.cells(rdram);
    const uint32_t ids = s.u32(state::query_ids);
    const uint32_t capacity = record_capacity(rdram, ctx);
    uint32_t count = 0;
    const uint32_t piece_count = chunk.u16(terrain_chunk::piece_count);
    // The capacity is tested in both loops: the inner test stops the writes, the outer one ends
    // the walk over the remaining pieces.
    for (uint32_t k = 0; k < piece_count && count < capacity; ++k) {
        const GuestRecord piece(rdram, chunk.u32(terrain_chunk::pieces) + terrain_piece::bytes * k);
        // The located sub-cell is a bit mask, and a piece or triangle that shares no bit with it
        // cannot lie under the point.
        if ((piece.u16(terrain_piece::sub_cell_mask) & at.sub_cell) == 0) {
            continue;
        }
        const uint32_t triangle_count = piece.u16(terrain_piece::triangle_count);
        for (uint32_t j = 0; j < triangle_count && count < capacity; ++j) {
            const GuestRecord triangle(rdram, piece.u32(terrain_piece::triangles) + triangle_bytes * j);
            // A triangle record is four 16-bit words: three vertex indices, then its sub-cell mask
            // at byte 6.
            if ((triangle.u16(6) & at.sub_cell) == 0) {
                continue;
            }
            const Corner v0 = corner_of(rdram, vertices, triangle.u16(0));
            const Corner v1 = corner_of(rdram, vertices, triangle.u16(2));
            const Corner v2 = corner_of(rdram, vertices, triangle.u16(4));
            // Cheap rejection by the triangle's box, which spares a call into the intersection
            // module for most misses.
            if (outside(lx, v0.x, v1.x, v2.x) || outside(ly, v0.y, v1.y, v2.y)) {
                continue;
            }
            const uint32_t inside = neighbours
                                        .call(game::kit::GuestCall(rdram, ctx)
                                                  .single(lx)
                                                  .single(ly)
                                                  .single(v0.x)
                                                  .single(v0.y)
                                                  .single(v1.x)
                                                  .single(v1.y)
                                                  .single(v2.x)
                                                  .single(v2.y)
                                                  .single(1.0f),
                                              state::isct_module, game::engine::intersection::slot::point_in_tri_2d_ccw)
                                        .v0;
            if (inside == 1) {
                // The indices count skipped pieces and triangles as well, so the handle names the
                // real position in the chunk.
                game::kit::guest_word(rdram, ids + 4 * count) = surface_handle(at.cell, k, j);
                ++count;
            }
        }
    }
    game::kit::guest_word(rdram, list_out) = ids;
    game::kit::return_unsigned(ctx, count);
}

// Goes through the whole grid in cell, piece and triangle order, with no position test. The
// results share the id table with qzTerrFindSurfaces, so a caller that needs both lists has to
// copy the first one before it asks for the second.
TRELIC_FUNC void qzTerrFindSurfacesByTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t texture = args.word(1);
    const uint32_t list_out = args.word(2);
    const uint32_t terrain = game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, args.word(0));
    if (terrain == 0) {
        game::kit::guest_word(rdram, list_out) = 0;
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord t(rdram, terrain);
    const uint32_t ids = module.cells(rdram).u32(state::query_ids);
    // The whole grid may hold more matches than the table: the list stops where it is full.
    const uint32_t capacity = record_capacity(rdram, ctx);
    // Widened before the multiplication; both sides are bytes, so the product is at most 255 * 255
    // = 65025.
    const uint32_t cell_count = uint32_t{t.u8(terrain_record::cells_x)} * t.u8(terrain_record::cells_y);
    uint32_t count = 0;
    for (uint32_t c = 0; c < cell_count && count < capacity; ++c) {
        const GuestRecord cell(rdram, t.u32(terrain_record::cells) + terrain_cell::bytes * c);
        if (cell.u32(terrain_cell::chunk) == 0) {
            continue;
        }
        const GuestRecord chunk(rdram, cell.u32(terrain_cell::chunk));
        const uint32_t piece_count = chunk.u16(terrain_chunk::piece_count);
        for (uint32_t k = 0; k < piece_count && count < capacity; ++k) {
            const GuestRecord piece(rdram, chunk.u32(terrain_chunk::pieces) + terrain_piece::bytes * k);
            const uint32_t triangle_count = piece.u16(terrain_piece::triangle_count);
            // The texture is the low 12 bits of the piece's surface word, so an argument above
            // 0xFFF matches nothing. One match covers the whole piece, and all its triangles are
            // then listed.
            if (triangle_count == 0 || (piece.u32(terrain_piece::surface) & 0xFFFu) != texture) {
                continue;
            }
            for (uint32_t j = 0; j < triangle_count && count < capacity; ++j) {
                game::kit::guest_word(rdram, ids + 4 * count) = surface_handle(c, k, j);
                ++count;
            }
        }
    }
    game::kit::guest_word(rdram, list_out) = ids;
    game::kit::return_unsigned(ctx, count);
}

// Runs the point search, then asks for the height and normal of each triangle found and keeps
// those whose normal points up enough. The heights come in the order of the search, not sorted,
// and at most ten are returned.
TRELIC_FUNC void qzTerrGroundHeights(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t terrain_id = args.word(0);
    const float x = std::bit_cast<float>(args.word(1));
    const float y = std::bit_cast<float>(args.word(2));
    const uint32_t heights = args.word(3);
    game::kit::GuestStackFrame frame(ctx, 16);
    const uint32_t list_word = frame.reserve(4);
    const uint32_t normal = frame.reserve(12);
    const uint32_t found =
        module
            .call(game::kit::GuestCall(rdram, ctx).word(terrain_id).single(x).single(y).word(list_word),
                  qzTerrFindSurfaces_offset)
            .v0;
    // With nothing found this word may be 0, but then the loop below does not run and the list is
    // not read.
    const uint32_t list = game::kit::guest_word(rdram, list_word);
    const float walkable = module.cells(rdram).f32(state::walkable_normal_z);
    uint32_t count = 0;
    for (uint32_t i = 0; i < found && count < max_ground_heights; ++i) {
        // A triangle that gives no normal is not walkable.
        game::kit::guest_put_f32(rdram, normal + 8, 0.0f);
        // The height goes straight to the next free slot of the caller's array. The handles are
        // still read from the shared table on every turn, so this call must not start a search
        // that refills it.
        module.call(game::kit::GuestCall(rdram, ctx)
                        .word(terrain_id)
                        .word(game::kit::guest_word(rdram, list + 4 * i))
                        .single(x)
                        .single(y)
                        .word(heights + 4 * count)
                        .word(normal),
                    qzTerrSurfaceHeight_offset);
        // Only a walkable triangle advances the count, so the next one overwrites a rejected
        // height. With three triangles and the second too steep, slot 1 first gets the second's
        // height, then the third's, and the count is 2. Slots from the count on may hold a
        // rejected height.
        if (game::kit::guest_f32(rdram, normal + 8) >= walkable) {
            ++count;
        }
    }
    game::kit::return_unsigned(ctx, count);
}

// Gives the centre of the grid cell under a point and returns 1, or returns 0 with the point
// unchanged. It does not look at the chunk, so a cell without geometry gives its centre too.
TRELIC_FUNC void qzTerrSnapToCell(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const float x = std::bit_cast<float>(args.word(1));
    const float y = std::bit_cast<float>(args.word(2));
    const uint32_t x_out = args.word(3);
    const uint32_t y_out = args.word(4);
    // Written before any check, so that each early return leaves the caller with its own
    // coordinates.
    game::kit::guest_put_f32(rdram, x_out, x);
    game::kit::guest_put_f32(rdram, y_out, y);
    const uint32_t terrain = game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, args.word(0));
    if (terrain == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord t(rdram, terrain);
    const int32_t size_x = truncate_to_word(t.f32(terrain_record::cell_size_x));
    const int32_t size_y = truncate_to_word(t.f32(terrain_record::cell_size_y));
    // A cell size below one has no whole part to divide by: such a grid holds no point.
    if (size_x == 0 || size_y == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // Whole-number division: an offset of 95 with cells of 40 is column 2.
    const int32_t column = truncate_to_word(x - t.f32(terrain_record::min_x)) / size_x;
    // As an unsigned number a negative row becomes very large, so the single upper test below
    // rejects it; the signed column needs both tests.
    const auto row = static_cast<uint32_t>(truncate_to_word(y - t.f32(terrain_record::min_y)) / size_y);
    if (column < 0 || column >= t.u8(terrain_record::cells_x) || row >= t.u8(terrain_record::cells_y)) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // Cells are stored row by row: column 2 of row 3 in a grid 8 wide is cell 2 + 3 * 8 = 26.
    const GuestRecord cell(rdram, t.u32(terrain_record::cells) +
                                      terrain_cell::bytes *
                                          (static_cast<uint32_t>(column) + row * t.u8(terrain_record::cells_x)));
    game::kit::guest_put_f32(rdram, x_out, cell.f32(terrain_cell::centre_x));
    game::kit::guest_put_f32(rdram, y_out, cell.f32(terrain_cell::centre_y));
    game::kit::return_unsigned(ctx, 1);
}

} // namespace terrain_ground_searches_cpp
