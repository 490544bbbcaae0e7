// Pose kinematics: a pose advanced over a step by the trapezoidal rule (mean angular
// velocity as one rotation, mean linear velocity as one move), the velocities that
// carry one pose into another, and one pose relative to another. The matrix and vector
// work is FMTX's, FVEC's, MATH's and QUAT's, through their export tables.
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/quaternions.h"
#include "game/engine/math/guest_floats.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace dynamics_pose_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace math = game::engine::scalar_math;
namespace quat = game::engine::quaternions;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::engine::guest_floats::Vec3;

constexpr uint32_t vector_bytes = 12;
// Four floats: the vector part, then at + 12 the scalar part that udyn_poseVelocity reads.
constexpr uint32_t quaternion_bytes = 16;

/// The velocity-conversion modes of the integrator; any other converts neither way.
enum IntegrationMode : int32_t {
    // The local velocity is the input; the end world velocity is written from it with the pose
    // already turned.
    world_from_local = 0,
    // The end world velocity is the input; the local velocity is written last, through the new
    // inverse.
    local_from_world = 1,
};

// Advances `pose` in place. The rotation goes first because world_from_local needs the turned pose
// to form the end world velocity, which the move then averages with the start one. In any other
// mode the caller must have filled the end world velocity beforehand.
TRELIC_FUNC void udyn_integratePose(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t mode = args.signed_word(0);
    const uint32_t pose = args.word(1);
    const uint32_t inverse = args.word(2);
    const uint32_t local_velocity = args.word(3);
    const uint32_t world_velocity_end = args.word(4);
    const uint32_t angular_start = args.word(5);
    const uint32_t world_velocity_start = args.word(6);
    const uint32_t angular_end = args.word(7);
    const float dt = std::bit_cast<float>(args.word(8));
    // Half the step serves twice: as the factor that turns a speed into a quaternion's half angle,
    // and as the trapezoidal weight on the sum of two velocities.
    const float h = dt * 0.5f;

    // The size is the sum of the reservations below, two vectors and three matrices; a further
    // scratch value has to be added here too.
    kit::GuestStackFrame frame(ctx, 2 * vector_bytes + 2 * matrix_bytes + matrix_bytes);
    const uint32_t mean = frame.reserve(vector_bytes);
    const uint32_t axis = frame.reserve(vector_bytes);
    const uint32_t rotation = frame.reserve(matrix_bytes);
    const uint32_t turn = frame.reserve(matrix_bytes);
    const uint32_t turned = frame.reserve(matrix_bytes);

    const Vec3 w0 = load_vec3(rdram, angular_start);
    const Vec3 w1 = load_vec3(rdram, angular_end);
    store_vec3(rdram, mean, {(w0.x + w1.x) * 0.5f, (w0.y + w1.y) * 0.5f, (w0.z + w1.z) * 0.5f});
    const float speed = vector_length(rdram, ctx, mean);
    // At or below the threshold the 3 x 3 block stays as it was and the division by `speed` is not
    // reached. Opposite start and end velocities cancel in the mean, so they give no turn.
    if (speed > module.cells(rdram).f32(state::least_angular_speed)) {
        vectors(rdram, ctx, fvec::slot::scale, {axis, mean, bits(1.0f / speed)});
        const float half_angle = h * speed;
        const float c = scalar_math(rdram, ctx, math::slot::cos, half_angle);
        const float s = scalar_math(rdram, ctx, math::slot::sin, half_angle);
        const Vec3 u = load_vec3(rdram, axis);
        neighbours.call(
            kit::GuestCall(rdram, ctx).word(rotation).single(u.x * s).single(u.y * s).single(u.z * s).single(c),
            state::float_matrix_module, fmtx::slot::from_quat);
        float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {turn, rotation});
        // The product goes to scratch and is copied back, so `pose` is not overwritten while it is
        // still an operand.
        float_matrices(rdram, ctx, fmtx::slot::mul_3x3, {turned, pose, turn});
        float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {pose, turned});
    }

    if (mode == world_from_local) {
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {pose, world_velocity_end, local_velocity});
    }
    const Vec3 v0 = load_vec3(rdram, world_velocity_start);
    const Vec3 v1 = load_vec3(rdram, world_velocity_end);
    const Vec3 p = load_vec3(rdram, pose + translation_row);
    // With dt 0.5, h is 0.25: velocities 2 and 4 move the pose by 0.25 * 6 = 1.5, the mean 3 over
    // the step.
    store_vec3(rdram, pose + translation_row,
               {p.x + h * (v0.x + v1.x), p.y + h * (v0.y + v1.y), p.z + h * (v0.z + v1.z)});
    // Taken after the turn, so that `inverse` matches the new orientation; a transpose inverts the
    // block only while it is a pure rotation.
    float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {inverse, pose});
    if (mode == local_from_world) {
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {inverse, local_velocity, world_velocity_end});
    }
}

