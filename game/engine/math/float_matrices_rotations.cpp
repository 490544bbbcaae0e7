// Orientations into matrices and back: yaw, pitch and roll (the game's frame: x right,
// y forward, z up; yaw about z, pitch about x, roll about y), a quaternion, an axis
// with the angle's sine and cosine, local turns about a pivot, and the aiming builder.
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace fmtx_rotations_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

namespace {

// Sine first, then cosine: qzMtxFromAngles unpacks the pair by position.
struct SineCosine {
    float s, c;
};

/// An angle of exactly 0 gives 0 and 1 without asking MATH.
SineCosine sine_cosine(uint8_t* rdram, trelic_context* ctx, float angle) {
    // A zero angle therefore yields exact values, with no rounding from the MATH routines.
    if (angle == 0.0f) {
        return {0.0f, 1.0f};
    }
    const float s = math_call(rdram, ctx, math_slot::sin, angle);
    return {s, math_call(rdram, ctx, math_slot::cos, angle)};
}

/// Writes the three elements of an upper row and normalises them in place through FVEC.
void normalised_row(uint8_t* rdram, trelic_context* ctx, const Matrix& m, uint32_t row, Vec3 value) {
    m.set(row, 0, value.x);
    m.set(row, 1, value.y);
    m.set(row, 2, value.z);
    // Column 3 is not touched, and the result of the normalisation is not checked.
    vector_normalize(rdram, ctx, m.row_address(row), m.row_address(row));
}

/// The local turn about a pivot: the upper 3x3 of `build`'s rotation, transposed, acts
/// before m, and the translation moves so that the pivot stays where m put it.
template <typename Build>
void rotate_about_pivot(uint8_t* rdram, trelic_context* ctx, uint32_t m, uint32_t pivot, Build build) {
    // The frame size must cover the four reservations below; enlarge it along with them.
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 2 * vector_bytes);
    const uint32_t p = frame.reserve(vector_bytes);
    const uint32_t before = frame.reserve(vector_bytes);
    const uint32_t r = frame.reserve(matrix_bytes);
    const uint32_t t = frame.reserve(matrix_bytes);
    // Works on a copy of the pivot, because p is later overwritten with the pivot's new place and
    // the caller's vector must survive.
    vector_call(rdram, ctx, vector_slot::copy, {p, pivot});
    // Has to run before m changes: it records where the old m puts the pivot.
    module.call(rdram, ctx, qzMtxTransformPoint_offset, {m, before, p});
    build(r);
    // The builders leave row 3 and column 3 of r unset, and the transpose carries them into t.
    // This does no harm, as the 3x3 product and copy below ignore them.
    module.call(rdram, ctx, qzMtxTranspose3x3_offset, {t, r});
    module.call(rdram, ctx, qzMtxMul3x3_offset, {t, m, t});
    // Only the rotation part is replaced; the old translation remains until the correction below.
    module.call(rdram, ctx, qzMtxCopy3x3_offset, {m, t});
    module.call(rdram, ctx, qzMtxTransformPoint_offset, {m, p, p});
    // The correction is the old place minus the new one. With an identity m, a pivot at (1, 0, 0)
    // and a turn taking x to y, the pivot lands on (0, 1, 0). The translation gains (1, -1, 0),
    // which brings it back to (1, 0, 0).
    vector_call(rdram, ctx, vector_slot::sub, {before, before, p});
    const uint32_t translation = Matrix(rdram, m).row_address(3);
    vector_call(rdram, ctx, vector_slot::add, {translation, translation, before});
}

} // namespace

// The rows are the product roll x pitch x yaw, so a point is rolled first and yawed last. Row 1,
// the forward axis, is free of roll because roll turns about that axis. A yaw with sine 1 and
// cosine 0, the other angles zero, gives a row 1 of (-1, 0, 0): forward swings to -x.
TRELIC_FUNC void qzMtxFromAngles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    const float yaw = args.single();
    const float pitch = args.single();
    const float roll = args.single();
    const auto [sy, cy] = sine_cosine(rdram, ctx, yaw);
    const auto [sp, cp] = sine_cosine(rdram, ctx, pitch);
    const auto [sr, cr] = sine_cosine(rdram, ctx, roll);
    const float rows[4][4] = {
        {cr * cy - (sr * sp) * sy, cr * sy + (sr * sp) * cy, (-sr) * cp, 0.0f},
        {(-cp) * sy, cp * cy, sp, 0.0f},
        {sr * cy + (sp * cr) * sy, sr * sy - (sp * cr) * cy, cp * cr, 0.0f},
        {0.0f, 0.0f, 0.0f, 1.0f},
    };
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            m.set(r, c, rows[r][c]);
        }
    }
}

