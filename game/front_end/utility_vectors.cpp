// Vectors of two floats (for work in the ground plane), a few three-float operations
// with the output first, a four-float add-scaled, interpolation, and a bounce off a
// surface. Each routine reads its operands whole before it writes, so an output may be
// one of its inputs.
#include <cmath>

#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace utility_vectors_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

// A float that follows an address argument travels in an integer register or stack word, so its
// bits are reinterpreted here. A numeric conversion would turn the bits of 1.0f, 0x3F800000, into
// 1065353216.0.
float word_float(const kit::Arguments& args, int index) {
    return std::bit_cast<float>(args.word(index));
}

TRELIC_FUNC void misc_vec2LengthSquared(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Vec2 v = load_vec2(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::return_single(ctx, v.x * v.x + v.y * v.y);
}

// Gets the squared length from the routine above through its module offset, then passes it to the
// math module's square root: (3, 4) gives 25, then 5.
TRELIC_FUNC void misc_vec2Length(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float squared = own_of(rdram, ctx, misc_vec2LengthSquared_offset, {kit::Arguments(rdram, ctx).word(0)});
    kit::return_single(ctx, math_of(rdram, ctx, math_slot::sqrt, squared));
}

// Writes the unit vector to the first argument and returns the length the input had before
// scaling. A vector below the threshold gives a zero vector and returns 0, so a caller can test
// the result to learn whether there is a direction.
TRELIC_FUNC void misc_vec2Normalize(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t in = args.word(1);
    const float length = own_of(rdram, ctx, misc_vec2Length_offset, {in});
    // The threshold is read from guest memory and guards the division below. A NaN length fails
    // this comparison too and ends in the zero branch.
    if (length >= constant(rdram, state::vec2_smallest_length)) {
        const float r = 1.0f / length;
        const Vec2 v = load_vec2(rdram, in);
        store_vec2(rdram, out, {v.x * r, v.y * r});
        kit::return_single(ctx, length);
        return;
    }
    store_vec2(rdram, out, {0.0f, 0.0f});
    kit::return_single(ctx, 0.0f);
}

// Computes a + s * b, with the scale passed between the two vector addresses. For a = (1, 2), s =
// 2 and b = (3, 4) the output is (7, 10).
TRELIC_FUNC void misc_vec2AddScaled(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec2 a = load_vec2(rdram, args.word(1));
    const float s = word_float(args, 2);
    const Vec2 b = load_vec2(rdram, args.word(3));
    store_vec2(rdram, args.word(0), {a.x + s * b.x, a.y + s * b.y});
}

TRELIC_FUNC void misc_vec2Dot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec2 a = load_vec2(rdram, args.word(0));
    const Vec2 b = load_vec2(rdram, args.word(1));
    kit::return_single(ctx, a.x * b.x + a.y * b.y);
}

TRELIC_FUNC void misc_vec2Add(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec2 a = load_vec2(rdram, args.word(1));
    const Vec2 b = load_vec2(rdram, args.word(2));
    store_vec2(rdram, args.word(0), {a.x + b.x, a.y + b.y});
}

// Subtracts the third argument from the second, so swapping them flips the sign of the result;
// misc_vec2Reflect depends on this order.
TRELIC_FUNC void misc_vec2Sub(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec2 a = load_vec2(rdram, args.word(1));
    const Vec2 b = load_vec2(rdram, args.word(2));
    store_vec2(rdram, args.word(0), {a.x - b.x, a.y - b.y});
}

// The scale comes before the vector address, and misc_vec2Reflect builds its call in that order.
TRELIC_FUNC void misc_vec2Scale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const float s = word_float(args, 1);
    const Vec2 v = load_vec2(rdram, args.word(2));
    store_vec2(rdram, args.word(0), {s * v.x, s * v.y});
}

// Works in place: the first argument is both input and output. Only the upper-left 2x2 part of the
// matrix is used, with elements 0 and 1 multiplying x and 4 and 5 multiplying y, so no translation
// is added. With m[0] = 0, m[1] = 1, m[4] = -1 and m[5] = 0, (1, 0) becomes (0, 1).
TRELIC_FUNC void misc_vec2Transform(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t at = args.word(0);
    const Vec2 v = load_vec2(rdram, at);
    const Mat4 m = load_mat4(rdram, args.word(1));
    store_vec2(rdram, at, {m[0] * v.x + v.y * m[4], m[1] * v.x + m[5] * v.y});
}

// Moves the two components as raw words, without float arithmetic, so their bit patterns arrive
// unchanged.
TRELIC_FUNC void misc_vec2Copy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    kit::guest_word(rdram, args.word(0)) = kit::guest_word(rdram, args.word(1));
    kit::guest_word(rdram, args.word(0) + 4) = kit::guest_word(rdram, args.word(1) + 4);
}

