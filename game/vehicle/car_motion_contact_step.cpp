// The car's share of a step of its dynamics body: the pose taken from the body, the objects it
// touches pushed apart from it, the four wheel probes against the ground (surface, reach,
// impact sound) that rebuild the wheel contacts, a resting car levelled, and the pose made
// orthonormal again and handed back.
#include "game/car/car_audio.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_object_push.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_contact_step_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

// The work is done on one car record in guest memory, which the wheel helpers read and write in
// place. The order of calls matters: placing the sphere gathers the contacts that the touched
// lists are then read from, wheels are marked before they are probed because a probe decides by
// the state it finds, and the contact count is cleared before the probes append to it. A probe
// that returns early adds no contact and leaves its wheel flagged off the ground. Temporaries sit
// in a guest stack frame because the called modules take guest addresses.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t row_bytes = 16;
constexpr uint32_t vec_bytes = 12;
constexpr uint32_t pose_matrix = 6;
constexpr uint16_t object_item = 3; // kind of a touching item that is another body

// Wheel contact states.
constexpr uint16_t no_contact = 0;
constexpr uint16_t in_ground_list = 1;
// Shares its name with the record layout used in mark_wheels. C++ considers only types and
// namespaces before "::", so body_contact::size still finds the layout while the bare name is this
// state.
constexpr uint16_t body_contact = 3;
constexpr uint16_t touching = 4;
constexpr uint16_t no_ground = 5;

constexpr uint16_t resting = 0;
constexpr uint16_t moving = 1;

// Surfaces a wheel takes no contact from.
constexpr uint32_t water_surface = 4;
constexpr uint32_t fall_out_surface = 20;
constexpr uint32_t ignored_surface_a = 26;
constexpr uint32_t ignored_surface_b = 29;
// The low twelve bits of a terrain surface word pick the material: 0x5234 gives 0x234. The upper
// bits must be masked off before the kind is looked up.
constexpr uint32_t material_bits = 0xFFF;
constexpr int32_t terrain_hit = 1;
constexpr int32_t ignored_hit = 4;
constexpr uint32_t all_kinds = 0xFF;

namespace surface = game::car::car::surface;
constexpr uint8_t sound_cool_down_frames = 20;

kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}
kit::CallResult udyn(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::dynamics, slot, words);
}
kit::CallResult isct(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::collision_queries, slot, words);
}

/// The body's bounding sphere placed at the car's pose.
void place_sphere(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t sphere) {
    fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, sphere, r + car::wheel_centre});
    // The radius follows the three centre coordinates, so the sphere takes 16 bytes. It is copied
    // as a raw word, with no float conversion.
    kit::guest_word(rdram, sphere + vec_bytes) = kit::guest_word(rdram, r + car::wheel_centre_reach);
    udyn(rdram, ctx, udyn_slot::gather_body_contacts, {car_record(rdram, r).u32(car::dynamics_body), sphere, 1});
}

/// The items the body touches that are other bodies, held to the lists' room.
uint32_t collect_touched(uint8_t* rdram, trelic_context* ctx, uint32_t body, const TouchedObjects& lists,
                         uint32_t outputs) {
    const uint32_t n = udyn(rdram, ctx, udyn_slot::get_body_part_entry_count, {body}).v0;
    uint32_t m = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The three results share one 12-byte block that is overwritten on each turn, so whatever
        // is kept must be copied out before the next entry is fetched.
        const uint32_t id = outputs, kind = outputs + 4, other = outputs + 8;
        udyn(rdram, ctx, udyn_slot::get_body_part_entry, {body, i, id, kind, other});
        if (kit::guest_u16(rdram, kind) != object_item) {
            continue;
        }
        // MENDED: the lists have room for eight objects and the count was not held to it, so
        // a ninth object was written over the step's other temporaries; the rest are left.
        if (m == touched_capacity) {
            break;
        }
        // The three lists run in parallel: index m describes the same object in each. The hit is
        // asked for with i, the body's own index, because skipped items make the two differ: with
        // kinds 1, 3, 3 the entries i = 1 and 2 land at m = 0 and 1.
        kit::guest_word(rdram, lists.ids + 4 * m) = kit::guest_word(rdram, id);
        kit::guest_word(rdram, lists.bodies + 4 * m) = kit::guest_word(rdram, other);
        kit::guest_word(rdram, lists.data + 4 * m) = udyn(rdram, ctx, udyn_slot::get_body_part_hit, {body, i, 0}).v0;
        ++m;
    }
    return m;
}

