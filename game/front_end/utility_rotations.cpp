// Placement matrices from three angles and back: R(angle1, angle2, angle3) is
// Ry(angle3) Rx(angle2) Rz(angle1) of FMTX's axis rotations, row-major with the
// translation in row 3; and a matrix turned so that its row 2 is a direction.
#include <cmath>

#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace utility_rotations_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

// One angle's sine and cosine, kept as a pair so that the plain and the fast builders share
// store_euler_matrix and differ only in where the pairs come from.
struct SinCos {
    float s;
    float c;
};

SinCos sin_cos(uint8_t* rdram, trelic_context* ctx, float angle) {
    const float s = math_of(rdram, ctx, math_slot::sin, angle);
    return {s, math_of(rdram, ctx, math_slot::cos, angle)};
}

/// Without MATH for an angle of exactly 0.
SinCos sin_cos_fast(uint8_t* rdram, trelic_context* ctx, float angle) {
    // Negative zero also compares equal to 0 and takes the shortcut, giving a sine of +0; a NaN
    // does not, and goes on to MATH.
    return angle == 0.0f ? SinCos{0.0f, 1.0f} : sin_cos(rdram, ctx, angle);
}

// Writes all sixteen floats of the product in closed form. Row 1 depends on the first two angles
// alone and column 2 on the last two, which is what lets the extraction routines below separate
// them again. With angle1 a quarter turn and the others 0 (s1 = 1, c1 = 0, c2 = c3 = 1), row 0
// becomes (0, 1, 0), row 1 (-1, 0, 0) and row 2 stays (0, 0, 1).
void store_euler_matrix(uint8_t* rdram, uint32_t m, SinCos a1, SinCos a2, SinCos a3, Vec3 position) {
    const float s1 = a1.s, c1 = a1.c, s2 = a2.s, c2 = a2.c, s3 = a3.s, c3 = a3.c;
    store_mat4(rdram, m,
               {c3 * c1 - s1 * s2 * s3, s2 * c1 * s3 + c3 * s1, -s3 * c2, 0.0f,  //
                -c2 * s1, c2 * c1, s2, 0.0f,                                     //
                s3 * c1 + c3 * s1 * s2, s3 * s1 - c3 * s2 * c1, c3 * c2, 0.0f,  //
                position.x, position.y, position.z, 1.0f});
}

TRELIC_FUNC void misc_matrixFromEuler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    // Each read takes the next argument, so the order of these declarations is the routine's
    // signature and must not change.
    const uint32_t m = args.word();
    const float angle1 = args.single();
    const float angle2 = args.single();
    const float angle3 = args.single();
    const SinCos a3 = sin_cos(rdram, ctx, angle3);
    const SinCos a2 = sin_cos(rdram, ctx, angle2);
    const SinCos a1 = sin_cos(rdram, ctx, angle1);
    store_euler_matrix(rdram, m, a1, a2, a3, {0.0f, 0.0f, 0.0f});
}

// Gives the same layout as misc_matrixFromEuler, but an angle of 0 costs no MATH call;
// misc_quatToMatrix builds its frame matrix here with a middle angle of 0.
TRELIC_FUNC void misc_matrixFromEulerFast(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t m = args.word();
    const float angle1 = args.single();
    const float angle2 = args.single();
    const float angle3 = args.single();
    const SinCos a3 = sin_cos_fast(rdram, ctx, angle3);
    const SinCos a2 = sin_cos_fast(rdram, ctx, angle2);
    const SinCos a1 = sin_cos_fast(rdram, ctx, angle1);
    store_euler_matrix(rdram, m, a1, a2, a3, {0.0f, 0.0f, 0.0f});
}

TRELIC_FUNC void misc_matrixFromPositionEuler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t m = args.word();
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    const float angle1 = args.single();
    const float angle2 = args.single();
    const float angle3 = args.single();
    const SinCos a3 = sin_cos(rdram, ctx, angle3);
    const SinCos a2 = sin_cos(rdram, ctx, angle2);
    const SinCos a1 = sin_cos(rdram, ctx, angle1);
    store_euler_matrix(rdram, m, a1, a2, a3, {x, y, z});
}

// Reaches the rotation through FMTX's own calls instead of the closed form. Here the matrix is the
// last argument, not the first, and the angles are named by axis: z, x and y stand where the other
// builders have angle1, angle2 and angle3.
TRELIC_FUNC void misc_matrixFromPositionEulerAxes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    const float angle_z = args.single();
    const float angle_x = args.single();
    const float angle_y = args.single();
    const uint32_t m = args.word();
    // The rotations accumulate in m, so it has to start as the identity, and their order z, x, y
    // fixes the product.
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::identity, {m});
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::rotate, {m, bits(angle_z), 'z'});
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::rotate, {m, bits(angle_x), 'x'});
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::rotate, {m, bits(angle_y), 'y'});
    // Stored after the rotations, so the position goes in as given and is not turned by them.
    store_vec3(rdram, m + 4 * 12, {x, y, z});
}

