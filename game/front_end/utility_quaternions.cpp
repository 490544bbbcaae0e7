// Quaternions of the module's own order (w, x, y, z), scalar first: from three angles,
// to a matrix turned by the module's frame matrix, their rate of change for an angular
// velocity, and the blend of two placements through the engine's quaternions (QUAT's
// order, x, y, z, w, passed through unchanged).
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace utility_quaternions_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

constexpr uint32_t quaternion_bytes = 16;
// The frame matrix's angles: -pi/2, 0 and pi in single precision.
constexpr uint32_t frame_angle1 = 0xBFC90FDBu;
constexpr uint32_t frame_angle2 = 0x00000000u;
constexpr uint32_t frame_angle3 = 0x40490FDBu;

TRELIC_FUNC void misc_eulerToQuat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float a = args.single();
    const float b = args.single();
    const float c = args.single();
    const uint32_t out = args.word();
    const float h1 = (a + constant(rdram, state::euler_first_offset)) * 0.5f;
    const float h2 = b * -0.5f;
    const float h3 = (c - constant(rdram, state::euler_third_offset)) * 0.5f;
    const float s1 = math_of(rdram, ctx, math_slot::sin, h1);
    const float c1 = math_of(rdram, ctx, math_slot::cos, h1);
    const float s2 = math_of(rdram, ctx, math_slot::sin, h2);
    const float c2 = math_of(rdram, ctx, math_slot::cos, h2);
    const float s3 = math_of(rdram, ctx, math_slot::sin, h3);
    const float c3 = math_of(rdram, ctx, math_slot::cos, h3);
    const float q[4] = {c2 * c3 * c1 + s3 * s2 * s1, c2 * s3 * c1 - c3 * s2 * s1, c3 * s2 * c1 + c2 * s3 * s1,
                        s1 * c2 * c3 - c1 * s3 * s2};
    for (uint32_t i = 0; i < 4; ++i) {
        kit::guest_put_f32(rdram, out + 4 * i, q[i]);
    }
}

TRELIC_FUNC void misc_quatToMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t q = args.word(0);
    const uint32_t m = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t frame = module.address_of(state::frame_matrix);
    if (s.s32(state::frame_matrix_built) == 0) {
        s.set_s32(state::frame_matrix_built, 1);
        module.call(rdram, ctx, misc_matrixFromEulerFast_offset, {frame, frame_angle1, frame_angle2, frame_angle3});
    }
    const float w = kit::guest_f32(rdram, q);
    const float x = kit::guest_f32(rdram, q + 4);
    const float y = kit::guest_f32(rdram, q + 8);
    const float z = kit::guest_f32(rdram, q + 12);
    // Each doubled product is a sum added to itself.
    const auto twice = [](float sum) { return sum + sum; };
    store_mat4(rdram, m,
               {((w * w + x * x) - y * y) - z * z, twice(z * w + y * x), twice(z * x - w * y), 0.0f,  //
                twice(y * x - z * w), ((w * w - x * x) + y * y) - z * z, twice(z * y + x * w), 0.0f,  //
                twice(z * x + w * y), twice(z * y - x * w), ((w * w - x * x) - y * y) + z * z, 0.0f,  //
                0.0f, 0.0f, 0.0f, 1.0f});
    // FMTX writes its second operand times its first: the frame matrix on the left.
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::mul, {m, m, frame});
}

TRELIC_FUNC void misc_quatRate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const uint32_t q = args.word();
    const float u = args.single();
    const float v = args.single();
    const float w = args.single();
    const float h = args.single();
    const float q0 = kit::guest_f32(rdram, q);
    const float q1 = kit::guest_f32(rdram, q + 4);
    const float q2 = kit::guest_f32(rdram, q + 8);
    const float q3 = kit::guest_f32(rdram, q + 12);
    const float n = ((q0 * q0 + q1 * q1) + q2 * q2) + q3 * q3;
    // No guard on h: an interval of 0 gives the IEEE quotient, as the console's FPU does.
    const float g = (constant(rdram, state::unit_correction_gain) / h) * (1.0f - n);
    const float rate[4] = {g * q0 - 0.5f * ((q3 * u + q2 * v) + q1 * w), g * q1 + 0.5f * ((w * q0 - v * q3) + u * q2),
                           g * q2 + 0.5f * ((v * q0 + w * q3) - u * q1), g * q3 + 0.5f * ((u * q0 + v * q1) - w * q2)};
    for (uint32_t i = 0; i < 4; ++i) {
        kit::guest_put_f32(rdram, out + 4 * i, rate[i]);
    }
}

TRELIC_FUNC void misc_blendMatrices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const uint32_t a = args.word();
    const uint32_t b = args.word();
    const float t = args.single();
    const auto u = static_cast<float>(1.0 - static_cast<double>(t));
    // Taken before anything is written: out may be a or b.
    const Vec3 pa = load_vec3(rdram, a + 4 * 12);
    const Vec3 pb = load_vec3(rdram, b + 4 * 12);
    const Vec3 p = {pa.x * u + pb.x * t, pa.y * u + pb.y * t, pa.z * u + pb.z * t};
    kit::GuestStackFrame frame(ctx, 3 * quaternion_bytes);
    const uint32_t qa = frame.reserve(quaternion_bytes);
    const uint32_t qb = frame.reserve(quaternion_bytes);
    const uint32_t q = frame.reserve(quaternion_bytes);
    neighbour(rdram, ctx, neighbours::quaternions, quat_slot::from_mtx, {qa, a});
    neighbour(rdram, ctx, neighbours::quaternions, quat_slot::from_mtx, {qb, b});
    neighbour(rdram, ctx, neighbours::quaternions, quat_slot::blend, {q, qa, qb, bits(t)});
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::from_quat,
              {out, kit::guest_word(rdram, q), kit::guest_word(rdram, q + 4), kit::guest_word(rdram, q + 8),
               kit::guest_word(rdram, q + 12)});
    for (const uint32_t zero : {3u, 7u, 11u}) {
        kit::guest_put_f32(rdram, out + 4 * zero, 0.0f);
    }
    store_vec3(rdram, out + 4 * 12, p);
    kit::guest_put_f32(rdram, out + 4 * 15, 1.0f);
}

} // namespace utility_quaternions_cpp
