// Quaternions from three angles, and the time derivative of a quaternion for three
// rotation rates with a term that pulls its length back to one over the step.
#include "game/engine/math/quaternions_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace quaternions_rates_cpp {

using namespace game::engine::quaternions;
namespace math_slot = game::engine::scalar_math::slot;

TRELIC_FUNC void qzQuatFromAngles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const float a = args.single();
    const float b = args.single();
    const float c = args.single();
    const game::kit::GuestRecord data = module.cells(rdram);
    const float half_a = (a + data.f32(state::first_angle_offset)) * 0.5f;
    const float half_b = b * -0.5f;
    const float half_c = (c - data.f32(state::third_angle_offset)) * 0.5f;
    const float sa = math_of(rdram, ctx, math_slot::sin, half_a);
    const float ca = math_of(rdram, ctx, math_slot::cos, half_a);
    const float sb = math_of(rdram, ctx, math_slot::sin, half_b);
    const float cb = math_of(rdram, ctx, math_slot::cos, half_b);
    const float sc = math_of(rdram, ctx, math_slot::sin, half_c);
    const float cc = math_of(rdram, ctx, math_slot::cos, half_c);
    store_quat(rdram, out,
               {
                   (sc * sb) * sa + (cb * cc) * ca,
                   (cb * sc) * ca - (cc * sb) * sa,
                   (cc * sb) * ca + (cb * sc) * sa,
                   (-ca) * (sc * sb) + sa * (cb * cc),
               });
}

TRELIC_FUNC void qzQuatRate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const uint32_t q_address = args.word();
    const float a = args.single();
    const float b = args.single();
    const float c = args.single();
    const float h = args.single();
    const Quat q = load_quat(rdram, q_address);
    const float n = ((q[1] * q[1] + q[0] * q[0]) + q[2] * q[2]) + q[3] * q[3];
    const float lambda = (module.cells(rdram).f32(state::rate_gain) / h) * (1.0f - n);
    // Each component from q as it is in memory when its turn comes: with out = q, the
    // later components see the earlier ones already replaced.
    const auto put = [&](uint32_t index, float value) { game::kit::guest_put_f32(rdram, out + 4 * index, value); };
    Quat p = load_quat(rdram, q_address);
    put(0, lambda * p[0] + -0.5f * (a * p[3] + (b * p[2] + c * p[1])));
    p = load_quat(rdram, q_address);
    put(1, lambda * p[1] + 0.5f * (a * p[2] + (c * p[0] - b * p[3])));
    p = load_quat(rdram, q_address);
    put(2, lambda * p[2] + 0.5f * ((b * p[0] + c * p[3]) - a * p[1]));
    p = load_quat(rdram, q_address);
    put(3, lambda * p[3] + 0.5f * (a * p[0] + (b * p[1] - c * p[2])));
}

} // namespace quaternions_rates_cpp
