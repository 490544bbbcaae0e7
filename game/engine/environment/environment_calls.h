#pragma once
// What UENV's routines share: its cells, the channel map, and the slots of the render
// core (CHAN, CBCK, STAT, GMGR), FMTX and MODL that it calls through the export tables
// it acquired at its entry.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/engine/objects/models.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/display_list.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/render_core/render_state.h"

namespace game::engine::environment {

/// The channel's environment id; the channel must lie in the map.
inline uint32_t channel_environment(uint8_t* rdram, uint32_t channel) {
    return kit::GuestRecord(rdram, module.cells(rdram).u32(state::channel_env)).u32(4 * channel);
}

/// MODL's level choice for a squared distance.
namespace model_slot = game::engine::models::slot;
/// The level MODL's level choice gives when the model is too far to draw.
constexpr uint32_t level_not_drawn = 255;

/// CHAN's keyed getter: (channel, then key and output addresses ... ended by key 0).
inline void channel_get(uint8_t* rdram, trelic_context* ctx, uint32_t channel, std::initializer_list<uint32_t> keyed) {
    kit::GuestCall call(rdram, ctx, kit::ArgumentLayout::Prototype::variadic);
    call.word(channel);
    for (const uint32_t word : keyed) {
        call.word(word);
    }
    neighbours.call(call.word(engine::view_channels::key::end), state::channels, engine::view_channels::slot::get);
}

inline kit::CallResult graphics_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                     std::initializer_list<uint32_t> words = {}) {
    return neighbours.call(rdram, ctx, state::graphics, slot, words);
}

inline void state_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    neighbours.call(rdram, ctx, state::render_state, slot, words);
}

inline void set_fog(uint8_t* rdram, trelic_context* ctx, float start, float strength) {
    neighbours.call(kit::GuestCall(rdram, ctx).single(start).single(strength), state::render_state,
                    engine::render_state::slot::set_fog);
}

inline void matrix_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    neighbours.call(rdram, ctx, state::float_matrices, slot, words);
}

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace game::engine::environment
