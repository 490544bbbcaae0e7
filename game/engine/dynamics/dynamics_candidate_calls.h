#pragma once
// What the candidate gatherers ask of their neighbours: hiding a display object from
// DOBJ's object queries and showing it again, the face query of one candidate into a
// face pool (with the pool's rule for a query that does not fit), and handing a pool's
// range to the collision module as the set its following queries test.
#include <algorithm>
#include <cstdint>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/dynamics/dynamics_candidate_pools.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_stack_frame.h"

namespace game::engine::dynamics {

/// A display object id that names none.
constexpr uint32_t no_display_object = 0xFFFF;

/// Bit 0 of a display object's flags byte shows it to DOBJ's object queries.
constexpr uint8_t query_visible_flag = 0x01;

inline uint8_t display_object_flags(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    return static_cast<uint8_t>(display_objects(rdram, ctx, engine::display_objects::slot::get_flags, {id}).v0);
}

inline void set_display_object_flags(uint8_t* rdram, trelic_context* ctx, uint32_t id, uint8_t flags) {
    display_objects(rdram, ctx, engine::display_objects::slot::set_flags, {id, flags});
}

/// Hides `id` from the object queries; its flags byte as it was, for `set_display_object_flags`.
inline uint8_t hide_display_object(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    const uint8_t flags = display_object_flags(rdram, ctx, id);
    if ((flags & query_visible_flag) != 0) {
        set_display_object_flags(rdram, ctx, id, static_cast<uint8_t>(flags - 1));
    }
    return flags;
}

inline void set_face_query_filter(uint8_t* rdram, trelic_context* ctx, uint32_t id, uint32_t node) {
    display_objects(rdram, ctx, engine::display_objects::slot::set_query_filter, {id, node});
}

inline kit::CallResult query_buffers(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                     std::initializer_list<uint32_t> words) {
    return neighbours.call(rdram, ctx, state::query_buffer_module, slot, words);
}

/// QERY's query option (key 1): 1 while faces are gathered, 0 afterwards.
inline void set_face_query_option(uint8_t* rdram, trelic_context* ctx, uint32_t value) {
    query_buffers(rdram, ctx, engine::query_buffer::slot::set_params,
                  {0, static_cast<uint32_t>(engine::query_buffer::query_parameter_key), value, 0});
}

/// Before a gatherer's face queries.
inline void begin_face_queries(uint8_t* rdram, trelic_context* ctx) {
    set_face_query_option(rdram, ctx, 1);
}

/// After them: no output buffer, the option off, every object and node queried again.
inline void end_face_queries(uint8_t* rdram, trelic_context* ctx) {
    query_buffers(rdram, ctx, engine::query_buffer::slot::set_record_pool, {0, 0});
    set_face_query_option(rdram, ctx, 0);
    set_face_query_filter(rdram, ctx, 0xFFFFFFFFu, 0xFFFFFFFFu);
}

/// One face pool of the world and the rule for a query that does not fit.
struct FacePool {
    uint32_t records;  // world offset of the 120-byte face records the query writes
    uint32_t pointers; // world offset of the pool of face pointers
    uint32_t ends;     // world offset of the candidates' end indices (u16)
    uint32_t count;    // world offset of the pool's count (u16)
    uint16_t capacity;
    uint32_t high_water; // module cell (s32): the highest count seen
    bool cut_to_room;    // true: a query that does not fit keeps what fits; false: nothing
};

/// The pair face pool with the peak word and overflow rule of its gatherer.
constexpr FacePool pair_face_gather(uint32_t high_water, bool cut_to_room) {
    return {world::pair_faces,
            world::pair_face_pool,
            world::pair_face_ends,
            world::pair_face_count,
            pools::max_pair_faces,
            high_water,
            cut_to_room};
}

/// The object face pool: an object whose faces do not fit keeps none.
constexpr FacePool object_face_gather{world::object_faces,
                                      world::object_face_pool,
                                      world::object_face_ends,
                                      world::object_face_count,
                                      pools::max_object_faces,
                                      state::object_face_high_water,
                                      false};

/// Registers pair candidate `partner` (of `kind`, with its display object) at the pool's end.
inline void add_pair_candidate(const kit::GuestRecord& w, uint32_t display_object, uint32_t partner, uint16_t kind) {
    const uint16_t k = w.u16(world::pair_count);
    w.set_u32(world::pair_objects + 4u * k, display_object);
    w.set_u32(world::pair_records + 4u * k, partner);
    w.set_u16(world::pair_kinds + 2u * k, kind);
    w.set_u16(world::pair_count, static_cast<uint16_t>(k + 1));
}

/// The terrain handle a body's gathers and segment queries use: its first collider's
/// collision object's.
inline uint32_t body_terrain_handle(uint8_t* rdram, uint32_t b) {
    const uint32_t c = kit::guest_word(rdram, b + body::colliders);
    // MENDED: a body without a collider has no handle: none rather than a word read at address 0x0C.
    if (c == 0) {
        return 0;
    }
    const uint32_t object = kit::guest_word(rdram, c + collider::collision_object);
    return object == 0 ? 0 : kit::guest_word(rdram, object + engine::collision_queries::collider::terrain_id);
}

/// The faces of `sphere` (centre, radius) that the filter lets DOBJ find go into `pool` as
/// candidate `k`'s; its end index follows the pool's count.
inline void gather_candidate_faces(uint8_t* rdram, trelic_context* ctx, uint32_t w, const FacePool& pool, uint32_t k,
                                   uint32_t sphere) {
    const kit::GuestRecord r(rdram, w);
    const uint16_t count = r.u16(pool.count);
    query_buffers(
        rdram, ctx, engine::query_buffer::slot::set_record_pool,
        {w + pool.records + pools::polygon_record_bytes * count, static_cast<uint32_t>(pool.capacity - count)});
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t list_out = frame.reserve(4);
    const uint32_t second_out = frame.reserve(4);
    const uint32_t third_out = frame.reserve(4);
    uint32_t c = neighbours
                     .call(kit::GuestCall(rdram, ctx)
                               .single(kit::guest_f32(rdram, sphere))
                               .single(kit::guest_f32(rdram, sphere + 4))
                               .single(kit::guest_f32(rdram, sphere + 8))
                               .single(kit::guest_f32(rdram, sphere + 12))
                               .word(list_out)
                               .word(second_out)
                               .word(third_out),
                           state::display_object_module, engine::display_objects::slot::collide_sphere)
                     .v0;
    if (c != 0) {
        const uint32_t room = pool.capacity - count;
        if (pool.cut_to_room) {
            c = std::min(c, room);
        } else if (c >= room) {
            c = 0;
        }
        if (c != 0) {
            kit::engine_copy_memory(rdram, ctx, w + pool.pointers + 4u * count, kit::guest_word(rdram, list_out),
                                    4u * c);
            r.set_u16(pool.count, static_cast<uint16_t>(count + c));
        }
        const kit::GuestRecord s = module.cells(rdram);
        s.set_s32(pool.high_water, std::max<int32_t>(s.s32(pool.high_water), r.u16(pool.count)));
    }
    r.set_u16(pool.ends + 2u * k, r.u16(pool.count));
}

/// The terrain polygons the collision module's following queries test.
inline void select_terrain_polygons(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t first, uint32_t count) {
    collision_queries(rdram, ctx, engine::collision_queries::slot::set_local_table,
                      {count, w + world::terrain_polygons + pools::polygon_record_bytes * first,
                       w + world::terrain_first_words + 4u * first, w + world::terrain_fourth_words + 4u * first});
}

/// The display-object faces [start, end) of a face pool as the collision module's set
/// `set` (1 the first, 2 a second beside it).
inline void select_faces(uint8_t* rdram, trelic_context* ctx, uint32_t set, uint32_t start, uint32_t end,
                         uint32_t records, uint32_t pointers) {
    collision_queries(rdram, ctx, engine::collision_queries::slot::set_local_mode,
                      {set, start, end, records, pointers});
}

} // namespace game::engine::dynamics
