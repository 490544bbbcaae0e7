#pragma once
// A body's candidate ranges gathered anew at the ends of the world's pools, as both the
// world simulation and a body's own gathering do it: the pair range by the body's mode,
// and the static ranges (display objects, terrain polygons and the terrain's secondary
// records) gathered against the whole world or left empty.
#include <cstdint>

#include "game/engine/dynamics/dynamics_candidate_calls.h"

namespace game::engine::dynamics {

constexpr int32_t mode_whole_world = -1;
constexpr int32_t mode_no_pairs = 0;

/// The pair range at the pool's end: the pair gatherer (with `regathering` as its fourth
/// argument) for a body against the whole world, its listed partners' faces for one of
/// positive mode, nothing for a passive one.
inline void gather_body_pairs(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t w, uint32_t regathering) {
    const kit::GuestRecord r(rdram, b);
    r.set_u16(body::pair_first, kit::guest_u16(rdram, w + world::pair_count));
    const int32_t mode = r.s32(body::mode);
    uint32_t added = 0;
    if (mode == mode_whole_world) {
        added = module
                    .call(rdram, ctx, udyn_gatherPairCandidates_offset,
                          {w, r.u32(body::display_object), b + body::sphere, regathering, b})
                    .v0;
    } else if (mode != mode_no_pairs) {
        added = module.call(rdram, ctx, udyn_gatherPairHits_offset, {b}).v0;
    }
    r.set_u16(body::pair_length, static_cast<uint16_t>(added));
}

/// The static ranges of a body against the whole world: the display objects on its way,
/// then the terrain polygons its gather sphere touches with the secondary records.
inline void gather_body_statics(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t w) {
    const kit::GuestRecord r(rdram, b);
    const kit::GuestRecord pools_of(rdram, w);
    r.set_u16(body::object_first, pools_of.u16(world::object_pool_count));
    r.set_u16(body::object_length, static_cast<uint16_t>(module
                                                             .call(rdram, ctx, udyn_gatherObjectHits_offset,
                                                                   {w, b + body::start_position, b + body::position,
                                                                    r.u32(body::display_object),
                                                                    r.u32(body::swept_margin), b + body::sphere})
                                                             .v0));
    r.set_u16(body::terrain_first, pools_of.u16(world::terrain_polygon_count));
    r.set_u16(body::secondary_first, pools_of.u16(world::secondary_count));
    r.set_u16(body::terrain_length,
              static_cast<uint16_t>(module
                                        .call(rdram, ctx, udyn_gatherTerrainCandidates_offset,
                                              {w, body_terrain_handle(rdram, b), b + body::sphere})
                                        .v0));
    r.set_u16(body::secondary_length,
              static_cast<uint16_t>(pools_of.u16(world::secondary_count) - r.u16(body::secondary_first)));
}

/// Empty static ranges at the pools' ends, for a body that meets only its partners.
inline void clear_body_statics(uint8_t* rdram, uint32_t b, uint32_t w) {
    const kit::GuestRecord r(rdram, b);
    const kit::GuestRecord pools_of(rdram, w);
    r.set_u16(body::object_length, 0);
    r.set_u16(body::object_first, pools_of.u16(world::object_pool_count));
    r.set_u16(body::terrain_length, 0);
    r.set_u16(body::terrain_first, pools_of.u16(world::terrain_polygon_count));
    r.set_u16(body::secondary_length, 0);
    r.set_u16(body::secondary_first, pools_of.u16(world::secondary_count));
}

} // namespace game::engine::dynamics
