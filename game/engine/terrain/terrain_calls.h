#pragma once
// What the terrain module's routines share: calls into the neighbours whose export
// tables the entry kept in the module's cells, and calls of its own routines at their
// guest addresses.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/engine/terrain/terrain.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"

namespace game::engine::terrain {

/// qzChanGet(channel, key, out, 0): one value of the channel's record.
void channel_get(uint8_t* rdram, trelic_context* ctx, uint32_t channel, uint32_t key, uint32_t out);

/// The terrain a channel shows: its `QzTerrain`, or 0 when it shows none or the asset is not loaded.
uint32_t channel_terrain(uint8_t* rdram, trelic_context* ctx, uint32_t channel);

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace game::engine::terrain
