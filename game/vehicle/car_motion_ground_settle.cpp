// Putting a car that leaves rest back onto the ground from inside the dynamics step: one
// segment per wheel against the track and objects (the objects the car touches left out),
// the wheel contact list rebuilt from the hits, the transform levelled to them and handed
// back to the dynamics. Early in the step the segments start from the car's own transform,
// lengthened by the distance moved since the last step, once the ground under the wheels
// proves flat enough; late in the step they start from the dynamics' body matrix, when
// every body contact is floor-like. And the list of the objects the car touches.
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_ground_settle_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace udyn = game::engine::dynamics;
namespace isct = game::engine::collision_queries;

namespace {

// Both settle routines return at once in any other state.
constexpr uint16_t leaving_rest = 1;
// Kind of a body part entry that names an object; entries of other kinds are passed over when the
// list is made.
constexpr uint16_t touched_object = 3;
constexpr uint32_t water_surface = 4;
// The same id reads the body matrix from the dynamics and writes it back, so the levelled
// transform lands where the pose came from.
constexpr uint32_t body_pose = 6;
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t up_row = 0x20;
/// The lists of touched objects hold what one world's pairs can name.
constexpr uint32_t touch_list_capacity = 30;

kit::CallResult fvec(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::vectors, slot, words);
}
kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}

/// The segment from `start` to `end` against the car's terrain and objects, into `hit`.
bool cast(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t query, uint32_t hit) {
    // The query holds one point at offset 0, the other at 12 and this word at 24. It is set on
    // every cast, so callers fill in just the two points.
    kit::guest_word(rdram, query + 24) = 1;
    const uint32_t o = kit::guest_word(rdram, r + car::owner);
    return kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::segment_nearest_within,
                                 {query, 0xFF, kit::guest_word(rdram, o + owner::collision_number),
                                  kit::guest_word(rdram, o + owner::object_set), hit})
               .v0 != 0;
}

/// A hit of water: a terrain face of the water surface, or a water party.
bool is_water(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t hit) {
    // The hit kind can name water directly. For a collision object the kind says nothing about the
    // surface, so the material is looked up by the hit's id and its texture kind compared; other
    // kinds are not water.
    const int32_t kind = kit::guest_s32(rdram, hit + isct::hit::kind);
    if (kind == static_cast<int32_t>(water_surface)) {
        return true;
    }
    if (kind != udyn::hit::collision_object_kind) {
        return false;
    }
    const uint32_t o = kit::guest_word(rdram, r + car::owner);
    const uint32_t material = kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_word,
                                                    {kit::guest_word(rdram, o + owner::collision_number),
                                                     kit::guest_word(rdram, hit + isct::hit::id)})
                                  .v0;
    // The low 12 bits of the surface word select the texture.
    return kit::call_module_slot(rdram, ctx, neighbours::texture_binding, text_slot::get_kind, {material & 0xFFFu})
               .v0 == water_surface;
}

/// Wheel k enters the contact list at height `h`; with `extend` its extension follows the
/// height, held within the spring's travel.
void enter_wheel(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t k, uint32_t hit, float h, bool extend) {
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const kit::GuestRecord w(rdram, wheel_address(r, k));
    // Appends at the current count. Both callers reset the count and offer each wheel once, so the
    // list stays within four entries.
    const uint16_t n = c.u16(car::wheel_contact_count);
    const uint32_t entry = r + car::wheel_contacts + wheel_entry::size * n;
    kit::guest_word(rdram, entry + wheel_entry::wheel) = k;
    fvec(rdram, ctx, fvec_slot::copy, {entry + wheel_entry::normal, hit + isct::hit::normal});
    w.set_f32(wheel::height, h);
    // Without extend the wheel is listed with its new height but keeps its earlier extension.
    if (extend) {
        const float rest = p.f32(params::rest_offset);
        w.set_f32(wheel::extension, -h);
        // Holds the extension between -rest - travel and -rest. With rest 0.1 and travel 0.3, a
        // height of 0.2 gives -0.2, 0.5 is held at -0.4 and 0.05 at -0.1.
        if (-rest - p.f32(params::travel_positive) > -h) {
            w.set_f32(wheel::extension, -rest - p.f32(params::travel_positive));
        } else if (-rest < w.f32(wheel::extension)) {
            w.set_f32(wheel::extension, -rest);
        }
    }
    w.set_u16(wheel::off_ground, 0);
    // Raised last, once the entry is filled in.
    c.set_u16(car::wheel_contact_count, static_cast<uint16_t>(n + 1));
}

