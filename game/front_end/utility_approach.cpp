// Values moved toward a target by a step that scales with the last frame's duration, so
// that followers settle at the same pace whatever the frame rate: each snaps onto the
// target within its snap distance or when the step would carry it past; and the clamp.
#include <cmath>

#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace utility_approach_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

/// current + step, or the target when the step would pass it (a step equal to the
/// difference is taken).
float step_or_target(float target, float current, float d, float step) {
    return std::fabs(d) < std::fabs(step) ? target : current + step;
}

TRELIC_FUNC void misc_approachByRate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float target = args.single();
    const float current = args.single();
    const float rate = args.single();
    const float d = target - current;
    if (std::fabs(d) < constant(rdram, state::rate_snap)) {
        kit::return_single(ctx, target);
        return;
    }
    const float step = (rate * d) * frame_seconds(rdram);
    kit::return_single(ctx, step_or_target(target, current, d, step));
}

TRELIC_FUNC void misc_approachBySpeed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float target = args.single();
    const float current = args.single();
    const float speed = args.single();
    const float d = target - current;
    if (std::fabs(d) < constant(rdram, state::speed_snap)) {
        kit::return_single(ctx, target);
        return;
    }
    const float frame = frame_seconds(rdram);
    const float step = d > 0.0f ? speed * frame : frame * -speed;
    kit::return_single(ctx, step_or_target(target, current, d, step));
}

TRELIC_FUNC void misc_approachLimited(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float target = args.single();
    const float current = args.single();
    const float rate = args.single();
    const float limit = args.single();
    const float d = target - current;
    const float distance = std::fabs(d);
    if (distance < constant(rdram, state::limited_snap)) {
        kit::return_single(ctx, target);
        return;
    }
    // Far away the rate is scaled by the limit; nearer than it, the step follows the square of the distance.
    const float m = limit > 0.0f && limit < distance ? limit : distance;
    const float step = ((rate * d) * frame_seconds(rdram)) * m;
    kit::return_single(ctx, step_or_target(target, current, d, step));
}

/// Slot 2 or slot 57 on each component of `current`, then its old length restored: a
/// direction turning toward the target's keeps its length.
void approach_direction(uint8_t* rdram, trelic_context* ctx, uint32_t approach_offset, bool limited) {
    const kit::Arguments args(rdram, ctx);
    const uint32_t target = args.word(0);
    const uint32_t current = args.word(1);
    const float rate = std::bit_cast<float>(args.word(2));
    const float limit = std::bit_cast<float>(args.word(3));
    const float before = vectors_of(rdram, ctx, fvec_slot::length, {current});
    if (before == 0.0f) {
        return;
    }
    for (uint32_t i = 0; i < 3; ++i) {
        kit::GuestCall call(rdram, ctx);
        call.single(kit::guest_f32(rdram, target + 4 * i)).single(kit::guest_f32(rdram, current + 4 * i)).single(rate);
        if (limited) {
            call.single(limit);
        }
        kit::guest_put_f32(rdram, current + 4 * i, module.call(call, approach_offset).f0);
    }
    const float after = vectors_of(rdram, ctx, fvec_slot::length, {current});
    if (after != 0.0f) {
        const float k = before / after;
        const Vec3 v = load_vec3(rdram, current);
        store_vec3(rdram, current, {v.x * k, v.y * k, v.z * k});
    }
}

TRELIC_FUNC void misc_approachDirection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    approach_direction(rdram, ctx, misc_approachByRate_offset, false);
}

TRELIC_FUNC void misc_approachDirectionLimited(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    approach_direction(rdram, ctx, misc_approachLimited_offset, true);
}

TRELIC_FUNC void misc_approachMatrixPosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t target = args.word(0);
    const uint32_t current = args.word(1);
    const float rate = std::bit_cast<float>(args.word(2));
    for (uint32_t element = 12; element < 15; ++element) {
        const uint32_t at = 4 * element;
        kit::GuestCall call(rdram, ctx);
        call.single(kit::guest_f32(rdram, target + at)).single(kit::guest_f32(rdram, current + at)).single(rate);
        kit::guest_put_f32(rdram, current + at, module.call(call, misc_approachByRate_offset).f0);
    }
}

TRELIC_FUNC void misc_clamp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float x = args.single();
    const float upper = args.single();
    const float lower = args.single();
    // The upper bound is tested first: with lower above upper, x above upper gives upper.
    kit::return_single(ctx, x > upper ? upper : x < lower ? lower : x);
}

} // namespace utility_approach_cpp
