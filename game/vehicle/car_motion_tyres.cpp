// Tyre forces of the wheels on the ground: the contact point's velocity in the wheel's axes,
// the drift angle between heading and travel, the brake, drive and side coefficients with
// the traction factor, and the friction circle that scales the combined force into the
// grip times the load before it is turned back into body axes.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_tyres_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {
// Third float of the angular velocity, the spin about the up axis.
constexpr uint32_t yaw_rate = car::angular_velocity + 8;
// The contact velocity uses the layout motn_wheelContactVelocity writes: speed across the wheel
// first, speed along it four bytes on.
constexpr uint32_t side_velocity = wheel::contact_velocity;
constexpr uint32_t rolling_velocity = wheel::contact_velocity + 4;
constexpr int32_t battle_state = 6;

float fold(uint8_t* rdram, trelic_context* ctx, float degrees) {
    kit::GuestCall call(rdram, ctx);
    return call.single(degrees).call_export(kit::guest_word(rdram, neighbours::utility), misc_slot::fold_degrees).f0;
}
} // namespace

// Adds the spin's share to the body velocity: a point at arm (x, y) moves by (-y, x) times the yaw
// rate. With velocity (0, 10), arm (1, 2) and yaw rate 0.5 the result is (-1, 10.5).
TRELIC_FUNC void motn_wheelContactVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord c = car_record(rdram, args.word(0));
    const kit::GuestRecord w(rdram, args.word(1));
    const kit::GuestRecord out(rdram, args.word(2));
    const float yaw = c.f32(yaw_rate);
    const float vx = c.f32(car::body_velocity) - w.f32(wheel::contact_arm + 4) * yaw;
    const float vy = c.f32(car::forward_velocity) + w.f32(wheel::contact_arm) * yaw;
    // Wheels 0 and 1 steer, so their velocity is turned into the steered axes. motn_frictionLimit
    // applies the inverse rotation to the forces; a sign changed here must change there too.
    if (w.u16(wheel::index) < 2) {
        const float co = c.f32(car::steer_cos);
        const float si = c.f32(car::steer_sin);
        out.set_f32(0, vx * co - vy * si);
        out.set_f32(4, co * vy + si * vx);
    } else {
        out.set_f32(0, vx);
        out.set_f32(4, vy);
    }
    out.set_f32(8, 0.0f);
}

// Reads the contact velocity stored in the wheel, so that has to be up to date first. The angle
// left here feeds both the side force and the traction in motn_tyreCoefficients.
TRELIC_FUNC void motn_updateWheelSlip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord w(rdram, kit::Arguments(rdram, ctx).word(0));
    const float u = std::fabs(w.f32(rolling_velocity));
    // QUIRK: a wheel rolling slower than this has no drift angle, so no side force: a car
    // spinning or sliding sideways at about zero forward speed is not held by its tyres.
    if (u < constant(rdram, state::drift_least_speed)) {
        w.set_f32(wheel::drift_angle, 0.0f);
        return;
    }
    kit::GuestCall call(rdram, ctx);
    // The side speed goes first and the rolling speed second, so straight forward rolling gives
    // angle 0 and the sign follows the side speed.
    const float a = call.single(w.f32(side_velocity))
                        .single(w.f32(rolling_velocity))
                        .call_export(kit::guest_word(rdram, neighbours::utility), misc_slot::atan2)
                        .f0;
    w.set_f32(wheel::drift_angle, fold(rdram, ctx, constant(rdram, state::drift_angle_factor) * a));
    // The fade is linear in speed and not clamped: with an offset of 2 and a span of 4, say, a
    // speed of 3 leaves a quarter of the angle. It meets the unfaded angle without a step only
    // where the fade speed equals offset plus span.
    if (u < constant(rdram, state::drift_fade_speed)) {
        w.set_f32(wheel::drift_angle, w.f32(wheel::drift_angle) * ((u - constant(rdram, state::drift_fade_offset)) /
                                                                   constant(rdram, state::drift_fade_span)));
    }
}