/// The transform levelled to the listed wheels and handed to the dynamics; `body_matrix`,
/// when given, is taken as the transform first.
void level_to_contacts(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t body_matrix) {
    const kit::GuestRecord c = car_record(rdram, r);
    // Returns before body_matrix is copied, so a car with no wheel on the ground keeps its
    // transform and the dynamics keep theirs.
    if (c.u16(car::wheel_contact_count) == 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t correction = frame.reserve(matrix_bytes, 8);
    // Starts as the identity before motn_levelBody is given it. The copy of body_matrix has to
    // come before that call too, so that the levelling works from the new pose.
    fmtx(rdram, ctx, fmtx_slot::identity, {correction});
    if (body_matrix != 0) {
        fmtx(rdram, ctx, fmtx_slot::copy, {r + car::transform, body_matrix});
    }
    module.call(rdram, ctx, motn_levelBody_offset, {r, 1, correction, 0});
    fmtx(rdram, ctx, fmtx_slot::mul, {r + car::transform, r + car::transform, correction});
    // The same correction goes into the levelling matrix, which keeps it in step with the
    // transform.
    fmtx(rdram, ctx, fmtx_slot::mul, {r + car::levelling_matrix, r + car::levelling_matrix, correction});
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_body_matrix,
                          {c.u32(car::dynamics_body), body_pose, r + car::transform});
}

// Undoes what motn_listTouchingObjects sets, so that later collision queries see the objects
// again.
void clear_ignore_list(uint8_t* rdram, trelic_context* ctx) {
    kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::set_dobj_exclusions, {0, 0});
}

} // namespace

// Either output address may be 0 to skip that list; the return value is the number of touched
// objects. Without a values address the ids also become the exclusion list of the collision
// queries, and the caller then has to clear it after its casts, as both settle routines do.
TRELIC_FUNC void motn_listTouchingObjects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t ids = args.word(1);
    const uint32_t values = args.word(2);
    const uint32_t body = kit::guest_word(rdram, r + car::dynamics_body);
    const auto n = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_part_entry_count, {body}).v0);
    if (n < 1) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t id = frame.reserve(4);
    const uint32_t kind = frame.reserve(4);
    const uint32_t word = frame.reserve(4);
    uint32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        kit::GuestCall::call_with_words(
            rdram, ctx,
            kit::export_slot(rdram, kit::guest_word(rdram, neighbours::dynamics), udyn_slot::get_body_part_entry),
            {body, static_cast<uint32_t>(i), id, kind, word});
        // k advances only for touched objects, so the lists have no gaps: entries of kinds 3, 1, 3
        // fill places 0 and 1 and return 2.
        if (kit::guest_u16(rdram, kind) != touched_object) {
            continue;
        }
        if (ids != 0) {
            kit::guest_word(rdram, ids + 4 * k) = kit::guest_word(rdram, id);
        }
        if (values != 0) {
            kit::guest_word(rdram, values + 4 * k) =
                kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_part_hit,
                                      {body, static_cast<uint32_t>(i), 0})
                    .v0;
        }
        ++k;
    }
    if (k != 0 && values == 0) {
        kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::set_dobj_exclusions, {k, ids});
    }
    kit::return_unsigned(ctx, k);
}

