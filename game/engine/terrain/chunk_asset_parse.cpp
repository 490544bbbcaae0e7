// Parsing a chunk file's 'COMM' bytes: the header, the collision triangles, the
// placements, then the pieces with their vertices and generated display lists, then
// the chunk's bounding sphere.
// MENDED: counts are held to the bytes there and the arrays they index; a file breaking one is refused whole.
#include "game/kit/chunk_cursor.h"
#include "game/engine/terrain/chunk_asset.h"
#include "game/engine/terrain/chunk_asset_release.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace chunk_asset_parse_cpp {

using namespace game::engine::chunk_asset;
using game::kit::ChunkCursor;
using game::kit::four_cc;
using game::kit::GuestRecord;
namespace t = game::engine::terrain;

// The RSP fetches vertices by DMA, which works on 8-byte boundaries, so the vertex array has to
// start on one.
constexpr uint32_t vertex_alignment = 8;
// Bit 15 tells the two kinds of code apart: when set, the word is one triangle; when clear, it
// begins a three-byte vertex load.
constexpr uint32_t triangle_code = 0x8000;
constexpr uint32_t kseg_bit = 0x80000000u;

/// What the parse has taken so far, for a refusal to give back.
struct Parse {
    uint8_t* rdram;
    trelic_context* ctx;
    GuestRecord chunk;
    // The readers below all take from this one cursor, so the order of their reads is the file's
    // layout; moving one shifts what follows it.
    ChunkCursor cursor;
    // Kept here because the finished chunk leads to this array only through its first piece, which
    // is filled in late; a refusal frees it from here.
    uint32_t triangles = 0;
    uint32_t triangle_total = 0;
    uint32_t next_vertex = 0; // the vertex array's next free place
    // This and next_vertex stay 0 when the chunk has no vertices, so a piece then passes the
    // bounds check only with a vertex count of 0.
    uint32_t vertices_end = 0;
};

/// The triangle words of one code: its three 5-bit slots, doubled.
uint32_t triangle_words(uint32_t code) {
    // F3DEX2 takes vertex indexes doubled. Code 0x8443 holds slots 1, 2 and 3 and gives
    // 0x00020406; its bit 15 falls outside the masks.
    return (((code >> 10) & 0x1F) * 2) << 16 | (((code >> 5) & 0x1F) * 2) << 8 | (code & 0x1F) * 2;
}

/// Generates a piece's display list from `code_count` codes into `capacity` commands at
/// `list`; false when the stream or the list runs out, or a load reaches past the chunk's vertices.
bool generate_display_list(Parse& p, uint32_t first_vertex, uint32_t code_count, uint32_t list, uint32_t capacity) {
    uint32_t written = 0;
    // A triangle code waiting for a partner, so that two can share one G_TRI2. 0 can stand for
    // none because a triangle code has bit 15 set. Two triangles, a third, a load and a fourth
    // triangle make five commands: TRI2, TRI1, VTX, TRI1 and the end.
    uint32_t pending = 0;
    const auto room = [&] { return written < capacity; };
    const auto emit_triangles = [&](uint32_t first, uint32_t second) {
        module.call(game::kit::GuestCall(p.rdram, p.ctx).word(list + written * command_bytes).word(first).word(second),
                    qzChunkAssetEmitTriangles_offset);
        ++written;
    };
    for (uint32_t i = 0; i < code_count; ++i) {
        const uint32_t code = p.cursor.u16();
        if ((code & triangle_code) != 0) {
            if (pending == 0) {
                pending = code;
                continue;
            }
            if (!room()) {
                return false;
            }
            emit_triangles(pending, code);
            pending = 0;
            continue;
        }
        // The third byte of a load. The overrun is tested before its bits are used; a triangle
        // code cut off by the end of the data is left to the test after the loop.
        const uint32_t load = p.cursor.u8();
        if (p.cursor.overrun()) {
            return false;
        }
        // The waiting triangle names slots as they are now, and the load may overwrite them, so it
        // has to be drawn first, alone.
        if (pending != 0) {
            if (!room()) {
                return false;
            }
            emit_triangles(pending, 0);
            pending = 0;
        }
        // Code 0x2005 with load byte 0xE0 starts at vertex 5 of the piece. The count less one has
        // its high two bits in the code (8) and its low three in the byte (7), so n is 16, into
        // slot 0. The first command word is then 0x01010020. n runs from 1 to 32.
        const uint32_t start = code & 0x1FFF;
        const uint32_t n = (((code >> 10) & 0x18) | (load >> 5)) + 1;
        const uint32_t slot = load & 0x1F;
        const uint32_t source = first_vertex + start * t::vertex_bytes;
        // Room is asked for again because the flush above may have taken the last command. The
        // source may run on into the vertices of later pieces, but not past the chunk's array.
        if (!room() || slot + n > vertex_buffer_slots || source + n * t::vertex_bytes > p.vertices_end) {
            return false;
        }
        const GuestRecord command(p.rdram, list + written * command_bytes);
        command.set_u32(0, g_vtx | n << 12 | (slot + n) * 2);
        // The RSP is given a physical address, so the KSEG0 bit is cleared: 0x80123450 becomes
        // 0x00123450.
        command.set_u32(4, source & ~kseg_bit);
        ++written;
    }
    if (p.cursor.overrun()) {
        return false;
    }
    if (pending != 0) {
        if (!room()) {
            return false;
        }
        emit_triangles(pending, 0);
    }
    // The end command needs a place of its own; without it the RSP would run on past the list.
    if (!room()) {
        return false;
    }
    const GuestRecord end(p.rdram, list + written * command_bytes);
    end.set_u32(0, g_enddl);
    end.set_u32(4, 0);
    return true;
}

