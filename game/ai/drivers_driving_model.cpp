// The AI car's own driving model: a single-track car (one front and one rear axle on
// the centre line) whose lateral velocity and yaw rate follow the steering angle, with
// a kinematic turn at low speed, steering drag and the grip lost after a contact; the
// engine force from the module's curve with the start boost for cars far from the best
// human; and the four wheel-grip factors from the sideways speed.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/engine/math/curves.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace drivers_driving_model_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace grph_slot = game::engine::curves::slot;

namespace {

constexpr float boost_seconds = 30.0f;
constexpr float boost_free_distance = 20.0f;
constexpr float boost_full_distance = 100.0f;
// At full boost the force is multiplied by 1 + 3 = 4.
constexpr float boost_gain = 3.0f;

/// The product of the catch-up and difficulty records' field.
float tuning_product(uint8_t* rdram, uint32_t field) {
    const kit::GuestRecord s = module.cells(rdram);
    return kit::guest_f32(rdram, s.u32(state::difficulty_record) + field) *
           kit::guest_f32(rdram, s.u32(state::catch_up_record) + field);
}

/// The sign rule of the model: 0 counts as positive.
float sign_of(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}

float to_float_truncated(float x) {
    // Drops the fraction towards zero: 1.9 becomes 1 and -1.9 becomes -1.
    return static_cast<float>(trelic::truncate_to_word(x));
}

/// How much grip a sideways speed leaves: 1 up to the ramp, 0 past it.
float grip_for(float sideways, float low, float high) {
    float ramp;
    if (sideways <= low) {
        ramp = 0.0f;
    } else if (sideways >= high) {
        ramp = 1.0f;
    } else {
        // Reached only with low < sideways < high, so the divisor is positive. With low 2 and high
        // 6, a sideways speed of 3 gives a ramp of 0.25 and leaves a grip of 0.75.
        ramp = (sideways - low) / (high - low);
    }
    return std::clamp(1.0f - ramp, 0.0f, 1.0f);
}

} // namespace

// Advances forward speed, lateral velocity and yaw rate by one frame from the steering angle, then
// refreshes the world velocity. The position is not moved here.
TRELIC_FUNC void aimd_stepDrivingModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const float dt = frame_time(rdram);
    const float delta = r.f32(driver::steering_angle);
    const float c = math_call(rdram, ctx, math_slot::cos, delta);
    // The sine is kept negated, so the minus signs before sn further down give back the plain
    // tangent of the steering angle.
    const float sn = -math_call(rdram, ctx, math_slot::sin, delta);
    float u = r.f32(driver::forward_speed);
    float v = r.f32(driver::lateral_velocity);
    float yaw = r.f32(driver::yaw_rate);

    const float axle = s.f32(state::axle_half_distance);
    // Sideways speed at each axle is the car's own plus or minus what the yaw adds. With v = 1,
    // axle = 1.5 and yaw = 0.2 it is 1.3 at the front and 0.7 at the rear.
    const float vf = v + axle * yaw;
    const float vr = v - axle * yaw;
    const float front_speed = math_call(rdram, ctx, math_slot::sqrt, u * u + vf * vf);
    const float rear_speed = math_call(rdram, ctx, math_slot::sqrt, u * u + vr * vr);
    // The value for a front axle at rest, which also keeps the division below from being 0 / 0.
    float front_drift = -delta;
    if (front_speed != 0.0f) {
        kit::GuestCall call(rdram, ctx);
        front_drift = -slot_call(call.single(vf / front_speed).single(u / front_speed), module_words::utility,
                                 misc_slot::atan2)
                           .f0 -
                      delta;
    }
    // The rear axle does not steer, so no delta is taken off, and the ratio, which is the sine of
    // the drift, is used directly in place of the angle.
    const float rear_drift = rear_speed != 0.0f ? -vr / rear_speed : 0.0f;
    // race_progress is 1 at the start and sinks towards its floor at the finish, so grip fades
    // with it over the race.
    const float mu = s.f32(state::race_progress) * r.f32(driver::grip_factor) * tuning_product(rdram, tuning::grip);
    const float grip_loss = r.f32(driver::grip_loss_timer);

    // Steering costs speed in proportion to the sine of its angle. Slow cars and cars still under
    // grip loss are spared.
    if (u > s.f32(state::drag_least_speed) && !(grip_loss > 0.0f)) {
        const float direction = sign_of(u);
        u = u - dt * s.f32(state::steering_drag_gain) * direction * std::fabs(sn) /
                    tuning_product(rdram, tuning::steering_drag_divisor);
        // Drag may stop the car but not reverse it: 0.1 less 0.3 would be -0.2, the sign flips,
        // and the speed becomes 0.
        if (sign_of(u) != direction) {
            u = 0.0f;
        }
        r.set_f32(driver::forward_speed, u);
    }

    // At low speed the slip formulas give way to plain geometry. The speed is signed, so a
    // reversing car also comes here as long as its sideways speed is small.
    if (u < s.f32(state::kinematic_speed) && std::fabs(v) < s.f32(state::kinematic_lateral)) {
        const float tangent = -sn / c;
        // Half of u times the tangent of the steering angle: u = 4 and a tangent of 0.1 give 0.2.
        // Both values are set outright, not integrated, so dt plays no part.
        r.set_f32(driver::lateral_velocity, -0.5f * (sn * u / c));
        r.set_f32(driver::yaw_rate, (-s.f32(state::kinematic_yaw_offset) * tangent - u * tangent) /
                                        s.f32(state::kinematic_yaw_divisor));
    } else {
        const float sin_drift = math_call(rdram, ctx, math_slot::sin, front_drift);
        // The difference between the axles turns the car; their sum, on the next line, pushes it
        // sideways.
        float yaw_term = s.f32(state::yaw_moment_gain) * (0.5f * rear_drift - 0.5f * sin_drift);
        float side_term = -(0.5f * sin_drift + 0.5f * rear_drift);
        float damping = s.f32(state::velocity_damping);
        if (grip_loss > 0.0f) {
            const float scale = s.f32(state::grip_loss_scale);
            // The loss moves in whole steps. With a scale of 1, a timer of 0.7 gives 0 and one of
            // 1.4 gives 1, which removes the yaw and side terms entirely.
            float z = to_float_truncated(grip_loss * scale);
            if (z < s.f32(state::grip_loss_floor)) {
                z = 0.0f;
            } else if (z > scale) {
                z = to_float_truncated(scale);
            }
            yaw_term = yaw_term * (1.0f - z);
            // The product is formed in double and rounded once; float arithmetic could change the
            // last bits. The quarter applies during grip loss even when z is 0.
            side_term = static_cast<float>(static_cast<double>(1.0f - z) * 0.25 * side_term);
            // With no damping, the spin and slide left by the contact carry over from frame to
            // frame.
            damping = 1.0f;
        }
        // Damping is a factor per call, without dt; only the tyre terms scale with the frame time.
        yaw = yaw * damping - mu * dt * s.f32(state::yaw_gain) * yaw_term;
        v = v * damping - mu * dt * s.f32(state::lateral_gain) * side_term;
        r.set_f32(driver::yaw_rate, yaw);
        r.set_f32(driver::lateral_velocity, v);
    }
    // Done after both branches, so the world velocity matches whichever one ran.
    mtx_rotate_vector(rdram, ctx, d, d + driver::world_velocity, d + driver::local_velocity);
}

