#pragma once
// The records of the collision queries as they lie in guest RAM (big-endian, read and
// written through kit::GuestRecord): the caller's segments, the module's shapes,
// colliders and their hit lists, the contacts, and the object records and tables that
// callers hand the module for its local queries. Dynamics and the car modules read the
// hit list directly, so every offset here is the console's.
#include <cstdint>

#include "game/kit/guest_record.h"

namespace game::engine::collision_queries {

/// `QzIsectSegment`, 28 bytes, the caller's: a swept segment in the collider's local frame.
namespace segment {
constexpr uint32_t end = 0x00;   // f32[3] A, t = 1
constexpr uint32_t start = 0x0C; // f32[3] B, t = 0
constexpr uint32_t flags = 0x18; // s32
constexpr uint32_t size = 28;
/// Flags: the terrain tests ask the local object table instead of TERR.
constexpr int32_t local_flag = 0x01;
/// Flags: the run skips the segment.
constexpr int32_t skipped_flags = 0x16;
} // namespace segment

/// `QzIsectShape`, 840 bytes, the module's: a segment list (kind 0) or a sphere (kind 1).
namespace shape {
constexpr uint32_t table_index = 0x000; // s32
constexpr uint32_t kind = 0x004;        // s32
constexpr uint32_t segment_count = 0x008; // s32, kind 0
constexpr uint32_t segments = 0x00C;      // u32[20] QzIsectSegment pointers
constexpr uint32_t world = 0x05C;         // 20 x 28 bytes: world end, world start, 4 bytes unread
constexpr uint32_t world_bytes = 28;
constexpr uint32_t world_end = 0x00;
constexpr uint32_t world_start = 0x0C;
constexpr uint32_t codes = 0x28C; // s32[20]
constexpr uint32_t sphere = 0x008; // kind 1: the sphere data a sphere contact's item points at
constexpr uint32_t local_centre = 0x008; // f32[3]
constexpr uint32_t radius = 0x014;       // f32
constexpr uint32_t world_centre = 0x018; // f32[3]
constexpr uint32_t size = 840;
constexpr uint32_t segment_capacity = 20;

constexpr int32_t segment_list = 0;
constexpr int32_t sphere_kind = 1;

/// Segment codes.
constexpr int32_t code_resolve = 2; // pick the contact by the mean contact parameter
constexpr int32_t code_skip = 3;

inline uint32_t world_of(uint32_t shape_address, uint32_t k) {
    return shape_address + world + world_bytes * k;
}
} // namespace shape

/// `QzIsectHit`, 88 bytes: one contact.
namespace hit {
constexpr uint32_t item = 0x00;      // u32: the segment, or the shape's sphere data
constexpr uint32_t item_kind = 0x04; // s32: 0 segment, 1 sphere
constexpr uint32_t kind = 0x08;      // s32: the test (hit_kind)
constexpr uint32_t id = 0x0C;        // s32
constexpr uint32_t aux0 = 0x10;      // s32
constexpr uint32_t point = 0x14;     // f32[3]
constexpr uint32_t item_point = 0x20; // f32[3]
constexpr uint32_t t = 0x2C;          // f32
constexpr uint32_t spread = 0x30;     // f32
constexpr uint32_t normal = 0x34;     // f32[3]
constexpr uint32_t normal_out = 0x40; // f32[3]
constexpr uint32_t finished = 0x4C;   // u16
constexpr uint32_t aux1 = 0x50;       // s32
constexpr uint32_t list = 0x54;       // u32: the owning QzIsectHitList
constexpr uint32_t size = 88;

constexpr int32_t segment_item = 0;
constexpr int32_t sphere_item = 1;
} // namespace hit

/// `QzIsectHitList`, inside the collider.
namespace hit_list {
constexpr uint32_t count = 0x000;   // s32
constexpr uint32_t entries = 0x004; // QzIsectHit[40]
constexpr uint32_t owner = 0xDC4;   // u32: the collider
constexpr uint32_t segment_index = 0xDC8; // s32[40]
constexpr uint32_t capacity = 40;

inline uint32_t entry(uint32_t list_address, uint32_t k) {
    return list_address + entries + hit::size * k;
}
} // namespace hit_list

/// `QzIsectCollider`, 3860 bytes, the module's.
namespace collider {
constexpr uint32_t table_index = 0x000;    // s32
constexpr uint32_t dobj_id = 0x008;        // s32
constexpr uint32_t terrain_id = 0x00C;     // s32
constexpr uint32_t test_mask = 0x010;      // u8
constexpr uint32_t transform_mode = 0x012; // u16
constexpr uint32_t collect_all = 0x014;    // u16
constexpr uint32_t shape = 0x018;          // u32
constexpr uint32_t hits = 0x01C;           // QzIsectHitList
constexpr uint32_t matrix = 0xE84;         // f32[16], rows of four
constexpr uint32_t translation = 0xEB4;    // f32[3]: the matrix's row 3
constexpr uint32_t vector = 0xEC4;         // f32[3]
constexpr uint32_t touched_ids = 0xEE0;    // s32[5]
constexpr uint32_t touched_t = 0xEF4;      // f32[5]
constexpr uint32_t touched_kind = 0xF08;   // u16[5]
constexpr uint32_t touched_count = 0xF12;  // u16
constexpr uint32_t size = 3860;
} // namespace collider

/// `QzQueryRecord` as the local queries read it: a triangle, or a box with its matrix.
namespace query_record {
constexpr uint32_t v0 = 0x00;      // triangle: f32[3]; box: minimum
constexpr uint32_t v1 = 0x0C;      // triangle: f32[3]; box: maximum
constexpr uint32_t v2 = 0x18;      // f32[3]
constexpr uint32_t normal = 0x24;  // f32[3]
constexpr uint32_t matrix = 0x30;  // f32[16]: world into the box's frame
constexpr uint32_t flags = 0x70;   // s32: bit 0 = triangle
constexpr uint32_t class_word = 0x74; // s32
constexpr uint32_t size = 120;

constexpr int32_t triangle_flag = 0x01;
/// Class bits of a triangle met only from its front.
constexpr int32_t one_sided = 0x180000;
/// The aux0 bit that marks a triangle result.
constexpr int32_t triangle_result = 0x10;
} // namespace query_record

/// The module-local object table (a module cell): count and three of the caller's arrays.
namespace local_table {
constexpr uint32_t count = 0x0;   // s32
constexpr uint32_t records = 0x4; // u32: QzQueryRecord[count]
constexpr uint32_t ids = 0x8;     // u32: s32[count]
constexpr uint32_t classes = 0xC; // u32: s32[count]
} // namespace local_table

/// A local display-object parameter set (a module cell).
namespace dobj_set {
constexpr uint32_t first = 0x0;   // u16
constexpr uint32_t last = 0x2;    // u16
constexpr uint32_t records = 0x4; // u32: QzQueryRecord array
constexpr uint32_t words = 0x8;   // u32: s32 display-object words, -1 = empty
constexpr int32_t empty = -1;
} // namespace dobj_set

/// The low 24 bits of a display-object word or a placement handle's result id.
constexpr uint32_t object_index_mask = 0xFFFFFF;

} // namespace game::engine::collision_queries
