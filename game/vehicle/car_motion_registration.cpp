// Registration of a new car with the collision and dynamics modules: its collision object
// and probe-point set, its dynamics collider and body with the motion callbacks, the mass
// and inertia handed to the body, and the 13 probe points (four wheels, eight body corners
// and the centre) with the car's box and bounding values.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_registration_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

// Arguments reach the module slot as raw 32-bit words in the order listed, so a float has to go
// through bits() or be read as u32 from its field. The module's result comes back in v0.
kit::CallResult isct(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbours::collision_queries, slot, words);
}
kit::CallResult udyn(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbours::dynamics, slot, words);
}
kit::CallResult fvec(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::vectors, slot, words);
}

/// The corner vectors of the handling block, each taken as it is and with x negated.
constexpr uint32_t corner_sources[4] = {params::corner_front, params::corner_bc, params::corner_b0, params::corner_c8};

} // namespace

// Order matters throughout: the collision object has to exist before the dynamics collider that
// wraps it, the collider before it is added to the body, and every probe point has to be filled
// before it is added to the shape and measured. The handles are kept in the car record.
TRELIC_FUNC void motn_registerCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const int32_t collision_number = kit::guest_s32(rdram, c.u32(car::owner) + owner::collision_number);

    c.set_u32(car::collision_object, isct(rdram, ctx, isct_slot::collider_create).v0);
    c.set_u32(car::probe_set, isct(rdram, ctx, isct_slot::shape_create).v0);
    c.set_u32(car::collision_hits, isct(rdram, ctx, isct_slot::collider_get_hits, {c.u32(car::collision_object)}).v0);
    const uint32_t object = c.u32(car::collision_object);
    isct(rdram, ctx, isct_slot::collider_set_shape, {object, c.u32(car::probe_set)});
    isct(rdram, ctx, isct_slot::collider_set_param, {object, 1, bits(1.0f)});
    isct(rdram, ctx, isct_slot::collider_set_param, {object, 2, bits(0.0f)});
    isct(rdram, ctx, isct_slot::collider_set_mask, {object, 251});
    // The integer is converted to float before its bits are taken, so collision number 3 is passed
    // as 0x40400000, not as the word 3.
    isct(rdram, ctx, isct_slot::collider_set_param, {object, 5, bits(static_cast<float>(collision_number))});

    c.set_u32(car::dynamics_collider, udyn(rdram, ctx, udyn_slot::create_collider).v0);
    const uint32_t collider = c.u32(car::dynamics_collider);
    udyn(rdram, ctx, udyn_slot::set_collider_shape, {collider, object});
    udyn(rdram, ctx, udyn_slot::mark_collider, {collider});
    // Slots and callbacks are paired by index, so both tables must keep the same order. The car's
    // address r goes along with each registration, tying the callback to this car.
    for (uint32_t i = 0; i < 4; ++i) {
        udyn(rdram, ctx, udyn_slot::collider_set_callback,
             {collider, dynamics_callbacks::collider_callback_slots[i],
              module.address_of(dynamics_callbacks::collider_callbacks[i]), r});
    }

    c.set_u32(car::dynamics_body, udyn(rdram, ctx, udyn_slot::create_body).v0);
    const uint32_t body = c.u32(car::dynamics_body);
    udyn(rdram, ctx, udyn_slot::set_body_float, {body, 10, bits(c.f32(car::dynamics_ride_height))});
    udyn(rdram, ctx, udyn_slot::set_body_float, {body, 12, bits(0.0f)});
    udyn(rdram, ctx, udyn_slot::set_body_float, {body, 14, bits(1.0f)});
    udyn(rdram, ctx, udyn_slot::set_body_world, {body, kit::guest_word(rdram, globals::dynamics_container)});
    udyn(rdram, ctx, udyn_slot::add_body_part, {body, collider});
    for (uint32_t i = 0; i < 7; ++i) {
        udyn(rdram, ctx, udyn_slot::set_body_callback,
             {body, dynamics_callbacks::body_callback_slots[i],
              module.address_of(dynamics_callbacks::body_callbacks[i]), r});
    }

    // Cleared first because the offset is read twice below: as body vector 3, and as the vector
    // subtracted from the wheel probes.
    for (uint32_t i = 0; i < 3; ++i) {
        c.set_f32(car::zero_offset + 4 * i, 0.0f);
    }
    // The body takes the inverse mass: a mass of 1000 is passed as 0.001. The mass must not be
    // zero, here or in the inertia terms below.
    udyn(rdram, ctx, udyn_slot::set_body_float, {body, 2, bits(1.0f / p.f32(params::dynamics_mass))});
    const float m = p.f32(params::dynamics_mass);
    // The block's inertia values are per unit of mass, so they are multiplied by the mass and then
    // inverted: 2.0 at mass 1000 gives 1 / 2000 = 0.0005.
    const float i1 = 1.0f / (p.f32(params::dynamics_inertia) * m);
    const float i2 = 1.0f / (p.f32(params::dynamics_inertia + 4) * m);
    const float i3 = 1.0f / (p.f32(params::dynamics_inertia + 8) * m);
    udyn(rdram, ctx, udyn_slot::set_body_vector,
         {body, 3, c.u32(car::zero_offset), c.u32(car::zero_offset + 4), c.u32(car::zero_offset + 8)});
    udyn(rdram, ctx, udyn_slot::set_body_vector,
         {body, 4, p.u32(params::centre_offset), p.u32(params::centre_offset + 4), p.u32(params::centre_offset + 8)});
    udyn(rdram, ctx, udyn_slot::set_body_vector, {body, 5, bits(i1), bits(i2), bits(i3)});

    // Wheel probes run from the wheel's arm, lowered by the probe length, up to the body's plane.
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t point = probe_address(r, i);
        fvec(rdram, ctx, fvec_slot::copy, {point + probe_point::a, wheel_address(r, i) + wheel::contact_arm});
        const kit::GuestRecord q(rdram, point);
        // The arm supplies only x and y; its z is replaced, not added to. An arm of (0.8, 1.3,
        // -0.2) with probe length 0.5 gives A = (0.8, 1.3, -0.5) and B = (0.8, 1.3, 0).
        q.set_f32(probe_point::a + 8, -c.f32(car::probe_length));
        q.set_u32(probe_point::b, q.u32(probe_point::a));
        q.set_u32(probe_point::b + 4, q.u32(probe_point::a + 4));
        q.set_f32(probe_point::b + 8, 0.0f);
        c.set_u16(car::probe_kinds + 2 * i, 0);
    }
    // Each corner vector serves two successive probes, the odd one mirrored in x. For j = 5 the
    // source is entry 2, corner_b0, and the mirrored point is probe 9.
    for (uint32_t j = 0; j < 8; ++j) {
        const uint32_t point = probe_address(r, 4 + j);
        fvec(rdram, ctx, fvec_slot::copy, {point + probe_point::a, p.address() + corner_sources[j / 2]});
        if (j % 2 == 1) {
            const kit::GuestRecord q(rdram, point);
            q.set_f32(probe_point::a, -q.f32(probe_point::a));
        }
        // Plain zero words serve as 0.0f here, so the corner probes end at the body's origin.
        fvec(rdram, ctx, fvec_slot::set, {point + probe_point::b, 0, 0, 0});
        c.set_u16(car::probe_kinds + 2 * (4 + j), 0);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        c.set_u32(car::zero_centre + 4 * i, 0);
    }
    fvec(rdram, ctx, fvec_slot::copy, {probe_address(r, 12) + probe_point::a, r + car::zero_centre});

    float floor = p.f32(params::travel_negative) - p.f32(params::rest_offset);
    // The cap can only lower the floor: with a cap of -0.2, a computed -0.1 becomes -0.2 while
    // -0.3 stays.
    if (floor > constant(rdram, state::box_floor_cap)) {
        floor = constant(rdram, state::box_floor_cap);
    }
    c.set_f32(car::box_floor, floor);
    c.set_u16(car::probe_kinds + 2 * 12, 0);
    // The starting value is also the minimum, since the loop below only ever raises the radius.
    c.set_u32(car::bound_radius, module.cells(rdram).u32(state::initial_bound_radius));

    for (uint32_t i = 0; i < car::probe_point_count; ++i) {
        const uint32_t point = probe_address(r, i);
        kit::guest_word(rdram, point + probe_point::flags) = 1;
        const int16_t kind = c.s16(car::probe_kinds + 2 * i);
        isct(rdram, ctx, isct_slot::shape_add_segment, {c.u32(car::probe_set), point, static_cast<uint32_t>(kind)});
        // Keeps the largest distance from the body's origin to a measured end; an end at (0.8,
        // 2.0, 0.6) raises a smaller radius to about 2.236.
        const auto raise_bound = [&](uint32_t end) {
            const float length = vector_length(rdram, ctx, point + end);
            if (length > c.f32(car::bound_radius)) {
                c.set_f32(car::bound_radius, length);
            }
        };
        // The kind selects which ends count towards the radius. The kinds written above are all 0,
        // so end A is measured for these probes; an unlisted kind leaves the radius as it is.
        switch (kind) {
        case 0:
            raise_bound(probe_point::a);
            break;
        case 1:
            raise_bound(probe_point::b);
            break;
        case 2:
            raise_bound(probe_point::b);
            raise_bound(probe_point::a);
            break;
        default:
            break;
        }
    }

    // Two opposite corners, three floats each. The first takes its z from the capped floor instead
    // of corner_bc, and the second is raised by 0.25, so a front corner z of 0.5 is stored as
    // 0.75. The box is filled before its address goes to the body.
    c.set_f32(car::box, p.f32(params::corner_bc));
    c.set_f32(car::box + 4, p.f32(params::corner_bc + 4));
    c.set_f32(car::box + 8, c.f32(car::box_floor));
    c.set_f32(car::box + 12, p.f32(params::corner_front));
    c.set_f32(car::box + 16, p.f32(params::corner_front + 4));
    c.set_f32(car::box + 20, p.f32(params::corner_front + 8) + 0.25f);
    udyn(rdram, ctx, udyn_slot::set_body_sweep_object, {body, r + car::box});

    udyn(rdram, ctx, udyn_slot::set_collider_param, {collider, 1, p.u32(params::collider_param_1)});
    udyn(rdram, ctx, udyn_slot::set_collider_param, {collider, 2, p.u32(params::collider_param_2)});
    c.set_f32(car::response_limit, constant(rdram, state::response_limit_factor) * p.f32(params::response_factor));

    // Has to run while A's z is still minus the probe length, because the next loop overwrites it.
    for (uint32_t i = 0; i < 4; ++i) {
        fvec(rdram, ctx, fvec_slot::sub,
             {r + car::wheel_probe_offsets + 12 * i, probe_address(r, i) + probe_point::a, r + car::zero_offset});
    }

    // Each probe's A is summed before its z takes the wheel's extension.
    const uint32_t centre = r + car::wheel_centre;
    // Wheel 0 starts the sum, which is why the loop skips adding it again. Both ends of four
    // probes make eight points, hence the scale by 0.125; with probe length 0.5 the centre's z is
    // 4 * -0.5 / 8 = -0.25.
    fvec(rdram, ctx, fvec_slot::copy, {centre, probe_address(r, 0) + probe_point::b});
    fvec(rdram, ctx, fvec_slot::add, {centre, centre, probe_address(r, 0) + probe_point::a});
    for (uint32_t i = 0; i < 4; ++i) {
        if (i > 0) {
            fvec(rdram, ctx, fvec_slot::add, {centre, centre, probe_address(r, i) + probe_point::b});
            fvec(rdram, ctx, fvec_slot::add, {centre, centre, probe_address(r, i) + probe_point::a});
        }
        // Only A's z changes, so the B ends remain usable for the reach below. The bounding radius
        // was already measured with the full probe length.
        kit::guest_word(rdram, probe_address(r, i) + probe_point::a + 8) =
            kit::guest_word(rdram, wheel_address(r, i) + wheel::extension);
    }
    fvec(rdram, ctx, fvec_slot::scale, {centre, centre, bits(0.125f)});

    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t reach = frame.reserve(12);
    fvec(rdram, ctx, fvec_slot::sub, {reach, centre, probe_address(r, 0) + probe_point::b});
    // The reach is taken to wheel 0's B end alone. With that end at (0.8, 1.3, 0) and the centre
    // at (0, 0, -0.25) it is about 1.547.
    c.set_f32(car::wheel_centre_reach, vector_length(rdram, ctx, reach));
}

} // namespace car_motion_registration_cpp
