// Contact preparation: for one moment of the step, a contact's normal and sliding
// direction, the lever arms from each party's centre, the relative surface velocity,
// restitution scaled by the approach speed, friction ramped in by the sliding speed, and
// the constraint directions weighted by each body's per-axis factors, as the contact
// solvers read them. And a collider's callback slots: the setter and the invokers of
// slots 1, 2 (contact) and 5 (crossing events).
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/engine/math/float_matrices.h"
#include "qev/translated_function.h"

namespace dynamics_contacts_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

// Three 4-byte floats.
constexpr uint32_t vector_bytes = 12;
// Compared with the low 16 bits of what the tri_flow query returns for a triangle of static
// geometry.
constexpr uint16_t pass_through_class = 4;
/// An approach slower than this gives back less than the collider's restitution.
constexpr double full_restitution_speed = -1.5;

/// The callback of slot `slot` and its user word.
struct Slot {
    // Guest address of the function; 0 marks an empty slot, which the invokers below skip.
    uint32_t function;
    uint32_t argument;
};
// Functions and user words lie in two parallel arrays of 4-byte words, so slot 2 reads 8 bytes
// into each. The slot is not checked here: callers pass one of the collider constants.
Slot slot_of(uint8_t* rdram, uint32_t c, uint32_t slot) {
    const kit::GuestRecord r(rdram, c);
    return {r.u32(collider::callbacks + 4u * slot), r.u32(collider::callback_arguments + 4u * slot)};
}

/// Where the other party of a contact is and how it moves at the moment asked about.
struct Other {
    // The fields are guest addresses, not values. They point into the other party's own record or
    // into the stack frame of the call being served, and stay 0 against static geometry.
    uint32_t centre = 0;
    uint32_t pose = 0;
    uint32_t to_local = 0;
    uint32_t velocity = 0;
    uint32_t angular_velocity = 0;
};

/// A kinematic object between its previous pose (t = 0) and its current one (t = 1):
/// velocities blended, the pose integrated from the previous one over t of the step.
Other kinematic_at(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, uint32_t k, uint32_t own_body,
                   float t) {
    // The current state, its inverse orientation included, is already in the record, so its
    // addresses are handed out and nothing is computed or reserved.
    if (t == 1.0f) {
        return {k + kinematic::centre, k + kinematic::pose, k + kinematic::inverse_orientation, k + kinematic::velocity,
                k + kinematic::angular_velocity};
    }
    if (t == 0.0f) {
        // The transpose of a pure rotation is its inverse, which gives the world-to-local matrix
        // of the previous pose. The block comes from the caller's frame, so its address stays
        // valid after this function returns.
        const uint32_t to_local = frame.reserve(matrix_bytes, 8);
        float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {to_local, k + kinematic::previous_pose});
        return {k + kinematic::previous_centre, k + kinematic::previous_pose, to_local,
                k + kinematic::previous_velocity, k + kinematic::previous_angular_velocity};
    }
    Other o;
    o.velocity = frame.reserve(vector_bytes, 4);
    o.angular_velocity = frame.reserve(vector_bytes, 4);
    o.pose = frame.reserve(matrix_bytes, 8);
    o.to_local = frame.reserve(matrix_bytes, 8);
    const uint32_t start_world = frame.reserve(vector_bytes, 4);
    const uint32_t end_world = frame.reserve(vector_bytes, 4);
    blend_vectors(rdram, ctx, o.velocity, k + kinematic::previous_velocity, k + kinematic::velocity, t);
    blend_vectors(rdram, ctx, o.angular_velocity, k + kinematic::previous_angular_velocity,
                  k + kinematic::angular_velocity, t);
    // The integration below is handed this copy as its pose, so the object's previous pose stays
    // intact for the other contacts and moments that start from it.
    float_matrices(rdram, ctx, fmtx::slot::copy, {o.pose, k + kinematic::previous_pose});
    // The game's code turns the start velocity by the owning body's start pose.
    float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                   {own_body + body::start_pose, start_world, k + kinematic::previous_velocity});
    // Only the elapsed part of the step is integrated: with a step of 0.02 and t = 0.25 that is
    // 0.005. The time travels as the raw bits of a float, since guest arguments are words.
    module.call(rdram, ctx, udyn_integratePose_offset,
                {0, o.pose, o.to_local, o.velocity, end_world, o.angular_velocity, start_world,
                 k + kinematic::previous_angular_velocity, bits(time_step(rdram) * t)});
    // An object whose centre coincides with its origin needs no transform: the translation row of
    // the integrated pose is its centre, and the address of that row serves directly.
    if (kit::guest_f32(rdram, k + kinematic::centre_offset_length) != 0.0f) {
        o.centre = frame.reserve(vector_bytes, 4);
        float_matrices(rdram, ctx, fmtx::slot::transform_point, {o.pose, o.centre, k + kinematic::centre_offset});
    } else {
        o.centre = o.pose + translation_row;
    }
    return o;
}

