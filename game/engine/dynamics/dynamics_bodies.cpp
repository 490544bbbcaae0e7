// Bodies: the body table (creation order, compacted on removal), a body's creation with
// its defaults, its world, its colliders (at most two, a list that only grows), its
// display object and user word, and the synchronisation that copies its current state
// into the start-of-step copies.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "qev/translated_function.h"

namespace game::engine::dynamics {

// Gives `display_object` to the collision object behind each listed collider, passing over
// colliders whose collision object is 0. The collider address itself is followed untested, which
// relies on the list holding no 0 entries; udyn_addBodyPart keeps that rule by turning 0 away.
void link_body_colliders(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t display_object) {
    const kit::GuestRecord b(rdram, address);
    for (uint16_t i = 0; i < b.u32(body::collider_count); ++i) {
        const uint32_t object =
            kit::GuestRecord(rdram, b.u32(body::colliders + 4u * i)).u32(collider::collision_object);
        if (object != 0) {
            collision_queries(rdram, ctx, collision_queries::slot::collider_set_dobj, {object, display_object});
        }
    }
}

} // namespace game::engine::dynamics

namespace dynamics_bodies_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;
namespace dobj = game::engine::display_objects;

namespace {

/// The display-object property a body takes its reach from.
constexpr uint32_t reach_property = 7;

// Goes through the module's own property setter, by property id. Call arguments are 32-bit words,
// so the float travels as its bit pattern: 1.0f is passed as 0x3F800000, not as the integer 1.
void set_float(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t id, float value) {
    module.call(rdram, ctx, udyn_setBodyFloat_offset, {b, id, bits(value)});
}

// Each component takes an argument word of its own, as raw float bits, after the body address and
// the property id.
void set_vector(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t id, float x, float y, float z) {
    module.call(rdram, ctx, udyn_setBodyVector_offset, {b, id, bits(x), bits(y), bits(z)});
}

} // namespace

// Empties the table by its count alone. The old entries and the records they point to stay as they
// are, but the loops over the table stop at the count, so an entry above it is not reached until
// udyn_createBody overwrites it.
TRELIC_FUNC void udyn_resetBodyTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // What is kept is the address the call returns, so a reader has to go through this pointer to
    // reach the value itself.
    s.set_u32(state::time_step_pointer, module.call(rdram, ctx, udyn_timeStepAddress_offset, {}).v0);
    s.set_u16(state::body_count, 0);
}

// Returns the new record's address, or 0 when the table is full. The record is allocated, cleared
// and entered in the table before any default is set, and the defaults go partly through the
// module's setters and partly straight into the record.
TRELIC_FUNC void udyn_createBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The count before the increment is both the table slot and the body's index. With three
    // bodies present n is 3, so the new one goes into slot 3 with index 3 and the count becomes 4.
    const uint16_t n = s.u16(state::body_count);
    // MENDED: an eleventh body would land on the table's count; it is refused (the exports ignore body 0).
    if (n >= max_bodies) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, body::size);
    // Must come before the defaults, which it would otherwise wipe. It also supplies the zeros
    // that later code relies on: no world to leave in udyn_setBodyWorld, an empty collider list,
    // and a clear `synced` field, so that the first synchronisation is recognised as such.
    kit::engine_fill_memory(rdram, ctx, address, 0, body::size);
    s.set_u32(state::body_table + 4u * n, address);
    const kit::GuestRecord b(rdram, address);
    b.set_s32(body::index, n);
    s.set_u16(state::body_count, static_cast<uint16_t>(n + 1));
    set_float(rdram, ctx, address, body_param::axis_factors, 1.0f);
    set_float(rdram, ctx, address, body_param::contact_tolerance, 0.02f);
    set_vector(rdram, ctx, address, body_param::second_axis_factors, 1.0f, 1.0f, 1.0f);
    set_vector(rdram, ctx, address, body_param::display_offset, 0.0f, 0.0f, 0.0f);
    // After the zero fill these matrices would map every point to the origin, so each one has to
    // be made an identity before it can stand for "no rotation, no offset".
    for (const uint32_t m : {body::pose, body::orientation, body::inverse_orientation}) {
        float_matrices(rdram, ctx, fmtx::slot::identity, {address + m});
    }
    b.set_u16(body::plane_flag, 0);
    b.set_u16(body::integration_mode, 0);
    b.set_u16(body::skip_known_touches, 1);
    // -1 is the mode of a body gathered against the whole world (`mode_whole_world`). The zero
    // left by the fill would mean `mode_no_pairs` instead.
    b.set_s32(body::mode, -1);
    b.set_f32(body::centre_offset_length, 0.0f);
    set_float(rdram, ctx, address, body_param::node, -1.0f);
    b.set_u32(body::sweep_object, 0);
    kit::return_unsigned(ctx, address);
}

