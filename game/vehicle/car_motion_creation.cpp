// Car creation: a zeroed CarMotion with its own copy of the default handling block, its
// start values, mass and inertia, four wheels, the spring constants and the down-shift
// speeds; registered with collision and dynamics while there is a dynamics container, and
// placed on the course while a track is loaded.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_creation_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

// Builds one car in guest memory and returns its address. The handling block is copied first,
// because mass, inertia, spring constants and wheels are all derived from it; motn_initWheel
// reaches it through the pointer stored in the car. Values the engine step later divides by or
// indexes with, such as the surface grip and the gear, get usable starts here. Registration, the
// course position and the model's handling come last, once the record is filled.
TRELIC_FUNC void motn_createCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t owner_record = args.word(0);
    const uint32_t start_matrix = args.word(1);
    const uint32_t car_number = args.word(2) & 0xFFFFu;
    const uint32_t start_hint = args.word(3);

    const uint32_t r = kit::engine_heap_allocate(rdram, ctx, car::size);
    kit::engine_fill_memory(rdram, ctx, r, 0, car::size);
    const kit::GuestRecord c = car_record(rdram, r);
    c.set_u8(car::blink_state, 0);
    c.set_f32(car::blink_time, 0.0f);

    const uint32_t p = kit::engine_heap_allocate(rdram, ctx, params::size);
    c.set_u32(car::params, p);
    // The car owns this copy, so the down-shift speeds written into it further down leave the
    // module's defaults as they are.
    kit::engine_copy_memory(rdram, ctx, p, module.address_of(state::default_params), params::size);
    const kit::GuestRecord pr(rdram, p);

    kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::copy, {r + car::transform, start_matrix});

    c.set_u16(car::tilted, 0);
    for (const uint32_t field : {car::heading, car::side_force_angle, car::second_angle, car::third_angle,
                                 car::engine_rpm, car::engine_drive, car::brake_force, car::handbrake_yaw}) {
        c.set_f32(field, 0.0f);
    }
    c.set_s32(car::handbrake_count, 0);
    c.set_f32(car::shift_time, 0.0f);
    c.set_f32(car::odometer, 0.0f);
    // Gear 1 is neutral in the engine step, with reverse at 0 and first at 2; the automatic box
    // moves on to first by itself.
    c.set_u16(car::gear, 1);
    c.set_s32(car::auto_gearbox, 1);
    c.set_f32(car::slope_angle, 30.0f);
    c.set_f32(car::rev_wobble, 1.0f);

    c.set_f32(car::wall_cos_limit,
              math_of(rdram, ctx, math_slot::cos, constant(rdram, state::wall_angle_factor) * 30.0f));
    const float slope_sine = math_of(rdram, ctx, math_slot::sin, constant(rdram, state::slope_sine_factor) * c.f32(car::slope_angle));
    const float slope_cosine =
        math_of(rdram, ctx, math_slot::cos, constant(rdram, state::slope_cosine_factor) * c.f32(car::slope_angle));
    // The sine and cosine read slope_angle back from the record, so it must be set before them.
    c.set_f32(car::slope_ratio, slope_sine / slope_cosine);
    // Dividing by the root of 2 scales the wall limit by about 0.707, so 0.866 would become 0.612.
    c.set_f32(car::diagonal_cos_limit, c.f32(car::wall_cos_limit) / math_of(rdram, ctx, math_slot::sqrt, 2.0f));
    c.set_f32(car::steep_angle, 80.0f);
    c.set_f32(car::steep_cos_limit, math_of(rdram, ctx, math_slot::cos, constant(rdram, state::steep_angle_factor) * 80.0f));

    c.set_u16(car::contact_side, 0);
    c.set_f32(car::boost_time, 0.0f);
    c.set_f32(car::side_ratio_limit, 1.0f);
    c.set_f32(car::dynamics_ride_height, constant(rdram, state::initial_ride_height));
    c.set_f32(car::ride_height, constant(rdram, state::initial_ride_height));
    c.set_f32(car::crash_threshold_a, constant(rdram, state::initial_crash_threshold));
    c.set_f32(car::crash_threshold_b, constant(rdram, state::initial_crash_threshold));
    c.set_u32(car::owner, owner_record);
    c.set_f32(car::drive_bonus, 0.0f);
    c.set_f32(car::signed_speed, 0.0f);
    c.set_f32(car::wheel_spin_b, 0.0f);
    c.set_u16(car::held_at_rest, 0);
    // The engine step divides by this value, so it must not start at the zero left by the fill.
    c.set_f32(car::surface_grip, 1.0f);
    c.set_f32(car::crash_threshold_c, constant(rdram, state::initial_crash_third));

    const float mass = pr.f32(params::mass);
    c.set_f32(car::inverse_mass, 1.0f / mass);
    for (uint32_t i = 0; i < 3; ++i) {
        // The factors are per unit of mass: 0.5 with a mass of 1200 gives 600. Mass and factors
        // must be non-zero, as reciprocals of both are stored.
        c.set_f32(car::inertia + 4 * i, pr.f32(params::inertia_factors + 4 * i) * mass);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        c.set_f32(car::inverse_inertia + 4 * i, 1.0f / c.f32(car::inertia + 4 * i));
    }
    // Half a unit longer than the starting extension motn_initWheel gives a wheel: 0.2 travel and
    // 0.1 offset make 0.8 against 0.3.
    c.set_f32(car::probe_length, (pr.f32(params::travel_positive) + pr.f32(params::rest_offset)) + 0.5f);

    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        module.call(rdram, ctx, motn_initWheel_offset, {r, wheel_address(r, k), k});
    }

    const float m = pr.f32(params::mass);
    // Damped-spring terms: spring 30000, damping 3600 and mass 1200 give s = 100, a rate cap of
    // 10, damping of 6 and a frequency of sqrt(100 - 36) = 8. The frequency is real while the
    // damping term does not exceed the cap.
    const float s = pr.f32(params::spring) * 4.0f / m;
    c.set_f32(car::spring_rate_cap, math_of(rdram, ctx, math_slot::sqrt, s));
    c.set_f32(car::spring_damping, (pr.f32(params::damping) * 2) / m);
    const float z = c.f32(car::spring_damping);
    c.set_f32(car::spring_frequency, math_of(rdram, ctx, math_slot::sqrt, s - z * z));

    if (kit::guest_word(rdram, globals::dynamics_container) != 0) {
        module.call(rdram, ctx, motn_registerCar_offset, {r});
    }

    for (uint32_t j = 0; j < 4; ++j) {
        // Engine speed just after changing up into gear 3 + j, less 1000. Ratios 3.0 then 2.0 with
        // an up-shift at 6000 give 4000, stored as 3000; the margin keeps the box from dropping
        // straight back.
        const float shift = pr.f32(params::gear_ratios + 0xC + 4 * j) * pr.f32(params::upshift_rpm) /
                            pr.f32(params::gear_ratios + 0x8 + 4 * j);
        pr.set_f32(params::downshift_speeds + 4 * j, shift - 1000.0f);
    }

    const kit::GuestRecord cells = module.cells(rdram);
    if (cells.u32(state::first_car) == 0) {
        cells.set_u32(state::first_car, r);
    }
    c.set_s32(car::debug_forces, 0);

    if (kit::guest_word(rdram, neighbours::track_data) != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::track_data, tdta_slot::init_pos, {r + car::track_progress});
        // Offset 0x30 is the fourth 16-byte row of the start matrix, its position.
        kit::call_module_slot(rdram, ctx, neighbours::track_data, tdta_slot::update_pos,
                              {r + car::track_progress, start_hint, start_matrix + 0x30});
    }
    module.call(rdram, ctx, motn_setModelHandling_offset, {r, car_number});
    kit::return_unsigned(ctx, r);
}