/// The lever arm's cross products and the directions weighted by the per-axis factors,
/// for one party's block of the contact (own, or the other's at contact::other_block).
void weigh(uint8_t* rdram, trelic_context* ctx, uint32_t block, uint32_t linear, uint32_t angular, float mu) {
    // The field offsets are the same for both parties; only the base in `block` moves. The local
    // normal and sliding direction and both lever products of that block must be filled in before
    // this call.
    vectors(rdram, ctx, fvec::slot::mul_elems,
            {block + contact::weighted_normal, linear, block + contact::local_normal});
    vectors(rdram, ctx, fvec::slot::mul_elems,
            {block + contact::weighted_sliding, linear, block + contact::local_sliding});
    // One row joins the normal with the friction that opposes sliding: normal - mu * sliding. With
    // factors (0.5, 0.5, 0.5), normal (0, 1, 0), sliding (1, 0, 0) and mu 0.4 the parts are (0,
    // 0.5, 0) and (0.5, 0, 0), and the row is (-0.2, 0.5, 0).
    vectors(rdram, ctx, fvec::slot::add_scaled,
            {block + contact::weighted_row, block + contact::weighted_normal, bits(-mu),
             block + contact::weighted_sliding});
    // The same combination for rotation, with the lever cross products in place of the directions
    // and the angular factors in place of the linear ones.
    vectors(rdram, ctx, fvec::slot::mul_elems,
            {block + contact::weighted_turn_normal, angular, block + contact::lever_normal});
    vectors(rdram, ctx, fvec::slot::mul_elems,
            {block + contact::weighted_turn_sliding, angular, block + contact::lever_sliding});
    vectors(rdram, ctx, fvec::slot::add_scaled,
            {block + contact::weighted_turn_row, block + contact::weighted_turn_normal, bits(-mu),
             block + contact::weighted_turn_sliding});
}

/// The friction that applies at sliding speed `s`: none when slow, all when fast, ramped between.
float effective_friction(uint8_t* rdram, float coefficient, float s) {
    const float full = kit::guest_f32(rdram, module.address_of(state::friction_full_speed));
    const float zero = kit::guest_f32(rdram, module.address_of(state::friction_zero_speed));
    // Tested before the zero speed, so if both thresholds are equal the coefficient applies in
    // full from that speed on and the ramp's division is not reached.
    if (s >= full) {
        return coefficient;
    }
    if (s <= zero) {
        return 0.0f;
    }
    // With zero speed 0.1, full speed 0.5 and ramp length 0.4, a coefficient of 0.8 at speed 0.3
    // gives 0.8 * 0.2 / 0.4 = 0.4. The length is a state value of its own: it has to equal full
    // minus zero, or the friction jumps at the full speed.
    return coefficient * (s - zero) / kit::guest_f32(rdram, module.address_of(state::friction_ramp_length));
}

} // namespace

