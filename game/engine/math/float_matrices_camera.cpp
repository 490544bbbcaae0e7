// The camera's builders: the perspective frustum (whose parameters the port's
// draw-distance hook sees first), the orthographic boxes and the look-at view. They
// write only the matrix they are given.
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/c_library.h"
#include "qev/frustum_hook.h"
#include "qev/translated_function.h"

namespace fmtx_camera_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

namespace {

void clear(const Matrix& m) {
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            m.set(r, c, 0.0f);
        }
    }
}

/// The main segment's square root (no guard: a zero length gives infinities).
float main_sqrtf(uint8_t* rdram, trelic_context* ctx, float x) {
    return kit::GuestCall(rdram, ctx).single(x).call(game::main_segment::c_library::sqrtf_address).f0;
}

struct Box {
    float l, r, b, t, n, f;
};

Box box_arguments(kit::ArgumentList& args, bool with_depth) {
    Box box{};
    box.l = args.single();
    box.r = args.single();
    box.b = args.single();
    box.t = args.single();
    if (with_depth) {
        box.n = args.single();
        box.f = args.single();
    }
    return box;
}

/// The orthographic box's matrix (near and far only when the depth is given).
void write_ortho(const Matrix& m, const Box& box, bool with_depth) {
    clear(m);
    m.set(0, 0, 2.0f / (box.r - box.l));
    m.set(1, 1, 2.0f / (box.t - box.b));
    m.set(2, 2, with_depth ? -2.0f / (box.f - box.n) : -1.0f);
    m.set(3, 0, -(box.l + box.r) / (box.r - box.l));
    m.set(3, 1, -(box.b + box.t) / (box.t - box.b));
    if (with_depth) {
        m.set(3, 2, -(box.f + box.n) / (box.f - box.n));
    }
    m.set(3, 3, 1.0f);
}

} // namespace

TRELIC_FUNC void qzMtxFrustum(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    // The copies the hook may change; the matrix is built from them as it leaves them.
    Box box = box_arguments(args, true);
    qev::adjust_frustum(rdram, m.address(), &box.l, &box.r, &box.b, &box.t, &box.n, &box.f);
    const float k = box.n * 2.0f;
    clear(m);
    m.set(0, 0, k / (box.r - box.l));
    m.set(1, 1, k / (box.t - box.b));
    m.set(2, 0, (box.l + box.r) / (box.r - box.l));
    m.set(2, 1, (box.b + box.t) / (box.t - box.b));
    m.set(2, 2, -(box.n + box.f) / (box.f - box.n));
    m.set(2, 3, -1.0f);
    m.set(3, 2, -(box.f * k) / (box.f - box.n));
}

TRELIC_FUNC void qzMtxOrtho(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    write_ortho(m, box_arguments(args, true), true);
}

TRELIC_FUNC void qzMtxOrtho2D(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    write_ortho(m, box_arguments(args, false), false);
    rotate(rdram, ctx, m.address(), module.cells(rdram).f32(state::quarter_turn), axis::x);
}

TRELIC_FUNC void qzMtxLookAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    const Vec3 eye = {args.single(), args.single(), args.single()};
    const Vec3 at = {args.single(), args.single(), args.single()};
    const Vec3 up = {args.single(), args.single(), args.single()};

    // L points from the target back to the eye.
    Vec3 l = {at.x - eye.x, at.y - eye.y, at.z - eye.z};
    float k = -1.0f / main_sqrtf(rdram, ctx, (l.x * l.x + l.y * l.y) + l.z * l.z);
    l = {l.x * k, l.y * k, l.z * k};

    Vec3 r = {l.z * up.y - l.y * up.z, up.z * l.x - l.z * up.x, l.y * up.x - l.x * up.y};
    k = 1.0f / main_sqrtf(rdram, ctx, (r.x * r.x + r.y * r.y) + r.z * r.z);
    r = {r.x * k, r.y * k, r.z * k};

    Vec3 u = {l.y * r.z - l.z * r.y, l.z * r.x - r.z * l.x, l.x * r.y - l.y * r.x};
    k = 1.0f / main_sqrtf(rdram, ctx, (u.x * u.x + u.y * u.y) + u.z * u.z);
    u = {u.x * k, u.y * k, u.z * k};

    const Vec3 columns[3] = {r, u, l};
    for (uint32_t c = 0; c < 3; ++c) {
        const Vec3& v = columns[c];
        m.set(0, c, v.x);
        m.set(1, c, v.y);
        m.set(2, c, v.z);
        m.set(3, c, -((eye.x * v.x + eye.y * v.y) + eye.z * v.z));
    }
    for (uint32_t row = 0; row < 3; ++row) {
        m.set(row, 3, 0.0f);
    }
    m.set(3, 3, 1.0f);
}

} // namespace fmtx_camera_cpp
