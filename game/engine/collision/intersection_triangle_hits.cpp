// Bodies against one triangle: a sphere resting on it (over the face or beyond an edge)
// and a segment crossing it, with the triangle's unit normal given or built. The last
// step is an inside test about the normal for a steep triangle, in the plane for a flat
// one, the module's thresholds on |N.z| telling which.
#include <algorithm>
#include <cmath>

#include "game/engine/collision/intersection_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace intersection_triangle_hits_cpp {

using namespace game::engine::intersection;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::engine::guest_floats::Vec3;
using game::kit::ArgumentList;
using game::kit::GuestCall;

Vec3 read_point(ArgumentList& args) {
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    return {x, y, z};
}

struct Triangle {
    Vec3 v[3];
};

Triangle read_triangle(ArgumentList& args) {
    Triangle t;
    for (Vec3& corner : t.v) {
        corner = read_point(args);
    }
    return t;
}

float component(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

/// True when the segment's box lies wholly beyond the triangle's on some axis (touching passes).
bool boxes_apart(const Vec3& p0, const Vec3& p1, const Triangle& t) {
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = std::min(component(p0, axis), component(p1, axis));
        const float hi = std::max(component(p0, axis), component(p1, axis));
        const float a = component(t.v[0], axis), b = component(t.v[1], axis), c = component(t.v[2], axis);
        if ((lo > a && lo > b && lo > c) || (hi < a && hi < b && hi < c)) {
            return true;
        }
    }
    return false;
}

/// The inside test for the crossing point q of a triangle with normal n.
int32_t contains(uint8_t* rdram, trelic_context* ctx, const Vec3& q, const Vec3& n, const Triangle& t,
                 float threshold) {
    if (std::fabs(n.z) < threshold) {
        GuestCall call(rdram, ctx);
        call.single(q.x).single(q.y).single(q.z).single(n.x).single(n.y).single(n.z);
        for (const Vec3& corner : t.v) {
            call.single(corner.x).single(corner.y).single(corner.z);
        }
        return module.call(call, qzIsctPointInTri3d_offset).v0 != 0 ? 1 : 0;
    }
    // A downward normal turns the winding round.
    const uint32_t planar = n.z > 0.0f ? qzIsctPointInTri2dCcw_offset : qzIsctPointInTri2dCw_offset;
    GuestCall call(rdram, ctx);
    call.single(q.x).single(q.y);
    for (const Vec3& corner : t.v) {
        call.single(corner.x).single(corner.y);
    }
    call.single(1.0f);
    return call.call(module.address_of(planar)).v0 != 0 ? 1 : 0;
}

