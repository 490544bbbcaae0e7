// The steering step: the driver's input filtered, turned into a target angle under a
// speed-dependent limit, approached at a speed-dependent rate (faster towards the centre),
// clamped, and kept with its cosine and sine for the tyres; and the grip set-up, which gives
// each wheel its grip from the surface under wheel 2 and the speed.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_steering_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {
constexpr int32_t surface_free_state = 6; // a game state whose wheels all grip alike
// Index of the wheel whose surface decides the grip of all four; in the grip loop below, indexes 2
// and 3 are the rear pair.
constexpr uint32_t rear_wheel = 2;
} // namespace

// The car step calls this on the ground, in the air and at rest, so the steering angle and the
// wheel grips set through motn_setUpGrip keep following the input and speed in all three. It reads
// last frame's steer_input, steer_angle and steer_rate before replacing them.
TRELIC_FUNC void motn_steerStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const float s = std::bit_cast<float>(args.word(1));
    const bool throttle = args.word(2) != 0;
    const float dt = std::bit_cast<float>(args.word(3));
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);

    // Choice 1 of the limit needs throttle and a car body touching nothing; otherwise choice 0 is
    // used.
    const uint32_t k = (throttle && c.s16(car::body_contact_count) == 0) ? 1 : 0;
    kit::GuestCall limit_call(rdram, ctx);
    const float limit = module.call(limit_call.single(c.f32(car::speed)).word(k), motn_steerLimit_offset).f0;
    const float rate = p.f32(params::steer_speed) * curve_at(rdram, ctx, state::steer_speed_curve, c.f32(car::speed));
    module.call(rdram, ctx, motn_setUpGrip_offset, {r});

    if (kit::guest_s32(rdram, globals::input_scaling) == 0) {
        c.set_f32(car::steer_input, s);
    } else {
        float sum = 0.0f;
        for (uint32_t i = 0; i < car::wheel_count; ++i) {
            sum = sum + kit::guest_f32(rdram, wheel_address(r, i) + wheel::traction);
        }
        // The mean traction of the four wheels: the sum is kept in single precision, scaled as a
        // double and then narrowed, which fixes the rounding.
        const float traction = static_cast<float>(static_cast<double>(sum) * 0.25);
        const float previous = c.f32(car::steer_input);
        const bool same_side = (previous >= 0.0f) == (s >= 0.0f);
        // Scaling applies while the input is held or pushed further on the same side, past
        // assist_start. With 0.6 stored, a new input of 0.8 keeps and scales the 0.6, while 0.5 or
        // -0.8 is stored as it comes. Zero counts as the positive side.
        if (std::fabs(previous) <= std::fabs(s) && same_side && std::fabs(previous) > p.f32(params::assist_start)) {
            // QUIRK: the scaled value is the previous stored input, so a held input keeps shrinking or growing.
            c.set_f32(car::steer_input,
                      (p.f32(params::assist_gain) * (traction - constant(rdram, state::steer_input_offset)) + 1.0f) *
                          previous);
        } else {
            c.set_f32(car::steer_input, s);
        }
    }

    // The curve is read with the stored input, so this must come after the filter above.
    const float response = curve_at(rdram, ctx, state::steer_response_curve, c.f32(car::steer_input));
    const float target = (limit * response) * p.f32(params::steer_scale);
    const float old = c.f32(car::steer_angle);
    const float d = target - old;
    float turn = rate * d;
    // The return factor applies when the target is across the centre, at it, or nearer to it on
    // the same side. From 20, targets of -5, 0 and 5 all take it; from 5, a target of 20 does not.
    if (old * target < 0.0f || target == 0.0f || (old * target > 0.0f && std::fabs(target) < std::fabs(old))) {
        turn = p.f32(params::steer_return) * turn;
    }
    // A turn against last frame's rate is dropped for one frame. The zero is then stored as the
    // rate, so the next frame's product is 0 and the reversal goes through.
    if (c.f32(car::steer_rate) * turn < 0.0f) {
        turn = 0.0f;
    }
    c.set_f32(car::steer_rate, turn);
    float angle = dt * turn + old;
    // An opposite sign means the step went past the target. From 10 towards 12, d is 2; an angle
    // of 13 gives 2 * -1, below 0, so the angle becomes 12.
    if (d * (target - angle) < 0.0f) {
        angle = target;
    }
    if (angle < constant(rdram, state::steer_angle_low)) {
        angle = constant(rdram, state::steer_angle_low);
    } else if (angle > constant(rdram, state::steer_angle_high)) {
        angle = constant(rdram, state::steer_angle_high);
    }
    c.set_f32(car::steer_angle, angle);
    // Taken after the clamp, so it is the change that really happened and may be smaller than dt *
    // turn.
    c.set_f32(car::steer_delta, angle - old);
    const float radians_per_degree = constant(rdram, state::degrees_to_radians);
    c.set_f32(car::steer_cos, math_of(rdram, ctx, math_slot::cos, radians_per_degree * angle));
    c.set_f32(car::steer_sin, math_of(rdram, ctx, math_slot::sin, angle * radians_per_degree));
}

TRELIC_FUNC void motn_setUpGrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    // The slot returns the guest address of the surface's data, whose first float is the grip. The
    // call is made even in the game state that then ignores it.
    const uint32_t surface = kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::get_surface,
                                                   {kit::guest_u16(rdram, wheel_address(r, rear_wheel) + wheel::surface_kind)})
                                 .v0;
    const float g =
        kit::guest_s32(rdram, globals::current_game_state) == surface_free_state ? 1.0f : kit::guest_f32(rdram, surface);
    c.set_f32(car::surface_grip, g);
    const float front = curve_at(rdram, ctx, state::front_grip_curve, c.f32(car::speed));
    const float rear = curve_at(rdram, ctx, state::rear_grip_curve, c.f32(car::speed));
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        // With g 0.5, a front curve value of 0.8 and front_grip 2, wheels 0 and 1 get 2 * (0.5 *
        // 0.8) = 0.8.
        const float grip = k < 2 ? p.f32(params::front_grip) * (g * front) : p.f32(params::rear_grip) * (g * rear);
        kit::guest_put_f32(rdram, wheel_address(r, k) + wheel::grip, grip);
    }
}

} // namespace car_motion_steering_cpp
