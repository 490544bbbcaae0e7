// Lengths, distances, dot products, angles between vectors and normalisation. Square
// roots come from MATH; sums run (x + y) + z.
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/vectors_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace vectors_lengths_cpp {

using namespace game::engine::vectors;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::engine::guest_floats::Vec3;
namespace math_slot = game::engine::scalar_math::slot;

// Returns 1 when a unit vector was written and 0 when the length is zero. In the zero case the
// output is not touched, which qzVecToAngles relies on when it normalises a vector in place. (3,
// 0, 4) has length 5, so r = 0.2 and the result is (0.6, 0, 0.8).
TRELIC_FUNC void qzVecNormalize(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const Vec3 v = load_vec3(rdram, args.word(1));
    const float length = math_of(rdram, ctx, math_slot::sqrt, (v.x * v.x + v.y * v.y) + v.z * v.z);
    // QUIRK: a NaN length counts as non-zero, as the console's unordered comparison does.
    if (!(length == 0.0f)) {
        // One division and three products round differently from the per-component division in
        // qzVec2Normalize, so the two forms are not interchangeable bit for bit.
        const float r = 1.0f / length;
        store_vec3(rdram, out, {v.x * r, v.y * r, v.z * r});
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::return_signed(ctx, 0);
}

// Takes no square root and makes no call into MATH.
TRELIC_FUNC void qzVecLengthSq(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Vec3 v = load_vec3(rdram, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_single(ctx, (v.x * v.x + v.y * v.y) + v.z * v.z);
}

TRELIC_FUNC void qzVecLength(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t v = game::kit::Arguments(rdram, ctx).word(0);
    const float squared = module.call(rdram, ctx, qzVecLengthSq_offset, {v}).f0;
    game::kit::return_single(ctx, math_of(rdram, ctx, math_slot::sqrt, squared));
}

TRELIC_FUNC void qzVecDistance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(0));
    const Vec3 b = load_vec3(rdram, args.word(1));
    game::kit::GuestStackFrame frame(ctx, 16);
    // qzVecLength takes a guest address, so the difference has to be placed in guest RAM; the
    // frame stays in scope until that call has returned.
    const uint32_t difference = frame.reserve(vec::size3);
    // The sign of the difference does not affect the length: (1, 2, 3) and (4, 6, 3) give (-3, -4,
    // 0), whose length is 5.
    store_vec3(rdram, difference, {a.x - b.x, a.y - b.y, a.z - b.z});
    game::kit::return_single(ctx, module.call(rdram, ctx, qzVecLength_offset, {difference}).f0);
}

TRELIC_FUNC void qzVecDot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(0));
    const Vec3 b = load_vec3(rdram, args.word(1));
    game::kit::return_single(ctx, (a.x * b.x + a.y * b.y) + a.z * b.z);
}

// Gives the cosine, not the angle. The quotient is not clamped, so rounding can leave it slightly
// outside -1 to 1.
TRELIC_FUNC void qzVecCosAngle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const float dot = module.call(rdram, ctx, qzVecDot_offset, {a, b}).f0;
    const float length_a = module.call(rdram, ctx, qzVecLength_offset, {a}).f0;
    const float length_b = module.call(rdram, ctx, qzVecLength_offset, {b}).f0;
    // No guard: a zero vector gives the IEEE quotient.
    game::kit::return_single(ctx, dot / (length_a * length_b));
}

} // namespace vectors_lengths_cpp
