// Two of the frame's force terms, in body axes: the forward assist, a push that fades as the
// car nears a speed limit while its assist level lasts; and the aerodynamics, quadratic drag
// per axis, a lift across the travel that fades out between 45 and 60 degrees of travel
// angle, and quadratic damping of the rotation (with a pitch alignment in the air).
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_aero_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint16_t airborne_state = 2;
constexpr int32_t championship_state = 2;
// The fade is linear across the band, so the span has to equal the cut minus the start; otherwise
// the lift would jump where the cut takes over.
constexpr float lift_fade_start = 45.0f;
constexpr float lift_cut = 60.0f;
constexpr float lift_fade_span = 15.0f;
constexpr float least_pitch_offset = -1.5707964f;
// The traction field of the wheel at index 2, as one offset from the start of the car record.
constexpr uint32_t rear_wheel_traction = car::wheels + 2 * wheel::size + wheel::traction;

// The square keeps the direction of x, so -3 gives -9. Callers negate or subtract the result,
// which turns it into a resistance that opposes the motion in both directions.
float squared_against(float x) {
    return x * x * sign_of(x);
}

/// Lift coefficient: its base, with the add-on coming in between heights 4 and 5.
float lift_coefficient(uint8_t* rdram, const kit::GuestRecord& c, const kit::GuestRecord& p) {
    float coefficient = p.f32(params::lift_base);
    const float add_on = kit::guest_s32(rdram, globals::current_game_state) == championship_state
                             ? constant(rdram, state::lift_add_on_state_2)
                             : p.f32(params::lift_add_on);
    const float e = c.f32(car::ground_height);
    // The three ranges join without a step: height 4.25 adds a quarter of the add-on, height 5
    // still takes the middle branch and adds all of it, and 4 or lower adds nothing.
    if (e > 5.0f) {
        coefficient += add_on;
    } else if (e > 4.0f) {
        coefficient += (e - 4.0f) * add_on;
    }
    return coefficient;
}

// Works on the angular acceleration already gathered in the car record. On the ground it damps
// component 2 alone; in the air it replaces component 0 and then damps all three, so any term for
// component 0 that must survive in the air has to be added after this call.
void damp_rotation(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c, const kit::GuestRecord& p,
                   float travel_angle) {
    const auto w = [&](uint32_t k) { return c.f32(car::angular_velocity + 4 * k); };
    const auto inverse_inertia = [&](uint32_t k) { return c.f32(car::inverse_inertia + 4 * k); };
    const auto subtract = [&](uint32_t k, float amount) {
        c.set_f32(car::angular_accel + 4 * k, c.f32(car::angular_accel + 4 * k) - amount);
    };
    if (c.u16(car::state) != airborne_state) {
        // Without traction at that one wheel the yaw damping on the ground is ten times stronger.
        const float k = c.f32(rear_wheel_traction) <= 0.0f ? 10.0f * p.f32(params::yaw_damping) : p.f32(params::yaw_damping);
        subtract(2, inverse_inertia(2) * k * squared_against(w(2)));
        return;
    }
    const float vx = c.f32(car::body_velocity);
    const float vy = c.f32(car::body_velocity + 4);
    // The alignment needs forward speed greater than the sideways speed. Otherwise component 0 is
    // cleared, so in both branches the earlier value is dropped.
    if (vy <= std::fabs(vx)) {
        c.set_f32(car::angular_accel, 0.0f);
    } else {
        // The bounds handed over are zero and minus a quarter turn, in radians, so the travel
        // angle must arrive here unscaled.
        const float x = clamp_by_misc(rdram, ctx, travel_angle - c.f32(car::second_angle), 0.0f, least_pitch_offset);
        // Multiplying x by its magnitude squares it and keeps its sign: -0.5 becomes -0.25.
        c.set_f32(car::angular_accel, x * std::fabs(x) * p.f32(params::pitch_alignment) * (vy >= 0.0f ? 1.0f : -1.0f));
    }
    // This has to follow the assignment above, which would otherwise wipe the damping out.
    subtract(0, inverse_inertia(0) * p.f32(params::pitch_damping) * squared_against(w(0)));
    const float roll = std::fabs(c.f32(car::third_angle)) <= constant(rdram, state::roll_damping_switch)
                           ? 10.0f * p.f32(params::roll_damping)
                           : p.f32(params::roll_damping);
    subtract(1, inverse_inertia(1) * roll * squared_against(w(1)));
    const float yaw = c.s32(car::handbrake_count) != 0 ? p.f32(params::yaw_damping_held) : p.f32(params::yaw_damping_air);
    subtract(2, inverse_inertia(2) * yaw * squared_against(w(2)));
}

} // namespace

