// The two-component vectors: the same operations as the three-component ones where the
// game has them, and the bounce of a velocity off a line.
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/vectors_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace vectors_planar_cpp {

using namespace game::engine::vectors;
using game::engine::guest_floats::load_vec2;
using game::engine::guest_floats::store_vec2;
using game::engine::guest_floats::Vec2;
namespace math_slot = game::engine::scalar_math::slot;

TRELIC_FUNC void qzVec2Set(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t v = args.word();
    const float x = args.single();
    const float y = args.single();
    store_vec2(rdram, v, {x, y});
}

// The output is written only for a non-zero length, and the returned 1 or 0 tells the caller which
// case it was. (3, 4) has length 5 and becomes (0.6, 0.8).
TRELIC_FUNC void qzVec2Normalize(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const Vec2 v = load_vec2(rdram, args.word(1));
    const float length = math_of(rdram, ctx, math_slot::sqrt, v.x * v.x + v.y * v.y);
    // Written as a negated equality so that a NaN length takes this branch too, storing NaN
    // components and returning 1.
    if (!(length == 0.0f)) {
        store_vec2(rdram, out, {v.x / length, v.y / length});
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzVec2LengthSq(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Vec2 v = load_vec2(rdram, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_single(ctx, v.x * v.x + v.y * v.y);
}

// Squares through the module's own routine at its guest address, then takes the root from MATH, so
// MATH's table must already have been acquired by qzVecEntry.
TRELIC_FUNC void qzVec2Length(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t v = game::kit::Arguments(rdram, ctx).word(0);
    const float squared = module.call(rdram, ctx, qzVec2LengthSq_offset, {v}).f0;
    game::kit::return_single(ctx, math_of(rdram, ctx, math_slot::sqrt, squared));
}

TRELIC_FUNC void qzVec2Dot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec2 a = load_vec2(rdram, args.word(0));
    const Vec2 b = load_vec2(rdram, args.word(1));
    game::kit::return_single(ctx, a.x * b.x + a.y * b.y);
}

TRELIC_FUNC void qzVec2Copy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Two words, moved as integers so that a NaN keeps its bits; whatever follows the second
    // component is left alone.
    for (uint32_t i = 0; i < 2; ++i) {
        game::kit::guest_word(rdram, args.word(0) + 4 * i) = game::kit::guest_word(rdram, args.word(1) + 4 * i);
    }
}

// If either vector is zero, both the dot product and the product of lengths are zero, and 0 / 0
// gives NaN. Callers that can meet a zero vector have to test for it first, for example with
// qzVec2IsZero.
TRELIC_FUNC void qzVec2CosAngle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const float dot = module.call(rdram, ctx, qzVec2Dot_offset, {a, b}).f0;
    const float length_a = module.call(rdram, ctx, qzVec2Length_offset, {a}).f0;
    const float length_b = module.call(rdram, ctx, qzVec2Length_offset, {b}).f0;
    game::kit::return_single(ctx, dot / (length_a * length_b));
}

TRELIC_FUNC void qzVec2Add(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec2 a = load_vec2(rdram, args.word(1));
    const Vec2 b = load_vec2(rdram, args.word(2));
    store_vec2(rdram, args.word(0), {a.x + b.x, a.y + b.y});
}

// Computes a + b * s with the scale passed between the vectors: a = (1, 2), s = 3, b = (2, 0)
// gives (7, 2).
TRELIC_FUNC void qzVec2AddScaled(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const Vec2 a = load_vec2(rdram, args.word());
    const float s = args.single();
    const Vec2 b = load_vec2(rdram, args.word());
    store_vec2(rdram, out, {a.x + b.x * s, a.y + b.y * s});
}

TRELIC_FUNC void qzVec2Sub(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec2 a = load_vec2(rdram, args.word(1));
    const Vec2 b = load_vec2(rdram, args.word(2));
    store_vec2(rdram, args.word(0), {a.x - b.x, a.y - b.y});
}

// Here the scale comes last, after the vector; qzVec2Bounce builds its argument list in this
// order.
TRELIC_FUNC void qzVec2Scale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const Vec2 a = load_vec2(rdram, args.word());
    const float s = args.single();
    store_vec2(rdram, out, {a.x * s, a.y * s});
}

// -0.0 passes as zero, so the result of negating a zero vector still tests as zero.
TRELIC_FUNC void qzVec2IsZero(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Vec2 v = load_vec2(rdram, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_signed(ctx, v.x == 0.0f && v.y == 0.0f ? 1 : 0);
}

TRELIC_FUNC void qzVec2Negate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec2 v = load_vec2(rdram, args.word(1));
    store_vec2(rdram, args.word(0), {-v.x, -v.y});
}

// Computes v - (1 + e) * (n . v) * n, which replaces the part of v along n by -e times itself and
// keeps the part along the line. This holds for a unit n; the routine does not normalise it. With
// n = (0, 1) and v = (3, -2), e = 1 gives (3, 2), a full rebound, and e = 0 gives (3, 0), a slide.
TRELIC_FUNC void qzVec2Bounce(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const uint32_t n = args.word();
    const uint32_t v = args.word();
    const float e = args.single();
    // The sign of d is not tested, so a velocity already pointing along n is turned back as well:
    // n = (0, 1), v = (3, 2), e = 1 gives (3, -2).
    const float d = module.call(rdram, ctx, qzVec2Dot_offset, {n, v}).f0;
    const float k = (e + 1.0f) * d;
    game::kit::GuestStackFrame frame(ctx, 16);
    // The scaled normal goes to a stack temporary, so v and n are still intact when the
    // subtraction reads v, and out may be either of them.
    const uint32_t along = frame.reserve(vec::size2);
    // The argument list holds words, so k travels as its bit pattern; a plain conversion to an
    // integer would lose the fraction.
    module.call(rdram, ctx, qzVec2Scale_offset, {along, n, bits(k)});
    module.call(rdram, ctx, qzVec2Sub_offset, {out, v, along});
}

} // namespace vectors_planar_cpp
