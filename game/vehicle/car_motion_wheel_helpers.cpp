// The per-frame wheel pass (each wheel's contact-point velocity and slip) and a wheel's
// contact-point velocity on its own heading axes, in body axes.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_wheel_helpers_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

// Goes through the wheels one at a time, storing the contact velocity in the wheel's own record
// before the slip routine, which is handed nothing but that wheel. The second routine works out a
// point's velocity from the car's spin and body velocity and writes it as components along the
// wheel's two heading axes.
TRELIC_FUNC void motn_updateWheels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        const uint32_t w = wheel_address(r, k);
        module.call(rdram, ctx, motn_wheelContactVelocity_offset, {r, w, w + wheel::contact_velocity});
        module.call(rdram, ctx, motn_updateWheelSlip_offset, {w});
    }
}

TRELIC_FUNC void motn_wheelPointVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t w = args.word(1);
    const uint32_t out = args.word(2);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t velocity = frame.reserve(12);
    // Spin times arm, in that order; swapping them would reverse the sign. Spin (0, 0, 2) and arm
    // (1.5, 0, 0) give (0, 3, 0).
    cross(rdram, ctx, velocity, r + car::angular_velocity, w + wheel::contact_arm);
    add_vectors(rdram, ctx, velocity, velocity, r + car::body_velocity);
    const float along_1 = dot(rdram, ctx, velocity, w + wheel::heading_axes);
    const float along_2 = dot(rdram, ctx, velocity, w + wheel::heading_axes + 12);
    kit::guest_put_f32(rdram, out, along_1);
    kit::guest_put_f32(rdram, out + 4, along_2);
    // The third component is cleared so that the caller gets a full three-float vector.
    kit::guest_put_f32(rdram, out + 8, 0.0f);
}

} // namespace car_motion_wheel_helpers_cpp
