// Rotation matrices and quaternions. From a matrix, the scalar part is q3 and the root
// is taken over the largest of trace and diagonal, so it never comes near zero for a
// rotation. To a matrix, the scalar part is q0, and the result is turned by the fixed
// basis that FMTX builds once per load.
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/quaternions_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace quaternions_matrices_cpp {

using namespace game::engine::quaternions;
using game::engine::guest_floats::load_mat4;
using game::engine::guest_floats::Mat4;
using game::engine::guest_floats::store_mat4;
using game::kit::GuestCall;
namespace math_slot = game::engine::scalar_math::slot;

/// The basis's angles: -pi/2 and pi as the game's floats.
constexpr float basis_yaw = -1.5707964f;
constexpr float basis_roll = 3.1415927f;

// Each branch takes one component from a root and divides the off-diagonal sums or differences by
// four times that component to get the rest. The input is expected to be a rotation; nothing is
// normalised here.
TRELIC_FUNC void qzQuatFromMtx(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    // The whole matrix is copied before the first put, so the quaternion may be written over it.
    const Mat4 m = load_mat4(rdram, args.word(1));
    const auto at = [&m](int i, int j) { return m[static_cast<size_t>(4 * i + j)]; };
    const auto put = [&](uint32_t index, float value) { game::kit::guest_put_f32(rdram, out + 4 * index, value); };
    const float trace = (at(0, 0) + at(1, 1)) + at(2, 2);
    // Here the root's argument is at least 1, which keeps the division below well away from zero.
    // The identity has trace 3, so s = 2, q3 = 1 and r = 0.25, and the zero differences give (0,
    // 0, 0, 1).
    if (trace >= 0.0f) {
        const float s = math_of(rdram, ctx, math_slot::sqrt, trace + 1.0f);
        put(3, s * 0.5f);
        // s is twice q3, so r is 1 / (4 q3); the other branches use the same relation with their
        // own component.
        const float r = 0.5f / s;
        put(0, (at(2, 1) - at(1, 2)) * r);
        put(1, (at(0, 2) - at(2, 0)) * r);
        put(2, (at(1, 0) - at(0, 1)) * r);
        return;
    }
    // Strict comparisons keep the lower index on a tie. For a rotation with a negative trace, the
    // component picked this way has a square above 1/4, so its root is above 1.
    int largest = 0;
    if (at(1, 1) > at(0, 0)) {
        largest = 1;
    }
    if (at(2, 2) > at(largest, largest)) {
        largest = 2;
    }
    // A half turn about x has the diagonal (1, -1, -1): the root is sqrt((1 + 2) + 1) = 2, q0 = 1,
    // and the rest come out zero. The component from the root is positive, while q3, taken from a
    // difference, may be negative.
    if (largest == 0) {
        const float s = math_of(rdram, ctx, math_slot::sqrt, (at(0, 0) - (at(1, 1) + at(2, 2))) + 1.0f);
        put(0, s * 0.5f);
        const float r = 0.5f / s;
        put(1, (at(0, 1) + at(1, 0)) * r);
        put(2, (at(2, 0) + at(0, 2)) * r);
        put(3, (at(2, 1) - at(1, 2)) * r);
    } else if (largest == 1) {
        const float s = math_of(rdram, ctx, math_slot::sqrt, (at(1, 1) - (at(0, 0) + at(2, 2))) + 1.0f);
        put(1, s * 0.5f);
        const float r = 0.5f / s;
        put(2, (at(1, 2) + at(2, 1)) * r);
        put(0, (at(0, 1) + at(1, 0)) * r);
        put(3, (at(0, 2) - at(2, 0)) * r);
    } else {
        const float s = math_of(rdram, ctx, math_slot::sqrt, (at(2, 2) - (at(0, 0) + at(1, 1))) + 1.0f);
        put(2, s * 0.5f);
        const float r = 0.5f / s;
        put(0, (at(2, 0) + at(0, 2)) * r);
        put(1, (at(1, 2) + at(2, 1)) * r);
        put(3, (at(1, 0) - at(0, 1)) * r);
    }
}

// Reads the scalar from q0, so a quaternion in qzQuatMul's layout, with its scalar in q3, does not
// fit as it stands. The length is not corrected either: q = (2, 0, 0, 0) puts 4 on the rotation
// diagonal before the basis is applied.
TRELIC_FUNC void qzQuatToMtx(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t q_address = args.word(1);
    const game::kit::GuestRecord cells = module.cells(rdram);
    const uint32_t basis = module.address_of(state::basis);
    // The cell lies in zero-initialised data, so the first call after a load builds the basis and
    // later ones reuse it. FMTX's table must already have been acquired by qzQuatEntry.
    if (cells.s32(state::basis_built) == 0) {
        neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::from_angles,
                        {basis, bits(basis_yaw), bits(0.0f), bits(basis_roll)});
        cells.set_s32(state::basis_built, 1);
    }
    const Quat q = load_quat(rdram, q_address);
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    const float ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    const auto twice = [](float sum) { return sum + sum; };
    // Laid out for row vectors: w = z = 0.7071 gives a first row of about (0, 1, 0), taking the x
    // axis to y.
    const Mat4 r = {
        ((ww + xx) - yy) - zz,
        twice(x * y + w * z),
        twice(x * z - w * y),
        0.0f,
        twice(x * y - w * z),
        ((ww - xx) + yy) - zz,
        twice(y * z + w * x),
        0.0f,
        twice(x * z + w * y),
        twice(y * z - w * x),
        ((ww - xx) - yy) + zz,
        0.0f,
        0.0f,
        0.0f,
        0.0f,
        1.0f,
    };
    // The product works on guest addresses, so r has to be in guest memory first; out then serves
    // as both destination and operand. q was read before this store and may share its address.
    store_mat4(rdram, out, r);
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::mul, {out, out, basis});
}

} // namespace quaternions_matrices_cpp
