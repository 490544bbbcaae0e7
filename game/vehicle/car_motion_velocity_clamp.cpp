// The velocity change clamp: a change vector is shortened along its own direction before it
// is added to the current vector. The first two components are held to limit A (an opposing
// change may reverse the axis only up to A), the third, about the up axis, to limit B.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_velocity_clamp_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

TRELIC_FUNC void motn_clampVelocityChange(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t change = args.word(0);
    const uint32_t current = args.word(1);
    const float a = std::bit_cast<float>(args.word(2));
    const float b = std::bit_cast<float>(args.word(3));
    const auto scale_change = [&](float s) {
        kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::scale, {change, change, bits(s)});
    };

    const float length = vector_length(rdram, ctx, change);
    const kit::GuestRecord v(rdram, change);
    const float ax = std::fabs(v.f32(0));
    const float ay = std::fabs(v.f32(4));
    const float az = std::fabs(v.f32(8));
    const bool yaw_largest = ax <= az && ay <= az;
    if (!yaw_largest && !(length <= a)) {
        const uint32_t k = ax >= ay ? 0 : 1;
        const float vk = v.f32(4 * k);
        const float e = kit::guest_f32(rdram, current + 4 * k);
        if (vk * e >= 0.0f) {
            scale_change(a / length);
            kit::return_unsigned(ctx, 1);
            return;
        }
        const float u = vk + e;
        if (u * e >= 0.0f || std::fabs(u) <= a) {
            kit::return_unsigned(ctx, 0);
            return;
        }
        const float sign = u >= 0.0f ? 1.0f : -1.0f;
        scale_change((sign * a - e) / vk);
        kit::return_unsigned(ctx, 1);
        return;
    }
    if (length <= b) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    scale_change(b / length);
    kit::return_unsigned(ctx, 1);
}

} // namespace car_motion_velocity_clamp_cpp