// Undoes qzMtxFromAngles, whose row 1 is (-cp * sy, cp * cy, sp). The factor cp drops out of the
// yaw's ratio while it is positive. A row 1 of (-1, 0, 0) gives the yaw atan2(1, 0), a quarter
// turn, and the pitch atan2(0, 1) = 0.
TRELIC_FUNC void qzMtxToAngles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Matrix m(rdram, args.word(0));
    const uint32_t yaw = args.word(1);
    const uint32_t pitch = args.word(2);
    const uint32_t roll = args.word(3);
    // QUIRK: each angle is stored right after it is computed, as the game does (an output inside the matrix shows).
    kit::guest_put_f32(rdram, yaw, math_atan2(rdram, ctx, -m.at(1, 0), m.at(1, 1)));
    // h is the length of the forward axis in the horizontal plane. Being non-negative, it keeps
    // the pitch between a quarter turn down and a quarter turn up.
    const float h = math_call(rdram, ctx, math_slot::sqrt, m.at(1, 0) * m.at(1, 0) + m.at(1, 1) * m.at(1, 1));
    kit::guest_put_f32(rdram, pitch, math_atan2(rdram, ctx, m.at(1, 2), h));
    kit::guest_put_f32(rdram, roll, math_atan2(rdram, ctx, -m.at(0, 2), m.at(2, 2)));
}

TRELIC_FUNC void qzMtxToPosAngles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Matrix m(rdram, args.word(0));
    const uint32_t position = args.word(1);
    const uint32_t angles = args.word(2);
    // The angles go to three consecutive floats: yaw, pitch, roll. Row 3 is read only after they
    // are stored.
    module.call(rdram, ctx, qzMtxToAngles_offset, {m.address(), angles, angles + 4, angles + 8});
    store_vec3(rdram, position, {m.at(3, 0), m.at(3, 1), m.at(3, 2)});
}

// Expects a unit quaternion, w last, and writes only the upper 3x3, so the caller supplies row 3
// and column 3. The signs are the transpose of qzMtxRotate's: z = w = 0.7071 gives a row 0 of
// about (0, -1, 0), where a quarter turn about z there gives (0, 1, 0). This is why
// rotate_about_pivot transposes it.
TRELIC_FUNC void qzMtxFromQuat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    const float w = args.single();
    normalised_row(rdram, ctx, m, 0, {1.0f - (y * y + z * z) * 2.0f, (x * y - w * z) * 2.0f, (y * w + z * x) * 2.0f});
    normalised_row(rdram, ctx, m, 1, {(w * z + x * y) * 2.0f, 1.0f - (z * z + x * x) * 2.0f, (y * z - x * w) * 2.0f});
    normalised_row(rdram, ctx, m, 2, {(z * x - y * w) * 2.0f, (x * w + y * z) * 2.0f, 1.0f - (x * x + y * y) * 2.0f});
}

// Builds the turn from its sine, its cosine and a unit axis, with the same sign convention as
// qzMtxFromQuat and the same untouched row 3 and column 3. For the z axis with s = 1 and c = 0,
// row 0 is (0, -1, 0).
TRELIC_FUNC void qzMtxFromAxisSinCos(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    const uint32_t axis_address = args.word();
    const float s = args.single();
    const float c = args.single();
    const float t = 1.0f - c;
    kit::GuestStackFrame frame(ctx, vector_bytes);
    // The axis times the sine goes to a scratch vector, since the unscaled axis is still needed
    // for the products below.
    const uint32_t scaled = frame.reserve(vector_bytes);
    neighbours.call(kit::GuestCall(rdram, ctx).word(scaled).word(axis_address).single(s), state::vector_module,
                    vector_slot::scale);
    const Vec3 v = load_vec3(rdram, scaled);
    const Vec3 a = load_vec3(rdram, axis_address);
    const float xy = a.y * (a.x * t);
    const float yz = (a.y * t) * a.z;
    const float zx = (t * a.z) * a.x;
    normalised_row(rdram, ctx, m, 0, {c + t * (a.x * a.x), xy - v.z, v.y + zx});
    normalised_row(rdram, ctx, m, 1, {v.z + xy, c + t * (a.y * a.y), yz - v.x});
    normalised_row(rdram, ctx, m, 2, {zx - v.y, v.x + yz, c + t * (a.z * a.z)});
}

