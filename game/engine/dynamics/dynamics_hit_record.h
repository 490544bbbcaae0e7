#pragma once
// The hit and segment records as the dynamics reads them. Both are the collision
// module's (its offsets are isct's); this names what the step relies on: the kinds of
// what was hit, the key's parts, the bit the sweep sets for a moving partner, and the
// record a collider's hit filter receives.
#include <cstdint>

#include "game/engine/collision/collision_query_records.h"

namespace game::engine::dynamics {

/// DynHit (0x58 bytes): one hit of the collision queries.
namespace hit {
namespace isct = game::engine::collision_queries;
constexpr uint32_t flag = isct::hit::item_kind; // s32: 2 = the step keeps the normal as it is
constexpr uint32_t kind = isct::hit::kind;      // s32: what was hit (the kinds below)
constexpr uint32_t key = isct::hit::id;         // u32: display object id, node index in the high byte
constexpr uint32_t flag_bits = isct::hit::aux0; // u32
constexpr uint32_t point = isct::hit::point;    // vec3, world
constexpr uint32_t fraction = isct::hit::t;     // f32: along the tested path, 0 at its start
constexpr uint32_t normal = isct::hit::normal;  // vec3, world
constexpr uint32_t size = isct::hit::size;

constexpr int32_t collision_object_kind = 1; // terrain of the collision module
constexpr int32_t display_object_kind = 2;
constexpr int32_t pass_through_kind = 4; // a trigger: never moves a body
constexpr int32_t terrain_object_kind = 8;

constexpr uint32_t key_object_mask = 0xFFFFFF;
constexpr uint32_t key_node_shift = 24;
/// Set in flag_bits when the hit was found against a moving pair partner.
constexpr uint32_t moving_partner_bit = 0x20;
} // namespace hit

/// The segment handed to the collision queries (0x1C bytes, on the caller's stack).
namespace segment {
namespace isct = game::engine::collision_queries;
constexpr uint32_t end = isct::segment::end;     // vec3, world: fraction 1
constexpr uint32_t start = isct::segment::start; // vec3, world: fraction 0
constexpr uint32_t word = isct::segment::flags;  // the element's word, for the sweep
constexpr uint32_t size = isct::segment::size;
} // namespace segment

/// Mode bits of the segment query: the candidate faces, and the two terrain kinds.
namespace query_mode {
constexpr uint32_t terrain = 1;
constexpr uint32_t candidate_faces = 2;
constexpr uint32_t terrain_objects = 8;
} // namespace query_mode

/// Sets of candidate faces the collision module holds.
constexpr uint32_t first_candidate_set = 1;

/// A refused object's face pointers: the queries skip this entry.
constexpr uint32_t poisoned_face = 0xFFFFFFFFu;

} // namespace game::engine::dynamics