TRELIC_FUNC void motn_applyForwardAssist(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord c = car_record(rdram, kit::Arguments(rdram, ctx).word(0));
    // The assist lasts while the boost time is above the total less the window: with 3 seconds and
    // a window of 1, it works above 2. The negated test also leaves when the comparison involves a
    // NaN.
    if (!(c.f32(car::boost_time) > constant(rdram, state::boost_seconds) - constant(rdram, state::assist_window))) {
        return;
    }
    const float limit = constant(rdram, state::assist_speed_limit);
    const float short_of = limit - c.f32(car::forward_velocity);
    // A positive limit is required before it is used as the divisor. With a limit of 40 and a
    // forward speed of 10 the push is 30/40 of the full acceleration; a car rolling backwards gets
    // more than the full value.
    if (limit > 0.0f && short_of > 0.0f) {
        c.set_f32(car::linear_accel + 4,
                  c.f32(car::linear_accel + 4) + constant(rdram, state::assist_acceleration) * (short_of / limit));
    }
}

// Builds the force in body axes, turns it into linear acceleration once at the end, and then hands
// the travel angle to the rotation damping.
TRELIC_FUNC void motn_applyAeroForces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const float vx = c.f32(car::body_velocity);
    const float vy = c.f32(car::body_velocity + 4);
    const float vz = c.f32(car::body_velocity + 8);

    // Drag along the vertical axis has separate coefficients for rising and sinking; a vz of zero
    // takes the sinking one, where the product is zero anyway.
    const float drag_z = vz > 0.0f ? p.f32(params::drag_z_up) : p.f32(params::drag_z_down);
    const float scale = p.f32(params::drag_scale) * constant(rdram, state::drag_scale_factor);
    float drag[3] = {-squared_against(vx) * p.f32(params::drag_x) * scale, -squared_against(vy) * p.f32(params::drag_y) * scale,
                     -squared_against(vz) * drag_z * scale};

    const float coefficient = lift_coefficient(rdram, c, p);
    const float s = c.f32(car::speed);
    const float q = constant(rdram, state::lift_speed_factor) * (s * s);

    // These defaults stand for level forward travel: below the vertical speed threshold the whole
    // lift goes to the z axis and the angle stays zero.
    float uz = 0.0f;
    float uy = 1.0f;
    float t = 0.0f;
    if (std::fabs(vz) >= constant(rdram, state::travel_least_vertical)) {
        const double speed = s;
        // Inside the band the velocity components are used undivided, and so the lift is scaled by
        // them as they are. The comparison is made in double precision.
        const bool in_band = speed > constant_f64(rdram, state::travel_band_low) && speed < constant_f64(rdram, state::travel_band_high);
        // MENDED: a car falling with no speed (a dropped car) divided by 0.0, and the infinite
        // direction made the lift's 0.0 a NaN that spread to the whole pose; it is not divided then.
        const float reciprocal = in_band || s == 0.0f ? 1.0f : 1.0f / s;
        uz = vz * reciprocal;
        uy = vy * reciprocal;
        kit::GuestCall call(rdram, ctx);
        // Both arguments carry the same factor, so the angle does not depend on whether the
        // division took place.
        t = call.single(uz).single(uy).call_export(kit::guest_word(rdram, neighbours::scalar_math), math_slot::atan2).f0;
    }

    // The scaled magnitude serves the fade alone; t itself stays in radians for the damping.
    const float g = std::fabs(constant(rdram, state::travel_angle_factor) * t);
    float lift = 0.0f;
    if (!(g > lift_cut)) {
        lift = p.f32(params::lift) * (-coefficient * q);
        if (g > lift_fade_start) {
            // At 54 degrees the factor is 1 - 9/15, or 0.4; at exactly 60 it reaches 0.
            lift *= 1.0f - (g - lift_fade_start) / lift_fade_span;
        }
    }
    // The pair (-uz, uy) is perpendicular to the travel direction (uy, uz), so the lift bends the
    // path in the forward and vertical plane without braking or driving the car along it.
    drag[1] -= uz * lift;
    drag[2] += lift * uy;

    const float inverse_mass = c.f32(car::inverse_mass);
    for (uint32_t k = 0; k < 3; ++k) {
        // Added to what is there, so the frame's earlier acceleration terms are kept.
        c.set_f32(car::linear_accel + 4 * k, c.f32(car::linear_accel + 4 * k) + drag[k] * inverse_mass);
    }
    damp_rotation(rdram, ctx, c, p, t);
}

} // namespace car_motion_aero_cpp
