#pragma once
// What the dynamics routines share: the module's cells, the neighbours' exports through
// the tables the entry kept, calls of the module's own routines by address, and the
// console's conversion of a float parameter into an integer field.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "trelic/abi_convert.h"

namespace game::engine::dynamics {

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline kit::CallResult float_matrices(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                      std::initializer_list<uint32_t> words) {
    return neighbours.call(rdram, ctx, state::float_matrix_module, slot, words);
}

inline kit::CallResult vectors(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                               std::initializer_list<uint32_t> words) {
    return neighbours.call(rdram, ctx, state::vector_module, slot, words);
}

inline kit::CallResult collision_queries(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                         std::initializer_list<uint32_t> words) {
    return neighbours.call(rdram, ctx, state::collision_query_module, slot, words);
}

inline kit::CallResult display_objects(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                       std::initializer_list<uint32_t> words) {
    return neighbours.call(rdram, ctx, state::display_object_module, slot, words);
}

/// The body's pose taken against its start pose (what the step's passes read) and handed
/// to its display object, after anything moved it.
inline void publish_body_pose(uint8_t* rdram, trelic_context* ctx, uint32_t b) {
    module.call(rdram, ctx, udyn_relativeTransform_offset, {b + body::relative, b + body::pose, b + body::start_pose});
    module.call(rdram, ctx, udyn_bodySyncDisplay_offset, {b});
}

/// `out` = `start` + (`end` - `start`) * s, through FVEC; `out` may be `end`.
inline void blend_vectors(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t start, uint32_t end, float s) {
    namespace fvec = game::engine::vectors;
    vectors(rdram, ctx, fvec::slot::sub, {out, end, start});
    vectors(rdram, ctx, fvec::slot::scale, {out, out, bits(s)});
    vectors(rdram, ctx, fvec::slot::add, {out, start, out});
}

/// The module's read-only constants by image offset.
inline float module_float(uint8_t* rdram, uint32_t offset) {
    return kit::guest_f32(rdram, module.address_of(offset));
}
inline double module_double(uint8_t* rdram, uint32_t offset) {
    return kit::guest_f64(rdram, module.address_of(offset));
}

/// The time step as the step code reads it: through the pointer cell.
inline float time_step(uint8_t* rdram) {
    return kit::guest_f32(rdram, module.cells(rdram).u32(state::time_step_pointer));
}

/// Hands a display object to the collision object of each of a body's colliders.
void link_body_colliders(uint8_t* rdram, trelic_context* ctx, uint32_t body, uint32_t display_object);

/// Removes `record` from the table at cell `table` (count in `count_cell`): the later
/// entries move down and their index words (at +0 in every record) follow; the freed
/// last slot keeps its old word. False when the record is not in the table.
inline bool remove_from_table(uint8_t* rdram, uint32_t table, uint32_t count_cell, uint32_t record) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t count = s.u16(count_cell);
    uint16_t at = 0;
    while (at < count && s.u32(table + 4u * at) != record) {
        ++at;
    }
    if (at == count) {
        return false;
    }
    s.set_u16(count_cell, static_cast<uint16_t>(count - 1));
    for (uint16_t i = at; i + 1 < count; ++i) {
        const uint32_t later = s.u32(table + 4u * (i + 1u));
        s.set_u32(table + 4u * i, later);
        kit::guest_word(rdram, later) = i;
    }
    return true;
}

/// Asks a hit filter (a body's or a collider's) about `hit` with the 12-byte record in
/// this frame, naming the element and end point it came from (a body's filter hears of
/// none); the accept flag it leaves (1 = take the hit).
inline uint16_t ask_hit_filter(uint8_t* rdram, trelic_context* ctx, uint32_t function, uint32_t argument, uint32_t hit,
                               int32_t element = -1, uint16_t end_point = 0) {
    kit::GuestStackFrame frame(ctx, filter_record::size);
    const kit::GuestRecord record(rdram, frame.reserve(filter_record::size));
    record.set_u32(filter_record::hit, hit);
    record.set_s32(filter_record::element, element);
    record.set_u16(filter_record::sub_index, end_point);
    record.set_u16(filter_record::accept, 1);
    kit::GuestCall(rdram, ctx).word(record.address()).word(argument).call(function);
    return record.u16(filter_record::accept);
}

/// The collision module's speed hint for the queries that follow; -1.0 is none.
inline void set_sweep_speed(uint8_t* rdram, trelic_context* ctx, float speed) {
    neighbours.call(kit::GuestCall(rdram, ctx).single(speed), state::collision_query_module,
                    engine::collision_queries::slot::set_pass_threshold);
}

/// Turns the vector at `normal` into the plane of the body's planar-constraint axis:
/// the unit vector of (axis x n) x axis. A normal along the axis stays as it was (FVEC
/// leaves the destination of a zero vector's normalisation alone).
inline void flatten_to_plane(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t normal) {
    namespace fvec = game::engine::vectors;
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t across = frame.reserve(12);
    const uint32_t axis = b + body::plane_axis;
    vectors(rdram, ctx, fvec::slot::cross, {across, axis, normal});
    vectors(rdram, ctx, fvec::slot::cross, {across, across, axis});
    vectors(rdram, ctx, fvec::slot::normalize, {normal, across});
}

/// A u16 field set from a float: truncated toward zero, a negative result stored as 0xFFFF.
inline uint16_t truncated_u16(float value) {
    const int32_t whole = trelic::truncate_to_word(value);
    return whole < 0 ? uint16_t{0xFFFFu} : static_cast<uint16_t>(whole);
}

} // namespace game::engine::dynamics
