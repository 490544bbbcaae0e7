// Angle helpers beside MATH's: tangent, arc tangent, arc cosine and arc sine, a
// two-argument arc tangent for arguments of any length, the wraps and folds of angles,
// the angle between unit vectors and a short exponential. MATH's own arc tangent is
// good only on the unit circle, so every pair handed to it here is normalised first.
#include <cmath>

#include "game/engine/render_core/console_float.h"
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace utility_angles_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

/// Turns past which an angle is reduced at once rather than turn by turn.
constexpr float few_turns = 64.0f;

// MENDED: the game's wrap loops never end for an infinite angle, a step of 0 or less, or
// an angle so large that a step no longer changes it; here an angle many turns away is
// first brought near in double precision, and a turn that brings the angle no nearer ends
// the loop (an infinite angle stays as it is). Angles within a few turns take exactly the
// game's steps.
float wrap_down(float a, float upper, float step) {
    if (step > 0.0f && std::isfinite(a) && a - upper > step * few_turns) {
        const double turns = std::floor((static_cast<double>(a) - upper) / step);
        a = static_cast<float>(static_cast<double>(a) - turns * step);
    }
    while (a > upper) {
        const float next = a - step;
        if (!(next < a)) {
            break;
        }
        a = next;
    }
    return a;
}

float wrap_up(float a, float lower, float step) {
    if (step > 0.0f && std::isfinite(a) && lower - a > step * few_turns) {
        const double turns = std::floor((static_cast<double>(lower) - a) / step);
        a = static_cast<float>(static_cast<double>(a) + turns * step);
    }
    while (a < lower) {
        const float next = a + step;
        if (!(next > a)) {
            break;
        }
        a = next;
    }
    return a;
}

/// The wrap of slots 22 and 23: into -180..180 degrees, both bounds kept.
float wrapped_degrees(float a) {
    return wrap_up(wrap_down(a, 180.0f, 360.0f), -180.0f, 360.0f);
}

float single_argument(uint8_t* rdram, trelic_context* ctx) {
    return kit::Arguments(rdram, ctx).single(0);
}

TRELIC_FUNC void misc_tan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float a = single_argument(rdram, ctx);
    const float s = math_of(rdram, ctx, math_slot::sin, a);
    // No guard: a cosine of 0 gives an infinite tangent.
    kit::return_single(ctx, s / math_of(rdram, ctx, math_slot::cos, a));
}

TRELIC_FUNC void misc_atan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float t = single_argument(rdram, ctx);
    if (t == 0.0f) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    // The cosine and the sine's magnitude of the angle, then MATH's octant reduction on them.
    const float c = math_of(rdram, ctx, math_slot::sqrt, 1.0f / (t * t + 1.0f));
    const float s = t > 0.0f ? c * t : -t * c;
    const bool inverted = s > c;
    const float q = inverted ? c / s : s / c;
    const float m = inverted ? s - c : c - s;
    float r = (constant(rdram, state::atan_quadratic) * m) * q + constant(rdram, state::atan_linear) * q;
    if (inverted) {
        r = constant(rdram, state::atan_inverted_base) - r;
    }
    kit::return_single(ctx, t < 0.0f ? -r : r);
}

float clamped_unit(float x) {
    return x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x;
}

TRELIC_FUNC void misc_acos(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = single_argument(rdram, ctx);
    if (x == 0.0f) {
        kit::return_single(ctx, constant(rdram, state::acos_of_zero));
        return;
    }
    const float c = clamped_unit(x);
    const float s = math_of(rdram, ctx, math_slot::sqrt, 1.0f - c * c);
    kit::return_single(ctx, math_of(rdram, ctx, math_slot::atan2, s, c));
}

TRELIC_FUNC void misc_asin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = single_argument(rdram, ctx);
    if (x == 0.0f) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    const float s = clamped_unit(x);
    const float c = math_of(rdram, ctx, math_slot::sqrt, 1.0f - s * s);
    kit::return_single(ctx, math_of(rdram, ctx, math_slot::atan2, s, c));
}

TRELIC_FUNC void misc_atan2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float y = args.single();
    const float x = args.single();
    const float smallest = constant(rdram, state::atan2_smallest);
    if (std::fabs(x) < smallest && std::fabs(y) < smallest) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    const float k = 1.0f / math_of(rdram, ctx, math_slot::sqrt, y * y + x * x);
    kit::return_single(ctx, math_of(rdram, ctx, math_slot::atan2, y * k, k * x));
}

TRELIC_FUNC void misc_wrapDegrees(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_single(ctx, wrapped_degrees(single_argument(rdram, ctx)));
}

TRELIC_FUNC void misc_foldDegrees(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float a = wrapped_degrees(single_argument(rdram, ctx));
    kit::return_single(ctx, a > 90.0f ? 180.0f - a : a < -90.0f ? -180.0f - a : a);
}

TRELIC_FUNC void misc_wrapAngle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float a = wrap_down(single_argument(rdram, ctx), constant(rdram, state::wrap_upper),
                              constant(rdram, state::wrap_upper_step));
    kit::return_single(ctx, wrap_up(a, constant(rdram, state::wrap_lower), constant(rdram, state::wrap_lower_step)));
}

TRELIC_FUNC void misc_foldAngle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float upper = constant(rdram, state::fold_upper);
    const float lower = constant(rdram, state::fold_lower);
    float a = wrap_down(single_argument(rdram, ctx), upper, constant(rdram, state::fold_upper_step));
    a = wrap_up(a, lower, constant(rdram, state::fold_lower_step));
    if (a > constant(rdram, state::fold_upper_limit)) {
        a = upper - a;
    } else if (a < constant(rdram, state::fold_lower_limit)) {
        a = lower - a;
    }
    kit::return_single(ctx, a);
}

TRELIC_FUNC void misc_vec3Angle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const float dot = vectors_of(rdram, ctx, fvec_slot::dot, {args.word(0), args.word(1)});
    kit::return_single(ctx, module.call(kit::GuestCall(rdram, ctx).single(dot), misc_acos_offset).f0);
}

TRELIC_FUNC void misc_expNegative(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = single_argument(rdram, ctx);
    if (x > 0.0f || x < -5.0f) {
        kit::return_single(ctx, 1.0f);
        return;
    }
    const int32_t whole = game::engine::truncate_to_word(x);
    const float f = x - static_cast<float>(whole);
    float e = 1.0f + f;
    const double lower = kit::guest_f64(rdram, module.address_of(state::series_lower));
    const double upper = kit::guest_f64(rdram, module.address_of(state::series_upper));
    const double fraction = f;
    // Near 0 the first two terms are enough.
    if (!(fraction > lower && fraction < upper)) {
        float term = f;
        for (int k = 2; k <= 8; ++k) {
            term = (f / static_cast<float>(k)) * term;
            e += term;
        }
    }
    // e to the whole part: a factor of the data for -1 .. -4; none for 0, nor for -5, which only -5.0 reaches.
    if (whole <= -1 && whole >= -4) {
        e *= constant(rdram, state::exp_factors + 4 * static_cast<uint32_t>(-1 - whole));
    }
    kit::return_single(ctx, e);
}

} // namespace utility_angles_cpp