// Leaves a real force in drive_force but only a coefficient in side_force, which
// motn_frictionLimit later multiplies by grip and load. It needs this step's drift angles from
// motn_updateWheelSlip. The wheel radius is a divisor and must not be zero.
TRELIC_FUNC void motn_tyreCoefficients(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const bool action3 = args.word(1) != 0;
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const float radius = p.f32(params::wheel_radius);
    const float brake = c.f32(car::brake_force) / radius;
    const double yaw_term = c.f32(car::handbrake_yaw);
    // Outside the band the front wheels take over the drift angles of the rear wheels, 0 from 2
    // and 1 from 3. This has to come before the loop, which derives side force and traction from
    // those angles.
    if (yaw_term >= constant_f64(rdram, state::yaw_band_high) || yaw_term <= constant_f64(rdram, state::yaw_band_low)) {
        kit::guest_put_f32(rdram, wheel_address(r, 0) + wheel::drift_angle, kit::guest_f32(rdram, wheel_address(r, 2) + wheel::drift_angle));
        kit::guest_put_f32(rdram, wheel_address(r, 1) + wheel::drift_angle, kit::guest_f32(rdram, wheel_address(r, 3) + wheel::drift_angle));
    }
    // MENDED: a count above four read entries past the list, and a wheel index above 3 reached
    // past the four wheels; both are passed over now.
    for (uint32_t n = 0; n < c.u16(car::wheel_contact_count) && n < car::wheel_count; ++n) {
        const uint16_t k = c.u16(car::wheel_contacts + wheel_entry::size * n + wheel_entry::wheel + 2);
        if (k >= car::wheel_count) {
            continue;
        }
        const kit::GuestRecord w(rdram, wheel_address(r, k));
        const float v = w.f32(rolling_velocity);
        // QUIRK: no brake force below the least rolling speed: a braked car creeps on there
        // until the stop test brings it to rest.
        const float s = std::fabs(v) > constant(rdram, state::brake_least_speed) ? (v > 0.0f ? 1.0f : -1.0f) : 0.0f;
        // Plain assignment drops the previous step's force, and the minus sign makes the brake
        // oppose the rolling direction.
        w.set_f32(wheel::drive_force, (-s) * brake);
        // Only wheels 2 and 3 are driven, each with half the engine's drive. A drive of 400, a
        // ratio of 3 and a radius of 0.5 add 3 * 200 / 0.5 = 1200 per wheel.
        if (!action3 && k >= 2) {
            w.set_f32(wheel::drive_force,
                      w.f32(wheel::drive_force) + (c.f32(car::drive_ratio) * (c.f32(car::engine_drive) * 0.5f)) / radius);
        }
        const float drift = std::fabs(w.f32(wheel::drift_angle));
        // Subtracting the offset can carry the angle out of the folded range, hence the second
        // fold. The offset angle serves the side force alone; the threshold below and the traction
        // use the plain drift.
        const float f = fold(rdram, ctx, w.f32(wheel::drift_angle) - (c.f32(car::side_force_angle) * constant(rdram, state::side_offset_factor)));
        if (drift < constant(rdram, state::side_least_angle) || c.u16(car::wheel_contact_count) < 3) {
            w.set_f32(wheel::side_force, 0.0f);
        } else {
            // The curve is read by magnitude and the sign put back reversed, so the coefficient
            // opposes the angle; at exactly 0 it is 0 whatever the curve returns.
            const float g = sign_of(f);
            w.set_f32(wheel::side_force, (-g) * curve_at(rdram, ctx, state::side_force_curve, std::fabs(f)));
        }
        if (c.f32(car::speed) < 1.0f) {
            w.set_f32(wheel::traction, 1.0f);
        } else if (action3) {
            w.set_f32(wheel::traction, 0.0f);
        } else {
            // Between 5 and 30 degrees the traction falls by a thirtieth per degree, so 15 degrees
            // gives the offset less 0.5.
            w.set_f32(wheel::traction, drift < 5.0f ? 1.0f : (drift > 30.0f ? 0.0f : constant(rdram, state::traction_offset) - drift / 30.0f));
        }
    }
}

// With three or more contacts side_force is multiplied in place, so this runs once per
// motn_tyreCoefficients result; a second run would apply grip and load again.
TRELIC_FUNC void motn_frictionLimit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord c = car_record(rdram, args.word(0));
    const kit::GuestRecord w(rdram, args.word(1));
    const uint16_t count = static_cast<uint16_t>(args.word(2));
    // The load is the third component of the wheel's force; the code below writes just the first
    // two and leaves it intact.
    const float load = w.f32(wheel::force + 8);
    const float most = w.f32(wheel::grip) * load;
    if (count < 3) {
        const float slip = w.f32(side_velocity);
        const float s = std::fabs(slip) <= constant(rdram, state::side_slip_threshold) ? 0.0f : (slip > 0.0f ? 1.0f : -1.0f);
        w.set_f32(wheel::side_force, (load * constant(rdram, state::side_few_contacts)) * s);
    } else {
        w.set_f32(wheel::side_force, most * w.f32(wheel::side_force));
    }
    // The test must precede the circle, which compares squares and would take a negative load for
    // a positive one.
    if (load <= 0.0f) {
        w.set_f32(wheel::force, 0.0f);
        w.set_f32(wheel::force + 4, 0.0f);
        w.set_f32(wheel::side_force, 0.0f);
        w.set_f32(wheel::drive_force, 0.0f);
        return;
    }
    const float drive = w.f32(wheel::drive_force);
    const float side = w.f32(wheel::side_force);
    const float m2 = drive * drive + side * side;
    // Comparing squares saves the root while the force fits, and m2 is above zero inside, so the
    // division holds. With a limit of 500, drive 600 and side 800 the root is 1000 and q is 0.5,
    // giving 300 and 400.
    if (m2 > most * most) {
        float q = most / math_of(rdram, ctx, math_slot::sqrt, m2);
        // Outside this state the curve replaces q, so the scaled force need not end exactly on the
        // circle.
        if (kit::guest_s32(rdram, globals::current_game_state) != battle_state) {
            q = curve_at(rdram, ctx, state::friction_shaping_curve, q);
        }
        w.set_f32(wheel::side_force, side * q);
        w.set_f32(wheel::drive_force, drive * q);
        w.set_f32(wheel::traction, w.f32(wheel::traction) * q);
    }
    const float d = w.f32(wheel::drive_force);
    const float sf = w.f32(wheel::side_force);
    // Inverse of the steering rotation in motn_wheelContactVelocity, bringing front wheel forces
    // back to body axes.
    if (w.u16(wheel::index) < 2) {
        const float co = c.f32(car::steer_cos);
        const float si = c.f32(car::steer_sin);
        w.set_f32(wheel::force, si * d + co * sf);
        w.set_f32(wheel::force + 4, co * d - si * sf);
    } else {
        w.set_f32(wheel::force, sf);
        w.set_f32(wheel::force + 4, d);
    }
}

} // namespace car_motion_tyres_cpp
