#pragma once
// What TANM's routines share: its cells and the graphics manager's frame-opening
// callback list, reached through the export table acquired at the entry.
#include <cstdint>

#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_record.h"

namespace game::engine::texture_scrolling {

/// The callback list the per-frame update hangs on.
inline uint32_t update_list(uint8_t* rdram, trelic_context* ctx) {
    return neighbours
        .call(rdram, ctx, state::graphics, engine::graphics_manager::slot::get_callback_list,
              {static_cast<uint32_t>(update_callback_list)})
        .v0;
}

} // namespace game::engine::texture_scrolling
