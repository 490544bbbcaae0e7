// The sweep of one end point of a collider's element over its path of the step (from
// where it was at the start to where it is now) against what the body gathered: its pair
// partners (the path taken back into each partner's start pose), its static display
// objects and, last, the terrain; and the acceptance that keeps a hit only when it is
// strictly earlier than the best so far and the collider's hit filter takes it.
#include <array>
#include <cmath>
#include <limits>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/dynamics/dynamics_candidate_pools.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/engine/math/float_matrices.h"
#include "qev/translated_function.h"

namespace dynamics_element_sweep_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

constexpr uint32_t vector_bytes = 12;
using pools::pair_kind_body;
using pools::pair_kind_object;

float square(float x) {
    return x * x;
}

bool same_point(uint8_t* rdram, uint32_t a, uint32_t b) {
    return kit::guest_f32(rdram, a) == kit::guest_f32(rdram, b) &&
           kit::guest_f32(rdram, a + 4) == kit::guest_f32(rdram, b + 4) &&
           kit::guest_f32(rdram, a + 8) == kit::guest_f32(rdram, b + 8);
}

/// The hit's point put back on the untransformed path: prev + fraction (cur - prev).
void point_on_path(uint8_t* rdram, uint32_t h, uint32_t prev, uint32_t cur) {
    const float f = kit::guest_f32(rdram, h + hit::fraction);
    for (uint32_t c = 0; c < vector_bytes; c += 4) {
        const float p = kit::guest_f32(rdram, prev + c);
        kit::guest_put_f32(rdram, h + hit::point + c, p + f * (kit::guest_f32(rdram, cur + c) - p));
    }
}

/// The state one sweep passes around: the collider, its element end point and the records.
struct Sweep {
    uint8_t* rdram;
    trelic_context* ctx;
    uint32_t c;
    uint32_t element;
    uint32_t end_point;
    uint32_t kept;
    uint32_t best;
    uint32_t segment;
    uint32_t candidate;
    uint32_t hidden;
    uint32_t object;

