#pragma once
// MATH, the engine's scalar functions: a guarded square root, sine and cosine from an
// odd polynomial after a reduction by pi, their quotient, hypotenuses, the arc
// functions over a two-term arc tangent, absolute values, a clamp, angle wrapping and
// folding, and two pseudo-random sources. Every coefficient, bound and period is read
// from the module's initialised data, which comes with the game image.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define SCALAR_MATH_ROUTINES(routine)                                   \
    routine(qzMathEntry, 0x000u)               /* chosen */             \
        routine(qzMathShutdown, 0x108u)        /* chosen */             \
        routine(qzMathSqrt, 0x110u)            /* func_MATH_00400110 */ \
        routine(qzMathSin, 0x154u)             /* func_MATH_00400154 */ \
        routine(qzMathCos, 0x314u)             /* func_MATH_00400314 */ \
        routine(qzMathTan, 0x460u)             /* chosen */             \
        routine(qzMathHypot2, 0x4A0u)          /* chosen */             \
        routine(qzMathHypot3, 0x4E0u)          /* chosen */             \
        routine(qzMathAsin, 0x530u)            /* chosen */             \
        routine(qzMathAcos, 0x610u)            /* chosen */             \
        routine(qzMathAtan2, 0x6F8u)           /* func_MATH_004006F8 */ \
        routine(qzMathAbsInt, 0x848u)          /* chosen */             \
        routine(qzMathAbs, 0x858u)             /* chosen */             \
        routine(qzMathSeedRandom, 0x878u)      /* chosen */             \
        routine(qzMathRandom, 0x88Cu)          /* func_MATH_0040088C */ \
        routine(qzMathRandomFromCount, 0x8DCu) /* chosen */             \
        routine(qzMathGetRandomSeed, 0x92Cu)   /* chosen */             \
        routine(qzMathClamp, 0x93Cu)           /* chosen */             \
        routine(qzMathWrapAngle, 0x97Cu)       /* chosen */             \
        routine(qzMathFoldAngle, 0x9ECu)       /* chosen */
KIT_DECLARE_ROUTINES(SCALAR_MATH_ROUTINES)

namespace game::engine::scalar_math {

KIT_MODULE_ROUTINES(routines, SCALAR_MATH_ROUTINES)
constexpr uint32_t code_bytes = 0xA50;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define SCALAR_MATH_EXPORTS(slot)                  \
    slot(shutdown, qzMathShutdown)                 \
    slot(sqrt, qzMathSqrt)                         \
    slot(sin, qzMathSin)                           \
    slot(cos, qzMathCos)                           \
    slot(tan, qzMathTan)                           \
    slot(hypot2, qzMathHypot2)                     \
    slot(hypot3, qzMathHypot3)                     \
    slot(asin, qzMathAsin)                         \
    slot(acos, qzMathAcos)                         \
    slot(atan2, qzMathAtan2)                       \
    slot(abs_int, qzMathAbsInt)                    \
    slot(abs, qzMathAbs)                           \
    slot(seed_random, qzMathSeedRandom)            \
    slot(random, qzMathRandom)                     \
    slot(random_from_count, qzMathRandomFromCount) \
    slot(get_random_seed, qzMathGetRandomSeed)     \
    slot(clamp, qzMathClamp)                       \
    slot(wrap_angle, qzMathWrapAngle)              \
    slot(fold_angle, qzMathFoldAngle)
KIT_MODULE_EXPORTS(SCALAR_MATH_EXPORTS)

/// The module's initialised data, as offsets in its image (it has no zero-initialised data).
namespace state {
constexpr uint32_t sine_coefficients = 0xA50; // 4 x f64: P1 .. P4 of the odd polynomial
constexpr uint32_t inverse_pi = 0xA70;        // f64: the reduction's 1/pi
constexpr uint32_t pi_high = 0xA78;           // f64: leading bits of pi
constexpr uint32_t pi_low = 0xA80;            // f64: the rest of pi
constexpr uint32_t sine_of_nan = 0xA88;       // f32
constexpr uint32_t cosine_of_nan = 0xA8C;     // f32
constexpr uint32_t acos_tolerance = 0xA90;    // f32: how near 1 or -1 counts as the end
constexpr uint32_t acos_of_minus_one = 0xA94; // f32
constexpr uint32_t atan_linear = 0xA98;       // f32: K1
constexpr uint32_t atan_quadratic = 0xA9C;    // f32: K2
constexpr uint32_t atan_steep_offset = 0xAA0; // f32: K3, right half-plane, |y| > |x|
constexpr uint32_t atan_steep_left = 0xAA4;   // f32: K4, left half-plane, |y| > |x|
constexpr uint32_t atan_flat_left = 0xAA8;    // f32: K5, left half-plane, |y| <= |x|
constexpr uint32_t count_divisor = 0xAAC;     // f32
constexpr uint32_t wrap_upper = 0xAB0;        // f32: U
constexpr uint32_t wrap_upper_period = 0xAB4; // f32: subtracted above U
constexpr uint32_t wrap_lower = 0xAB8;        // f32
constexpr uint32_t wrap_lower_period = 0xABC; // f32: added below the lower bound
constexpr uint32_t fold_upper = 0xAC0;        // f32: threshold
constexpr uint32_t fold_upper_base = 0xAC4;   // f32: the result is base - angle above it
constexpr uint32_t fold_lower = 0xAC8;        // f32
constexpr uint32_t fold_lower_base = 0xACC;   // f32
constexpr uint32_t random_state = 0xAD0;      // u32: its load-time value is the seed
constexpr uint32_t data_end = 0xAE0;
} // namespace state

} // namespace game::engine::scalar_math
