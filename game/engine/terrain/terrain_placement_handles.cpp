// Placement handles and their accessors: a handle names the chunk by its 'QZCT' id and
// the placement by its index in it; the accessors read and change the placement's
// model, collidable word, hidden-part mask and part matrices. Part matrices are kept in
// cell space and chunk units as console fixed-point matrices, so a world matrix goes
// through the cell's world-to-cell translation and the placement's scales both ways.
// A handle whose chunk is not loaded, or whose index or part lies beyond the chunk's
// records, names nothing: setters ignore it and getters give their "none".
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/model_records.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace terrain_placement_handles_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;
namespace fmtx = game::engine::float_matrices::slot;

constexpr uint32_t chunk_asset_tag = game::kit::four_cc("QZCT");
constexpr uint32_t model_asset_tag = game::kit::four_cc("QZMD");
constexpr uint32_t model_scale = game::engine::model_records::model::bounds_scale;
constexpr uint16_t no_model = 0xFFFF;
constexpr uint32_t float_matrix_bytes = 64;

/// Keys of the part-mask list (slot 31) and of the property list (slot 38).
namespace set_key {
constexpr uint32_t mask = 1;
constexpr uint32_t clear_bit = 2;
constexpr uint32_t set_bit = 3;
} // namespace set_key
namespace get_key {
constexpr uint32_t mask = 1;
constexpr uint32_t model = 4;
} // namespace get_key

/// MENDED: a handle whose chunk is not loaded or whose index lies past its placements names none (0).
uint32_t placement_of(uint8_t* rdram, trelic_context* ctx, uint32_t handle) {
    const uint32_t chunk = game::kit::engine_asset_get(rdram, ctx, chunk_asset_tag, (handle & 0xFFF000u) >> 12);
    if (chunk == 0) {
        return 0;
    }
    const GuestRecord c(rdram, chunk);
    const uint32_t index = handle & 0xFFFu;
    if (index >= c.u16(terrain_chunk::placement_count)) {
        return 0;
    }
    return c.u32(terrain_chunk::placements) + terrain_placement::bytes * index;
}

/// The fixed-point matrix of part `part`, or 0 when the placement has no such part.
uint32_t part_matrix_of(const GuestRecord& placement, uint32_t part) {
    if (part >= placement.u16(terrain_placement::part_count)) {
        return 0;
    }
    return placement.u32(terrain_placement::part_matrices) + part_matrix_bytes * part;
}

void scale_rows(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, float xy, float z) {
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx::scale, {matrix, bits(xy), bits(xy), bits(z)});
}

TRELIC_FUNC void qzTerrGetPlacement(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, placement_of(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0)));
}

TRELIC_FUNC void qzTerrGetPlacementModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t placement = placement_of(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_unsigned(ctx, placement == 0 ? no_model
                                                   : GuestRecord(rdram, placement).u16(terrain_placement::model_id));
}

TRELIC_FUNC void qzTerrSetPlacementModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t placement = placement_of(rdram, ctx, args.word(0));
    const uint32_t model_id = args.word(1);
    if (placement == 0) {
        return;
    }
    // No reference is taken: the caller keeps the model loaded.
    if (model_id == no_model || game::kit::engine_asset_get(rdram, ctx, model_asset_tag, model_id) != 0) {
        GuestRecord(rdram, placement).set_u16(terrain_placement::model_id, static_cast<uint16_t>(model_id));
    }
}

TRELIC_FUNC void qzTerrSetCollidable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t placement = placement_of(rdram, ctx, args.word(0));
    if (placement != 0) {
        GuestRecord(rdram, placement).set_u32(terrain_placement::collidable, args.word(1));
    }
}

TRELIC_FUNC void qzTerrGetCollidable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t placement = placement_of(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_unsigned(ctx,
                               placement == 0 ? 0 : GuestRecord(rdram, placement).u32(terrain_placement::collidable));
}

TRELIC_FUNC void qzTerrSetPlacementProps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t placement = placement_of(rdram, ctx, args.word(0));
    if (placement == 0) {
        return;
    }
    const GuestRecord p(rdram, placement);
    int next = 1;
    for (uint32_t key = args.word(next++); key != 0; key = args.word(next++)) {
        const uint32_t mask = p.u32(terrain_placement::part_disable_mask);
        switch (key) {
        case set_key::mask: p.set_u32(terrain_placement::part_disable_mask, args.word(next++)); break;
        case set_key::clear_bit:
            p.set_u32(terrain_placement::part_disable_mask, mask & ~(1u << (args.word(next++) & 31u)));
            break;
        case set_key::set_bit:
            p.set_u32(terrain_placement::part_disable_mask, mask | (1u << (args.word(next++) & 31u)));
            break;
        default: // a key it does not know takes no value
            break;
        }
    }
}

