// Spheres against points, spheres and segments: inside tests by squared distances, the
// first crossing of a segment with a sphere, a swept sphere, and the unit direction from
// a centre to a point of a segment.
#include "game/engine/collision/intersection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace intersection_spheres_cpp {

using namespace game::engine::intersection;
using game::engine::guest_floats::Vec3;
using game::kit::ArgumentList;
using game::kit::GuestCall;

// Each read takes the next argument from the list, so a routine's calls of this and of single()
// must stand in the order of its parameters.
Vec3 read_point(ArgumentList& args) {
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    return {x, y, z};
}

Vec3 minus(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float squared(const Vec3& v) {
    return (v.x * v.x + v.y * v.y) + v.z * v.z;
}

float dot_of(const Vec3& a, const Vec3& b) {
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

// Both ends of the segment count. A NaN fails both comparisons and is outside.
bool within(float t) {
    return t >= 0.0f && t <= 1.0f;
}

TRELIC_FUNC void qzIsctPointInSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 p = read_point(args);
    const Vec3 c = read_point(args);
    const float r = args.single();
    // Comparing squares avoids a root, and a point on the surface counts as inside: an offset of
    // (3, 4, 0) with r = 5 compares 25 with 25 and gives 1.
    game::kit::return_signed(ctx, r * r >= squared(minus(p, c)) ? 1 : 0);
}

TRELIC_FUNC void qzIsctSphereSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 a = read_point(args);
    const float ra = args.single();
    const Vec3 b = read_point(args);
    const float rb = args.single();
    const float reach = ra + rb;
    // Touching spheres meet: radii 2 and 3 with centres 5 apart give 1.
    game::kit::return_signed(ctx, reach * reach >= squared(minus(a, b)) ? 1 : 0);
}

// Solves a t^2 + b t + cc = 0 for the points p0 + t d at distance r from c. On 1 the fraction is
// at t_out; on 0 nothing is written there.
TRELIC_FUNC void qzIsctSegmentSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 p0 = read_point(args);
    const Vec3 p1 = read_point(args);
    const Vec3 c = read_point(args);
    const float r = args.single();
    const uint32_t t_out = args.word();

    const Vec3 d = minus(p1, p0);
    const float a = squared(d);
    // A segment of no length would make the divisions by 2a below divide by zero, so it is tested
    // as a point and reports t = 0 when inside.
    if (a == 0.0f) {
        const uint32_t inside = module
                                    .call(GuestCall(rdram, ctx)
                                              .single(p0.x)
                                              .single(p0.y)
                                              .single(p0.z)
                                              .single(c.x)
                                              .single(c.y)
                                              .single(c.z)
                                              .single(r),
                                          qzIsctPointInSphere_offset)
                                    .v0;
        if (inside != 0) {
            game::kit::guest_put_f32(rdram, t_out, 0.0f);
            game::kit::return_signed(ctx, 1);
            return;
        }
        game::kit::return_signed(ctx, 0);
        return;
    }
    const Vec3 from_centre = minus(p0, c);
    const float b = 2.0f * dot_of(from_centre, d);
    // Negative when p0 lies inside the sphere, zero on its surface.
    const float cc = squared(from_centre) - r * r;
    const float dist0 = guarded_sqrt(rdram, ctx, squared(from_centre));
    const bool starts_inside = r > dist0;
    const float dist1 = guarded_sqrt(rdram, ctx, squared(minus(p1, c)));
    // With both ends strictly inside, the segment never reaches the surface and neither root would
    // fall in 0 to 1, so the hit is reported at the start.
    if (r > dist1 && starts_inside) {
        game::kit::guest_put_f32(rdram, t_out, 0.0f);
        game::kit::return_signed(ctx, 1);
        return;
    }
    // A negative discriminant means that even the endless line misses the sphere; leaving here
    // also keeps the root's argument from being negative.
    if (b * b < cc * (4.0f * a)) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float s = guarded_sqrt(rdram, ctx, b * b - cc * (4.0f * a));
    // From (-4, 0, 0) to (4, 0, 0) with r = 2 about the origin: a = 64, b = -64, cc = 12, s = 32,
    // so t0 = 0.25 and t1 = 0.75, and 0.25 is stored.
    const float t0 = (-b - s) / (2.0f * a);
    const float t1 = (s - b) / (2.0f * a);
    if (within(t0)) {
        game::kit::guest_put_f32(rdram, t_out, within(t1) && t1 <= t0 ? t1 : t0);
        game::kit::return_signed(ctx, 1);
        return;
    }
    // Reached when the entry lies before the segment, as for a start inside and an end outside:
    // from the centre to (4, 0, 0) with r = 2, t0 is -0.5 and the exit t1 = 0.5 is reported.
    if (within(t1)) {
        game::kit::guest_put_f32(rdram, t_out, t1);
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzIsctSweptSphereSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 c = read_point(args);
    const float rc = args.single();
    const Vec3 p0 = read_point(args);
    const Vec3 p1 = read_point(args);
    const float rp = args.single();

    // Adding the radii lets the moving sphere be tested as its centre alone against one larger
    // sphere around c.
    const float reach = rc + rp;
    const float reach_sq = reach * reach;
    const Vec3 d = minus(p0, c);
    const float d2 = squared(d);
    if (reach_sq >= d2) {
        game::kit::return_signed(ctx, 1);
        return;
    }
    // Room for exactly three vectors: start, motion and, if the tests get that far, end. The dot
    // product runs in the vector module, which takes guest addresses.
    VectorScratch scratch(rdram, ctx, 3);
    const uint32_t start = scratch.place(d);
    const uint32_t motion = scratch.place(minus(p1, p0));
    // The motion is not normalised: k is used as it comes.
    const float k = dot(rdram, ctx, start, motion);
    if (d2 * (1.0f - k * k) > reach_sq) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const Vec3 e = minus(p1, c);
    if (reach_sq >= squared(e)) {
        game::kit::return_signed(ctx, 1);
        return;
    }
    // A positive product means that the centre is already moving away from c at the start, where
    // the spheres were found apart.
    if (k > 0.0f) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const uint32_t end = scratch.place(e);
    // A negative product means that the centre is still approaching c at p1, so its closest point
    // lies beyond the end, and the spheres were found apart at p1 too.
    game::kit::return_signed(ctx, dot(rdram, ctx, end, motion) < 0.0f ? 0 : 1);
}

TRELIC_FUNC void qzIsctSphereNormalAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const Vec3 p0 = read_point(args);
    const Vec3 p1 = read_point(args);
    const float t = args.single();
    const Vec3 c = read_point(args);
    const uint32_t n_out = args.word();
    // t is not clamped: 0 gives p0, 1 gives p1, and values outside that range extend the line.
    const Vec3 q = {(p1.x - p0.x) * t + p0.x, (p1.y - p0.y) * t + p0.y, (p1.z - p0.z) * t + p0.z};
    const Vec3 v = minus(q, c);
    const float length = guarded_sqrt(rdram, ctx, squared(v));
    // A point exactly at the centre has no direction; the z axis stands in, so the output is still
    // a unit vector and nothing is divided by zero.
    if (length != 0.0f) {
        game::engine::guest_floats::store_vec3(rdram, n_out, {v.x / length, v.y / length, v.z / length});
    } else {
        game::engine::guest_floats::store_vec3(rdram, n_out, {0.0f, 0.0f, 1.0f});
    }
}

} // namespace intersection_spheres_cpp
