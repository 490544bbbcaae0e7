// A segment moving over one step against the edges of an axis-aligned box: the sweep is
// taken into the box's frame, where the segment's axis sweeps a plane; the box edges
// that can be struck (the box's silhouette along the axis, less the edges facing away
// from the motion) are cut with that plane, and each crossing point is solved for when
// and where along the segment it is met. The earliest contact is recorded with a normal
// across the struck edge.
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/engine/collision/collision_box_edges.h"
#include "game/engine/collision/collision_test_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collision_box_sweep_cpp {

using namespace game::engine::collision_queries;
using namespace game::engine::collision_queries::box_edges;
using game::kit::guest_f32;

// Follows one point of the segment, Q, through the step in the box's frame to get the motion m,
// and checks that the motion and its angle to the axis are usable. The search is then left to
// qzIsectSegmentBoxEdges, which calls qzIsectSegmentBoxEdge for each crossing point. Those two
// write t, the contact points and the edge code; the normal and the identifying fields are filled
// in here, after a hit. Returns 1 on a contact and 0 otherwise, but a return of 0 can still leave
// the hit's t changed.
TRELIC_FUNC void qzIsectSegmentBox(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t box = args.word(0);
    const uint32_t seg = args.word(1);
    const uint32_t m1 = args.word(2);
    const uint32_t m2 = args.word(3);
    const uint32_t m3 = args.word(4);
    const uint32_t hit_address = args.word(5);
    const game::kit::GuestRecord s = module.cells(rdram);
    const game::kit::GuestRecord h(rdram, hit_address);
    const game::kit::GuestRecord r(rdram, seg);
    // The edge solver accepts only a t below the one already in the hit, so the start value must
    // be in place before the search. Whatever t the caller left there is lost.
    h.set_f32(hit::t, s.f32(state::box_initial_t));

    const float length = r.f32(moving_segment::length);
    const float s0 = r.f32(moving_segment::reference);
    Scratch scratch(rdram, ctx, 9 * 12 + 4);
    const uint32_t diff = scratch.vector();
    vector_sub(rdram, ctx, diff, seg + moving_segment::p0, seg + moving_segment::p1);
    const uint32_t u = scratch.vector();
    // The record's length must be non-zero and equal |P0 - P1|: u is a unit vector only then, and
    // the edge solver divides by the same length to get fractions along the segment.
    vector_scale(rdram, ctx, u, diff, 1.0f / length);
    const Vec3 p1 = load_vec3(rdram, seg + moving_segment::p1);
    const Vec3 d = load_vec3(rdram, diff);
    const uint32_t q = scratch.vector({p1.x + d.x * s0, p1.y + d.y * s0, p1.z + d.z * s0});
    const uint32_t q1 = scratch.vector();
    transform_point(rdram, ctx, m2, q1, q);
    const uint32_t q0 = scratch.vector();
    // Q as given is the end-of-step position. m3 carries it back to the start pose, and m2 then
    // takes it into the box's frame, so q1 - q0 is the motion from start to end.
    transform_point(rdram, ctx, m3, q0, q);
    transform_point(rdram, ctx, m2, q0, q0);
    const uint32_t m = scratch.vector();
    vector_sub(rdram, ctx, m, q1, q0);
    const float motion = vector_length(rdram, ctx, m);
    // This test has to come before the division by motion below, and before the edge solver
    // divides by it again.
    if (motion < s.f32(state::box_min_motion)) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    // The segment's axis, averaged over the start and end poses, in the box frame.
    const uint32_t w = scratch.vector();
    transform_dir(rdram, ctx, m3, w, u);
    // The sum is not halved, because the normalization that follows keeps only its direction.
    vector_add(rdram, ctx, w, u, w);
    vector_normalize(rdram, ctx, w, w);
    transform_dir(rdram, ctx, m2, w, w);
    const uint32_t direction = scratch.vector();
    vector_scale(rdram, ctx, direction, m, 1.0f / motion);
    const float c = vector_dot(rdram, ctx, direction, w);
    // c is the cosine between motion and axis, so this is the squared sine: at 60 degrees c is 0.5
    // and sin_sq 0.75. The edge solver divides by it, and the plane through m and w is ill-defined
    // when it nears 0.
    const float sin_sq = 1.0f - c * c;
    if (sin_sq < s.f32(state::box_min_sin_sq)) {
        game::kit::return_signed(ctx, 0); // moving nearly along the axis
        return;
    }
    const uint32_t code = scratch.word(0);
    const uint32_t struck = module
                                .call(rdram, ctx, qzIsectSegmentBoxEdges_offset,
                                      {box, seg + moving_segment::p1, bits(s0), bits(length), q0, diff, w, m,
                                       bits(sin_sq), bits(-c), bits(motion), hit_address, code, 0})
                                .v0;
    if (struck == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const uint32_t turned = scratch.vector();
    // The normal is built from the segment's axis in its end pose, not from the averaged axis w
    // that the search used.
    transform_dir(rdram, ctx, m2, turned, u);
    const Vec3 ut = load_vec3(rdram, turned);
    const uint32_t edge = game::kit::guest_word(rdram, code);
    const uint32_t normal_out = hit_address + hit::normal_out;
    // Across the struck edge: the segment's direction crossed with the edge's.
    if ((edge & z_running_edges) != 0) {
        store_vec3(rdram, normal_out, {ut.y, -ut.x, 0.0f});
    } else if ((edge & x_running_edges) != 0) {
        store_vec3(rdram, normal_out, {0.0f, ut.z, -ut.y});
    } else if ((edge & y_running_edges) != 0) {
        store_vec3(rdram, normal_out, {-ut.z, 0.0f, ut.x});
    }
    vector_normalize(rdram, ctx, normal_out, normal_out);
    // The cross product's sign is arbitrary. After this step the normal has no positive part along
    // the contact's position vector, measured from the origin of the box's frame.
    if (vector_dot(rdram, ctx, normal_out, hit_address + hit::item_point) > 0.0f) {
        vector_scale(rdram, ctx, normal_out, normal_out, -1.0f);
    }
    // normal_out stays in the box's frame; m1 turns a copy of it into hit::normal.
    transform_dir(rdram, ctx, m1, hit_address + hit::normal, normal_out);
    h.set_u16(hit::finished, 1);
    h.set_s32(hit::item_kind, 2);
    h.set_u32(hit::item, box);
    h.set_s32(hit::id, r.s32(moving_segment::id));
    h.set_s32(hit::kind, hit_kind::box_edge);
    h.set_f32(hit::spread, length);
    h.set_s32(hit::aux1, r.s32(moving_segment::aux1));
    game::kit::return_signed(ctx, 1);
}

// Finds where the plane swept by the axis cuts the candidate edges and offers each crossing point
// to qzIsectSegmentBoxEdge. The hit's t carries the best result from one call to the next, so the
// edges can be tried in sequence without any other record of the minimum.
TRELIC_FUNC void qzIsectSegmentBoxEdges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t box = args.word(0);
    const uint32_t p1 = args.word(1);
    // s0, length, sin_sq, minus_c and motion are float bits held in words. They are only handed on
    // here; qzIsectSegmentBoxEdge turns them back into floats.
    const uint32_t s0 = args.word(2);
    const uint32_t length = args.word(3);
    const uint32_t q0 = args.word(4);
    const uint32_t diff = args.word(5);
    const uint32_t w = args.word(6);
    const uint32_t m = args.word(7);
    const uint32_t sin_sq = args.word(8);
    const uint32_t minus_c = args.word(9);
    const uint32_t motion = args.word(10);
    const uint32_t hit_address = args.word(11);
    const uint32_t code = args.word(12);
    const game::kit::GuestRecord s = module.cells(rdram);

    Scratch scratch(rdram, ctx, 2 * 12);
    const uint32_t n_address = scratch.vector();
    // The plane holds both the motion and the axis and passes through Q0, so its points satisfy n
    // . p = dp. The caller's limits on motion and sin_sq keep this cross product away from zero
    // length.
    vector_cross(rdram, ctx, n_address, m, w);
    vector_normalize(rdram, ctx, n_address, n_address);
    const float dp = vector_dot(rdram, ctx, n_address, q0);
    const Vec3 n = load_vec3(rdram, n_address);
    const uint32_t candidates = candidate_edges(load_vec3(rdram, w), load_vec3(rdram, m));
    const Vec3 low = load_vec3(rdram, box + box_record::min);
    const Vec3 high = load_vec3(rdram, box + box_record::max);
    const uint32_t point = scratch.vector();

    struct Group {
        const Edge* edges;
        int axis;
        uint32_t threshold;
    };
    const Group groups[] = {{z_running, z_axis, state::box_min_normal_z},
                            {x_running, x_axis, state::box_min_normal_x},
                            {y_running, y_axis, state::box_min_normal_y}};
    for (const Group& g : groups) {
        const float along = component(n, g.axis);
        // An edge nearly parallel to the plane has no well-defined crossing, and along is the
        // divisor below. Written as a negated comparison, the test also skips the group when along
        // is NaN.
        if (!(std::fabs(along) > s.f32(g.threshold))) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const Edge& e = g.edges[k];
            if ((candidates & e.bit) == 0) {
                continue;
            }
            const float fixed_a = e.side_a > 0 ? component(high, e.axis_a) : component(low, e.axis_a);
            const float fixed_b = e.side_b > 0 ? component(high, e.axis_b) : component(low, e.axis_b);
            // Two coordinates are fixed by the edge's faces, and the plane equation gives the
            // third. With m along +x, w along +z and Q0 = (-5, 0.5, 0), n is (0, -1, 0) and dp is
            // -0.5. For an edge running along y, run is then -0.5 / -1 = 0.5.
            const float run = (dp - fixed_a * component(n, e.axis_a) - fixed_b * component(n, e.axis_b)) / along;
            // An open range: a crossing at a corner is not a candidate point.
            if (!(component(low, g.axis) < run && run < component(high, g.axis))) {
                continue;
            }
            Vec3 p{};
            set_component(p, e.axis_a, fixed_a);
            set_component(p, e.axis_b, fixed_b);
            set_component(p, g.axis, run);
            store_vec3(rdram, point, p);
            const uint32_t improved =
                module
                    .call(rdram, ctx, qzIsectSegmentBoxEdge_offset,
                          {p1, s0, length, point, q0, diff, w, sin_sq, minus_c, motion, hit_address})
                    .v0;
            // Each improvement overwrites the code, so it ends as the single bit of the edge with
            // the smallest t. The caller picks the normal's formula from that bit.
            if (improved == 1) {
                game::kit::guest_word(rdram, code) = e.bit;
            }
        }
    }
    // A t above 1 lies beyond this step and is not reported as a contact, even if an edge has
    // already written it to the hit.
    game::kit::return_signed(ctx, guest_f32(rdram, hit_address + hit::t) <= 1.0f ? 1 : 0);
}