    bool query(uint32_t mode) const {
        return collision_queries(
                   rdram, ctx, isct::slot::segment_nearest,
                   {segment, mode, hidden, kit::guest_word(rdram, object + isct::collider::terrain_id), candidate})
                   .v0 != 0;
    }
    int32_t accept() const {
        take_start_on_surface();
        return static_cast<int32_t>(
            module.call(rdram, ctx, udyn_colliderAcceptHit_offset, {c, kept, best, candidate, element, end_point}).v0);
    }
    /// MENDED: a path that starts on a surface and goes into it hits at fraction 0, which the
    /// acceptance never takes: a body placed touching, or resting where the last step left it,
    /// sank through. Such a hit is offered at the least positive fraction instead.
    void take_start_on_surface() const {
        if (kit::guest_f32(rdram, candidate + hit::fraction) != 0.0f) {
            return;
        }
        float into = 0.0f;
        for (uint32_t i = 0; i < vector_bytes; i += 4) {
            into += (kit::guest_f32(rdram, segment + segment::end + i) - kit::guest_f32(rdram, segment + segment::start + i)) *
                    kit::guest_f32(rdram, candidate + hit::normal + i);
        }
        if (into < 0.0f) {
            kit::guest_put_f32(rdram, candidate + hit::fraction, std::numeric_limits<float>::min());
        }
    }
    /// MENDED: an element resting on a partner moves with it, so its path relative to the
    /// partner is nil and never meets it; when the partner's own impacts then stop it, the
    /// element went on into it. The element's path were the partner to stay where the step
    /// began (cur to its image under the partner's move, tested from as far before cur for
    /// rounding): a surface met near cur, that this path goes into, is a hit at the step's start.
    bool resting_on_partner(uint32_t relative, uint32_t cur, uint16_t first_face, uint16_t end_face, uint32_t w) const {
        const float near = kit::guest_f32(rdram, module.address_of(state::earliest_hit_tolerance));
        // Only an element that moved with the partner: its path relative to it (from the
        // segment's start, prev as the partner carried it, to cur) within the tolerance of the partner's move.
        float own = 0.0f, carried = 0.0f;
        std::array<float, 3> carried_start{};
        for (uint32_t i = 0; i < 3; ++i) {
            carried_start[i] = kit::guest_f32(rdram, segment + segment::start + 4 * i);
        }
        float_matrices(rdram, ctx, fmtx::slot::transform_point, {relative, segment + segment::end, cur});
        for (uint32_t i = 0; i < vector_bytes; i += 4) {
            const float c = kit::guest_f32(rdram, cur + i);
            own += square(c - kit::guest_f32(rdram, segment + segment::start + i));
            carried += square(kit::guest_f32(rdram, segment + segment::end + i) - c);
        }
        bool taken = false;
        if (carried > 0.0f && own <= near * near * carried) {
            for (uint32_t i = 0; i < vector_bytes; i += 4) {
                kit::guest_put_f32(rdram, segment + segment::start + i,
                                   2.0f * kit::guest_f32(rdram, cur + i) - kit::guest_f32(rdram, segment + segment::end + i));
            }
            select(first_face, end_face, w + world::pair_faces, w + world::pair_face_pool);
            taken = query(query_mode::candidate_faces) &&
                    std::fabs(kit::guest_f32(rdram, candidate + hit::fraction) - 0.5f) < near;
        }
        if (taken) {
            kit::guest_put_f32(rdram, candidate + hit::fraction, 0.0f);
            taken = accept() == 1;
        }
        for (uint32_t i = 0; i < 3; ++i) {
            kit::guest_put_f32(rdram, segment + segment::start + 4 * i, carried_start[i]);
        }
        vectors(rdram, ctx, fvec::slot::copy, {segment + segment::end, cur});
        return taken;
    }
    /// MENDED: a path that starts a rounding below a surface and goes on into it never
    /// crosses it, so a body resting or sliding on the ground, left there by the last step,
    /// missed its contact and sank until the push-out took it, without friction. The path
    /// is tried again from as far before its start as it is long: a surface found before
    /// the start, with the start no deeper below it than the body's contact tolerance, and
    /// that the path goes into, is a hit at the step's start (at the start point).
    bool starting_beneath(uint32_t mode, uint32_t b) const {
        std::array<float, 3> from{}, path{};
        for (uint32_t i = 0; i < 3; ++i) {
            from[i] = kit::guest_f32(rdram, segment + segment::start + 4 * i);
            path[i] = kit::guest_f32(rdram, segment + segment::end + 4 * i) - from[i];
            kit::guest_put_f32(rdram, segment + segment::start + 4 * i, from[i] - path[i]);
        }
        const bool found = query(mode);
        for (uint32_t i = 0; i < 3; ++i) {
            kit::guest_put_f32(rdram, segment + segment::start + 4 * i, from[i]);
        }
        if (!found || !(kit::guest_f32(rdram, candidate + hit::fraction) < 0.5f)) {
            return false;
        }
        float depth = 0.0f, into = 0.0f;
        for (uint32_t i = 0; i < 3; ++i) {
            const float n = kit::guest_f32(rdram, candidate + hit::normal + 4 * i);
            depth += (kit::guest_f32(rdram, candidate + hit::point + 4 * i) - from[i]) * n;
            into += path[i] * n;
        }
        if (!(into < 0.0f) || !(depth <= kit::guest_f32(rdram, b + body::contact_tolerance))) {
            return false;
        }
        kit::guest_put_f32(rdram, candidate + hit::fraction, 0.0f);
        for (uint32_t i = 0; i < 3; ++i) {
            kit::guest_put_f32(rdram, candidate + hit::point + 4 * i, from[i]);
        }
        return true;
    }
    void note(uint32_t mode) const { collision_queries(rdram, ctx, isct::slot::merge_touched, {object, mode}); }
    void select(uint16_t start, uint16_t end, uint32_t faces, uint32_t pool) const {
        collision_queries(rdram, ctx, isct::slot::set_local_mode, {first_candidate_set, start, end, faces, pool});
    }
};

} // namespace