// Fills the contact record at argument 0 from its hit, collider and other party, which must be set
// beforehand. A nonzero flag prepares an impact from the hit's geometry; a zero flag prepares a
// resting end point at the body's current pose, without restitution or friction. Later steps read
// fields that earlier ones wrote, so the order matters.
TRELIC_FUNC void udyn_contactPrepare(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t x = args.word(0);
    // Only the low 16 bits of the word count as the flag.
    const bool at_fraction = static_cast<uint16_t>(args.word(1)) != 0;
    // The fraction is used only to place a kinematic object. The own body and a partner body are
    // read as their records stand, so the caller must have brought both to the wanted moment
    // first.
    const float t = std::bit_cast<float>(args.word(2));
    const kit::GuestRecord cr(rdram, x);
    const uint32_t h = cr.u32(contact::hit);
    const uint32_t c = cr.u32(contact::collider);
    const kit::GuestRecord collider_record(rdram, c);
    const uint32_t b = collider_record.u32(collider::body);
    const kit::GuestRecord br(rdram, b);
    const uint32_t object = collider_record.u32(collider::collision_object);
    const uint32_t shape = kit::guest_word(rdram, object + isct::collider::shape);
    // This is the address of the normal inside the hit record, not a copy: the plane correction
    // below changes the hit itself.
    const uint32_t n = h + hit::normal;

    // The frame is shared with kinematic_at, which between the two poses takes up to five vectors
    // and two matrices besides the four vectors reserved here. Any further reservation there must
    // still fit this size.
    kit::GuestStackFrame frame(ctx, 4 * vector_bytes + 2 * vector_bytes + 6 * vector_bytes + 2 * matrix_bytes + 32);
    const uint32_t point = frame.reserve(vector_bytes, 4);
    const uint32_t work = frame.reserve(vector_bytes, 4);
    const uint32_t u = frame.reserve(vector_bytes, 4);
    const uint32_t across = frame.reserve(vector_bytes, 4);

    // A body held to a plane: a normal too far out of it loses its part along the axis.
    if (br.u16(body::plane_flag) != 0) {
        const uint32_t axis = b + body::plane_axis;
        const float d = vectors(rdram, ctx, fvec::slot::dot, {n, axis}).f0;
        // The limit depends on which side of the axis the normal lies, judged by the third
        // components alone.
        const float threshold = kit::guest_f32(rdram, axis + 8) > kit::guest_f32(rdram, n + 8)
                                    ? br.f32(body::plane_first)
                                    : br.f32(body::plane_second);
        if (d < threshold) {
            // For a unit axis, (axis x n) x axis is n without its part along the axis. With axis
            // (0, 0, 1) and n (0.6, 0, 0.8) the products are (0, 0.6, 0) and (0.6, 0, 0),
            // normalized to (1, 0, 0).
            vectors(rdram, ctx, fvec::slot::cross, {work, axis, n});
            vectors(rdram, ctx, fvec::slot::cross, {n, work, axis});
            vectors(rdram, ctx, fvec::slot::normalize, {n, n});
        }
    }

    // The contact point: on a sphere's surface against the normal, else the hit's point
    // (also for shape kinds the game never gives a collider).
    if (static_cast<int32_t>(kit::guest_word(rdram, shape + isct::shape::kind)) == isct::shape::sphere_kind) {
        // The normal must already be corrected for the plane here. A centre of (0, 2, 0), radius
        // 0.5 and normal (0, 1, 0) put the point at (0, 1.5, 0).
        vectors(
            rdram, ctx, fvec::slot::add_scaled,
            {point, shape + isct::shape::world_centre, bits(-kit::guest_f32(rdram, shape + isct::shape::radius)), n});
    } else {
        vectors(rdram, ctx, fvec::slot::copy, {point, h + hit::point});
    }

    const uint16_t against = cr.u16(contact::against);
    if (against == contact::static_geometry && kit::guest_word(rdram, h + hit::kind) == hit::collision_object_kind) {
        // The query is given the contact's surface values to fill as well as the point, so the
        // point has to be settled first. Its return value is the surface class.
        const uint32_t surface =
            collision_queries(rdram, ctx, isct::slot::tri_flow,
                              {x + contact::surface_values, kit::guest_word(rdram, object + isct::collider::terrain_id),
                               kit::guest_word(rdram, h + hit::key), point})
                .v0;
        if (static_cast<uint16_t>(surface) == pass_through_class) {
            // The mark goes into the hit, for whoever reads its kind later; the preparation itself
            // carries on as for any other contact.
            kit::guest_word(rdram, h + hit::kind) = static_cast<uint32_t>(hit::pass_through_kind);
        }
    }

    const uint32_t other_record = cr.u32(contact::other);
    Other o;
    // Against anything else the addresses in `o` stay 0, so every use of them below has to sit
    // behind this flag.
    const bool has_other = against == contact::kinematic_object || against == contact::other_body;
    if (against == contact::kinematic_object) {
        o = kinematic_at(rdram, ctx, frame, other_record, b, t);
    } else if (against == contact::other_body) {
        // The order follows the fields of Other: centre, pose, world-to-local matrix, velocity,
        // angular velocity. These addresses point straight into the partner's record.
        o = {other_record + body::centre, other_record + body::pose, other_record + body::inverse_orientation,
             other_record + body::velocity, other_record + body::angular_velocity};
    }

    vectors(rdram, ctx, fvec::slot::copy, {x + contact::normal, n});
    float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                   {b + body::inverse_orientation, x + contact::local_normal, n});

    const uint32_t lever = x + contact::lever;
    if (at_fraction) {
        // The world offset from the centre to the point is turned into the body's own axes, in
        // which the lever and the velocities are combined below.
        vectors(rdram, ctx, fvec::slot::sub, {work, point, b + body::centre});
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {b + body::inverse_orientation, lever, work});
    } else {
        // The element's own end point at the body's current pose, from its centre.
        const uint32_t element = kit::guest_word(rdram, shape + isct::shape::segments + 4u * cr.u32(contact::element));
        // End point 0 is the segment's end and any other value its start, the same choice the
        // probe and the sweep rely on when they name an end point.
        const uint32_t end = element + (cr.u16(contact::end_point) == 0 ? segment::end : segment::start);
        vectors(rdram, ctx, fvec::slot::sub, {lever, end, b + body::centre_offset});
        float_matrices(rdram, ctx, fmtx::slot::transform_point, {b + body::pose, h + hit::point, lever});
    }

    const uint32_t surface_velocity = x + contact::surface_velocity;
    // Velocity of the body's surface at the contact, in body axes: angular velocity x lever plus
    // the linear velocity. A spin of (0, 0, 2) on a lever of (1, 0, 0) adds (0, 2, 0).
    vectors(rdram, ctx, fvec::slot::cross, {surface_velocity, b + body::angular_velocity, lever});
    vectors(rdram, ctx, fvec::slot::add, {surface_velocity, surface_velocity, b + body::velocity});
    // The world-space copy in `u` is what the sliding direction is taken from; it becomes relative
    // once the other party's velocity is subtracted.
    float_matrices(rdram, ctx, fmtx::slot::transform_vector, {b + body::pose, u, surface_velocity});
    // A negative value means the body moves against the normal, into the other party. Both vectors
    // are in body axes, so the dot product equals the one in world space.
    cr.set_f32(contact::normal_velocity,
               vectors(rdram, ctx, fvec::slot::dot, {surface_velocity, x + contact::local_normal}).f0);

    if (has_other) {
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {o.to_local, x + contact::other_local_normal, n});
        if (!at_fraction) {
            // For a resting end point the point found earlier is replaced by the element's end, so
            // both parties' levers refer to the same place.
            float_matrices(rdram, ctx, fmtx::slot::transform_point, {b + body::pose, point, lever});
        }
        vectors(rdram, ctx, fvec::slot::sub, {work, point, o.centre});
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {o.to_local, x + contact::other_lever, work});
        const uint32_t other_surface = x + contact::other_surface_velocity;
        vectors(rdram, ctx, fvec::slot::cross, {other_surface, o.angular_velocity, x + contact::other_lever});
        vectors(rdram, ctx, fvec::slot::add, {other_surface, other_surface, o.velocity});
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {o.pose, work, other_surface});
        vectors(rdram, ctx, fvec::slot::sub, {u, u, work});
        // Own and other parts are each measured in their own axes and subtracted: -3 for the body
        // and -1 for a party retreating ahead of it leave -2, the closing speed.
        cr.set_f32(contact::normal_velocity,
                   cr.f32(contact::normal_velocity) -
                       vectors(rdram, ctx, fvec::slot::dot, {other_surface, x + contact::other_local_normal}).f0);
    }

    // Sliding: the relative velocity's part across the normal, as a unit direction.
    const uint32_t sliding = x + contact::sliding;
    // n x (u x n) is u without its part along a unit normal. With u = (3, -4, 0) and n = (0, 1, 0)
    // the products are (0, 0, 3) and (3, 0, 0), so the direction is (1, 0, 0) and the sliding
    // speed 3.
    vectors(rdram, ctx, fvec::slot::cross, {across, u, n});
    vectors(rdram, ctx, fvec::slot::cross, {sliding, n, across});
    vectors(rdram, ctx, fvec::slot::normalize, {sliding, sliding});
    cr.set_f32(contact::sliding_speed, vectors(rdram, ctx, fvec::slot::dot, {u, sliding}).f0);
    float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                   {b + body::inverse_orientation, x + contact::local_sliding, sliding});
    // Lever x direction is the turning effect of a unit impulse along that direction; weigh()
    // scales these by the angular factors.
    vectors(rdram, ctx, fvec::slot::cross, {x + contact::lever_normal, lever, x + contact::local_normal});
    vectors(rdram, ctx, fvec::slot::cross, {x + contact::lever_sliding, lever, x + contact::local_sliding});
    if (has_other) {
        float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                       {o.to_local, x + contact::other_local_sliding, sliding});
        vectors(rdram, ctx, fvec::slot::cross,
                {x + contact::other_lever_normal, x + contact::other_lever, x + contact::other_local_normal});
        vectors(rdram, ctx, fvec::slot::cross,
                {x + contact::other_lever_sliding, x + contact::other_lever, x + contact::other_local_sliding});
    }

    // The collider's defaults go in before the callback runs, so the callback can overwrite them
    // for this one contact.
    cr.set_f32(contact::friction, collider_record.f32(collider::friction));
    // The contact callback may change the record: what follows reads it again.
    if (at_fraction) {
        cr.set_f32(contact::restitution, collider_record.f32(collider::restitution));
        // At an impact, a contact that is already separating is not reported.
        if (cr.f32(contact::normal_velocity) <= 0.0f) {
            module.call(rdram, ctx, udyn_colliderNotifyContact_offset, {c, x});
        }
        // With restitution 0.6, an approach at -0.75 is scaled by 0.5 to 0.3 and one at -3 keeps
        // 0.6. The scaling acts on whatever restitution the callback left.
        const float v = cr.f32(contact::normal_velocity);
        if (v > full_restitution_speed) {
            // The game's constant is a double: the scale is formed in double precision.
            cr.set_f32(contact::restitution, static_cast<float>(static_cast<double>(cr.f32(contact::restitution)) *
                                                                (static_cast<double>(v) / full_restitution_speed)));
        }
    } else {
        // A resting contact is reported whatever its normal velocity. Both coefficients are
        // cleared after the call, so values the callback writes to them do not last.
        module.call(rdram, ctx, udyn_colliderNotifyContact_offset, {c, x});
        cr.set_f32(contact::restitution, 0.0f);
        cr.set_f32(contact::friction, 0.0f);
    }
    if (against == contact::other_body && cr.f32(contact::normal_velocity) <= 0.0f) {
        // The partner's hook comes after the collider's callback and sees its changes; since
        // friction is read only afterwards, the hook can still influence it.
        module.call(rdram, ctx, udyn_callBodyHook8_offset, {other_record, x});
    }

    const float mu = effective_friction(rdram, cr.f32(contact::friction), cr.f32(contact::sliding_speed));
    // With friction 0 the combined rows reduce to the weighted normals, which is what a resting
    // contact gets.
    weigh(rdram, ctx, x, b + body::axis_factors, b + body::second_axis_factors, mu);
    if (against == contact::other_body && at_fraction) {
        weigh(rdram, ctx, x + contact::other_block, other_record + body::axis_factors,
              other_record + body::second_axis_factors, mu);
    } else if (against == contact::kinematic_object || !at_fraction) {
        // Zero weights mean the other side yields nothing to an impulse: a kinematic object is not
        // pushed, and a resting contact moves only its own body. Static geometry at a fraction
        // takes neither branch, so its block keeps its former contents and must not be read.
        for (uint32_t i = 0; i < contact::other_weighted_floats; ++i) {
            cr.set_f32(contact::other_weighted_row + 4u * i, 0.0f);
        }
    }
}