uint16_t wheel_state(uint8_t* rdram, uint32_t r, uint32_t k) {
    return kit::guest_u16(rdram, wheel_address(r, k) + wheel::contact_state);
}
void set_wheel_state(uint8_t* rdram, uint32_t r, uint32_t k, uint16_t value) {
    kit::guest_put_u16(rdram, wheel_address(r, k) + wheel::contact_state, value);
}

/// Each wheel's state from the contact lists before the probes.
void mark_wheels(uint8_t* rdram, uint32_t r) {
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t ground = c.u16(car::ground_wheel_count);
    for (uint32_t i = 0; i < ground && i < car::wheel_count; ++i) {
        const uint16_t k = kit::guest_u16(rdram, r + car::ground_wheels + wheel_entry::size * i + 2);
        // The index comes from guest memory and is used to address a write, so values outside the
        // wheels are skipped.
        if (k < car::wheel_count) {
            set_wheel_state(rdram, r, k, in_ground_list);
        }
    }
    for (int32_t i = 0; i < c.s16(car::point_contact_count); ++i) {
        const uint16_t k =
            kit::guest_u16(rdram, r + car::point_contacts + point_contact::size * static_cast<uint32_t>(i) + 2);
        if (k < car::wheel_count && wheel_state(rdram, r, k) != in_ground_list) {
            set_wheel_state(rdram, r, k, touching);
        }
    }
    for (int32_t i = 0; i < c.s16(car::body_contact_count); ++i) {
        const uint16_t k =
            kit::guest_u16(rdram, r + car::body_contacts + body_contact::size * static_cast<uint32_t>(i));
        if (k < car::wheel_count && wheel_state(rdram, r, k) != in_ground_list &&
            wheel_state(rdram, r, k) != touching) {
            set_wheel_state(rdram, r, k, body_contact);
        }
    }
}

/// Adds wheel `k` with `normal` to the wheel contacts.
void enter_contact(uint8_t* rdram, uint32_t r, uint32_t k, uint32_t normal) {
    const kit::GuestRecord c = car_record(rdram, r);
    const uint16_t n = c.u16(car::wheel_contact_count);
    const uint32_t entry = r + car::wheel_contacts + wheel_entry::size * n;
    kit::guest_word(rdram, entry + wheel_entry::wheel) = k;
    for (uint32_t j = 0; j < 3; ++j) {
        kit::guest_word(rdram, entry + wheel_entry::normal + 4 * j) = kit::guest_word(rdram, normal + 4 * j);
    }
    c.set_u16(car::wheel_contact_count, static_cast<uint16_t>(n + 1));
}

// Guest addresses, not values. One set serves all four wheels, so the contents last only for the
// wheel being probed.
struct ProbeScratch {
    uint32_t kept_ids; // the touched objects that contain a wheel's mount
    uint32_t velocity;
    uint32_t up;
};

/// The impact of a wheel coming down: its contact point's velocity against the hit normal.
void play_impact(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t w, uint32_t surface_record,
                 const ProbeScratch& s) {
    // The turning part, angular velocity cross arm, is added to the body velocity in the car's own
    // frame. The sum must then be rotated into the world, because the hit normal it is measured
    // against is a world vector.
    cross(rdram, ctx, s.velocity, r + car::angular_velocity, w + wheel::contact_arm);
    add_vectors(rdram, ctx, s.velocity, s.velocity, r + car::body_velocity);
    rotate(rdram, ctx, r + car::transform, s.velocity, s.velocity);
    const float d = dot(rdram, ctx, s.velocity, w + wheel::hit_normal);
    const kit::GuestRecord cells = module.cells(rdram);
    // The hold is a cell of the module and not of the car, so one impact that sounded silences
    // those of the other wheels until it is back at zero.
    if (cells.u8(state::crash_sound_hold) != 0) {
        return;
    }
    const auto sound =
        static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, surface_record + surface::impact_sound)));
    // Moving into the surface gives a negative d, hence the sign change: velocity (0, 0, -3) on
    // normal (0, 0, 1) gives d = -3 and a strength of 6. The float travels as its bit pattern in a
    // word argument. The hold starts only if the call returns non-zero.
    if (kit::call_module_slot(rdram, ctx, neighbours::car_audio, game::car::car_audio::slot::play_collision,
                              {sound, bits((-d) * 2.0f)})
            .v0 != 0) {
        cells.set_u8(state::crash_sound_hold, sound_cool_down_frames);
    }
}

