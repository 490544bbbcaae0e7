// Whether a point lies in a triangle, in the plane (either winding, edges included) or
// about a normal in space, and the unit normal of a triangle of quantised vertices.
#include "game/engine/collision/intersection_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace intersection_triangles_cpp {

using namespace game::engine::intersection;
using game::engine::guest_floats::Vec2;
using game::engine::guest_floats::Vec3;
using game::kit::ArgumentList;

struct PlanarTriangle {
    Vec2 point;
    Vec2 corners[3];
};

/// The point, the three corners and the divisor the corners are brought into the point's units by.
PlanarTriangle read_planar(ArgumentList& args) {
    PlanarTriangle t;
    t.point.x = args.single();
    t.point.y = args.single();
    for (Vec2& corner : t.corners) {
        corner.x = args.single();
        corner.y = args.single();
    }
    const float divisor = args.single();
    if (!(divisor == 1.0f)) {
        const float c = 1.0f / divisor;
        for (Vec2& corner : t.corners) {
            corner = {corner.x * c, corner.y * c};
        }
    }
    return t;
}

/// Edges 0-1, 1-2, 2-0 in order; the first edge that fails decides.
template <typename Fails>
int32_t inside(const PlanarTriangle& t, Fails fails) {
    for (int edge = 0; edge < 3; ++edge) {
        if (fails(t.point, t.corners[edge], t.corners[(edge + 1) % 3])) {
            return 0;
        }
    }
    return 1;
}

TRELIC_FUNC void qzIsctPointInTri2dCcw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const PlanarTriangle t = read_planar(args);
    // Fails when the point lies strictly to the right of the edge.
    game::kit::return_signed(ctx, inside(t, [](const Vec2& p, const Vec2& a, const Vec2& b) {
                                 return (p.x - a.x) * (b.y - a.y) > (p.y - a.y) * (b.x - a.x);
                             }));
}

TRELIC_FUNC void qzIsctPointInTri2dCw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const PlanarTriangle t = read_planar(args);
    // Fails when the point lies strictly to the left of the edge.
    game::kit::return_signed(ctx, inside(t, [](const Vec2& p, const Vec2& a, const Vec2& b) {
                                 return (p.y - a.y) * (b.x - a.x) > (p.x - a.x) * (b.y - a.y);
                             }));
}

TRELIC_FUNC void qzIsctPointInTri3d(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    Vec3 values[5];
    for (Vec3& v : values) {
        v.x = args.single();
        v.y = args.single();
        v.z = args.single();
    }
    const Vec3& p = values[0];
    const Vec3& n = values[1];
    const Vec3* corners = values + 2;
    for (int edge = 0; edge < 3; ++edge) {
        const Vec3& a = corners[edge];
        const Vec3& b = corners[(edge + 1) % 3];
        const Vec3 d = {p.x - a.x, p.y - a.y, p.z - a.z};
        const Vec3 e = {b.x - a.x, b.y - a.y, b.z - a.z};
        // N . (d x e): only its sign counts, so N need not be a unit vector.
        const float s = (n.x * (d.y * e.z - d.z * e.y) - n.y * (d.x * e.z - d.z * e.x)) + n.z * (d.x * e.y - d.y * e.x);
        if (s > 0.0f) {
            game::kit::return_signed(ctx, 0);
            return;
        }
    }
    game::kit::return_signed(ctx, 1);
}

TRELIC_FUNC void qzIsctTriNormalS16(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const uint32_t vertices = args.word();
    uint32_t indices[3];
    for (uint32_t& index : indices) {
        index = args.word();
    }
    const uint32_t n_out = args.word();
    const float z_scale = args.single();
    Vec3 v[3];
    for (int k = 0; k < 3; ++k) {
        const game::kit::GuestRecord record(rdram, vertices + vertex::size * indices[k]);
        v[k] = {static_cast<float>(record.s16(vertex::x)), static_cast<float>(record.s16(vertex::y)),
                static_cast<float>(record.s16(vertex::z))};
    }
    VectorScratch scratch(rdram, ctx, 2);
    const uint32_t e1 = scratch.place({v[1].x - v[0].x, v[1].y - v[0].y, (v[1].z - v[0].z) * z_scale});
    const uint32_t e2 = scratch.place({v[2].x - v[0].x, v[2].y - v[0].y, (v[2].z - v[0].z) * z_scale});
    cross(rdram, ctx, n_out, e1, e2);
    game::kit::return_signed(ctx, normalize(rdram, ctx, n_out, n_out));
}

} // namespace intersection_triangles_cpp
