// Colliders: the table of every collider (creation order, compacted on removal, each
// record keeping its index), the list of the enabled ones, their parameters and
// collision object, and the per-step update that records where the shape was before the
// object takes its body's transform.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "qev/translated_function.h"

namespace dynamics_colliders_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

// Passes the float as its raw bits, which udyn_setColliderParam casts back. Creation and removal
// both switch `enabled` through here, so the enabled list is kept in step by that one function.
void set_param(uint8_t* rdram, trelic_context* ctx, uint32_t c, uint32_t id, float value) {
    module.call(rdram, ctx, udyn_setColliderParam_offset, {c, id, bits(value)});
}

/// Appends `c` to the list at `list`, unless the list is full: a word past its end would
/// land on the module's counts.
bool append(uint8_t* rdram, uint32_t list, uint32_t count_cell, uint32_t c) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t n = s.u16(count_cell);
    if (n >= max_registered_colliders) {
        return false;
    }
    // Entries are 4-byte guest words: with n = 2 the new one lands at list + 8 and the count
    // becomes 3. A refused append leaves both list and count as they were.
    s.set_u32(list + 4u * n, c);
    s.set_u16(count_cell, static_cast<uint16_t>(n + 1));
    return true;
}

/// Removes `c` from the enabled list, the later entries moving down.
void leave_enabled_list(uint8_t* rdram, uint32_t c) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t n = s.u16(state::enabled_collider_count);
    for (uint16_t i = 0; i < n; ++i) {
        if (s.u32(state::enabled_colliders + 4u * i) != c) {
            continue;
        }
        // Closes the gap and keeps the order. Removing B from {A, B, C, D} copies C to slot 1 and
        // D to slot 2, then the count drops to 3; the old word in slot 3 stays but lies past the
        // count. For the last entry nothing moves. A collider that is not listed changes nothing.
        for (uint16_t j = i; j + 1 < n; ++j) {
            s.set_u32(state::enabled_colliders + 4u * j, s.u32(state::enabled_colliders + 4u * (j + 1u)));
        }
        s.set_u16(state::enabled_collider_count, static_cast<uint16_t>(n - 1));
        return;
    }
}

// Follows two guest pointers with no zero check, so the collider must already hold a collision
// object that has a shape.
uint32_t shape_of(uint8_t* rdram, uint32_t c) {
    const uint32_t object = kit::guest_word(rdram, c + collider::collision_object);
    return kit::guest_word(rdram, object + isct::collider::shape);
}

} // namespace

// Only the two counts are reset. Old entries stay in memory but lie beyond the counts, and no
// collider record is touched.
TRELIC_FUNC void udyn_colliderRegistryInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(state::collider_count, 0);
    module.cells(rdram).set_u16(state::enabled_collider_count, 0);
}

TRELIC_FUNC void udyn_createCollider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t n = s.u16(state::collider_count);
    // MENDED: an eleventh collider would overwrite the enabled list; it is refused (exports ignore collider 0).
    if (n >= max_registered_colliders) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t c = kit::engine_heap_allocate(rdram, ctx, collider::size);
    // The zero fill has to come before the enable below: udyn_setColliderParam lists a collider
    // only when its stored flag goes from 0 to 1, so a leftover 1 in the new memory would keep it
    // off the enabled list.
    kit::engine_fill_memory(rdram, ctx, c, 0, collider::size);
    append(rdram, state::collider_table, state::collider_count, c);
    // `n` was read before the append, so it is the slot the collider has just taken: the first one
    // gets index 0.
    kit::guest_word(rdram, c + collider::index) = n;
    set_param(rdram, ctx, c, collider_param::enabled, 1.0f);
    kit::return_unsigned(ctx, c);
}

TRELIC_FUNC void udyn_unregisterCollider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    // Disabling comes first so that the enabled list drops its entry too; for a collider already
    // disabled this changes no list.
    set_param(rdram, ctx, c, collider_param::enabled, 0.0f);
    remove_from_table(rdram, state::collider_table, state::collider_count, c);
}

TRELIC_FUNC void udyn_markCollider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::guest_put_u16(rdram, kit::Arguments(rdram, ctx).word(0) + collider::mark, 1);
}

TRELIC_FUNC void udyn_getColliderBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + collider::body));
}

TRELIC_FUNC void udyn_updateCollider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, c);
    // Must run before the matrix is set. It reads the shape's world position, which would
    // otherwise already be the new one, and the move measured below would come out as zero.
    module.call(rdram, ctx, udyn_saveColliderPrevious_offset, {c});
    collision_queries(rdram, ctx, isct::slot::collider_set_matrix,
                      {r.u32(collider::collision_object), 3, r.u32(collider::body) + body::pose});
    const uint32_t shape = shape_of(rdram, c);
    // Only spheres get a move direction and distance; for other kinds both fields keep their
    // earlier values.
    if (static_cast<int32_t>(kit::guest_word(rdram, shape + isct::shape::kind)) == isct::shape::sphere_kind) {
        const uint32_t direction = c + collider::move_direction;
        // Saved centre minus current centre, so the direction points back to where the sphere came
        // from. Going from (0, 0, 0) to (3, 0, 4) gives (-3, 0, -4) and distance 5; if that
        // exceeds the threshold, scaling by 1/5 leaves (-0.6, 0, -0.8).
        vectors(rdram, ctx, fvec::slot::sub, {direction, c + collider::previous, shape + isct::shape::world_centre});
        const float distance = vector_length(rdram, ctx, direction);
        r.set_f32(collider::move_distance, distance);
        // A shorter move keeps its raw direction (zero when the point stood still).
        if (distance > kit::guest_f32(rdram, module.address_of(state::least_collider_move))) {
            vectors(rdram, ctx, fvec::slot::scale, {direction, direction, bits(1.0f / distance)});
        }
    }
    // Called last, so the callback sees the new placement and, for a sphere, the finished move.
    // Functions and their arguments sit in parallel arrays under the same index; a zero function
    // means none is set.
    const uint32_t callback = r.u32(collider::callbacks + 4u * collider::update_callback);
    if (callback != 0) {
        kit::GuestCall(rdram, ctx)
            .word(c)
            .word(r.u32(collider::callback_arguments + 4u * collider::update_callback))
            .call(callback);
    }
}

