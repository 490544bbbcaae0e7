#pragma once
// The export slots of the engine modules that the render core's modules call. Each
// module is reached only through its export table, so these numbers (and the tag it
// is acquired by) are the whole of the contract between them.
#include <cstdint>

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
namespace fmtx_slot {
constexpr uint32_t set_origin = 1;
constexpr uint32_t relative_to_origin = 2;
constexpr uint32_t copy = 3;
constexpr uint32_t identity = 7;
constexpr uint32_t rotate = 10;
constexpr uint32_t rigid_inverse = 14;
constexpr uint32_t transform_point = 18;
constexpr uint32_t frustum = 20;
constexpr uint32_t orthographic = 21;
constexpr uint32_t screen_orthographic = 22;
constexpr uint32_t load_model_view = 26;
constexpr uint32_t pop_model_view = 28;
constexpr uint32_t load_projection = 29;
constexpr uint32_t set_view = 31;
} // namespace fmtx_slot

/// The float vectors.
namespace fvec_slot {
constexpr uint32_t normalise = 2;
constexpr uint32_t copy = 7;
constexpr uint32_t cross = 9;
} // namespace fvec_slot

/// Engine parameter keys.
namespace parameter {
constexpr int32_t geometry_pool = 7;
constexpr int32_t view_channels = 11;
constexpr int32_t frame_vertices = 14;
constexpr int32_t sort_layers = 16;
} // namespace parameter

} // namespace game::engine
