// A body's segment, the straight move of its reference point from the previous position
// to the current one: its earliest crossing with the faces gathered for its pair partners
// (the move taken relative to each moving partner) and static display objects; putting
// the body back 0.1 units outside the contact it crossed, terrain included; and pulling a
// body that left its gather sphere back onto the sphere along the segment.
#include <algorithm>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_candidate_calls.h"
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/dynamics/dynamics_vectors.h"
#include "qev/translated_function.h"

namespace dynamics_segment_contacts_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace isct = game::engine::collision_queries;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;

namespace {

constexpr uint32_t vector_bytes = 12;
/// The hit's flag word bit of a crossing with a moving pair partner.
constexpr uint32_t moving_partner_hit = 0x20;
/// What the segment queries test: the faces of the selected set, the terrain candidates' two kinds.
constexpr uint32_t query_faces = 2;
constexpr uint32_t query_terrain_objects = 8;
constexpr uint32_t query_terrain_polygons = 1;
/// The surface type of a terrain polygon that is a trigger.
constexpr uint32_t trigger_surface = 4;
/// How far outside the contact a recovered body ends.
constexpr float push_out = 0.1f;

bool degenerate(uint8_t* rdram, uint32_t seg) {
    const Vec3 end = load_vec3(rdram, seg + isct::segment::end);
    const Vec3 start = load_vec3(rdram, seg + isct::segment::start);
    return end.x == start.x && end.y == start.y && end.z == start.z;
}

/// The hit's point where the segment reaches the hit's fraction: (end - start) * t + start.
void place_hit_point(uint8_t* rdram, uint32_t seg, uint32_t hit) {
    const Vec3 end = load_vec3(rdram, seg + isct::segment::end);
    const Vec3 start = load_vec3(rdram, seg + isct::segment::start);
    const float t = kit::guest_f32(rdram, hit + isct::hit::t);
    store_vec3(rdram, hit + isct::hit::point,
          {(end.x - start.x) * t + start.x, (end.y - start.y) * t + start.y, (end.z - start.z) * t + start.z});
}

uint32_t query_segment(uint8_t* rdram, trelic_context* ctx, uint32_t seg, uint32_t what, uint32_t self,
                       uint32_t terrain, uint32_t hit) {
    return collision_queries(rdram, ctx, isct::slot::segment_nearest, {seg, what, self, terrain, hit}).v0;
}

/// Offers a crossing to the collider-less acceptance: 1 when it became the best.
int32_t offer(uint8_t* rdram, trelic_context* ctx, uint32_t hit, uint32_t best, uint32_t candidate) {
    return static_cast<int32_t>(
        module.call(rdram, ctx, udyn_colliderAcceptHit_offset, {0, hit, best, candidate, 0xFFFFFFFFu, 0}).v0);
}

bool is_trigger(uint8_t* rdram, trelic_context* ctx, uint32_t hit, uint32_t terrain) {
    const int32_t kind = kit::guest_s32(rdram, hit + isct::hit::kind);
    if (kind == isct::hit_kind::ground) {
        return true;
    }
    return kind == isct::hit_kind::triangle &&
           collision_queries(rdram, ctx, isct::slot::tri_has_texture_kind,
                             {terrain, kit::guest_word(rdram, hit + isct::hit::id), trigger_surface})
                   .v0 == 1;
}

} // namespace

TRELIC_FUNC void udyn_findSegmentContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t w = args.word(0);
    const uint32_t seg = args.word(1);
    const uint32_t self = args.word(2);
    const uint32_t hit = args.word(3);
    const uint32_t pair_first = args.word(4) & 0xFFFFu;
    const uint32_t pair_count = args.word(5) & 0xFFFFu;
    const uint32_t object_first = args.word(6) & 0xFFFFu;
    const uint32_t object_count = args.word(7) & 0xFFFFu;
    const uint32_t object = args.word(8);
    const kit::GuestRecord r(rdram, w);

    kit::GuestStackFrame frame(ctx, isct::hit::size + vector_bytes + 4);
    const uint32_t candidate = frame.reserve(isct::hit::size, 8);
    const uint32_t start = frame.reserve(vector_bytes);
    const uint32_t best = frame.reserve(4);
    kit::guest_put_f32(rdram, best, module.cells(rdram).f32(state::initial_segment_fraction));
    vectors(rdram, ctx, fvec::slot::copy, {start, seg + isct::segment::start});

    uint32_t s = pools::faces_start(rdram, w + world::pair_face_ends, pair_first);
    for (uint32_t k = pair_first; k < pair_first + pair_count; ++k) {
        const uint16_t kind = r.u16(world::pair_kinds + 2u * k);
        const uint32_t partner = r.u32(world::pair_records + 4u * k);
        // The move relative to the moving partner: its start where the partner's step takes it.
        if (kind == pools::pair_kind_object || kind == pools::pair_kind_body) {
            const uint32_t relative =
                partner + (kind == pools::pair_kind_object ? kinematic::relative : body::relative);
            float_matrices(rdram, ctx, fmtx::slot::transform_point, {relative, seg + isct::segment::start, start});
        }
        const uint32_t end = pools::faces_end(rdram, w + world::pair_face_ends, k);
        if (!degenerate(rdram, seg)) {
            select_faces(rdram, ctx, 1, s, end, w + world::pair_faces, w + world::pair_face_pool);
            if (query_segment(rdram, ctx, seg, query_faces, self, 0, candidate) != 0 &&
                offer(rdram, ctx, hit, best, candidate) == 1) {
                place_hit_point(rdram, seg, hit);
                kit::guest_word(rdram, hit + isct::hit::aux0) |= moving_partner_hit;
            }
        }
        s = end;
    }
    vectors(rdram, ctx, fvec::slot::copy, {seg + isct::segment::start, start});

    s = pools::faces_start(rdram, w + world::object_face_ends, object_first);
    for (uint32_t k = object_first; k < object_first + object_count; ++k) {
        const uint32_t end = pools::faces_end(rdram, w + world::object_face_ends, k);
        if (!degenerate(rdram, seg)) {
            select_faces(rdram, ctx, 1, s, end, w + world::object_faces, w + world::object_face_pool);
            const uint32_t q = query_segment(rdram, ctx, seg, query_faces, self, 0, candidate);
            if (object != 0) {
                collision_queries(rdram, ctx, isct::slot::merge_touched, {object, query_faces});
            }
            if (q != 0 && offer(rdram, ctx, hit, best, candidate) == 1) {
                place_hit_point(rdram, seg, hit);
            }
        }
        s = end;
    }
    kit::return_unsigned(ctx, kit::guest_f32(rdram, best) <= 1.0f ? 1 : 0);
}