/// Wheel `k`'s ground probe and its contact.
void probe_wheel(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t k, float reach,
                 const TouchedObjects& touched, const ProbeScratch& s) {
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const uint32_t w = wheel_address(r, k);
    const kit::GuestRecord wr(rdram, w);
    const uint32_t mount = probe_address(r, k) + probe_point::b;
    const uint32_t o = c.u32(car::owner);
    const float rest = p.f32(params::rest_offset);
    const float travel = p.f32(params::travel_positive);

    // Pessimistic defaults: the early returns below rely on them, and only a wheel that is entered
    // as a contact clears off_ground at the end.
    wr.set_u16(wheel::off_ground, 1);
    wr.set_u16(wheel::surface_kind, 0);
    copy_vector(rdram, ctx, w + wheel::probe_low, mount);
    // The probe is lowered along the car's own z axis, before the transform, so it tilts with the
    // car instead of pointing straight down in the world.
    wr.set_f32(wheel::probe_low + 8, wr.f32(wheel::probe_low + 8) - c.f32(car::probe_length));
    fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, w + wheel::probe_high, mount});
    // A moving car has its touched objects excluded from the ground query for all wheels at once
    // by the caller, so this per-wheel collection is for the other states.
    if (c.u16(car::state) != moving) {
        module.call(rdram, ctx, motn_collectPointInModels_offset,
                    {w + wheel::probe_high, touched.count, touched.ids, touched.data, s.kept_ids});
    }
    fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, w + wheel::probe_low, w + wheel::probe_low});

    const uint32_t found = isct(rdram, ctx, isct_slot::segment_nearest_within,
                                {w + wheel::probe_low, all_kinds, kit::guest_word(rdram, o + owner::collision_number),
                                 kit::guest_word(rdram, o + owner::object_set), w + wheel::hit})
                               .v0;
    // Nothing below: the wheel hangs at full drop. This equals ride_height minus height at height
    // = reach, so the extension does not jump when ground comes into range.
    if (found == 0) {
        wr.set_u16(wheel::contact_state, no_ground);
        wr.set_f32(wheel::extension, (-rest) - travel);
        return;
    }
    if (wr.s32(wheel::hit_kind) == terrain_hit) {
        const uint32_t material =
            kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_word,
                                  {kit::guest_word(rdram, o + owner::collision_number), wr.u32(wheel::hit_face)})
                .v0;
        const uint32_t surface = kit::call_module_slot(rdram, ctx, neighbours::texture_binding, text_slot::get_kind,
                                                       {material & material_bits})
                                     .v0;
        wr.set_u16(wheel::surface_kind, static_cast<uint16_t>(surface));
        // Water alone also changes the stored hit kind. The return below is taken regardless, so
        // the change matters only to later readers of the hit record.
        if (surface == water_surface) {
            wr.set_s32(wheel::hit_kind, ignored_hit);
        }
        if (surface == water_surface || surface == fall_out_surface || surface == ignored_surface_a ||
            surface == ignored_surface_b) {
            wr.set_u16(wheel::contact_state, no_contact);
            return;
        }
    }
    if (wr.s32(wheel::hit_kind) == ignored_hit) {
        wr.set_u16(wheel::contact_state, no_contact);
        return;
    }

    const float length = c.f32(car::probe_length);
    // The fraction runs from the mount (0) to the low end (1): a fraction of 0.25 on a probe of
    // length 2 puts the ground 0.5 below the mount.
    wr.set_f32(wheel::height, wr.f32(wheel::hit_fraction) * length);
    const float normal_z = wr.f32(wheel::hit_normal + 8);
    if (normal_z < c.f32(car::ground_normal + 8) &&
        dot(rdram, ctx, w + wheel::hit_normal, r + car::ground_normal) < c.f32(car::wall_cos_limit)) {
        const float height = wr.f32(wheel::height);
        // The extension here is still the one from before this probe. With reach 15 and extension
        // -5, a height of 12 lies between 5 and 15 and becomes 15, so the wheel stays at full drop
        // instead of being lifted by the slope. Fraction and hit point are recomputed to agree
        // with the new height.
        if (height < reach && height > -wr.f32(wheel::extension)) {
            // A wheel on a slope steeper than the car's ground stands at its reach.
            wr.set_f32(wheel::height, reach);
            const float fraction = reach / length;
            wr.set_f32(wheel::hit_fraction, fraction);
            subtract_vectors(rdram, ctx, w + wheel::hit + game::engine::collision_queries::hit::point,
                             w + wheel::probe_low, w + wheel::probe_high);
            scale_vector(rdram, ctx, w + wheel::hit + game::engine::collision_queries::hit::point,
                         w + wheel::hit + game::engine::collision_queries::hit::point, fraction);
            add_vectors(rdram, ctx, w + wheel::hit + game::engine::collision_queries::hit::point, w + wheel::probe_high,
                        w + wheel::hit + game::engine::collision_queries::hit::point);
        }
    }

    // For a hit that is not terrain the kind is still the 0 set at the top, so record 0 supplies
    // the grip flag and the impact sound.
    const uint32_t surface_record = kit::call_module_slot(rdram, ctx, module.address_of(state::car_module),
                                                          cara_slot::get_surface, {wr.u16(wheel::surface_kind)})
                                        .v0;
    // Too steep to stand on, unless the surface grants grip. The wheel is treated as without
    // ground but hangs only by the rest offset, without the travel.
    if (normal_z < constant(rdram, state::least_wheel_normal_z) &&
        kit::guest_u8(rdram, surface_record + surface::steep_grip) == 0) {
        wr.set_u16(wheel::contact_state, no_ground);
        wr.set_f32(wheel::extension, -rest);
        // Each such wheel adds two frame steps while the value is below 1, so it can end slightly
        // above: 0.95 with a step of 0.03 becomes 1.01 and then stops growing here.
        if (c.f32(car::countdown) < 1.0f) {
            c.set_f32(car::countdown, 2.0f * frame_step(rdram) + c.f32(car::countdown));
        }
        return;
    }

    const uint16_t contact = wr.u16(wheel::contact_state);
    // Beyond reach, a wheel that had no contact is left as it was and one from the ground list is
    // dropped to full extension. A wheel marked touching or body_contact falls through and is
    // still entered as a contact.
    if (reach < wr.f32(wheel::height)) {
        if (contact == no_contact || contact == no_ground) {
            return;
        }
        if (contact == in_ground_list) {
            wr.set_u16(wheel::contact_state, no_contact);
            wr.set_f32(wheel::extension, (-rest) - travel);
            return;
        }
    } else if (contact == body_contact) {
        // No sound here: the wheel was already in contact through the body list. Only a wheel
        // coming from no_contact or no_ground counts as landing.
        wr.set_u16(wheel::contact_state, touching);
    } else if (contact == no_contact || contact == no_ground) {
        play_impact(rdram, ctx, r, w, surface_record, s);
        wr.set_u16(wheel::contact_state, touching);
    }

    enter_contact(rdram, r, k, w + wheel::hit_normal);
    // A contact kept beyond reach retains its old extension; computing it would exceed full drop.
    // Within reach, ride height 10 and height 12 give -2.
    if (wr.f32(wheel::height) <= reach) {
        wr.set_f32(wheel::extension, c.f32(car::ride_height) - wr.f32(wheel::height));
    }
    wr.set_u16(wheel::off_ground, 0);
}

