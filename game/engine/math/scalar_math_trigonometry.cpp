// The guarded square root, sine and cosine, their quotient and the hypotenuses. Sine
// and cosine reduce by a multiple of pi in double precision (pi in two parts, so the
// reduction keeps its low bits) and evaluate one odd polynomial; the parity of the
// multiple gives the sign.
#include <bit>
#include <cmath>

#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/c_library.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace scalar_math_trigonometry_cpp {

using namespace game::engine::scalar_math;
using game::kit::GuestCall;
using game::kit::GuestRecord;

/// The exponent and the top mantissa bit of a single, without its sign.
uint32_t magnitude_key(float x) {
    return (std::bit_cast<uint32_t>(x) >> 22) & 0x1FFu;
}
constexpr uint32_t below_one_and_a_half = 255; // |x| < 1.5
constexpr uint32_t below_tiny = 230;           // |x| < 2^-12
constexpr uint32_t below_reducible = 310;      // |x| < 2^28

/// A double of the module's data, whose image starts at `base`.
double constant(uint8_t* rdram, uint32_t base, uint32_t offset) {
    return game::kit::guest_f64(rdram, base + offset);
}

/// d + d^3 (P1 + P2 d^2 + P3 d^4 + P4 d^6), with the module's coefficients.
double odd_polynomial(uint8_t* rdram, uint32_t base, double d) {
    const double p1 = constant(rdram, base, state::sine_coefficients);
    const double p2 = constant(rdram, base, state::sine_coefficients + 8);
    const double p3 = constant(rdram, base, state::sine_coefficients + 16);
    const double p4 = constant(rdram, base, state::sine_coefficients + 24);
    const double s = d * d;
    const double p = ((p4 * s + p3) * s + p2) * s + p1;
    return d + (s * d) * p;
}

/// Rounds half away from zero, as the console's truncation after adding a signed half.
int32_t nearest_count(double q) {
    return q >= 0.0 ? trelic::truncate_to_word(q + 0.5) : trelic::truncate_to_word(q - 0.5);
}

float sign_by_parity(double r, int32_t n) {
    const float single = static_cast<float>(r);
    return (n & 1) != 0 ? -single : single;
}

float guarded_sqrt(uint8_t* rdram, trelic_context* ctx, float x) {
    return module.call(GuestCall(rdram, ctx).single(x), qzMathSqrt_offset).f0;
}

TRELIC_FUNC void qzMathSqrt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = game::kit::Arguments(rdram, ctx).single(0);
    if (0.0f > x) {
        game::kit::return_single(ctx, 0.0f);
        return;
    }
    // A NaN reaches the library's root, as do -0.0 and +inf.
    game::kit::return_single(ctx,
                             GuestCall(rdram, ctx).single(x).call(game::main_segment::c_library::sqrtf_address).f0);
}

TRELIC_FUNC void qzMathSin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = game::kit::Arguments(rdram, ctx).single(0);
    const uint32_t base = module.base();
    const GuestRecord data(rdram, base);
    const uint32_t e = magnitude_key(x);
    if (e < below_one_and_a_half) {
        if (e < below_tiny) {
            game::kit::return_single(ctx, x);
            return;
        }
        game::kit::return_single(ctx, static_cast<float>(odd_polynomial(rdram, base, x)));
        return;
    }
    if (e < below_reducible) {
        double d = x;
        const int32_t n = nearest_count(d * constant(rdram, base, state::inverse_pi));
        const double multiple = n;
        d = (d - multiple * constant(rdram, base, state::pi_high)) - multiple * constant(rdram, base, state::pi_low);
        game::kit::return_single(ctx, sign_by_parity(odd_polynomial(rdram, base, d), n));
        return;
    }
    game::kit::return_single(ctx, std::isnan(x) ? data.f32(state::sine_of_nan) : 0.0f);
}

TRELIC_FUNC void qzMathCos(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = game::kit::Arguments(rdram, ctx).single(0);
    const uint32_t base = module.base();
    const GuestRecord data(rdram, base);
    if (magnitude_key(x) < below_reducible) {
        // cos(a) = sin(a + pi/2): the count is taken over a shifted by half a period.
        double d = 0.0f < x ? x : -x;
        const double q = d * constant(rdram, base, state::inverse_pi) + 0.5;
        const int32_t n = nearest_count(q);
        const double m = static_cast<double>(n) - 0.5;
        d = (d - m * constant(rdram, base, state::pi_high)) - m * constant(rdram, base, state::pi_low);
        game::kit::return_single(ctx, sign_by_parity(odd_polynomial(rdram, base, d), n));
        return;
    }
    game::kit::return_single(ctx, std::isnan(x) ? data.f32(state::cosine_of_nan) : 0.0f);
}

TRELIC_FUNC void qzMathTan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float x = game::kit::Arguments(rdram, ctx).single(0);
    const float sine = module.call(GuestCall(rdram, ctx).single(x), qzMathSin_offset).f0;
    const float cosine = module.call(GuestCall(rdram, ctx).single(x), qzMathCos_offset).f0;
    game::kit::return_single(ctx, sine / cosine);
}

TRELIC_FUNC void qzMathHypot2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float x = args.single();
    const float y = args.single();
    game::kit::return_single(ctx, guarded_sqrt(rdram, ctx, y * y + x * x));
}

TRELIC_FUNC void qzMathHypot3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    game::kit::return_single(ctx, guarded_sqrt(rdram, ctx, z * z + (y * y + x * x)));
}

} // namespace scalar_math_trigonometry_cpp