// Makes two passes over the wheels: the first only tests the ground and changes nothing on the
// car, the second rebuilds the contact list. A steep hit in the first pass, or no usable hit at
// all, leaves the contacts and the transform as they were.
TRELIC_FUNC void motn_settleOnMove(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    if (c.u16(car::state) != leaving_rest) {
        return;
    }
    const kit::GuestRecord p = params_of(rdram, r);
    kit::GuestStackFrame frame(ctx, 4 * touch_list_capacity + isct::hit::size + 64);
    const uint32_t ids = frame.reserve(4 * touch_list_capacity);
    const uint32_t hit = frame.reserve(isct::hit::size);
    const uint32_t query = frame.reserve(isct::segment::size);
    const uint32_t mount = frame.reserve(12);
    const uint32_t lift = frame.reserve(12);
    bool floor_flags[car::wheel_count];
    // Starts from the stored flags; a good hit in the first pass can add a wheel but never removes
    // one.
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        floor_flags[k] = module.cells(rdram).u16(state::settle_floor_flags + 2 * k) != 0;
    }
    module.call(rdram, ctx, motn_listTouchingObjects_offset, {r, ids, 0});

    const float rest = p.f32(params::rest_offset);
    const float travel = p.f32(params::travel_positive);
    bool floor_found = false;
    bool too_steep = false;
    for (uint32_t k = 0; k < car::wheel_count && !too_steep; ++k) {
        const kit::GuestRecord w(rdram, wheel_address(r, k));
        fvec(rdram, ctx, fvec_slot::copy, {query + 12, w.field_address(wheel::world_point)});
        kit::guest_put_f32(rdram, mount, w.f32(wheel::contact_arm));
        kit::guest_put_f32(rdram, mount + 4, w.f32(wheel::contact_arm + 4));
        kit::guest_put_f32(rdram, mount + 8, -rest);
        fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, query, mount});
        // A miss or water neither proves the ground nor rules it out, so the next wheel is tried.
        if (!cast(rdram, ctx, r, query, hit) || is_water(rdram, ctx, r, hit)) {
            continue;
        }
        const float along = fvec(rdram, ctx, fvec_slot::dot, {r + car::ground_normal, hit + isct::hit::normal}).f0;
        // A hit normal turned too far from the ground normal stops the whole settling, even after
        // good hits on other wheels. A cosine equal to the limit passes.
        if (c.f32(car::wall_cos_limit) > along) {
            too_steep = true;
            break;
        }
        floor_flags[k] = true;
        floor_found = true;
    }

    if (floor_found && !too_steep) {
        fvec(rdram, ctx, fvec_slot::sub, {lift, r + car::position, r + car::step_position});
        const float moved = vector_length(rdram, ctx, lift);
        float length = rest + travel;
        // Lengthens the segment by the height the ground may have changed over the distance moved.
        // With rest 0.1, travel 0.3, travel_negative 0.2, slope ratio 0.5 and a move of 1.0, reach
        // is 1.0 against 0.4.
        const float reach = (p.f32(params::travel_negative) + c.f32(car::slope_ratio) * moved) + travel;
        if (reach > length) {
            length = reach;
        }
        // Reuses the vector of the move, whose length has already been taken, for the segment
        // along the body's up axis.
        fvec(rdram, ctx, fvec_slot::scale, {lift, r + car::transform + up_row, bits(length)});
        // The part of the length beyond rest plus travel, taken off the hit distance again below.
        // A length of 1.0 gives 0.6 with the values above, so a hit fraction of 0.9 enters the
        // wheel at height 0.3.
        const float raised = (length - rest) - travel;
        c.set_u16(car::wheel_contact_count, 0);
        for (uint32_t k = 0; k < car::wheel_count; ++k) {
            const kit::GuestRecord w(rdram, wheel_address(r, k));
            // Each wheel counts as off the ground until its own cast finds something; enter_wheel
            // clears the mark.
            w.set_u16(wheel::off_ground, 1);
            kit::guest_put_f32(rdram, mount, w.f32(wheel::contact_arm));
            kit::guest_put_f32(rdram, mount + 4, w.f32(wheel::contact_arm + 4));
            kit::guest_put_f32(rdram, mount + 8, -rest - travel);
            fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, query, mount});
            fvec(rdram, ctx, fvec_slot::add, {query + 12, query, lift});
            const uint32_t wheel_hit = w.field_address(wheel::hit);
            if (cast(rdram, ctx, r, query, wheel_hit) && !is_water(rdram, ctx, r, wheel_hit)) {
                enter_wheel(rdram, ctx, r, k, wheel_hit, w.f32(wheel::hit_fraction) * length - raised, floor_flags[k]);
            }
        }
        level_to_contacts(rdram, ctx, r, 0);
    }
    // Reached on every path after the exclusions were set, including a steep hit.
    clear_ignore_list(rdram, ctx);
}