/// Rows 0 to 2 of the pose made unit length, and rows 1 and 0 rebuilt from the others when
/// they have drifted out of square.
void orthonormalise(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    // Row 2 is the reference: it is scaled but never rebuilt. Unit length comes first so that the
    // dot products below are cosines and the limits do not depend on row length.
    const uint32_t row0 = m, row1 = m + row_bytes, row2 = m + 2 * row_bytes;
    for (const uint32_t row : {row0, row1, row2}) {
        normalise(rdram, ctx, row);
    }
    const double limit = constant_f64(rdram, state::square_limit);
    // The upper limit is shared while each pair has its own lower one. Both comparisons must hold,
    // so a dot product that is not a number also counts as out of square.
    const auto square = [&](double d, uint32_t lower) { return limit > d && d > constant_f64(rdram, lower); };
    if (!square(static_cast<double>(dot(rdram, ctx, row2, row1)), state::square_lower_forward)) {
        // Row 1 is settled before row 0 because row 0 is rebuilt from it. The operand order, 2 x 0
        // and then 1 x 2, keeps the axes right-handed; swapping operands would mirror the car.
        cross(rdram, ctx, row1, row2, row0);
        normalise(rdram, ctx, row1);
    }
    if (!square(static_cast<double>(dot(rdram, ctx, row2, row0)), state::square_lower_side)) {
        cross(rdram, ctx, row0, row1, row2);
        normalise(rdram, ctx, row0);
    }
}

} // namespace