// Takes the body out of its world, then out of the table, closing the gap so that the remaining
// bodies keep their creation order. A body the table does not list still leaves its world, but the
// table and the other bodies' indices stay unchanged.
TRELIC_FUNC void udyn_destroyBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    // World 0 means "none", so this only removes. It comes first so that no world still refers to
    // the body once the table has dropped it.
    module.call(rdram, ctx, udyn_setBodyWorld_offset, {address, 0});
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t count = s.u16(state::body_count);
    uint16_t at = 0;
    // A linear search by address. Ending with `at == count` means the body is not listed, which
    // also covers an empty table.
    while (at < count && s.u32(state::body_table + 4u * at) != address) {
        ++at;
    }
    if (at == count) {
        return;
    }
    // The record stays with the heap; only the table forgets it.
    const auto remaining = static_cast<uint16_t>(count - 1);
    s.set_u16(state::body_count, remaining);
    // Runs to the new count, so the read at j + 1 never passes the last old entry. With four
    // bodies and `at` 1, slot 1 takes slot 2 and slot 2 takes slot 3; slot 3 keeps its old address
    // but now lies above the count of 3. Removing the last body moves nothing.
    for (uint32_t j = at; j < remaining; ++j) {
        const uint32_t moved = s.u32(state::body_table + 4 * (j + 1));
        s.set_u32(state::body_table + 4 * j, moved);
        // Each body's index has to equal its table slot, so every body that moves down is
        // renumbered along with its entry.
        kit::GuestRecord(rdram, moved).set_s32(body::index, static_cast<int32_t>(j));
    }
}

TRELIC_FUNC void udyn_syncAllBodies(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Bodies are synchronised in creation order, and the count is read again on each turn.
    for (uint16_t i = 0; i < s.u16(state::body_count); ++i) {
        module.call(rdram, ctx, udyn_syncBody_offset, {s.u32(state::body_table + 4u * i)});
    }
}

// Makes the start-of-step copies equal to the current centre, pose and velocities, so that no
// motion lies between the two, then hands the pose to each collider's collision object. The first
// call for a body also sets a flag on the body and marks its segment lists.
TRELIC_FUNC void udyn_syncBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord b(rdram, address);
    vectors(rdram, ctx, fvec::slot::copy, {address + body::start_centre, address + body::centre});
    float_matrices(rdram, ctx, fmtx::slot::copy, {address + body::start_pose, address + body::pose});
    vectors(rdram, ctx, fvec::slot::copy, {address + body::start_velocity, address + body::velocity});
    vectors(rdram, ctx, fvec::slot::copy, {address + body::start_angular_velocity, address + body::angular_velocity});
    // Read once at the top, while `synced` is written only at the very end, so the answer holds
    // for the whole collider loop below.
    const bool first = b.u16(body::synced) != 1;
    if (first) {
        b.set_u32(body::flags, b.u32(body::flags) | body::first_sync_flag);
    }
    for (uint16_t i = 0; i < b.u32(body::collider_count); ++i) {
        const uint32_t c = b.u32(body::colliders + 4u * i);
        if (c == 0) {
            continue;
        }
        const uint32_t object = kit::GuestRecord(rdram, c).u32(collider::collision_object);
        // Has to be tested before the next step, which follows the collision object to its shape.
        if (object == 0) {
            continue;
        }
        const kit::GuestRecord shape(rdram, kit::GuestRecord(rdram, object).u32(isct::collider::shape));
        // The collision object is given the current pose before the collider's previous state is
        // saved, so the save already runs against the new pose. Swapping the two calls would save
        // against the pose from before this synchronisation.
        collision_queries(rdram, ctx, isct::slot::collider_set_matrix, {object, 3, address + body::pose});
        module.call(rdram, ctx, udyn_saveColliderPrevious_offset, {c});
        // The elements of a segment list are marked once, at the body's first synchronisation.
        if (first && shape.s32(isct::shape::kind) == isct::shape::segment_list &&
            shape.s32(isct::shape::segment_count) != 0) {
            for (uint16_t k = 0; k < static_cast<uint32_t>(shape.s32(isct::shape::segment_count)); ++k) {
                // The array holds element addresses, not the elements themselves: element 2 is
                // found by reading the word at `segments` + 8 and following it. The bit is added
                // with OR so that the element's other flags survive.
                const kit::GuestRecord element(rdram, shape.u32(isct::shape::segments + 4u * k));
                element.set_u32(isct::segment::flags, element.u32(isct::segment::flags) | 1u);
            }
        }
    }
    b.set_u16(body::synced, 1);
}

// Moves a body between worlds, where 0 stands for no world on either side. A move is a removal
// from the old world followed by an addition to the new one, and either half is skipped when its
// world is 0.
TRELIC_FUNC void udyn_setBodyWorld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t to = args.word(1);
    // Checked before anything changes, so a body refused by a full world stays in the world it
    // already has.
    if (to != 0 && kit::GuestRecord(rdram, to).s32(world::body_count) == max_world_bodies) {
        return;
    }
    const kit::GuestRecord b(rdram, address);
    const uint32_t from = b.u32(body::world);
    if (from != 0) {
        if (from == to) {
            return;
        }
        module.call(rdram, ctx, udyn_worldRemoveBody_offset, {from, address});
    }
    // Written between the two calls: the removal runs while the body still names its old world,
    // and the addition runs when it already names the new one.
    b.set_u32(body::world, to);
    if (to != 0) {
        module.call(rdram, ctx, udyn_worldAddBody_offset, {to, address});
    }
}

