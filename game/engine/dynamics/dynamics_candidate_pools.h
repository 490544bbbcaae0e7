#pragma once
// The world's per-step candidate pools (their offsets are the world record's, in
// dynamics.h): what each holds at most, the records the queries write into them, the
// kinds of a pair candidate, and the rule that finds where a candidate's faces start.
// Each body keeps a first index and a count per pool (body::terrain_first ...).
#include <cstdint>

#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_memory.h"

namespace game::engine::dynamics::pools {

constexpr uint16_t max_terrain_polygons = 220;
constexpr uint16_t max_secondary_records = 20;
constexpr uint16_t max_objects = 50;
constexpr uint16_t max_object_faces = 150;
constexpr uint16_t max_pairs = 30;
constexpr uint16_t max_pair_faces = 120;

/// The terrain polygons and the display-object faces the queries write (QERY's records).
constexpr uint32_t polygon_record_bytes = world::face_record_bytes;
/// The terrain query's second output.
constexpr uint32_t secondary_record_bytes = 40;

/// What a pair candidate's partner is.
constexpr uint16_t pair_kind_object = 2; // a DynKinematic
constexpr uint16_t pair_kind_body = 3;   // a DynBody

/// The terrain query's mode when the dynamics gathers.
constexpr uint32_t terrain_query_mode = 6;

/// Where the faces of candidate `k` start in its face pool: the end (exclusive) of the
/// candidate before it, 0 for the first (`ends` = world + world::pair_face_ends or
/// world + world::object_face_ends).
inline uint16_t faces_start(uint8_t* rdram, uint32_t ends, uint32_t k) {
    return k == 0 ? uint16_t{0} : kit::guest_u16(rdram, ends + 2u * (k - 1u));
}

inline uint16_t faces_end(uint8_t* rdram, uint32_t ends, uint32_t k) {
    return kit::guest_u16(rdram, ends + 2u * k);
}

} // namespace game::engine::dynamics::pools