// Takes the guest address of the car record as its only argument. The pose in the record is
// overwritten from the body at the start, so changes made to it beforehand are lost.
TRELIC_FUNC void motn_stepDynamicsContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const uint32_t body = c.u32(car::dynamics_body);

    constexpr uint32_t list_bytes = 4 * touched_capacity;
    // The size has to cover every reserve below: the four lists are the three touched lists and
    // kept_ids, the three vectors are velocity, up and outputs. A new temporary needs its bytes
    // added here.
    kit::GuestStackFrame frame(ctx, matrix_bytes + 4 * list_bytes + 16 + 3 * vec_bytes +
                                        game::engine::collision_queries::hit::size + 8);
    const uint32_t inverse = frame.reserve(matrix_bytes, 8);
    const TouchedObjects touched_lists{0, frame.reserve(list_bytes), frame.reserve(list_bytes),
                                       frame.reserve(list_bytes)};
    const ProbeScratch scratch{frame.reserve(list_bytes), frame.reserve(vec_bytes), frame.reserve(vec_bytes)};
    const uint32_t sphere = frame.reserve(16);
    const uint32_t outputs = frame.reserve(vec_bytes);
    const uint32_t resolved = frame.reserve(game::engine::collision_queries::hit::size);

    udyn(rdram, ctx, udyn_slot::get_body_matrix, {body, pose_matrix, r + car::transform});
    place_sphere(rdram, ctx, r, sphere);
    fmtx(rdram, ctx, fmtx_slot::invert_rigid, {inverse, r + car::transform});

    TouchedObjects touched = touched_lists;
    touched.count = collect_touched(rdram, ctx, body, touched_lists, outputs);
    if (touched.count != 0) {
        push_touched_objects(rdram, ctx, r, inverse, touched);
    }

    // The greatest mount-to-ground distance at which a wheel still touches: ride height 10, travel
    // 3 and rest offset 2 give 15.
    const float reach = c.f32(car::ride_height) + (p.f32(params::travel_positive) + p.f32(params::rest_offset));
    mark_wheels(rdram, r);
    if (c.u16(car::state) == moving && touched.count != 0) {
        isct(rdram, ctx, isct_slot::set_dobj_exclusions, {touched.count, touched.ids});
    }
    c.set_u16(car::wheel_contact_count, 0);
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        probe_wheel(rdram, ctx, r, k, reach, touched, scratch);
    }
    // The exclusions outlive the call that sets them, so they are cleared as soon as the probes
    // are done; otherwise later queries would go on skipping these objects.
    isct(rdram, ctx, isct_slot::set_dobj_exclusions, {0, 0});

    if (c.u16(car::state) == resting && c.u16(car::held_at_rest) != 0) {
        // A held car whose probes found nothing is given four contacts with a straight-up normal,
        // so levelling always has contacts to work with. If even one wheel found ground, the real
        // contacts are used.
        if (c.u16(car::wheel_contact_count) == 0) {
            kit::guest_put_f32(rdram, scratch.up, 0.0f);
            kit::guest_put_f32(rdram, scratch.up + 4, 0.0f);
            kit::guest_put_f32(rdram, scratch.up + 8, 1.0f);
            for (uint32_t k = 0; k < car::wheel_count; ++k) {
                kit::guest_put_u16(rdram, wheel_address(r, k) + wheel::off_ground, 0);
                set_wheel_state(rdram, r, k, in_ground_list);
                enter_contact(rdram, r, k, scratch.up);
            }
        }
        module.call(rdram, ctx, motn_levelBody_offset, {r, 1, r + car::transform, 0});
    }

    orthonormalise(rdram, ctx, r + car::transform);
    udyn(rdram, ctx, udyn_slot::set_body_matrix, {body, pose_matrix, r + car::transform});
    // Both calls are made before either result is tested, so a clamped body still has its
    // penetration resolved. Either may move the body after the pose was handed over, hence the
    // re-read that keeps record and body in agreement.
    const uint32_t clamped = udyn(rdram, ctx, udyn_slot::clamp_to_gather_sphere, {body}).v0;
    const uint32_t pushed_out = udyn(rdram, ctx, udyn_slot::resolve_penetration, {body, resolved}).v0;
    if (clamped != 0 || pushed_out != 0) {
        udyn(rdram, ctx, udyn_slot::get_body_matrix, {body, pose_matrix, r + car::transform});
    }
    // Built by hand because the last argument is a float, passed through single(), while the isct
    // helper takes only words.
    kit::GuestCall reset(rdram, ctx);
    reset.word(0).word(0).word(0).word(0).single(0.0f);
    reset.call_export(kit::guest_word(rdram, neighbours::collision_queries), isct_slot::set_local_mode);
}

} // namespace car_motion_contact_step_cpp
