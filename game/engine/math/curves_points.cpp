// Inserting and deleting a curve's points. A new point halves the gap between its
// neighbours, or repeats the last spacing when it is appended.
#include "game/engine/math/curves.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace curves_points_cpp {

using namespace game::engine::curves;
using game::kit::GuestRecord;

void move_point(const GuestRecord& g, int32_t to, int32_t from) {
    g.set_u32(graph::x(to), g.u32(graph::x(from)));
    g.set_u32(graph::y(to), g.u32(graph::y(from)));
}

// The new point goes in after point i, and its index is returned; a refused call returns i
// unchanged.
TRELIC_FUNC void qzGraphInsertPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord g(rdram, args.word(0));
    const int32_t i = args.signed_word(1);
    const int32_t n = g.s32(graph::count);
    if (i < 0 || n >= static_cast<int32_t>(graph::capacity)) {
        game::kit::return_signed(ctx, i);
        return;
    }
    g.set_s32(graph::count, n + 1);
    if (i + 1 < n) {
        // Runs from the end down so that no point is overwritten before it has moved.
        for (int32_t k = n - 1; k >= i + 1; --k) {
            move_point(g, k + 1, k);
        }
    }
    if (i + 1 == n) {
        // Appending needs a point before i for the spacing: abscissas 0, 1, 3 gain 5, and the last
        // y is repeated.
        g.set_f32(graph::x(n), g.f32(graph::x(n - 1)) + (g.f32(graph::x(i)) - g.f32(graph::x(i - 1))));
        g.set_f32(graph::y(n), g.f32(graph::y(n - 1)));
    } else {
        // Point i + 2 is the old right-hand neighbour, already shifted: between (0, 0) and (4, 2)
        // the new point is (2, 1).
        g.set_f32(graph::x(i + 1), (g.f32(graph::x(i)) + g.f32(graph::x(i + 2))) * 0.5f);
        g.set_f32(graph::y(i + 1), (g.f32(graph::y(i)) + g.f32(graph::y(i + 2))) * 0.5f);
    }
    const int32_t last = g.s32(graph::count) - 1;
    game::kit::return_signed(ctx, i + 1 < last ? i + 1 : last);
}

TRELIC_FUNC void qzGraphDeletePoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord g(rdram, args.word(0));
    const int32_t i = args.signed_word(1);
    const int32_t n = g.s32(graph::count);
    // A curve is never cut below two points by this call; a refusal returns i.
    if (n <= 2 || i < 0 || i > n - 1) {
        game::kit::return_signed(ctx, i);
        return;
    }
    for (int32_t k = i + 1; k <= n - 1; ++k) {
        move_point(g, k - 1, k);
    }
    g.set_s32(graph::count, n - 1);
    // Returns the point before the deleted one, or 0 when the first was deleted.
    game::kit::return_signed(ctx, i - 1 < 0 ? 0 : i - 1);
}

} // namespace curves_points_cpp