TRELIC_FUNC void udyn_colliderSweepElement(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    const uint32_t k = args.word(1);
    const auto end_point = static_cast<uint16_t>(args.word(3));
    const uint32_t e = end_point == 0 ? 0u : 1u;
    const kit::GuestRecord r(rdram, c);
    const uint32_t b = r.u32(collider::body);
    const kit::GuestRecord body_record(rdram, b);
    const uint32_t w = body_record.u32(body::world);
    const uint32_t object = r.u32(collider::collision_object);
    const uint32_t shape = kit::guest_word(rdram, object + isct::collider::shape);
    const uint32_t cur = isct::shape::world_of(shape, k) + isct::shape::world_end + vector_bytes * e;
    const uint32_t prev = collider::previous_end_point(c, k, e);
    const uint32_t element_segment = kit::guest_word(rdram, shape + isct::shape::segments + 4u * k);

    kit::GuestStackFrame frame(ctx, segment::size + hit::size + 4);
    Sweep s{rdram,
            ctx,
            c,
            k,
            end_point,
            args.word(2),
            frame.reserve(4, 4),
            frame.reserve(segment::size, 4),
            frame.reserve(hit::size, 8),
            body_record.u32(body::display_object),
            object};
    kit::guest_put_f32(rdram, s.best, kit::guest_f32(rdram, module.address_of(state::element_sweep_fraction)));
    vectors(rdram, ctx, fvec::slot::copy, {s.segment + segment::end, cur});
    // A partner of a kind the gathering never registers is not tested: its start stays here.
    vectors(rdram, ctx, fvec::slot::copy, {s.segment + segment::start, cur});
    kit::guest_word(rdram, s.segment + segment::word) = kit::guest_word(rdram, element_segment + segment::word);

    // Pair partners: the path as seen from the partner's pose at the start of the step.
    const uint16_t pair_first = body_record.u16(body::pair_first);
    uint16_t start = pools::faces_start(rdram, w + world::pair_face_ends, pair_first);
    for (uint16_t j = 0; j < body_record.u16(body::pair_length); ++j) {
        const uint32_t p = pair_first + j;
        const uint16_t kind = kit::guest_u16(rdram, w + world::pair_kinds + 2u * p);
        const uint32_t partner = kit::guest_word(rdram, w + world::pair_records + 4u * p);
        if (kind == pair_kind_object) {
            float_matrices(rdram, ctx, fmtx::slot::transform_point,
                           {partner + kinematic::relative, s.segment + segment::start, prev});
        } else if (kind == pair_kind_body) {
            float_matrices(rdram, ctx, fmtx::slot::transform_point,
                           {partner + body::relative, s.segment + segment::start, prev});
        }
        const uint16_t end = kit::guest_u16(rdram, w + world::pair_face_ends + 2u * p);
        bool met = false;
        // A partner that moved exactly with the element cannot be met by it along this path.
        if (!same_point(rdram, s.segment + segment::start, cur)) {
            s.select(start, end, w + world::pair_faces, w + world::pair_face_pool);
            met = s.query(query_mode::candidate_faces) && s.accept() == 1;
        }
        if (!met && (kind == pair_kind_object || kind == pair_kind_body)) {
            met = s.resting_on_partner(partner + (kind == pair_kind_object ? kinematic::relative : body::relative), cur,
                                       start, end, w);
        }
        if (met) {
            point_on_path(rdram, s.kept, prev, cur);
            kit::guest_word(rdram, s.kept + hit::flag_bits) |= hit::moving_partner_bit;
        }
        start = end;
    }

    // Static objects, then the terrain in the last pass.
    const uint16_t object_first = body_record.u16(body::object_first);
    const uint16_t objects = body_record.u16(body::object_length);
    start = pools::faces_start(rdram, w + world::object_face_ends, object_first);
    for (uint16_t j = 0; j <= objects; ++j) {
        vectors(rdram, ctx, fvec::slot::copy, {s.segment + segment::start, prev});
        if (same_point(rdram, prev, cur)) {
            continue;
        }
        if (j == objects) {
            const bool met = s.query(query_mode::terrain_objects);
            s.note(query_mode::terrain_objects);
            if (met || s.starting_beneath(query_mode::terrain_objects, b)) {
                s.accept();
            }
            if (s.query(query_mode::terrain) || s.starting_beneath(query_mode::terrain, b)) {
                s.accept();
            }
            break;
        }
        const uint32_t p = object_first + j;
        const uint16_t end = kit::guest_u16(rdram, w + world::object_face_ends + 2u * p);
        s.select(start, end, w + world::object_faces, w + world::object_face_pool);
        bool met = s.query(query_mode::candidate_faces);
        s.note(query_mode::candidate_faces);
        met = met || s.starting_beneath(query_mode::candidate_faces, b);
        if (met) {
            const int32_t taken = s.accept();
            if (taken == 1) {
                point_on_path(rdram, s.kept, prev, cur);
            } else if (taken == -1) {
                // Refused: no later query of this step finds the object again.
                // MENDED: the poisoning stops at the 150-entry face pool, whatever the face range says.
                for (uint32_t i = start; i < end && i < pools::max_object_faces; ++i) {
                    kit::guest_word(rdram, w + world::object_face_pool + 4u * i) = poisoned_face;
                }
            }
        }
        start = end;
    }
    kit::return_single(ctx, kit::guest_f32(rdram, s.best));
}

TRELIC_FUNC void udyn_colliderAcceptHit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    const uint32_t kept = args.word(1);
    const uint32_t best = args.word(2);
    const uint32_t candidate = args.word(3);
    const int32_t element = args.signed_word(4);
    const auto end_point = static_cast<uint16_t>(args.word(5));
    const float f = kit::guest_f32(rdram, candidate + hit::fraction);
    if (kit::guest_f32(rdram, best) <= f || f <= 0.0f) {
        kit::return_signed(ctx, 0);
        return;
    }
    if (element >= 0) {
        const kit::GuestRecord r(rdram, c);
        const uint32_t filter = r.u32(collider::callbacks + 4u * collider::hit_filter_callback);
        if (filter != 0 &&
            ask_hit_filter(rdram, ctx, filter, r.u32(collider::callback_arguments + 4u * collider::hit_filter_callback),
                           candidate, element, end_point) == 0) {
            kit::return_signed(ctx, -1);
            return;
        }
    }
    kit::guest_put_f32(rdram, best, f);
    collision_queries(rdram, ctx, isct::slot::hit_copy, {kept, candidate});
    kit::return_signed(ctx, 1);
}

} // namespace dynamics_element_sweep_cpp