TRELIC_FUNC void qzTerrGetPlacementProps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t placement = placement_of(rdram, ctx, args.word(0));
    if (placement == 0) {
        return;
    }
    const GuestRecord p(rdram, placement);
    for (int next = 1;; next += 2) {
        const uint32_t key = args.word(next);
        if (key == get_key::mask) {
            game::kit::guest_word(rdram, args.word(next + 1)) = p.u32(terrain_placement::part_disable_mask);
        } else if (key == get_key::model) {
            game::kit::guest_word(rdram, args.word(next + 1)) = p.u16(terrain_placement::model_id);
        } else {
            return; // any other key ends the list
        }
    }
}

TRELIC_FUNC void qzTerrGetPartMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t placement = placement_of(rdram, ctx, args.word(0));
    const uint32_t part = args.word(1);
    const uint32_t out = args.word(2);
    if (placement == 0) {
        return;
    }
    const GuestRecord p(rdram, placement);
    const uint32_t fixed = part_matrix_of(p, part);
    if (p.u16(terrain_placement::model_id) == no_model || fixed == 0) {
        return;
    }
    // The fixed-point matrix goes by value from the third argument word on.
    game::kit::GuestCall from_fixed(rdram, ctx);
    from_fixed.word(out).word(0);
    for (uint32_t k = 0; k < part_matrix_bytes; k += 4) {
        from_fixed.word(game::kit::guest_word(rdram, fixed + k));
    }
    neighbours.call(from_fixed, state::fmtx_module, fmtx::from_fixed);
    const uint32_t model = game::kit::engine_asset_get(rdram, ctx, model_asset_tag, p.u16(terrain_placement::model_id));
    if (model == 0) {
        return;
    }
    const float scale = GuestRecord(rdram, model).f32(model_scale);
    float f = 1.0f / scale;
    float fz = f;
    if (part == 0) {
        const float ax = scale / p.f32(terrain_placement::scale_xy);
        const float az = scale / p.f32(terrain_placement::scale_z);
        f = 1.0f / p.f32(terrain_placement::scale_xy);
        fz = 1.0f / p.f32(terrain_placement::scale_z);
        // Only the first axis scale is looked at.
        if (ax != 1.0f) {
            scale_rows(rdram, ctx, out, ax, az);
        }
    }
    const GuestRecord m(rdram, out);
    const GuestRecord cell(rdram, p.u32(terrain_placement::cell));
    m.set_f32(48, m.f32(48) * f + cell.f32(terrain_cell::centre_x));
    m.set_f32(52, m.f32(52) * f + cell.f32(terrain_cell::centre_y));
    m.set_f32(56, m.f32(56) * fz + cell.f32(terrain_cell::centre_z));
}

TRELIC_FUNC void qzTerrSetPartMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t placement = placement_of(rdram, ctx, args.word(0));
    const uint32_t part = args.word(1);
    const uint32_t world = args.word(2);
    if (placement == 0) {
        return;
    }
    const GuestRecord p(rdram, placement);
    const uint32_t fixed = part_matrix_of(p, part);
    if (p.u16(terrain_placement::model_id) == no_model || fixed == 0) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, float_matrix_bytes);
    const uint32_t local = frame.reserve(float_matrix_bytes, 8);
    // The world matrix followed by the cell's world-to-cell translation.
    const uint32_t world_to_cell = p.u32(terrain_placement::cell) + terrain_cell::world_to_cell;
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx::mul, {local, world_to_cell, world});
    const uint32_t model = game::kit::engine_asset_get(rdram, ctx, model_asset_tag, p.u16(terrain_placement::model_id));
    if (model == 0) {
        return;
    }
    const float scale = GuestRecord(rdram, model).f32(model_scale);
    float f = scale;
    float fz = scale;
    if (part == 0) {
        const float ax = p.f32(terrain_placement::scale_xy) / scale;
        const float az = p.f32(terrain_placement::scale_z) / scale;
        f = p.f32(terrain_placement::scale_xy);
        fz = p.f32(terrain_placement::scale_z);
        if (ax != 1.0f && az != 1.0f) {
            scale_rows(rdram, ctx, local, ax, az);
        }
    }
    const GuestRecord m(rdram, local);
    m.set_f32(48, m.f32(48) * f);
    m.set_f32(52, m.f32(52) * f);
    m.set_f32(56, m.f32(56) * fz);
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx::to_fixed, {fixed, local});
}

} // namespace terrain_placement_handles_cpp