// Inverts the closed form: m[6] is the sine of angle2, and h, the length of the first two entries
// of row 1, is the size of its cosine. Since h is never negative, angle2 comes back within a
// quarter turn of 0. Angles of (0, 120, 0) degrees give m[6] = 0.866 and h = 0.5, so angle2 reads
// 60 and the other two read half turns, which is the same rotation.
TRELIC_FUNC void misc_matrixToPositionEuler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The whole matrix is copied before any result is written, so an output may point into it.
    const Mat4 m = load_mat4(rdram, args.word(0));
    const uint32_t angle1 = args.word(4);
    const uint32_t angle2 = args.word(5);
    const uint32_t angle3 = args.word(6);
    const uint32_t x = args.word(1);
    const uint32_t y = args.word(2);
    const uint32_t z = args.word(3);
    const float h = math_of(rdram, ctx, math_slot::sqrt, m[4] * m[4] + m[5] * m[5]);
    // Keeps the divisions by h below away from zero. A NaN fails the comparison and takes the else
    // branch.
    if (std::fabs(h) >= constant(rdram, state::gimbal_limit)) {
        kit::guest_put_f32(rdram, angle2, math_of(rdram, ctx, math_slot::atan2, m[6], h));
        // Dividing by h removes angle2's cosine and leaves a plain sine and cosine. For angle1 =
        // 30 degrees and a cosine of 0.5, m[4] = -0.25 and m[5] = 0.433, so the pair is (0.5,
        // 0.866).
        kit::guest_put_f32(rdram, angle1, math_of(rdram, ctx, math_slot::atan2, -m[4] / h, m[5] / h));
        kit::guest_put_f32(rdram, angle3, math_of(rdram, ctx, math_slot::atan2, -m[2] / h, m[10] / h));
    } else {
        // Row 1 lies almost along z: the first and third angles turn about one axis, so the first is taken as 0.
        kit::guest_put_f32(rdram, angle2,
                           constant(rdram, m[6] >= 0.0f ? state::gimbal_non_negative : state::gimbal_negative));
        kit::guest_put_f32(rdram, angle1, 0.0f);
        kit::guest_put_f32(rdram, angle3, 0.0f);
    }
    kit::guest_put_f32(rdram, x, m[12]);
    kit::guest_put_f32(rdram, y, m[13]);
    kit::guest_put_f32(rdram, z, m[14]);
}

// Recovers the same three angles from the same entries but ignores the translation, and passes the
// pairs undivided, because a common positive scale does not change an arc tangent.
TRELIC_FUNC void misc_matrixToEuler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Mat4 m = load_mat4(rdram, args.word(0));
    const uint32_t angle1 = args.word(1);
    const uint32_t angle2 = args.word(2);
    const uint32_t angle3 = args.word(3);
    // No gimbal branch: the module's arc tangent gives 0 when both arguments are tiny.
    const auto atan2 = [&](float y, float x) {
        return module.call(kit::GuestCall(rdram, ctx).single(y).single(x), misc_atan2_offset).f0;
    };
    kit::guest_put_f32(rdram, angle1, atan2(-m[4], m[5]));
    const float h = math_of(rdram, ctx, math_slot::sqrt, m[4] * m[4] + m[5] * m[5]);
    kit::guest_put_f32(rdram, angle2, atan2(m[6], h));
    kit::guest_put_f32(rdram, angle3, atan2(-m[2], m[10]));
}

// Rebuilds rows 0 to 2 around the direction, keeping row 0 as near its old heading as it can; the
// old rows 1 and 2 are not used. The caller's direction vector is itself normalised in place.
TRELIC_FUNC void misc_alignMatrixToDirection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t direction = args.word(0);
    const uint32_t m = args.word(1);
    // A zero direction stays zero: FVEC's normalisation leaves it as it is.
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::normalize, {direction, direction});
    kit::GuestStackFrame frame(ctx, 4 * 12);
    const uint32_t d = frame.reserve(12);
    const uint32_t old_row0 = frame.reserve(12);
    const uint32_t row1 = frame.reserve(12);
    const uint32_t row0 = frame.reserve(12);
    store_vec3(rdram, d, load_vec3(rdram, direction));
    // Only row 0 of the old matrix is needed, and it is saved before the loop at the end
    // overwrites it.
    store_vec3(rdram, old_row0, load_vec3(rdram, m));
    // A direction along the old row 0 gives a zero cross product, which stays unnormalised.
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::cross, {row1, d, old_row0});
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::normalize, {row1, row1});
    // Perpendicular to both row1 and d, this is the old row 0 with its part along d removed. For
    // an old row 0 of (1, 0, 0) and d = (0.6, 0, 0.8) it is (0.64, 0, -0.48), or (0.8, 0, -0.6)
    // once normalised.
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::cross, {row0, row1, d});
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::normalize, {row0, row0});
    const Vec3 r0 = load_vec3(rdram, row0);
    const Vec3 r1 = load_vec3(rdram, row1);
    const Vec3 r2 = load_vec3(rdram, d);
    const float rows[12] = {r0.x, r0.y, r0.z, 0.0f, r1.x, r1.y, r1.z, 0.0f, r2.x, r2.y, r2.z, 0.0f};
    // Twelve floats cover rows 0 to 2 with their fourth column cleared; row 3, the translation,
    // keeps its contents.
    for (uint32_t i = 0; i < 12; ++i) {
        kit::guest_put_f32(rdram, m + 4 * i, rows[i]);
    }
}

} // namespace utility_rotations_cpp