TRELIC_FUNC void udyn_getBodyWorld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::GuestRecord(rdram, kit::Arguments(rdram, ctx).word(0)).u32(body::world));
}

// Appends a collider to the body and makes the body its owner. Collider 0, one already listed, and
// one beyond the limit are each turned away before anything is written.
TRELIC_FUNC void udyn_addBodyPart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t c = args.word(1);
    if (c == 0) {
        return;
    }
    const kit::GuestRecord b(rdram, address);
    const auto count = static_cast<uint32_t>(b.s32(body::collider_count));
    for (uint32_t i = 0; i < count; ++i) {
        if (b.u32(body::colliders + 4 * i) == c) {
            return;
        }
    }
    if (count == body::max_colliders) {
        return;
    }
    // The old count is the free slot: with one collider listed, the new one is written at
    // `colliders` + 4 and the count becomes 2.
    b.set_u32(body::colliders + 4 * count, c);
    b.set_s32(body::collider_count, static_cast<int32_t>(count + 1));
    // A collider taken over from another body stays listed there too: the look-up in the
    // earlier body changes nothing.
    const kit::GuestRecord part(rdram, c);
    if (part.u32(collider::body) != 0) {
        module.call(rdram, ctx, udyn_findBodyPart_offset, {part.u32(collider::body), c});
    }
    // Overwrites the former owner, so it has to follow the look-up above, which still needs it.
    part.set_u32(collider::body, address);
    // A non-zero `link_switch` keeps the display object away from the colliders, just as in
    // udyn_setBodyDisplayObject.
    if (part.u32(collider::collision_object) != 0 && b.s32(body::link_switch) == 0) {
        collision_queries(rdram, ctx, isct::slot::collider_set_dobj,
                          {part.u32(collider::collision_object), b.u32(body::display_object)});
    }
}

// Returns a position counted from 1, so the first collider gives 1. Body 0 and an empty list give
// 0.
TRELIC_FUNC void udyn_findBodyPart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t c = args.word(1);
    uint32_t found = 0;
    if (address != 0) {
        const kit::GuestRecord b(rdram, address);
        const int32_t count = b.s32(body::collider_count);
        // The result starts as the list length, so a non-empty list that does not hold the
        // collider returns its length, not 0.
        found = count > 0 ? static_cast<uint32_t>(count) : 0;
        for (int32_t k = 0; k < count; ++k) {
            if (b.u32(body::colliders + 4u * static_cast<uint32_t>(k)) == c) {
                found = static_cast<uint32_t>(k) + 1;
                break;
            }
        }
    }
    kit::return_unsigned(ctx, found);
}

// The index counts from 0 here, unlike the position udyn_findBodyPart returns. The index is read
// as signed, so -1 fails the range test and gives 0, as does any index at or past the count.
TRELIC_FUNC void udyn_getBodyPart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord b(rdram, args.word(0));
    const int32_t i = args.signed_word(1);
    const bool listed = i >= 0 && i < b.s32(body::collider_count);
    kit::return_unsigned(ctx, listed ? b.u32(body::colliders + 4u * static_cast<uint32_t>(i)) : 0);
}

TRELIC_FUNC void udyn_getBodyPartCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    kit::return_signed(ctx, address == 0 ? 0 : kit::GuestRecord(rdram, address).s32(body::collider_count));
}

// The id is stored in every case. A non-zero `link_switch` ends the call there, leaving the reach
// and the colliders' links as they were.
TRELIC_FUNC void udyn_setBodyDisplayObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    const kit::GuestRecord b(rdram, address);
    b.set_u32(body::display_object, id);
    if (b.s32(body::link_switch) != 0) {
        return;
    }
    // The display-object module receives the address of the body's reach as the place to put the
    // property, so the field is up to date only after this call.
    neighbours.call(kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
                        .word(id)
                        .word(reach_property)
                        .word(address + body::reach)
                        .word(0),
                    state::display_object_module, dobj::slot::get);
    // Taken after the fetch, so that the current and the previous reach start out equal under the
    // new display object.
    b.set_f32(body::previous_reach, b.f32(body::reach));
    link_body_colliders(rdram, ctx, address, id);
}

TRELIC_FUNC void udyn_getBodyDisplayObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::GuestRecord(rdram, kit::Arguments(rdram, ctx).word(0)).u32(body::display_object));
}

// The word is merely kept for the caller and handed back by udyn_getBodyUserWord; nothing here
// interprets it.
TRELIC_FUNC void udyn_setBodyUserWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    kit::GuestRecord(rdram, args.word(0)).set_u32(body::user_word, args.word(1));
}

TRELIC_FUNC void udyn_getBodyUserWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::GuestRecord(rdram, kit::Arguments(rdram, ctx).word(0)).u32(body::user_word));
}

} // namespace dynamics_bodies_cpp
