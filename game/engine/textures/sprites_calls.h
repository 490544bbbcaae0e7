#pragma once
// What SPRT's routines share: the pool's records, the neighbours' slots they call, and
// the float conversions as the console makes them.
#include <cstdint>

#include "game/engine/textures/sprites.h"
#include "game/kit/guest_record.h"

namespace game::engine::sprites {

/// Pool record `index` (not checked against the count).
inline kit::GuestRecord pool_record(uint8_t* rdram, int32_t index) {
    const kit::GuestRecord cells = module.cells(rdram);
    return kit::GuestRecord(rdram, cells.u32(state::pool) + static_cast<uint32_t>(index) * sprite::record_bytes);
}

/// QUIRK: true for an index the pool holds (the comparison is signed, as the game's).
inline bool in_pool(uint8_t* rdram, int32_t index) {
    return index < module.cells(rdram).s32(state::count);
}

/// GMGR's screen height.
uint16_t screen_height(uint8_t* rdram, trelic_context* ctx);

} // namespace game::engine::sprites