// Checks the triangles where they lie in the file's bytes and only then allocates and copies them,
// so a bad index costs no allocation. With a vertex count of 0, a single triangle is enough to
// refuse the file.
bool read_triangles(Parse& p, uint32_t vertex_count) {
    const uint32_t bytes = p.triangle_total * t::triangle_bytes;
    const uint32_t source = p.cursor.span(bytes);
    if (p.cursor.overrun()) {
        return false;
    }
    // With no triangles, p.triangles stays 0 and the pieces point at 0.
    if (bytes == 0) {
        return true;
    }
    // Every triangle names vertices of this chunk.
    for (uint32_t k = 0; k < p.triangle_total; ++k) {
        for (uint32_t corner = 0; corner < 3; ++corner) {
            if (game::kit::guest_be16(p.rdram, source + k * t::triangle_bytes + 2 * corner) >= vertex_count) {
                return false;
            }
        }
    }
    p.triangles = game::kit::engine_heap_allocate(p.rdram, p.ctx, bytes);
    if (p.triangles == 0) {
        return false;
    }
    game::kit::engine_copy_memory(p.rdram, p.ctx, p.triangles, source, bytes);
    return true;
}

// Fills one placement that the caller has already counted. Whatever is taken is written into the
// record at once, because on false release_chunk finds it only there.
bool read_placement(Parse& p, const GuestRecord& placement, float scale_xy, float scale_z) {
    const uint32_t part_count = p.cursor.u8();
    const uint32_t matrix_bytes = part_count * t::part_matrix_bytes;
    const uint32_t source = p.cursor.span(matrix_bytes);
    if (p.cursor.overrun()) {
        return false;
    }
    if (part_count != 0) {
        const uint32_t matrices = game::kit::engine_heap_allocate(p.rdram, p.ctx, matrix_bytes);
        if (matrices == 0) {
            return false;
        }
        game::kit::engine_copy_memory(p.rdram, p.ctx, matrices, source, matrix_bytes);
        // Stored before the next read that can fail, so that a refusal frees the matrices.
        placement.set_u32(t::terrain_placement::part_matrices, matrices);
    }
    placement.set_u16(t::terrain_placement::part_count, static_cast<uint16_t>(part_count));
    const uint16_t model_id = p.cursor.u16();
    uint32_t fields[4];
    for (uint32_t& field : fields) {
        field = p.cursor.u32();
    }
    const uint16_t mask = p.cursor.u16();
    const uint16_t word_1a = p.cursor.u16();
    if (p.cursor.overrun()) {
        return false;
    }
    // The four sphere words are moved as raw bits, with no conversion to float.
    for (uint32_t k = 0; k < 4; ++k) {
        placement.set_u32(t::terrain_placement::sphere_x + 4 * k, fields[k]);
    }
    placement.set_u16(t::terrain_placement::sub_cell_mask, mask);
    placement.set_u16(t::terrain_placement::word_1a, word_1a);
    placement.set_u32(t::terrain_placement::part_disable_mask, 0);
    placement.set_f32(t::terrain_placement::float_38, 0.0f);
    placement.set_f32(t::terrain_placement::top_z, module.record(p.rdram, 0).f32(state::placement_top_z));
    placement.set_f32(t::terrain_placement::scale_xy, scale_xy);
    placement.set_f32(t::terrain_placement::scale_z, scale_z);
    // The id replaces no_model only here, past the last refusal point and just before the acquire,
    // so the release never gives back a model that was not asked for.
    placement.set_u16(t::terrain_placement::model_id, model_id);
    const uint32_t model = game::kit::engine_asset_acquire(p.rdram, p.ctx, four_cc("QZMD"), model_id);
    // A model that is not there has no flags: its placement is not collidable.
    const bool collidable =
        model != 0 && (game::kit::guest_u8(p.rdram, model + model_flags) & collidable_model_flags) != 0;
    placement.set_u32(t::terrain_placement::collidable, collidable ? 1 : 0);
    return true;
}