// Computes v - (k + 1)(n . v)n, where k sets how much of the normal speed comes back. For n = (0,
// 1) and v = (3, -4), k = 1 gives (3, 4), while k = 0 gives (3, 0) and leaves only the motion
// along the surface. The normal must have unit length, because it enters the product twice:
// doubling it makes the removed part four times as large.
TRELIC_FUNC void misc_vec2Reflect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t n = args.word(1);
    const uint32_t v = args.word(2);
    const float k = word_float(args, 3);
    const float f = (k + 1.0f) * own_of(rdram, ctx, misc_vec2Dot_offset, {n, v});
    kit::GuestStackFrame frame(ctx, 8);
    // The scaled normal goes to a guest stack slot because the routines called below take
    // addresses. It also keeps n and v intact until the subtraction has read them.
    const uint32_t normal_part = frame.reserve(8);
    module.call(rdram, ctx, misc_vec2Scale_offset, {normal_part, bits(f), n});
    module.call(rdram, ctx, misc_vec2Sub_offset, {out, v, normal_part});
}

TRELIC_FUNC void misc_vec3Add(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(1));
    const Vec3 b = load_vec3(rdram, args.word(2));
    store_vec3(rdram, args.word(0), {a.x + b.x, a.y + b.y, a.z + b.z});
}

TRELIC_FUNC void misc_vec3Sub(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(1));
    const Vec3 b = load_vec3(rdram, args.word(2));
    store_vec3(rdram, args.word(0), {a.x - b.x, a.y - b.y, a.z - b.z});
}

TRELIC_FUNC void misc_vec3Scale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const float s = word_float(args, 1);
    const Vec3 v = load_vec3(rdram, args.word(2));
    store_vec3(rdram, args.word(0), {s * v.x, s * v.y, s * v.z});
}

// Rotates in place with the upper 3x3 part of the matrix; elements 12 to 14, where a translation
// would sit, play no part. The brackets fix the order of the additions, and another grouping could
// round differently.
TRELIC_FUNC void misc_vec3Rotate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t at = args.word(0);
    const Vec3 v = load_vec3(rdram, at);
    const Mat4 m = load_mat4(rdram, args.word(1));
    store_vec3(rdram, at,
               {(m[0] * v.x + m[4] * v.y) + m[8] * v.z, (m[1] * v.x + m[5] * v.y) + m[9] * v.z,
                (m[2] * v.x + m[6] * v.y) + m[10] * v.z});
}

TRELIC_FUNC void misc_vec3Copy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    store_vec3(rdram, args.word(0), load_vec3(rdram, args.word(1)));
}

TRELIC_FUNC void misc_vec4AddScaled(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t a = args.word(1);
    const float s = word_float(args, 2);
    const uint32_t b = args.word(3);
    // The sums are collected here first, since writing each one at once could change components of
    // a or b that are still to be read when the ranges overlap.
    float sum[4];
    for (uint32_t i = 0; i < 4; ++i) {
        sum[i] = kit::guest_f32(rdram, a + 4 * i) + s * kit::guest_f32(rdram, b + 4 * i);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        kit::guest_put_f32(rdram, out + 4 * i, sum[i]);
    }
}

// Weights b by t and a by 1 - t. For finite inputs t = 0 gives a and t = 1 gives b without
// rounding error. t is not clamped: between 0 and 10, t = 1.5 gives 15.
TRELIC_FUNC void misc_vec3Lerp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec3 a = load_vec3(rdram, args.word(1));
    const Vec3 b = load_vec3(rdram, args.word(2));
    const float t = word_float(args, 3);
    const float u = 1.0f - t;
    store_vec3(rdram, args.word(0), {b.x * t + a.x * u, b.y * t + a.y * u, b.z * t + a.z * u});
}

// Replaces the velocity at v with one of speed length * k, its direction pushed along the normal
// n. For v = (3, -4, 0), n = (0, 1, 0) and k = 0.5, the length is 5, the unit vector (0.6, -0.8,
// 0) and the push 1.6; the direction becomes (0.6, 0.8, 0) and the result (1.5, 2, 0).
TRELIC_FUNC void misc_vec3Bounce(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t v = args.word(0);
    const uint32_t n = args.word(1);
    const float k = word_float(args, 2);
    const float length = vectors_of(rdram, ctx, fvec_slot::length, {v});
    // A slower velocity is left exactly as it was, without even the factor k applied.
    if (length < constant(rdram, state::bounce_smallest_speed)) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t unit = frame.reserve(12);
    // Clearing the slot means it holds zeros, not old stack contents, should the normalize call
    // leave it unwritten.
    store_vec3(rdram, unit, {0.0f, 0.0f, 0.0f});
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::normalize, {unit, v});
    // QUIRK: the normal part is added twice over whichever way the velocity points, so a
    // velocity already leaving the surface is pushed further out, not mirrored back in.
    const float push = 2.0f * std::fabs(vectors_of(rdram, ctx, fvec_slot::dot, {unit, n}));
    const Vec3 u = load_vec3(rdram, unit);
    const Vec3 normal = load_vec3(rdram, n);
    store_vec3(rdram, v, {u.x + push * normal.x, u.y + push * normal.y, u.z + push * normal.z});
    // The pushed vector need not have unit length: a leaving direction (0.6, 0.8, 0) becomes (0.6,
    // 2.4, 0). Without this step the final speed would not be length * k.
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::normalize, {v, v});
    const float scale = length * k;
    const Vec3 r = load_vec3(rdram, v);
    store_vec3(rdram, v, {r.x * scale, r.y * scale, r.z * scale});
}

} // namespace utility_vectors_cpp