// Writes to `relative` the transform that carries N's pose into M's. With unturned poses at x = 2
// and x = 5 it is a move of +3.
TRELIC_FUNC void udyn_relativeTransform(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t relative = args.word(0);
    const uint32_t m = args.word(1);
    const uint32_t n = args.word(2);
    // `relative` is written before M is read, so the two must not share memory. N must be rigid,
    // without scale.
    float_matrices(rdram, ctx, fmtx::slot::invert_rigid, {relative, n});
    // FMTX's product B x A applies B first: the inverse of N, then M.
    float_matrices(rdram, ctx, fmtx::slot::mul, {relative, m, relative});
}

// The reverse of udyn_integratePose: finds the constant velocities that take `start` to `end` in
// `dt`, which must not be zero. Argument words 5 and 6 are not read.
TRELIC_FUNC void udyn_poseVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t end = args.word(0);
    const uint32_t start = args.word(1);
    const uint32_t local_velocity = args.word(2);
    const uint32_t world_velocity = args.word(3);
    const uint32_t angular_velocity = args.word(4);
    const float dt = std::bit_cast<float>(args.word(7));
    const kit::GuestRecord s = module.cells(rdram);

    kit::GuestStackFrame frame(ctx, vector_bytes + 2 * matrix_bytes + quaternion_bytes);
    const uint32_t move = frame.reserve(vector_bytes);
    const uint32_t transposed = frame.reserve(matrix_bytes);
    const uint32_t rotation = frame.reserve(matrix_bytes);
    const uint32_t q = frame.reserve(quaternion_bytes);

    vectors(rdram, ctx, fvec::slot::sub, {move, end + translation_row, start + translation_row});
    // A move no longer than the threshold counts as rest, which makes the local velocity below
    // zero as well.
    if (vector_length(rdram, ctx, move) <= s.f32(state::largest_still_move)) {
        store_vec3(rdram, world_velocity, {0.0f, 0.0f, 0.0f});
    } else {
        vectors(rdram, ctx, fvec::slot::scale, {world_velocity, move, bits(1.0f / dt)});
    }
    float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {transposed, end});
    float_matrices(rdram, ctx, fmtx::slot::transform_vector, {transposed, local_velocity, world_velocity});

    // Start combined with the transposed end leaves only the turn between them, in the sense the
    // integrator's quaternion has before its matrix is transposed.
    float_matrices(rdram, ctx, fmtx::slot::mul_3x3, {rotation, transposed, start});
    neighbours.call(rdram, ctx, state::quaternion_module, quat::slot::from_mtx, {q, rotation});
    // The vector part of a unit quaternion is the axis times the sine of the half angle, so its
    // length is that sine.
    const float sine = vector_length(rdram, ctx, q);
    if (sine <= s.f32(state::largest_still_turn)) {
        store_vec3(rdram, angular_velocity, {0.0f, 0.0f, 0.0f});
        return;
    }
    // Taking both sine and cosine keeps half angles beyond a quarter turn distinct, which an
    // arcsine would fold back.
    const float angle = scalar_math(rdram, ctx, math::slot::atan2, sine, kit::guest_f32(rdram, q + 12));
    // Dividing by half the step turns the half angle into the full rate, and dividing by the sine
    // makes `q`'s vector part a unit axis. A turn of 1 radian in 0.1 s has half angle 0.5, and 0.5
    // / 0.05 gives 10 radians per second.
    vectors(rdram, ctx, fvec::slot::scale, {angular_velocity, q, bits((angle / (dt * 0.5f)) / sine)});
}

} // namespace dynamics_pose_cpp