// Fills one piece in file order: its fixed fields, its vertices, the code stream turned into a
// display list, then its triangle range and sphere. As with a placement, each thing taken is
// recorded before the next step that can fail.
bool read_piece(Parse& p, const GuestRecord& piece, uint32_t index) {
    const uint32_t surface = p.cursor.u32();
    uint32_t light_words[3];
    for (uint32_t& word : light_words) {
        word = p.cursor.u32();
    }
    const uint16_t vertex_count = p.cursor.u16();
    const uint16_t word_12 = p.cursor.u16();
    const uint16_t word_10 = p.cursor.u16();
    const uint16_t word_14 = p.cursor.u16();
    if (p.cursor.overrun()) {
        return false;
    }
    piece.set_u16(t::terrain_piece::vertex_count, vertex_count);
    piece.set_u16(t::terrain_piece::word_12, word_12);
    piece.set_u16(t::terrain_piece::word_10, word_10);
    piece.set_u16(t::terrain_piece::word_14, word_14);
    piece.set_u32(t::terrain_piece::surface, surface);
    // The low 12 bits are the texture id and bit 18 asks for a light: surface 0x00040012 takes
    // texture 0x012 and is lit, while low bits of 0xFFF take no texture.
    if ((surface & no_texture) != no_texture) {
        game::kit::engine_asset_acquire(p.rdram, p.ctx, four_cc("QZTX"), surface & no_texture);
    }
    if ((surface & lit_surface_bit) != 0) {
        game::kit::GuestStackFrame frame(p.ctx, light_description::bytes);
        const GuestRecord description(p.rdram, frame.reserve(light_description::bytes));
        // The file's words go in backwards: the first to 0x2C, the last to 0x24.
        description.set_u32(light_description::word_2c, light_words[0]);
        description.set_u32(light_description::word_28, light_words[1]);
        description.set_u32(light_description::word_24, light_words[2]);
        const auto light = static_cast<int32_t>(
            neighbours.call(p.rdram, p.ctx, state::lght_module, light_slot::acquire_response, {description.address()})
                .v0);
        // Cut to 16 bits here and sign-extended again by release_chunk, so a negative result keeps
        // its value if it fits.
        piece.set_u16(t::terrain_piece::light_id, static_cast<uint16_t>(light));
    }
    const uint16_t code_count = p.cursor.u16();
    const uint16_t list_capacity = p.cursor.u16();
    const uint32_t vertex_bytes = uint32_t{vertex_count} * t::vertex_bytes;
    const uint32_t vertex_source = p.cursor.span(vertex_bytes);
    // The pieces share out the chunk's vertex array in turn, so their counts together may not
    // exceed the header's. A capacity of 0 could not hold even the end command.
    if (p.cursor.overrun() || p.next_vertex + vertex_bytes > p.vertices_end || list_capacity == 0) {
        return false;
    }
    const uint32_t first_vertex = p.next_vertex;
    game::kit::engine_copy_memory(p.rdram, p.ctx, first_vertex, vertex_source, vertex_bytes);
    piece.set_u32(t::terrain_piece::first_vertex, first_vertex);
    p.next_vertex += vertex_bytes;
    const uint32_t list = game::kit::engine_heap_allocate_aligned(p.rdram, p.ctx, list_capacity * command_bytes, 8);
    if (list == 0) {
        return false;
    }
    // Recorded before generation, which can fail, so that a refusal frees the list.
    piece.set_u32(t::terrain_piece::display_list, list);
    if (!generate_display_list(p, first_vertex, code_count, list, list_capacity)) {
        return false;
    }
    const uint16_t first_triangle = p.cursor.u16();
    const uint16_t triangle_count = p.cursor.u16();
    const uint16_t mask = p.cursor.u16();
    const uint16_t word_20 = p.cursor.u16();
    uint32_t sphere[4];
    for (uint32_t& word : sphere) {
        word = p.cursor.u32();
    }
    // The triangles lie in the chunk's array, which the first piece starts (it is freed through it).
    if (p.cursor.overrun() || uint32_t{first_triangle} + triangle_count > p.triangle_total ||
        (index == 0 && first_triangle != 0)) {
        return false;
    }
    // Pieces hold no triangles of their own: each points into the chunk's array. With 10 triangles
    // in all, a first of 6 and a count of 4 is accepted, and a count of 5 is refused.
    piece.set_u32(t::terrain_piece::triangles, p.triangles + uint32_t{first_triangle} * t::triangle_bytes);
    piece.set_u16(t::terrain_piece::triangle_count, triangle_count);
    piece.set_u16(t::terrain_piece::sub_cell_mask, mask);
    piece.set_u16(t::terrain_piece::word_20, word_20);
    for (uint32_t k = 0; k < 4; ++k) {
        piece.set_u32(t::terrain_piece::sphere_x + 4 * k, sphere[k]);
    }
    piece.set_f32(t::terrain_piece::top_z, module.record(p.rdram, 0).f32(state::piece_top_z));
    piece.set_u32(t::terrain_piece::raw, 0);
    return true;
}