TRELIC_FUNC void udyn_saveColliderPrevious(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    const uint32_t shape = shape_of(rdram, c);
    const int32_t kind = static_cast<int32_t>(kit::guest_word(rdram, shape + isct::shape::kind));
    if (kind == isct::shape::sphere_kind) {
        vectors(rdram, ctx, fvec::slot::copy, {c + collider::previous, shape + isct::shape::world_centre});
    } else if (kind == isct::shape::segment_list) {
        // Read as signed, so a zero or negative count copies nothing.
        const int32_t count = static_cast<int32_t>(kit::guest_word(rdram, shape + isct::shape::segment_count));
        // MENDED: the record holds 22 elements' end points; more would run past it.
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(collider::max_previous_elements); ++i) {
            const uint32_t world = isct::shape::world_of(shape, static_cast<uint32_t>(i));
            const uint32_t e = static_cast<uint32_t>(i);
            // The segment's end goes to slot 0 and its start to slot 1; code reading the saved
            // points has to keep that order.
            vectors(rdram, ctx, fvec::slot::copy,
                    {collider::previous_end_point(c, e, 0), world + isct::shape::world_end});
            vectors(rdram, ctx, fvec::slot::copy,
                    {collider::previous_end_point(c, e, 1), world + isct::shape::world_start});
        }
    }
}

TRELIC_FUNC void udyn_setColliderParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    // Collider 0 is what udyn_createCollider returns when the table is full, so setting a
    // parameter on a refused collider does nothing.
    if (c == 0) {
        return;
    }
    const kit::GuestRecord r(rdram, c);
    const float value = std::bit_cast<float>(args.word(2));
    switch (args.word(1)) {
    case collider_param::enabled: {
        // Truncation drops the fraction: 1.9 counts as 1 and 0.5 as 0.
        const uint16_t now = static_cast<uint16_t>(trelic::truncate_to_word(value));
        const uint16_t was = r.u16(collider::enabled);
        // The list changes only on the steps 0 to 1 and 1 to 0, so enabling twice does not list a
        // collider twice. The stored flag is therefore compared first and overwritten only
        // afterwards.
        if (was == 0 && now == 1) {
            append(rdram, state::enabled_colliders, state::enabled_collider_count, c);
        } else if (was == 1 && now == 0) {
            leave_enabled_list(rdram, c);
        }
        r.set_u16(collider::enabled, now);
        break;
    }
    case collider_param::restitution: r.set_f32(collider::restitution, value); break;
    case collider_param::friction: r.set_f32(collider::friction, value); break;
    default: break;
    }
}

TRELIC_FUNC void udyn_getColliderParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    // Stays -1 for collider 0 and for an unknown parameter id.
    float value = -1.0f;
    if (c != 0) {
        const kit::GuestRecord r(rdram, c);
        switch (args.word(1)) {
        case collider_param::enabled: value = static_cast<float>(r.u16(collider::enabled)); break;
        case collider_param::restitution: value = r.f32(collider::restitution); break;
        case collider_param::friction: value = r.f32(collider::friction); break;
        default: break;
        }
    }
    kit::return_single(ctx, value);
}

TRELIC_FUNC void udyn_setColliderShape(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const uint32_t object = args.word(1);
    const uint32_t held = r.u32(collider::collision_object);
    // Setting the object already held is a no-op, so its display object is not handed over again.
    if (held != 0 && object == held) {
        return;
    }
    if (object == 0) {
        r.set_u32(collider::collision_object, 0);
        // Cleared together with the object, because the hit list is an address inside that object
        // and would otherwise outlive the link.
        r.set_u32(collider::hit_list, 0);
        return;
    }
    r.set_u32(collider::collision_object, object);
    r.set_u32(collider::hit_list, object + isct::collider::hits);
    const uint32_t b = r.u32(collider::body);
    // The body's display object is passed on only if the collider already has a body and that
    // body's link switch is 0; otherwise the collision object keeps the one it had.
    if (b != 0 && kit::guest_word(rdram, b + body::link_switch) == 0) {
        collision_queries(rdram, ctx, isct::slot::collider_set_dobj,
                          {object, kit::guest_word(rdram, b + body::display_object)});
    }
}

// Returns 0 once the shape has been detached.
TRELIC_FUNC void udyn_getColliderShape(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + collider::collision_object));
}

} // namespace dynamics_colliders_cpp
