// The arc functions: a two-argument arc tangent from a two-term approximation over the
// octant of the point, with the arc sine and arc cosine built on it.
#include <cmath>

#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace scalar_math_arcs_cpp {

using namespace game::engine::scalar_math;
using game::kit::GuestCall;
using game::kit::GuestRecord;

float sibling_sqrt(uint8_t* rdram, trelic_context* ctx, float x) {
    return module.call(GuestCall(rdram, ctx).single(x), qzMathSqrt_offset).f0;
}

float sibling_atan2(uint8_t* rdram, trelic_context* ctx, float y, float x) {
    return module.call(GuestCall(rdram, ctx).single(y).single(x), qzMathAtan2_offset).f0;
}

TRELIC_FUNC void qzMathAsin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = game::kit::Arguments(rdram, ctx).single(0);
    float c = x;
    float a = 1.0f;
    if (x > 1.0f) {
        c = 1.0f;
    } else if (x < -1.0f) {
        c = -1.0f;
    } else {
        a = c > 0.0f ? c : -c;
    }
    float w;
    if (a < 0.5f) {
        w = 1.0f - c * c;
    } else {
        // 1 - c^2 as (1 - |c|)(1 + |c|), without the cancellation near the ends.
        const float h = 1.0f - a;
        w = h * 2.0f - h * h;
    }
    game::kit::return_single(ctx, sibling_atan2(rdram, ctx, c, sibling_sqrt(rdram, ctx, w)));
}

TRELIC_FUNC void qzMathAcos(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = game::kit::Arguments(rdram, ctx).single(0);
    const GuestRecord data = module.cells(rdram);
    const float tolerance = data.f32(state::acos_tolerance);
    if (std::fabs(x + 1.0f) < tolerance) {
        game::kit::return_single(ctx, data.f32(state::acos_of_minus_one));
        return;
    }
    if (std::fabs(x - 1.0f) < tolerance) {
        game::kit::return_single(ctx, 0.0f);
        return;
    }
    // acos x = 2 atan(sqrt((1 - x) / (1 + x))); outside [-1, 1] the guarded root gives 0.
    const float half = sibling_atan2(rdram, ctx, sibling_sqrt(rdram, ctx, (1.0f - x) / (x + 1.0f)), 1.0f);
    game::kit::return_single(ctx, 2.0f * half);
}

TRELIC_FUNC void qzMathAtan2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float y = args.single();
    const float x = args.single();
    if (x == 0.0f && y == 0.0f) {
        game::kit::return_single(ctx, 0.0f);
        return;
    }
    const GuestRecord data = module.cells(rdram);
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    // The ratio of the smaller to the larger side stays within [0, 1].
    const bool swapped = ay > ax;
    const float t = swapped ? ax / ay : ay / ax;
    const float d = swapped ? ay - ax : ax - ay;
    float angle = (d * data.f32(state::atan_quadratic)) * t + data.f32(state::atan_linear) * t;
    if (x >= 0.0f) {
        if (swapped) {
            angle = data.f32(state::atan_steep_offset) - angle;
        }
    }
    if (x < 0.0f) {
        angle = swapped ? angle + data.f32(state::atan_steep_left) : data.f32(state::atan_flat_left) - angle;
    }
    game::kit::return_single(ctx, y < 0.0f ? -angle : angle);
}

} // namespace scalar_math_arcs_cpp
