#pragma once
// What the terrain's drawing routines share: the neighbours' slots they draw through
// (matrices, render state, channels, sort lists, the level choice) and small steps
// that the cell, placement and deferred draws all take.
#include <cstdint>

#include "game/engine/math/fixed_matrices.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/game_globals.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/render_core/render_state.h"

namespace game::engine::terrain {

namespace fmtx_slot = float_matrices::slot;
namespace imtx_slot = fixed_matrices::slot;
namespace stat_slot = engine::render_state::slot;
namespace chan_slot = engine::view_channels::slot;

/// Matrix-push flags of FMTX's load and IMTX's pushes.
namespace push_flags {
constexpr uint32_t multiply = 1;
constexpr uint32_t load = 3;
} // namespace push_flags

/// The level MODL's level choice gives for a model too far to draw.
constexpr uint32_t level_not_drawn = 255;

/// STAT's object-matrix slot takes this flag from the terrain.
constexpr uint32_t object_matrix_flags = 1;

/// What the drawing tells the selection highlight of the item it draws next.
inline void mark_selection(uint8_t* rdram, uint32_t selected_word, uint32_t item) {
    const bool selected = kit::guest_word(rdram, selected_word) == item;
    kit::guest_word(rdram, main_segment::selectionDrawState) = selected ? 1u : 2u;
}

/// The matrix `cell_to_world` made relative to FMTX's eye, pushed with `flags`; the
/// matrix lives in `frame` until the push has copied it.
inline void push_cell_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t cell_to_world, uint32_t flags) {
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t relative = frame.reserve(64);
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx_slot::sub_origin, {relative, cell_to_world});
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx_slot::load, {relative, flags});
}

inline void pop_model_matrix(uint8_t* rdram, trelic_context* ctx) {
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx_slot::pop);
}

inline float square_root(uint8_t* rdram, trelic_context* ctx, float value) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(value), state::math_module, scalar_math::slot::sqrt).f0;
}

} // namespace game::engine::terrain