// Needs the car's handling pointer to be stored already. An index above 3 leaves the contact arm
// and grip unwritten.
TRELIC_FUNC void motn_initWheel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p = params_of(rdram, args.word(0));
    const kit::GuestRecord w(rdram, args.word(1));
    const uint16_t i = static_cast<uint16_t>(args.word(2));
    w.set_u16(wheel::index, i);
    w.set_f32(wheel::traction, 1.0f);
    if (i < 4) {
        const bool front = i < 2;
        const float half_track = p.f32(front ? params::front_half_track : params::rear_half_track);
        const float axle = p.f32(front ? params::front_axle : params::rear_axle);
        // Even wheels take the positive side and odd ones the negative, front wheels the positive
        // axle distance: wheel 3 with half track 0.8 and axle 1.3 stands at (-0.8, -1.3).
        w.set_f32(wheel::contact_arm, (i & 1) == 0 ? half_track : -half_track);
        w.set_f32(wheel::contact_arm + 4, front ? axle : -axle);
        w.set_f32(wheel::grip, p.f32(front ? params::front_grip : params::rear_grip));
    }
    w.set_u32(wheel::set_up, 1);
    w.set_f32(wheel::extension, -p.f32(params::rest_offset) - p.f32(params::travel_positive));
}

} // namespace car_motion_creation_cpp
