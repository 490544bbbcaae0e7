// A channel's camera and frustum, the points and plane normals derived from them,
// and the sphere test against those planes.
#include <bit>

#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace view_channels_frustum_cpp {

using namespace game::engine;
using namespace game::engine::view_channels;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

constexpr uint32_t vector_bytes = 12;
constexpr uint32_t matrix_bytes = 64;

} // namespace

// Rebuilds all four point and normal arrays from the frustum and camera fields, so it has to run
// after either changes. qzChanSetCamera and the frustum key of qzChanSet both end by calling it.
TRELIC_FUNC void qzChanUpdateFrustum(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = channel_address(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    if (address == 0) {
        return;
    }
    const GuestRecord channel(rdram, address);
    const float l = channel.f32(channel::frustum + 0);
    const float r = channel.f32(channel::frustum + 4);
    const float b = channel.f32(channel::frustum + 8);
    const float t = channel.f32(channel::frustum + 12);
    const float n = channel.f32(channel::frustum + 16);
    const float f = channel.f32(channel::frustum + 20);
    // The side limits are given on the near plane, and this factor carries them to the far plane:
    // near 10, far 1000 and right 8 give a factor of 100 and a far corner at x 800. Near must not
    // be 0.
    const float g = f / n;
    // In camera space x is right, y is forward and z is up. The four corners go round the far
    // rectangle in order, which the cross products below rely on.
    const float points[6][3] = {
        {r * g, f, b * g}, {r * g, f, t * g}, {l * g, f, t * g}, {l * g, f, b * g}, {0.0f, f, 0.0f}, {0.0f, 0.0f, 0.0f},
    };
    const auto point = [&](uint32_t field, uint32_t k) { return channel.field_address(field + vector_bytes * k); };
    for (uint32_t k = 0; k < 6; ++k) {
        for (uint32_t i = 0; i < 3; ++i) {
            channel.set_f32(channel::points_camera + vector_bytes * k + 4 * i, points[k][i]);
        }
    }
    // Each side plane holds the eye and two neighbouring corners, in the order right, top, left,
    // bottom; the modulo closes the ring from corner 3 to corner 0. Taking the later corner first
    // makes the normals point inward.
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t normal = point(channel::normals_camera, k);
        neighbours.call(rdram, ctx, vector_module, fvec_slot::cross,
                        {normal, point(channel::points_camera, (k + 1) % 4), point(channel::points_camera, k)});
        // Unit length is what lets qzChanSphereVisible compare a dot product directly with a
        // radius.
        neighbours.call(rdram, ctx, vector_module, fvec_slot::normalize, {normal, normal});
    }
    // The far centre lies straight ahead of the eye, so its unit vector is the forward direction,
    // (0, 1, 0) in camera space.
    neighbours.call(rdram, ctx, vector_module, fvec_slot::normalize,
                    {point(channel::normals_camera, 4), point(channel::points_camera, 4)});
    for (uint32_t i = 0; i < 3; ++i) {
        // Flipping the sign bit negates the single, giving normal 5, which faces back from the far
        // plane.
        const uint32_t forward = channel.u32(channel::normals_camera + vector_bytes * 4 + 4 * i);
        channel.set_u32(channel::normals_camera + vector_bytes * 5 + 4 * i, forward ^ 0x80000000u);
    }

    const uint32_t camera = channel.field_address(channel::camera);
    for (uint32_t k = 0; k < 6; ++k) {
        neighbours.call(rdram, ctx, matrix_module, fmtx_slot::transform_point,
                        {camera, point(channel::points_world, k), point(channel::points_camera, k)});
    }
    game::kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t rotation = frame.reserve(matrix_bytes);
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::copy, {rotation, camera});
    // Normals are directions, so they may be turned but not moved. The translation is cleared in a
    // copy because the channel's camera must keep its position.
    for (uint32_t i = 12; i < 15; ++i) {
        GuestRecord(rdram, rotation).set_f32(4 * i, 0.0f);
    }
    for (uint32_t k = 0; k < 6; ++k) {
        neighbours.call(rdram, ctx, matrix_module, fmtx_slot::transform_point,
                        {rotation, point(channel::normals_world, k), point(channel::normals_camera, k)});
    }
}

// Takes the address of a camera-to-world matrix and refreshes everything the record derives from
// it.
TRELIC_FUNC void qzChanSetCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const uint32_t source = args.word(1);
    const uint32_t address = channel_address(rdram, index);
    if (address == 0) {
        return;
    }
    const GuestRecord channel(rdram, address);
    const uint32_t camera = channel.field_address(channel::camera);
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::copy, {camera, source});
    // This inverts the copy just stored, so it must follow the copy. The matrix has to be a
    // rotation with a translation.
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::invert_rigid, {channel.field_address(channel::view), camera});
    for (uint32_t i = 0; i < 3; ++i) {
        // Elements 12 to 14 are the position and elements 4 to 6 the camera's y axis, which is
        // forward here.
        channel.set_u32(channel::eye + 4 * i, channel.u32(channel::camera + 4 * (12 + i)));
        channel.set_u32(channel::forward + 4 * i, channel.u32(channel::camera + 4 * (4 + i)));
    }
    module.call(GuestCall(rdram, ctx).signed_word(index), qzChanUpdateFrustum_offset);
}

// The centre must be given relative to the eye, along world axes, because the side planes are
// tested without any offset. An invalid index answers 1, so nothing is culled for it.
TRELIC_FUNC void qzChanSphereVisible(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t address = channel_address(rdram, args.signed_word());
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    const float radius = args.single();
    if (address == 0) {
        game::kit::return_signed(ctx, 1);
        return;
    }
    const GuestRecord channel(rdram, address);
    const auto normal = [&](uint32_t k, uint32_t i) { return channel.f32(channel::normals_world + vector_bytes * k + 4 * i); };
    for (uint32_t k = 0; k < 5; ++k) {
        // Planes 0 to 3 are the sides and 4 is the plane through the eye facing forward; the near
        // distance plays no part. A sphere 4 units outside with radius 5 leaves 1 and passes, one
        // 6 units outside leaves -1 and fails. Exactly touching counts as visible.
        if (((normal(k, 0) * x + normal(k, 1) * y) + normal(k, 2) * z) + radius < 0.0f) {
            game::kit::return_signed(ctx, 0);
            return;
        }
    }
    const float a = normal(5, 0);
    const float b = normal(5, 1);
    const float c = normal(5, 2);
    const float d = channel.f32(channel::frustum + 20);
    // Normal 5 points backward, so adding it times far measures the centre from the far plane.
    // With far 1000, a centre 1003 ahead gives -3: radius 5 is visible, radius 2 is not.
    const float qx = x + a * d;
    const float qy = y + b * d;
    const float qz = z + c * d;
    game::kit::return_signed(ctx, ((a * qx + b * qy) + c * qz) + radius < 0.0f ? 0 : 1);
}

} // namespace view_channels_frustum_cpp