TRELIC_FUNC void udyn_colliderCallSlot1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    // The callback receives the collider first and then the user word, unlike the contact and
    // crossing callbacks, which take the record first and the collider third.
    const Slot s = slot_of(rdram, c, collider::spare_callback);
    if (s.function != 0) {
        kit::GuestCall(rdram, ctx).word(c).word(s.argument).call(s.function);
    }
}

TRELIC_FUNC void udyn_colliderNotifyContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    const Slot s = slot_of(rdram, c, collider::contact_callback);
    if (s.function != 0) {
        // The callback gets the address of the contact record itself, so what it writes there is
        // what udyn_contactPrepare reads on return.
        kit::GuestCall(rdram, ctx).word(args.word(1)).word(s.argument).word(c).call(s.function);
    }
}

TRELIC_FUNC void udyn_colliderNotifyEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    // The index picks one entry from two parallel arrays, ids of 4 bytes and kinds of 2: for k = 3
    // the offsets are 12 and 6. It must name an entry the collider has recorded.
    const auto k = static_cast<uint16_t>(args.word(1));
    const Slot s = slot_of(rdram, c, collider::crossing_callback);
    if (s.function == 0) {
        return;
    }
    const uint32_t object = kit::guest_word(rdram, c + collider::collision_object);
    // The event lives in this call's stack frame, so a callback that wants to keep it must copy it
    // before returning.
    kit::GuestStackFrame frame(ctx, crossing_event::size);
    const kit::GuestRecord event(rdram, frame.reserve(crossing_event::size, 4));
    event.set_u32(crossing_event::id, kit::guest_word(rdram, object + isct::collider::touched_ids + 4u * k));
    event.set_u16(crossing_event::kind, kit::guest_u16(rdram, object + isct::collider::touched_kind + 2u * k));
    kit::GuestCall(rdram, ctx).word(event.address()).word(s.argument).word(c).word(k).call(s.function);
}

TRELIC_FUNC void udyn_colliderSetCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    // The slot is unsigned, so a negative argument becomes a very large number and fails the same
    // range test.
    const uint32_t slot = args.word(1);
    // MENDED: a slot past the sixth would be written over the user words and past the record.
    if (c == 0 || slot >= collider::callback_slots) {
        return;
    }
    const kit::GuestRecord r(rdram, c);
    // Storing 0 as the function empties the slot. The user word is replaced along with it, so a
    // caller changing just one of the two must pass the other again.
    r.set_u32(collider::callbacks + 4u * slot, args.word(2));
    r.set_u32(collider::callback_arguments + 4u * slot, args.word(3));
}

} // namespace dynamics_contacts_cpp
