// Absolute values, the clamp, and bringing an angle into the module's range: the wrap
// steps it by whole periods, the fold mirrors it about the module's thresholds.
#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace scalar_math_ranges_cpp {

using namespace game::engine::scalar_math;
using game::kit::GuestRecord;

TRELIC_FUNC void qzMathAbsInt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t a = game::kit::Arguments(rdram, ctx).word(0);
    // Negated as a word: the most negative value maps to itself.
    game::kit::return_unsigned(ctx, static_cast<int32_t>(a) < 0 ? 0u - a : a);
}

TRELIC_FUNC void qzMathAbs(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = game::kit::Arguments(rdram, ctx).single(0);
    game::kit::return_single(ctx, -x > x ? -x : x);
}

TRELIC_FUNC void qzMathClamp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float value = args.single();
    const float upper = args.single();
    const float lower = args.single();
    if (value > upper) {
        game::kit::return_single(ctx, upper);
    } else if (lower > value) {
        game::kit::return_single(ctx, lower);
    } else {
        game::kit::return_single(ctx, value);
    }
}

TRELIC_FUNC void qzMathWrapAngle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    float a = game::kit::Arguments(rdram, ctx).single(0);
    const GuestRecord data = module.cells(rdram);
    // QUIRK: one period at a time, as the console does: an infinite angle never comes back.
    if (a > data.f32(state::wrap_upper)) {
        do {
            a -= data.f32(state::wrap_upper_period);
        } while (a > data.f32(state::wrap_upper));
    }
    if (a < data.f32(state::wrap_lower)) {
        do {
            a += data.f32(state::wrap_lower_period);
        } while (a < data.f32(state::wrap_lower));
    }
    game::kit::return_single(ctx, a);
}

TRELIC_FUNC void qzMathFoldAngle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float angle = game::kit::Arguments(rdram, ctx).single(0);
    const float a = module.call(game::kit::GuestCall(rdram, ctx).single(angle), qzMathWrapAngle_offset).f0;
    const GuestRecord data = module.cells(rdram);
    if (a > data.f32(state::fold_upper)) {
        game::kit::return_single(ctx, data.f32(state::fold_upper_base) - a);
    } else if (a < data.f32(state::fold_lower)) {
        game::kit::return_single(ctx, data.f32(state::fold_lower_base) - a);
    } else {
        game::kit::return_single(ctx, a);
    }
}

} // namespace scalar_math_ranges_cpp