// Solves one crossing point p for the time and the place along the segment, working from the
// distance and angle of p as seen from Q0. It writes to the hit and returns 1 only if p improves
// on the contact held there.
TRELIC_FUNC void qzIsectSegmentBoxEdge(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t p1 = args.word(0);
    const float s0 = std::bit_cast<float>(args.word(1));
    const float length = std::bit_cast<float>(args.word(2));
    const uint32_t p = args.word(3);
    const uint32_t q0 = args.word(4);
    const uint32_t diff = args.word(5);
    const uint32_t w = args.word(6);
    const float sin_sq = std::bit_cast<float>(args.word(7));
    const float minus_c = std::bit_cast<float>(args.word(8));
    const float motion = std::bit_cast<float>(args.word(9));
    const uint32_t hit_address = args.word(10);

    Scratch scratch(rdram, ctx, 2 * 12);
    const uint32_t r = scratch.vector();
    vector_sub(rdram, ctx, r, p, q0);
    const float g = vector_length_sq(rdram, ctx, r);
    const float r_length = math_sqrt(rdram, ctx, g);
    vector_scale(rdram, ctx, r, r, 1.0f / r_length);
    float a = vector_dot(rdram, ctx, r, w);
    // Rounding can push the dot product of two unit vectors just past 1, which would put a
    // negative number under the square root below.
    a = a > 1.0f ? 1.0f : a < -1.0f ? -1.0f : a;
    // The distance along the motion from the axis line through Q0 to p.
    const float s = math_sqrt(rdram, ctx, (1.0f - a * a) * g / sin_sq);
    float axial = r_length * a + s * minus_c;
    if (a < -minus_c) {
        axial = -axial;
    }
    const float s1 = s0 + axial / length;
    const float tc = s / motion;
    // s1 runs from 0 at P1 to 1 at P0, both ends included. The comparison of tc is strict, so on
    // equal times the edge tried first stays.
    if (s1 >= 0.0f && s1 <= 1.0f && tc < guest_f32(rdram, hit_address + hit::t)) {
        // hit::point is built from the untransformed P1 and diff, so it lies on the segment as the
        // caller gave it, while item_point is p in the box's frame.
        const uint32_t point = hit_address + hit::point;
        vector_scale(rdram, ctx, point, diff, s1);
        vector_add(rdram, ctx, point, p1, point);
        game::kit::guest_put_f32(rdram, hit_address + hit::t, tc);
        vector_copy(rdram, ctx, hit_address + hit::item_point, p);
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace collision_box_sweep_cpp
