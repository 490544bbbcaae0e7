#pragma once
// The export slots of the engine modules that the render core's modules call. Each
// module is reached only through its export table, so these numbers (and the tag it
// is acquired by) are the whole of the contract between them.
#include <cstdint>

#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/render_core/render_state.h"

namespace game::engine {

/// The translated modules' slots, as those modules number them.
namespace gmgr_slot = engine::graphics_manager::slot;
namespace cbck_slot = engine::callback_lists::slot;
namespace stat_slot = engine::render_state::slot;
namespace chan_slot = view_channels::slot;
namespace geom_slot = geometry_builder::slot;
namespace dgeo_slot = frame_vertices::slot;

namespace gmgr_callback_list = engine::graphics_manager::callback_list;

/// The float matrices.
namespace fmtx_slot = game::engine::float_matrices::slot;

/// The float vectors.
namespace fvec_slot = game::engine::vectors::slot;

/// Engine parameter keys.
namespace parameter {
constexpr int32_t geometry_pool = 7;
constexpr int32_t view_channels = 11;
constexpr int32_t frame_vertices = 14;
constexpr int32_t sort_layers = 16;
} // namespace parameter

} // namespace game::engine