TRELIC_FUNC void motn_settleOnContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const int16_t contacts = c.s16(car::body_contact_count);
    // Without a body contact there is nothing to judge the floor by.
    if (c.u16(car::state) != leaving_rest || contacts == 0) {
        return;
    }
    for (int16_t i = 0; i < contacts; ++i) {
        const uint32_t entry = r + car::body_contacts + body_contact::size * static_cast<uint32_t>(i);
        const float along = fvec(rdram, ctx, fvec_slot::dot, {r + car::ground_normal, entry + body_contact::vector}).f0;
        // A single steep contact ends the routine. This comes before the touched objects are
        // listed, so there are no exclusions to clear on this return.
        if (c.f32(car::wall_cos_limit) > along) {
            return;
        }
    }
    const kit::GuestRecord p = params_of(rdram, r);
    kit::GuestStackFrame frame(ctx, 4 * touch_list_capacity + matrix_bytes + isct::segment::size + 40);
    const uint32_t ids = frame.reserve(4 * touch_list_capacity);
    const uint32_t pose = frame.reserve(matrix_bytes, 8);
    const uint32_t query = frame.reserve(isct::segment::size);
    const uint32_t down = frame.reserve(12);
    const uint32_t up = frame.reserve(12);
    module.call(rdram, ctx, motn_listTouchingObjects_offset, {r, ids, 0});
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_matrix,
                          {c.u32(car::dynamics_body), body_pose, pose});

    const float rest = p.f32(params::rest_offset);
    // The segment runs from two rests above the probe point to three rests plus the travel below
    // it. With rest 0.1 and travel 0.3 the length is 0.8, from 0.2 above to 0.6 below.
    const float length = p.f32(params::travel_positive) + rest * 5.0f;
    fvec(rdram, ctx, fvec_slot::scale, {down, pose + up_row, bits(-length)});
    fvec(rdram, ctx, fvec_slot::scale, {up, pose + up_row, bits(rest * 2.0f)});
    c.set_u16(car::wheel_contact_count, 0);
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        const kit::GuestRecord w(rdram, wheel_address(r, k));
        w.set_u16(wheel::off_ground, 1);
        const uint32_t end = query + 12;
        // Transforms the probe point in place and then raises it. The other end is measured from
        // the raised point, so the order of the three calls matters.
        fmtx(rdram, ctx, fmtx_slot::transform_point, {pose, end, probe_address(r, k) + probe_point::b});
        fvec(rdram, ctx, fvec_slot::add, {end, up, end});
        fvec(rdram, ctx, fvec_slot::add, {query, down, end});
        const uint32_t wheel_hit = w.field_address(wheel::hit);
        if (!cast(rdram, ctx, r, query, wheel_hit) || is_water(rdram, ctx, r, wheel_hit)) {
            continue;
        }
        const float f = w.f32(wheel::hit_fraction);
        // A fraction of 1 or more is not taken as ground, and the wheel stays marked as off it.
        // With the lengths above, 0.5 gives a height of 0.4 - 0.2 = 0.2.
        if (f < 1.0f) {
            enter_wheel(rdram, ctx, r, k, wheel_hit, length * f - rest * 2.0f, true);
        }
    }
    // Passes the pose the segments were cast from, so the hits and the transform being levelled
    // belong to the same position.
    level_to_contacts(rdram, ctx, r, pose);
    clear_ignore_list(rdram, ctx);
}

} // namespace car_motion_ground_settle_cpp
