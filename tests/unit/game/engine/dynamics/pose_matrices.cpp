/*
 * Fills the spy table with working behaviours for FMTX and MATH, so that code under test gets
 * computed results from those modules. Each behaviour is keyed by module tag and slot, takes its
 * operands from the guest registers and arguments, and answers through guest memory or f0. The two
 * installers are independent of each other, and a test calls what it needs before running the
 * code.
 */
#include "pose_matrices.h"

#include <cmath>

#include "engine_world.h"
#include "float_matrix_spies.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {

/// FMTX's products, quaternion rotation and rigid inverse as the float matrix module
/// computes them, for its spy.
void behave_as_pose_matrices() {
    namespace fmtx = game::engine::float_matrices;
    using game::kit::Arguments;
    using game::kit::guest_f32;
    using game::kit::guest_put_f32;
    // Runs first so that the entries assigned below win for any slot both set.
    behave_as_float_matrices(); // the 4 x 4 product
    spy_behaviours()[{four_cc("FMTX"), fmtx::slot::mul_3x3}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        const auto at = [rdram](uint32_t m, uint32_t r, uint32_t c) { return guest_f32(rdram, m + 4 * (4 * r + c)); };
        // All nine results are gathered before any is written, so the destination may be one of
        // the sources.
        float out[9];
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j) {
                const uint32_t a = args.word(1), b = args.word(2);
                // Rows of the third argument meet columns of the second, so a row vector is turned
                // by b first and then by a. The grouping of the sums fixes the float rounding.
                out[3 * i + j] = (at(b, i, 0) * at(a, 0, j) + at(b, i, 1) * at(a, 1, j)) + at(b, i, 2) * at(a, 2, j);
            }
        }
        // k = 5 is row 1, column 2, at byte 24. The fourth row and column of the destination are
        // left untouched.
        for (uint32_t k = 0; k < 9; ++k) {
            guest_put_f32(rdram, args.word(0) + 4 * (4 * (k / 3) + k % 3), out[k]);
        }
    };
    spy_behaviours()[{four_cc("FMTX"), fmtx::slot::from_quat}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::ArgumentList args(rdram, ctx);
        const uint32_t m = args.word();
        // Each read advances the list, so the declaration order is the argument order.
        const float x = args.single(), y = args.single(), z = args.single(), w = args.single();
        // A quarter turn about z (z = w = √½) gives rows (0, -1, 0), (1, 0, 0), (0, 0, 1).
        const float rows[3][3] = {{1.0f - (y * y + z * z) * 2.0f, (x * y - w * z) * 2.0f, (y * w + z * x) * 2.0f},
                                  {(w * z + x * y) * 2.0f, 1.0f - (z * z + x * x) * 2.0f, (y * z - x * w) * 2.0f},
                                  {(z * x - y * w) * 2.0f, (x * w + y * z) * 2.0f, 1.0f - (x * x + y * y) * 2.0f}};
        for (uint32_t r = 0; r < 3; ++r) {
            const float length =
                std::sqrt((rows[r][0] * rows[r][0] + rows[r][1] * rows[r][1]) + rows[r][2] * rows[r][2]);
            for (uint32_t c = 0; c < 3; ++c) {
                guest_put_f32(rdram, m + 4 * (4 * r + c), rows[r][c] / length);
            }
        }
    };
    spy_behaviours()[{four_cc("FMTX"), fmtx::slot::invert_rigid}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        test::float_matrix_spies::invert_rigid(rdram, args.word(0), args.word(1));
    };
}

void behave_as_exact_math() {
    namespace math = game::engine::scalar_math;
    const auto on = [](uint32_t slot, float (*f)(float, float)) {
        // f is captured by value because the behaviour outlives this call.
        spy_behaviours()[{four_cc("MATH"), slot}] = [f](uint8_t*, trelic_context* ctx) {
            ctx->f0.fl = f(ctx->f12.fl, ctx->f14.fl);
        };
    };
    // Negative input, and NaN, answer 0.
    on(math::slot::sqrt, [](float x, float) { return x >= 0.0f ? static_cast<float>(std::sqrt(double{x})) : 0.0f; });
    on(math::slot::sin, [](float x, float) { return static_cast<float>(std::sin(double{x})); });
    on(math::slot::cos, [](float x, float) { return static_cast<float>(std::cos(double{x})); });
    // y comes first, in f12: (1, 0) gives a quarter turn, not 0.
    on(math::slot::atan2, [](float y, float x) { return static_cast<float>(std::atan2(double{y}, double{x})); });
}

} // namespace engine_test