TRELIC_FUNC void aimd_engineForce(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t d = args.word(0);
    // The float arrives as the raw bits of an integer argument word, so it is reinterpreted, not
    // converted.
    const float x = std::bit_cast<float>(args.word(1));
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const float progress = s.f32(state::race_progress);
    const float scale = tuning_product(rdram, tuning::engine_force) * progress * r.f32(driver::engine_factor);
    // As race_progress falls, the same x lands further along the curve: with a tuning product of 1
    // and progress 0.8, x = 20 is looked up at 25. The force scale shrinks by the same factor.
    const float input = x / (tuning_product(rdram, tuning::speed_scale) * progress);
    const float y = slot_call(rdram, ctx, module_words::curves, grph_slot::eval,
                              {module.address_of(state::engine_curve), bits(input)})
                        .f0;
    float force = scale * y;
    const float countdown = s.f32(state::catch_up_countdown);
    if (countdown > 0.0f) {
        // The 100 is the width of the ramp, not its end: the share is 0 up to a distance of 20,
        // 0.5 at 70 and 1 from 120 on.
        const float g = std::clamp((r.f32(driver::human_distance) - boost_free_distance) / boost_full_distance, 0.0f,
                                   1.0f);
        // The boost fades with time as well. With 15 seconds left and g = 0.5, h is 0.25 and the
        // force is multiplied by 1.75.
        const float h = std::clamp((countdown / boost_seconds) * g, 0.0f, 1.0f);
        force = force * (1.0f + boost_gain * h);
    }
    kit::return_single(ctx, force);
}

TRELIC_FUNC void aimd_updateWheelGrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const float v = r.f32(driver::lateral_velocity);
    const float a = std::fabs(v);
    // Keeps the sign of v, so the direction of the slide decides which side loses more grip. With
    // an asymmetry of 0.25, v = 4 gives 5 and 3, and v = -4 gives 3 and 5.
    const float k = s.f32(state::grip_asymmetry) * v;
    const float low = s.f32(state::grip_ramp_low);
    const float high = s.f32(state::grip_ramp_high);
    // Wheels 0 and 2 share one side's value, 1 and 3 the other's.
    const float sideways[4] = {a + k, a - k, a + k, a - k};
    for (uint32_t i = 0; i < 4; ++i) {
        r.set_f32(driver::wheel_grip + 4 * i, grip_for(sideways[i], low, high));
    }
}

} // namespace drivers_driving_model_cpp
