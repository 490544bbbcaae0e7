// The search's tests of one vertex against one criterion: its fields against a value
// (any one passing field is enough), or the surfaces of a chunk or a model whose
// texture passes a comparison and whose display list loads the vertex.
#include "game/engine/vertex_attributes/vertex_attributes_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace vertex_attributes_criteria_cpp {

using namespace game::engine::vertex_attributes;
using game::kit::GuestRecord;
namespace terrain = game::engine::terrain;

namespace {

constexpr uint32_t opcode_vertices = 0x01;
constexpr uint32_t opcode_end = 0xDF;
constexpr uint32_t command_bytes = 8;
constexpr uint32_t kseg0 = 0x80000000u;

/// Field criteria: the mode bits are alternatives (less, greater, equal).
bool field_passes(int32_t value, uint32_t mode, int32_t reference) {
    return ((mode & mode::below) != 0 && value < reference) || ((mode & mode::above) != 0 && value > reference) ||
           ((mode & mode::equal) != 0 && value == reference);
}

/// Surface criteria: the mode bits are conditions that must all hold.
bool surface_compares(int32_t value, uint32_t mode, int32_t reference) {
    return !(((mode & mode::equal) != 0 && value != reference) || ((mode & mode::below) != 0 && value > reference) ||
             ((mode & mode::above) != 0 && value < reference));
}

/// A chunk's piece or a model's draw record: its texture passes, and its list loads the vertex.
bool surface_passes(uint8_t* rdram, trelic_context* ctx, uint32_t surface_word, uint32_t display_list, uint32_t vertex,
                    uint32_t criterion, uint32_t mode, int32_t reference) {
    const uint32_t id = surface_word & texture_id_mask;
    if ((criterion & field::surface_attribute) != 0) {
        if (id == no_texture) {
            return false;
        }
        const auto attribute =
            static_cast<int32_t>(neighbours.call(rdram, ctx, state::textures, texture_slot::get_kind, {id}).v0);
        if (!surface_compares(attribute, mode, reference)) {
            return false;
        }
    }
    if ((criterion & field::texture_id) != 0 && !surface_compares(static_cast<int32_t>(id), mode, reference)) {
        return false;
    }
    return module.call(rdram, ctx, qzVatrDlLoadsVertex_offset, {vertex, display_list}).v0 != 0;
}

} // namespace

// (vertex, criterion word, mode, value) -> 1 when one of the criterion's fields passes.
TRELIC_FUNC void qzVatrTestFields(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord vertex(rdram, args.word(0));
    const uint32_t criterion = args.word(1);
    const uint32_t mode = args.word(2);
    const int32_t reference = args.signed_word(3);
    for (uint32_t k = 0; k < field::count; ++k) {
        if ((criterion & (1u << k)) != 0 && field_passes(field_value(vertex, vertex_fields[k]), mode, reference)) {
            game::kit::return_signed(ctx, 1);
            return;
        }
    }
    game::kit::return_signed(ctx, 0);
}

// (chunk, vertex, criterion word, mode, value) -> 1 at the first piece that passes.
TRELIC_FUNC void qzVatrTestChunkSurface(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord chunk(rdram, args.word(0));
    const uint32_t vertex = args.word(1);
    const uint32_t criterion = args.word(2);
    const uint32_t mode = args.word(3);
    const int32_t reference = args.signed_word(4);
    const uint32_t pieces = chunk.u32(terrain::terrain_chunk::pieces);
    const uint32_t count = chunk.u16(terrain::terrain_chunk::piece_count);
    for (uint32_t i = 0; i < count; ++i) {
        const GuestRecord piece(rdram, pieces + terrain::terrain_piece::bytes * i);
        if (surface_passes(rdram, ctx, piece.u32(terrain::terrain_piece::surface),
                           piece.u32(terrain::terrain_piece::display_list), vertex, criterion, mode, reference)) {
            game::kit::return_signed(ctx, 1);
            return;
        }
    }
    game::kit::return_signed(ctx, 0);
}

// (model, vertex, criterion word, mode, value) -> 1 at the first draw record that passes,
// walking the levels, their parts and the parts' materials in order.
TRELIC_FUNC void qzVatrTestModelSurface(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    namespace m = game::engine::model_records;
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord model(rdram, args.word(0));
    const uint32_t vertex = args.word(1);
    const uint32_t criterion = args.word(2);
    const uint32_t mode = args.word(3);
    const int32_t reference = args.signed_word(4);
    const uint32_t level_count = model.u8(m::model::level_count);
    for (uint32_t l = 0; l < level_count; ++l) {
        const GuestRecord level(rdram, model.u32(m::model::levels) + m::level::bytes * l);
        const uint32_t part_count = level.u8(m::level::part_count);
        for (uint32_t p = 0; p < part_count; ++p) {
            const GuestRecord part(rdram, level.u32(m::level::parts) + m::part::bytes * p);
            const uint32_t material_count = part.u8(m::part::material_count);
            for (uint32_t k = 0; k < material_count; ++k) {
                const GuestRecord material(rdram, part.u32(m::part::materials) + m::material::bytes * k);
                if (surface_passes(rdram, ctx, material.u32(m::material::state),
                                   material.u32(m::material::display_list), vertex, criterion, mode, reference)) {
                    game::kit::return_signed(ctx, 1);
                    return;
                }
            }
        }
    }
    game::kit::return_signed(ctx, 0);
}

// (vertex, display list) -> 1 when a vertex-load command of the list, before its end,
// covers the vertex's physical address. Branches and calls are not followed.
TRELIC_FUNC void qzVatrDlLoadsVertex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t vertex = args.word(0) & ~kseg0;
    // The list's own address may be physical, as model lists are kept; it is read through KSEG0.
    for (uint32_t command = args.word(1) | kseg0;; command += command_bytes) {
        const uint32_t w0 = game::kit::guest_word(rdram, command);
        const uint32_t opcode = w0 >> 24;
        if (opcode == opcode_end) {
            game::kit::return_signed(ctx, 0);
            return;
        }
        if (opcode == opcode_vertices) {
            const uint32_t first = game::kit::guest_word(rdram, command + 4);
            const uint32_t count = (w0 >> 12) & 0xFFu;
            if (vertex >= first && vertex < first + vertex_bytes * count) {
                game::kit::return_signed(ctx, 1);
                return;
            }
        }
    }
}

} // namespace vertex_attributes_criteria_cpp