TRELIC_FUNC void qzIsctSphereTri(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 s = read_point(args);
    const float r = args.single();
    const float z_scale = args.single();
    const Triangle t = read_triangle(args);
    const uint32_t n_out = args.word();
    const uint32_t d_out = args.word();
    // Third components relative to V0's and in the units of the first two.
    const auto scaled = [z_scale](const Vec3& a, const Vec3& b) {
        return Vec3{a.x - b.x, a.y - b.y, (a.z - b.z) * z_scale};
    };

    VectorScratch scratch(rdram, ctx, 8);
    const uint32_t e1 = scratch.place(scaled(t.v[1], t.v[0]));
    const uint32_t e2 = scratch.place(scaled(t.v[2], t.v[0]));
    const uint32_t normal = scratch.place({});
    cross(rdram, ctx, normal, e1, e2);
    if (normalize(rdram, ctx, normal, normal) == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float d = dot(rdram, ctx, scratch.place(scaled(s, t.v[0])), normal);
    if (std::fabs(d) > r) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    // The radius of the circle in which the sphere cuts the triangle's plane.
    const float rc = guarded_sqrt(rdram, ctx, r * r - d * d);
    float m = module.cells(rdram).f32(state::edge_minimum_start);
    const uint32_t edge = scratch.place({});
    const uint32_t inward = scratch.place({});
    const uint32_t from_corner = scratch.place({});
    for (int k = 0; k < 3; ++k) {
        const Vec3& a = t.v[k];
        const Vec3& b = t.v[(k + 1) % 3];
        store_vec3(rdram, edge, scaled(b, a));
        cross(rdram, ctx, inward, normal, edge);
        normalize(rdram, ctx, inward, inward);
        store_vec3(rdram, from_corner, scaled(s, a));
        const float side = dot(rdram, ctx, from_corner, inward);
        if (k == 0 ? side < 0.0f : (m > side && side < 0.0f)) {
            m = side;
        }
        if (side < -rc) {
            game::kit::return_signed(ctx, 0);
            return;
        }
    }
    store_vec3(rdram, n_out, load_vec3(rdram, normal));
    if (m < 0.0f) {
        // Beyond an edge: the distance to the nearest edge line in the plane counts too.
        game::kit::guest_put_f32(rdram, d_out, guarded_sqrt(rdram, ctx, d * d + m * m));
        game::kit::return_signed(ctx, 2);
        return;
    }
    game::kit::guest_put_f32(rdram, d_out, d);
    game::kit::return_signed(ctx, 1);
}

/// num = N . (V0 - P0) and den = N . (P1 - P0), through the vector module.
struct PlaneCrossing {
    float num;
    float den;
};

PlaneCrossing plane_crossing(uint8_t* rdram, trelic_context* ctx, uint32_t normal, const Vec3& p0, const Vec3& p1,
                             const Vec3& v0) {
    VectorScratch scratch(rdram, ctx, 2);
    const uint32_t to_plane = scratch.place({v0.x - p0.x, v0.y - p0.y, v0.z - p0.z});
    const uint32_t along = scratch.place({p1.x - p0.x, p1.y - p0.y, p1.z - p0.z});
    const float num = dot(rdram, ctx, normal, to_plane);
    const float den = dot(rdram, ctx, normal, along);
    return {num, den};
}

Vec3 point_at(const Vec3& p0, const Vec3& p1, float t) {
    return {(p1.x - p0.x) * t + p0.x, (p1.y - p0.y) * t + p0.y, (p1.z - p0.z) * t + p0.z};
}

TRELIC_FUNC void qzIsctSegmentTri(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 p0 = read_point(args);
    const Vec3 p1 = read_point(args);
    const Triangle t = read_triangle(args);
    const uint32_t t_out = args.word();
    const uint32_t normal = args.word();
    if (boxes_apart(p0, p1, t)) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const PlaneCrossing crossing = plane_crossing(rdram, ctx, normal, p0, p1, t.v[0]);
    if (crossing.den == 0.0f) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float along = crossing.num / crossing.den;
    // Written before the range test: callers read it only after a hit.
    game::kit::guest_put_f32(rdram, t_out, along);
    if (along < 0.0f || along > 1.0f) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float threshold = module.cells(rdram).f32(state::flat_threshold);
    game::kit::return_signed(ctx,
                             contains(rdram, ctx, point_at(p0, p1, along), load_vec3(rdram, normal), t, threshold));
}

TRELIC_FUNC void qzIsctSegmentTriScaled(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 p0 = read_point(args);
    const Vec3 p1 = read_point(args);
    Triangle t = read_triangle(args);
    const float xy_divisor = args.single();
    const float z_divisor = args.single();
    const uint32_t t_out = args.word();
    const uint32_t n_out = args.word();
    if (!(xy_divisor == 1.0f) || !(z_divisor == 1.0f)) {
        const float xy = 1.0f / xy_divisor;
        const float z = 1.0f / z_divisor;
        for (Vec3& corner : t.v) {
            corner = {corner.x * xy, corner.y * xy, corner.z * z};
        }
    }
    if (boxes_apart(p0, p1, t)) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    {
        VectorScratch scratch(rdram, ctx, 2);
        const uint32_t e1 = scratch.place({t.v[1].x - t.v[0].x, t.v[1].y - t.v[0].y, t.v[1].z - t.v[0].z});
        const uint32_t e2 = scratch.place({t.v[2].x - t.v[0].x, t.v[2].y - t.v[0].y, t.v[2].z - t.v[0].z});
        cross(rdram, ctx, n_out, e1, e2);
        // A degenerate triangle keeps the zero normal, whose crossing denominator is 0.
        normalize(rdram, ctx, n_out, n_out);
    }
    const PlaneCrossing crossing = plane_crossing(rdram, ctx, n_out, p0, p1, t.v[0]);
    if (crossing.den == 0.0f) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float along = crossing.num / crossing.den;
    if (along < 0.0f || along > 1.0f) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float threshold = module.cells(rdram).f32(state::scaled_flat_threshold);
    if (contains(rdram, ctx, point_at(p0, p1, along), load_vec3(rdram, n_out), t, threshold) != 0) {
        game::kit::guest_put_f32(rdram, t_out, along);
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::guest_put_f32(rdram, t_out, 0.0f);
    game::kit::return_signed(ctx, 0);
}

} // namespace intersection_triangle_hits_cpp
