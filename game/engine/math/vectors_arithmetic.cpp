// Component-wise vector arithmetic, the cross product and the zero test. Every input
// is read before the result is written, so a result may be one of the inputs.
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace vectors_arithmetic_cpp {

using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::engine::guest_floats::Vec3;

// The address comes first and the three floats follow, and ArgumentList hands them out in call
// order, so the reads below must keep their sequence. qzVecFromAngles calls this with each
// component passed as its raw bits in a word.
TRELIC_FUNC void qzVecSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t v = args.word();
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    store_vec3(rdram, v, {x, y, z});
}

TRELIC_FUNC void qzVecCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Word for word: a NaN's bits pass unchanged.
    for (uint32_t i = 0; i < 3; ++i) {
        // One word is read and written per step, lowest address first, so the two vectors should
        // be the same one or not overlap.
        game::kit::guest_word(rdram, args.word(0) + 4 * i) = game::kit::guest_word(rdram, args.word(1) + 4 * i);
    }
}

// Right-handed product a x b: (1, 0, 0) with (0, 1, 0) gives z = 1 * 1 - 0 * 0 = 1. Swapping the
// operands reverses the direction.
TRELIC_FUNC void qzVecCross(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(1));
    const Vec3 b = load_vec3(rdram, args.word(2));
    // The y component is a negated difference: where its two products are equal it comes out as
    // -0.0, while the swapped difference would give +0.0.
    store_vec3(rdram, args.word(0), {a.y * b.z - b.y * a.z, -(a.x * b.z - b.x * a.z), a.x * b.y - a.y * b.x});
}

TRELIC_FUNC void qzVecAdd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(1));
    const Vec3 b = load_vec3(rdram, args.word(2));
    store_vec3(rdram, args.word(0), {a.x + b.x, a.y + b.y, a.z + b.z});
}

// (1, 2, 3) and (4, 5, 6) give (4, 10, 18); the products stay separate, unlike in qzVecDot.
TRELIC_FUNC void qzVecMulElems(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(1));
    const Vec3 b = load_vec3(rdram, args.word(2));
    store_vec3(rdram, args.word(0), {a.x * b.x, a.y * b.y, a.z * b.z});
}

// The scale sits between the two vectors in the argument order and multiplies only the second: a =
// (1, 2, 3), s = 2, b = (10, 0, -1) gives (21, 2, 1).
TRELIC_FUNC void qzVecAddScaled(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const Vec3 a = load_vec3(rdram, args.word());
    const float s = args.single();
    const Vec3 b = load_vec3(rdram, args.word());
    store_vec3(rdram, out, {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s});
}

// Argument 2 is subtracted from argument 1; argument 0 is the destination.
TRELIC_FUNC void qzVecSub(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(1));
    const Vec3 b = load_vec3(rdram, args.word(2));
    store_vec3(rdram, args.word(0), {a.x - b.x, a.y - b.y, a.z - b.z});
}

TRELIC_FUNC void qzVecScale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const Vec3 a = load_vec3(rdram, args.word());
    const float s = args.single();
    store_vec3(rdram, out, {a.x * s, a.y * s, a.z * s});
}

// An exact test without tolerance: -0.0 counts as zero, and a NaN component makes the answer 0.
TRELIC_FUNC void qzVecIsZero(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Vec3 v = load_vec3(rdram, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_signed(ctx, v.x == 0.0f && v.y == 0.0f && v.z == 0.0f ? 1 : 0);
}

TRELIC_FUNC void qzVecNegate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec3 v = load_vec3(rdram, args.word(1));
    store_vec3(rdram, args.word(0), {-v.x, -v.y, -v.z});
}

} // namespace vectors_arithmetic_cpp