/// A zeroed array of `count` records, 0 for none; false when the heap is exhausted.
bool allocate_records(Parse& p, uint32_t count, uint32_t bytes, uint32_t field) {
    if (count == 0) {
        return true;
    }
    const uint32_t array = game::kit::engine_heap_allocate(p.rdram, p.ctx, count * bytes);
    if (array == 0) {
        return false;
    }
    // Zeroed before the array is reachable, because release_chunk reads the pointers of a
    // half-filled record and must find 0 where nothing was allocated.
    game::kit::engine_fill_memory(p.rdram, p.ctx, array, 0, count * bytes);
    p.chunk.set_u32(field, array);
    return true;
}

// Returns the new chunk's address, or 0 when the heap is exhausted or the file is refused. The
// record is zeroed first, so from then on a refusal at any step sees counts and pointers that
// match what has been taken.
uint32_t parse(uint8_t* rdram, trelic_context* ctx, uint32_t bytes, uint32_t size) {
    const uint32_t chunk_address = game::kit::engine_heap_allocate(rdram, ctx, t::terrain_chunk::bytes);
    if (chunk_address == 0) {
        return 0;
    }
    game::kit::engine_fill_memory(rdram, ctx, chunk_address, 0, t::terrain_chunk::bytes);
    game::kit::GuestStackFrame frame(ctx, game::kit::chunk_cursor_frame_bytes);
    Parse p{rdram, ctx, GuestRecord(rdram, chunk_address), ChunkCursor(rdram, ctx, frame, bytes, size)};
    const auto refuse = [&p] {
        release_chunk(p.rdram, p.ctx, p.chunk.address(), p.triangles);
        return 0u;
    };
    const uint16_t vertex_count = p.cursor.u16();
    p.triangle_total = p.cursor.u16();
    const uint16_t placement_count = p.cursor.u16();
    const uint16_t piece_count = p.cursor.u16();
    const float scale_xy = p.cursor.f32();
    const float scale_z = p.cursor.f32();
    const uint32_t third = p.cursor.u32();
    // Triangles with no piece to free them through are not taken.
    if (p.cursor.overrun() || (piece_count == 0 && p.triangle_total != 0)) {
        return refuse();
    }
    p.chunk.set_f32(t::terrain_chunk::scale_xy, scale_xy);
    p.chunk.set_f32(t::terrain_chunk::scale_z, scale_z);
    p.chunk.set_u32(t::terrain_chunk::third_float, third);
    if (vertex_count != 0) {
        const uint32_t vertices =
            game::kit::engine_heap_allocate_aligned(rdram, ctx, vertex_count * t::vertex_bytes, vertex_alignment);
        if (vertices == 0) {
            return refuse();
        }
        p.chunk.set_u32(t::terrain_chunk::vertices, vertices);
        p.next_vertex = vertices;
        p.vertices_end = vertices + vertex_count * t::vertex_bytes;
    }
    p.chunk.set_u16(t::terrain_chunk::vertex_count, vertex_count);
    if (!read_triangles(p, vertex_count) ||
        !allocate_records(p, placement_count, t::terrain_placement::bytes, t::terrain_chunk::placements)) {
        return refuse();
    }
    for (uint32_t k = 0; k < placement_count; ++k) {
        const GuestRecord placement(rdram, p.chunk.u32(t::terrain_chunk::placements) + k * t::terrain_placement::bytes);
        // Counted from the start, with nothing to release, so that a refusal finds it.
        placement.set_u16(t::terrain_placement::model_id, static_cast<uint16_t>(no_model));
        p.chunk.set_u16(t::terrain_chunk::placement_count, static_cast<uint16_t>(k + 1));
        if (!read_placement(p, placement, scale_xy, scale_z)) {
            return refuse();
        }
    }
    if (!allocate_records(p, piece_count, t::terrain_piece::bytes, t::terrain_chunk::pieces)) {
        return refuse();
    }
    for (uint32_t k = 0; k < piece_count; ++k) {
        const GuestRecord piece(rdram, p.chunk.u32(t::terrain_chunk::pieces) + k * t::terrain_piece::bytes);
        // Zeroes from the allocation would read as texture 0 and light 0, so both are set to their
        // none values before the piece is counted.
        piece.set_u32(t::terrain_piece::surface, no_texture);
        piece.set_u16(t::terrain_piece::light_id, 0xFFFF);
        p.chunk.set_u16(t::terrain_chunk::piece_count, static_cast<uint16_t>(k + 1));
        if (!read_piece(p, piece, k)) {
            return refuse();
        }
    }
    uint32_t sphere[4];
    for (uint32_t& word : sphere) {
        word = p.cursor.u32();
    }
    if (p.cursor.overrun()) {
        return refuse();
    }
    for (uint32_t k = 0; k < 4; ++k) {
        p.chunk.set_u32(t::terrain_chunk::sphere_x + 4 * k, sphere[k]);
    }
    return chunk_address;
}

TRELIC_FUNC void qzChunkAssetParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, parse(rdram, ctx, args.word(0), args.word(1)));
}

// Writes one 8-byte command at the given address. Codes 0x8443 and 0 give G_TRI1, 0x05020406 and
// 0; codes 0x8443 and 0x8485 give G_TRI2, 0x06020406 and 0x0002080A.
TRELIC_FUNC void qzChunkAssetEmitTriangles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord command(rdram, args.word(0));
    const uint32_t first = args.word(1);
    const uint32_t second = args.word(2);
    if (second == 0) {
        command.set_u32(0, g_tri1 | triangle_words(first));
        command.set_u32(4, 0);
    } else {
        command.set_u32(0, g_tri2 | triangle_words(first));
        command.set_u32(4, triangle_words(second));
    }
}

} // namespace chunk_asset_parse_cpp