TRELIC_FUNC void udyn_resolvePenetration(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t hit = args.word(1);
    const kit::GuestRecord r(rdram, b);
    const uint32_t w = r.u32(body::world);
    const uint32_t terrain = body_terrain_handle(rdram, b);
    const uint32_t seg = b + body::centre;
    const uint32_t self = r.u32(body::display_object);

    uint32_t n = module
                     .call(rdram, ctx, udyn_findSegmentContact_offset,
                           {w, seg, self, hit, r.u16(body::pair_first), r.u16(body::pair_length),
                            r.u16(body::object_first), r.u16(body::object_length), 0})
                     .v0;
    bool filtered = false;
    if (r.s32(body::mode) == -1) {
        if (n == 0) {
            n = query_segment(rdram, ctx, seg, query_terrain_objects, self, terrain, hit);
        }
        const uint32_t crossed = query_segment(rdram, ctx, seg, query_terrain_polygons, self, terrain, hit);
        if (crossed != 0 && is_trigger(rdram, ctx, hit, terrain)) {
            // A trigger never moves the body: it only reports where the segment met it.
            kit::guest_word(rdram, hit + isct::hit::kind) = static_cast<uint32_t>(isct::hit_kind::ground);
            r.set_f32(body::trigger_fraction, 1.0f);
            vectors(rdram, ctx, fvec::slot::copy, {b + body::trigger_point, hit + isct::hit::point});
            module.call(rdram, ctx, udyn_callBodyHook4_offset, {b});
        } else if (crossed != 0) {
            n = module.call(rdram, ctx, udyn_filterBodyItem_offset, {b, hit}).v0 & 0xFFFFu;
            filtered = true;
        }
    }
    if (!filtered && n != 0) {
        n = module.call(rdram, ctx, udyn_filterBodyItem_offset, {b, hit}).v0 & 0xFFFFu;
    }
    // The segment queries replaced the body's selection.
    module.call(
        rdram, ctx, udyn_selectCandidateRanges_offset,
        {w, r.u16(body::object_first), r.u16(body::object_length), r.u16(body::pair_first), r.u16(body::pair_length)});
    if (n == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    collision_queries(rdram, ctx, isct::slot::hit_face_towards, {hit, b + body::start_centre, terrain});
    const uint32_t normal = hit + isct::hit::normal;
    if (r.u16(body::plane_flag) != 0) {
        flatten_to_plane(rdram, ctx, b, normal);
    }
    const Vec3 point = load_vec3(rdram, hit + isct::hit::point);
    const Vec3 centre = load_vec3(rdram, seg);
    const Vec3 n_hat = load_vec3(rdram, normal);
    const Vec3 move{(point.x - centre.x) + push_out * n_hat.x, (point.y - centre.y) + push_out * n_hat.y,
                    (point.z - centre.z) + push_out * n_hat.z};
    const Vec3 position = load_vec3(rdram, b + body::position);
    store_vec3(rdram, b + body::position, {position.x + move.x, position.y + move.y, position.z + move.z});
    store_vec3(rdram, seg, {centre.x + move.x, centre.y + move.y, centre.z + move.z});
    kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void udyn_clampToGatherSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t b = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, b);
    const float radius = r.f32(body::sphere_radius) - module.cells(rdram).f32(state::gather_clamp_margin);
    const Vec3 c = load_vec3(rdram, b + body::sphere);
    const Vec3 p = load_vec3(rdram, b + body::centre);
    const Vec3 q = load_vec3(rdram, b + body::start_centre);
    const Vec3 out = minus(p, c);
    if (square_root(rdram, ctx, dot(out, out)) < radius) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Where q + t (p - q) meets the shrunk sphere, the later of the two crossings.
    const Vec3 e = minus(p, q);
    const Vec3 d = minus(q, c);
    const float a = dot(e, e);
    const float b2 = 2.0f * dot(e, d);
    const float disc = b2 * b2 - 4.0f * a * (dot(d, d) - radius * radius);
    const float root = scalar_math(rdram, ctx, game::engine::scalar_math::slot::sqrt, disc);
    float t = std::max(((-b2 - root) * 0.5f) / a, ((root - b2) * 0.5f) / a);
    // MENDED: a crossing outside [0, 1], or none (NaN), is clamped: the point stays between start and end.
    if (!(t >= 0.0f)) {
        t = 0.0f;
    } else if (t > 1.0f) {
        t = 1.0f;
    }
    const Vec3 on{q.x + t * e.x, q.y + t * e.y, q.z + t * e.z};
    store_vec3(rdram, b + body::centre, on);
    store_vec3(rdram, b + body::position, on);
    publish_body_pose(rdram, ctx, b);
    kit::return_unsigned(ctx, 1);
}

} // namespace dynamics_segment_contacts_cpp
