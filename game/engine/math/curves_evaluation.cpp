// A curve's value at an abscissa, and the abscissa at which it reaches a value: linear
// between neighbouring points, held at the end points beyond them.
#include "game/engine/math/curves.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace curves_evaluation_cpp {

using namespace game::engine::curves;
using game::kit::GuestRecord;

// Needs a curve with at least one point, since the first and last are read without a look at the
// count.
TRELIC_FUNC void qzGraphEval(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const GuestRecord g(rdram, args.word());
    const float x = args.single();
    const int32_t n = g.s32(graph::count);
    if (x <= g.f32(graph::x(0))) {
        game::kit::return_single(ctx, g.f32(graph::y(0)));
        return;
    }
    if (x >= g.f32(graph::x(n - 1))) {
        game::kit::return_single(ctx, g.f32(graph::y(n - 1)));
        return;
    }
    int32_t k = 1;
    // Finds the first point beyond x, falling back to the last one. With abscissas 0, 1, 2, 3 and
    // x = 2.5, points 1 and 2 are passed and k ends at 3.
    if (n >= 3 && !(g.f32(graph::x(1)) > x)) {
        k = 2;
        while (k <= n - 2 && !(g.f32(graph::x(k)) > x)) {
            ++k;
        }
        if (k > n - 2) {
            k = n - 1;
        }
    }
    // Never divides by zero for ordinary numbers: the tests above leave x(k - 1) <= x < x(k), even
    // where two points share an abscissa. In the example t is 0.5.
    const float t = (x - g.f32(graph::x(k - 1))) / (g.f32(graph::x(k)) - g.f32(graph::x(k - 1)));
    game::kit::return_single(ctx, g.f32(graph::y(k)) * t + g.f32(graph::y(k - 1)) * (1.0f - t));
}

TRELIC_FUNC void qzGraphFindX(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t g = args.word();
    const float y = args.single();
    // Equal bounds select the whole curve, so 0 and 0 stand for "no window".
    const float f0 = module
                         .call(game::kit::GuestCall(rdram, ctx).word(g).single(y).single(0.0f).single(0.0f),
                               qzGraphFindXInRange_offset)
                         .f0;
    game::kit::return_single(ctx, f0);
}

TRELIC_FUNC void qzGraphFindXInRange(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const GuestRecord g(rdram, args.word());
    const float v = args.single();
    const float low = args.single();
    const float high = args.single();
    const int32_t n = g.s32(graph::count);
    const auto x = [&g](int32_t i) { return g.f32(graph::x(i)); };
    const auto y = [&g](int32_t i) { return g.f32(graph::y(i)); };

    int32_t first = 0;
    int32_t last = n - 1;
    // Bounds are exclusive: with abscissas 0, 1, 2, 3, a window of 0.5 to 2.5 keeps points 1 and
    // 2, while 1 to 2 gives first = 2 and last = 1, which is empty.
    if (!(low == high)) {
        // The points strictly inside the window; none below its top leaves it empty.
        first = -1;
        last = -1;
        for (int32_t i = 0; i < n; ++i) {
            if (first == -1 && x(i) > low) {
                first = i;
            }
            if (x(i) < high) {
                last = i;
            }
        }
    }
    // Also catches a curve without points, where last is -1. The 0 returned cannot be told from a
    // real abscissa of 0.
    if (first == -1 || last < first) {
        game::kit::return_single(ctx, 0.0f);
        return;
    }
    int32_t lowest = first;
    int32_t highest = first;
    for (int32_t i = first + 1; i <= last; ++i) {
        if (y(i) < y(lowest)) {
            lowest = i;
        }
        if (y(i) > y(highest)) {
            highest = i;
        }
    }
    // Values at or beyond the extremes give the extreme point's abscissa. This also settles a
    // single point or a flat stretch, so below here the window holds at least two points.
    if (v >= y(highest)) {
        game::kit::return_single(ctx, x(highest));
        return;
    }
    if (y(lowest) >= v) {
        game::kit::return_single(ctx, x(lowest));
        return;
    }
    // The order of the extremes decides the direction, and the search expects values that run one
    // way. Rising through 0, 10, 20 with v = 15, k stops at 2 and t is 0.5.
    int32_t k = first + 1;
    if (lowest < highest) {
        while (k <= last - 1 && y(k) <= v) {
            ++k;
        }
        const float t = (v - y(k - 1)) / (y(k) - y(k - 1));
        game::kit::return_single(ctx, x(k) * t + x(k - 1) * (1.0f - t));
        return;
    }
    // The falling case mirrors this, with t weighting the earlier point: for 20, 10, 0 and v = 15,
    // k stays at 1 and t is 0.5.
    while (k <= last - 1 && y(k) >= v) {
        ++k;
    }
    const float t = (v - y(k)) / (y(k - 1) - y(k));
    game::kit::return_single(ctx, x(k - 1) * t + x(k) * (1.0f - t));
}

} // namespace curves_evaluation_cpp