TRELIC_FUNC void qzMtxRotatePivotQuat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t m = args.word();
    const uint32_t pivot = args.word();
    const float q[4] = {args.single(), args.single(), args.single(), args.single()};
    // The builder only fills the scratch matrix it is given; m is updated by rotate_about_pivot.
    rotate_about_pivot(rdram, ctx, m, pivot, [&](uint32_t r) {
        module.call(kit::GuestCall(rdram, ctx).word(r).single(q[0]).single(q[1]).single(q[2]).single(q[3]),
                    qzMtxFromQuat_offset);
    });
}

TRELIC_FUNC void qzMtxRotatePivotAxis(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t m = args.word();
    const uint32_t pivot = args.word();
    const uint32_t axis_address = args.word();
    const float s = args.single();
    const float c = args.single();
    // The axis is read while m still has its old values, so it may point at one of m's rows.
    rotate_about_pivot(rdram, ctx, m, pivot, [&](uint32_t r) {
        module.call(kit::GuestCall(rdram, ctx).word(r).word(axis_address).single(s).single(c),
                    qzMtxFromAxisSinCos_offset);
    });
}

// Builds a matrix at source's position whose forward row points at target; only target's
// translation is used. With source the identity and target at (0, 5, 0), forward is (0, 1, 0), the
// side (1, 0, 0) and up (0, 0, 1), so out is the identity again.
TRELIC_FUNC void qzMtxAim(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Matrix out(rdram, args.word(0));
    const Matrix target(rdram, args.word(1));
    const Matrix source(rdram, args.word(2));
    // Everything of target and source is read before out is written: out may be either.
    const Vec3 position = {source.at(3, 0), source.at(3, 1), source.at(3, 2)};
    const float side_x = source.at(0, 0);
    const float side_y = source.at(0, 1);
    kit::GuestStackFrame frame(ctx, 4 * vector_bytes);
    const uint32_t dir = frame.reserve(vector_bytes);
    const uint32_t up = frame.reserve(vector_bytes);
    const uint32_t x = frame.reserve(vector_bytes);
    const uint32_t z = frame.reserve(vector_bytes);
    store_vec3(rdram, dir, {target.at(3, 0) - position.x, target.at(3, 1) - position.y, target.at(3, 2) - position.z});
    if (vector_normalize(rdram, ctx, dir, dir) == 0) {
        return; // target and source at one place: out is left as it was
    }
    store_vec3(rdram, up, {source.at(2, 0), source.at(2, 1), source.at(2, 2)});
    // The order of the operands sets the handedness: forward (0, 1, 0) crossed with up (0, 0, 1)
    // gives +x, and swapping them would mirror the side.
    vector_call(rdram, ctx, vector_slot::cross, {x, dir, up});
    // With source the identity and target straight above, the cross product vanishes. The side
    // becomes (1, 0, 0) and the up row computed below (0, -1, 0).
    if (vector_normalize(rdram, ctx, x, x) == 0) {
        // Up along the aim: the side comes from the source's x axis, flattened.
        store_vec3(rdram, x, {side_x, side_y, 0.0f});
        vector_normalize(rdram, ctx, x, x);
    }
    // Source's up only helped to find the side. The final up is rebuilt from side and forward, so
    // it is perpendicular to both even when the aim is tilted.
    vector_call(rdram, ctx, vector_slot::cross, {z, x, dir});
    vector_normalize(rdram, ctx, z, z);
    const Vec3 rows[3] = {load_vec3(rdram, x), load_vec3(rdram, dir), load_vec3(rdram, z)};
    for (uint32_t r = 0; r < 3; ++r) {
        out.set(r, 0, rows[r].x);
        out.set(r, 1, rows[r].y);
        out.set(r, 2, rows[r].z);
        out.set(r, 3, 0.0f);
    }
    out.set(3, 0, position.x);
    out.set(3, 1, position.y);
    out.set(3, 2, position.z);
    out.set(3, 3, 1.0f);
}

} // namespace fmtx_rotations_cpp
