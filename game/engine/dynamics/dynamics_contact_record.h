#pragma once
// DynContact (0x170 bytes): one contact of a body's collider, ten per body (DynBody
// +0x3AC). The step and the candidate code fill the head; contact preparation writes
// everything from the restitution on, for one moment of the step, and the contact
// solvers read it. "Own" is the body that owns the collider, "other" the kinematic
// object or body it touches; local vectors are in that party's frame.
#include <cstdint>

namespace game::engine::dynamics {

namespace contact {
constexpr uint32_t hit = 0x000;                   // u32: its DynHit
constexpr uint32_t collider = 0x004;              // u32: the DynCollider that hit
constexpr uint32_t element = 0x008;               // s32: in the collider's shape
constexpr uint32_t end_point = 0x00C;             // u16: 0 = first, otherwise second
constexpr uint32_t against = 0x00E;               // u16: the kinds below
constexpr uint32_t other = 0x010;                 // u32: the DynKinematic or DynBody
constexpr uint32_t restitution = 0x014;           // f32
constexpr uint32_t friction = 0x018;              // f32: coefficient
constexpr uint32_t normal_velocity = 0x020;       // f32: own minus other along the normal, < 0 approaching
constexpr uint32_t restitution_term = 0x024;      // f32: the contact system's
constexpr uint32_t sliding_speed = 0x028;         // f32: never negative
constexpr uint32_t normal = 0x02C;                // vec3, world
constexpr uint32_t sliding = 0x038;               // vec3, world: unit, or zero without sliding
constexpr uint32_t surface_values = 0x044;        // 2 x f32: of static geometry
constexpr uint32_t lever = 0x050;                 // vec3 r: the point minus the own centre
constexpr uint32_t surface_velocity = 0x05C;      // vec3: v + w x r
constexpr uint32_t local_normal = 0x068;          // vec3 n
constexpr uint32_t lever_normal = 0x074;          // vec3: r x n
constexpr uint32_t local_sliding = 0x080;         // vec3 t
constexpr uint32_t lever_sliding = 0x08C;         // vec3: r x t
constexpr uint32_t weighted_row = 0x098;          // vec3: L (x) (n - mu t)
constexpr uint32_t weighted_normal = 0x0A4;       // vec3: L (x) n
constexpr uint32_t weighted_sliding = 0x0B0;      // vec3: L (x) t
constexpr uint32_t weighted_turn_row = 0x0BC;     // vec3: A (x) (r x n - mu (r x t))
constexpr uint32_t weighted_turn_normal = 0x0C8;  // vec3: A (x) (r x n)
constexpr uint32_t weighted_turn_sliding = 0x0D4; // vec3: A (x) (r x t)
/// The other party's block: the same fields from `lever` to `weighted_turn_sliding`, in
/// its frame, at this distance further on.
constexpr uint32_t other_block = 0x090;
constexpr uint32_t other_lever = lever + other_block;                                 // 0x0E0
constexpr uint32_t other_surface_velocity = surface_velocity + other_block;           // 0x0EC
constexpr uint32_t other_local_normal = local_normal + other_block;                   // 0x0F8
constexpr uint32_t other_lever_normal = lever_normal + other_block;                   // 0x104
constexpr uint32_t other_local_sliding = local_sliding + other_block;                 // 0x110
constexpr uint32_t other_lever_sliding = lever_sliding + other_block;                 // 0x11C
constexpr uint32_t other_weighted_row = weighted_row + other_block;                   // 0x128
constexpr uint32_t other_weighted_normal = weighted_normal + other_block;             // 0x134
constexpr uint32_t other_weighted_sliding = weighted_sliding + other_block;           // 0x140
constexpr uint32_t other_weighted_turn_row = weighted_turn_row + other_block;         // 0x14C
constexpr uint32_t other_weighted_turn_normal = weighted_turn_normal + other_block;   // 0x158
constexpr uint32_t other_weighted_turn_sliding = weighted_turn_sliding + other_block; // 0x164
constexpr uint32_t size = 0x170;

/// What a contact is against.
constexpr uint16_t static_geometry = 1;
constexpr uint16_t kinematic_object = 2;
constexpr uint16_t other_body = 3;

/// The six weighted vectors of the other party, cleared where it has none.
constexpr uint32_t other_weighted_floats = 18;

/// The contact system's mode of preparation; the body solver's is 0.
constexpr uint16_t at_fraction = 1;
} // namespace contact

/// The 6-byte record a collider's crossing callback (slot 5) receives: one crossing event
/// of its collision object.
namespace crossing_event {
constexpr uint32_t id = 0x0;   // u32: what was crossed
constexpr uint32_t kind = 0x4; // u16
constexpr uint32_t size = 6;
} // namespace crossing_event

} // namespace game::engine::dynamics
