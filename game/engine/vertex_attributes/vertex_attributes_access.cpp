// Reading and writing a vertex's fields by mask, and the vertex references of a
// terrain triangle. The field arguments follow the mask as consecutive words: the
// argument registers after the mask, then the caller's stack words.
#include <array>

#include "game/engine/terrain/terrain_records.h"
#include "game/engine/vertex_attributes/vertex_attributes_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace vertex_attributes_access_cpp {

using namespace game::engine::vertex_attributes;
using game::kit::GuestRecord;
namespace terrain = game::engine::terrain;

namespace {

constexpr int first_field_argument = 2;
constexpr uint32_t no_triangle = 0xFFFFFFFFu;

} // namespace

TRELIC_FUNC void qzVatrGetVertex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t vertex = vertex_address(rdram, ctx, args.word(0));
    const uint32_t mask = args.word(1);
    // Every field is read before any is written: an output may lie in the vertex itself.
    std::array<uint8_t, vertex_bytes> copy{};
    for (uint32_t i = 0; i < vertex_bytes; ++i) {
        copy[i] = game::kit::guest_u8(rdram, vertex + i);
    }
    int next = first_field_argument;
    for (uint32_t k = 0; k < field::count; ++k) {
        if ((mask & (1u << k)) == 0) {
            continue;
        }
        const VertexField& f = vertex_fields[k];
        const uint32_t out = args.word(next++);
        if (f.halfword) {
            game::kit::guest_put_u16(rdram, out, static_cast<uint16_t>((copy[f.offset] << 8) | copy[f.offset + 1]));
        } else {
            game::kit::guest_put_u8(rdram, out, copy[f.offset]);
        }
    }
}

TRELIC_FUNC void qzVatrSetVertex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord vertex(rdram, vertex_address(rdram, ctx, args.word(0)));
    const uint32_t mask = args.word(1);
    int next = first_field_argument;
    for (uint32_t k = 0; k < field::count; ++k) {
        if ((mask & (1u << k)) == 0) {
            continue;
        }
        const VertexField& f = vertex_fields[k];
        const uint32_t value = args.word(next++);
        if (f.halfword) {
            vertex.set_u16(f.offset, static_cast<uint16_t>(value));
        } else {
            vertex.set_u8(f.offset, static_cast<uint8_t>(value));
        }
    }
}

// (terrain id, triangle reference, out0, out1, out2): the triangle's three vertices as
// references into its cell's chunk; nothing for the reference -1 or a terrain not loaded.
TRELIC_FUNC void qzVatrTriangleVertexRefs(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t reference = args.word(1);
    if (reference == no_triangle) {
        return;
    }
    const uint32_t terrain_data = game::kit::engine_asset_get(rdram, ctx, terrain_asset_type, args.word(0));
    if (terrain_data == 0) {
        return;
    }
    const GuestRecord cell(rdram, GuestRecord(rdram, terrain_data).u32(terrain::terrain_record::cells) +
                                      terrain::terrain_cell::bytes * (reference >> 22));
    const GuestRecord chunk(rdram, cell.u32(terrain::terrain_cell::chunk));
    const GuestRecord piece(rdram, chunk.u32(terrain::terrain_chunk::pieces) +
                                       terrain::terrain_piece::bytes * ((reference >> 12) & 0x3FFu));
    const GuestRecord triangle(rdram, piece.u32(terrain::terrain_piece::triangles) +
                                          terrain::triangle_bytes * (reference & 0xFFFu));
    const uint32_t base = vertex_ref::chunk_bit | (uint32_t{cell.u16(terrain::terrain_cell::chunk_id)} << 16);
    for (int k = 0; k < 3; ++k) {
        game::kit::guest_word(rdram, args.word(2 + k)) = base | triangle.u16(2 * static_cast<uint32_t>(k));
    }
}

} // namespace vertex_attributes_access_cpp
