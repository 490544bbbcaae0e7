// The simulation proper of one world step: the bounds refresh, the sweep of every body
// from its start pose to its end pose keeping the earliest hits of the step (those within
// the module's tie tolerance of the earliest count as simultaneous), the preparation of
// the kept hits, the impact passes that resolve the collisions in time order through the
// world's contact system, and the end passes that report crossings, regather the
// candidates and give each body its collision pass.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_body_candidates.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "qev/translated_function.h"

namespace dynamics_world_simulate_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

constexpr uint32_t vector_bytes = 12;
constexpr uint32_t max_kept_hits = 10;
/// The element kind whose sweep starts at its second end point, and the kind never swept.
constexpr int32_t second_point_kind = 1;
constexpr int32_t unswept_kind = 3;
/// Bit of an element's word that takes it out of the sweep.
constexpr int32_t disabled_element_bit = 8;

/// The call's working storage that its phases share, in its guest frame: per body index
/// the pose and velocities the collision pass after impulses starts from, and the start
/// velocity (world frame) of the remaining motion; the impact passes' contact system, the
/// overlap probe's hit and the integrator's end velocity.
struct Storage {
    uint32_t saved_poses;
    uint32_t saved_velocities;
    uint32_t saved_angular_velocities;
    uint32_t start_velocities;
    uint32_t sweep_sphere;
    uint32_t system;
    uint32_t probe_hit;
    uint32_t scratch_velocity;
    uint32_t probe_distance;
    int32_t hit_total = 0;
    float last_fraction = 0.0f;

    uint32_t pose(uint32_t i) const { return saved_poses + matrix_bytes * i; }
    uint32_t velocity(uint32_t i) const { return saved_velocities + vector_bytes * i; }
    uint32_t angular_velocity(uint32_t i) const { return saved_angular_velocities + vector_bytes * i; }
    uint32_t start_velocity(uint32_t i) const { return start_velocities + vector_bytes * i; }
};

constexpr uint32_t storage_bytes = matrix_bytes * max_world_bodies + 3 * vector_bytes * max_world_bodies + 16 +
                                   impact_system::size + body::hit_bytes + vector_bytes + 4 + 32;

void set_sweep_speed(uint8_t* rdram, trelic_context* ctx, float speed) {
    neighbours.call(kit::GuestCall(rdram, ctx).single(speed), state::collision_query_module,
                    isct::slot::set_pass_threshold);
}

uint32_t collision_object(uint8_t* rdram, uint32_t c) {
    return kit::guest_word(rdram, c + collider::collision_object);
}

uint32_t body_at(const kit::GuestRecord& w, int32_t i) {
    return w.u32(world::bodies + 4u * static_cast<uint32_t>(i));
}

/// One candidate for the body's earliest hits: a fraction and the hit record it wrote.
struct Offer {
    float fraction;
    uint32_t slot;
    uint32_t collider;
    uint32_t element;
    uint16_t end_point;
    bool names_element; // false for the secondary sweep, which leaves the element fields
};

void name_contact(const kit::GuestRecord& contact, const Offer& offer, uint32_t hit_record) {
    contact.set_u32(contact::hit, hit_record);
    contact.set_u32(contact::collider, offer.collider);
    if (offer.names_element) {
        contact.set_u32(contact::element, offer.element);
        contact.set_u16(contact::end_point, offer.end_point);
    }
}

/// Strictly earlier by more than the tolerance: the offer is the only hit; within it of
/// the earliest: one more hit of the same moment (the earliest fraction follows it down).
void offer_hit(uint8_t* rdram, trelic_context* ctx, uint32_t b, const Offer& offer) {
    const kit::GuestRecord r(rdram, b);
    const float earliest = r.f32(body::fraction);
    const int32_t held = r.s32(body::hit_count);
    const float tolerance = kit::guest_f32(rdram, module.address_of(state::earliest_hit_tolerance));
    if (offer.fraction < earliest - tolerance) {
        r.set_f32(body::fraction, offer.fraction);
        if (held > 0) {
            collision_queries(rdram, ctx, isct::slot::hit_copy, {b + body::hits, offer.slot});
        }
        name_contact(kit::GuestRecord(rdram, b + body::contacts), offer, b + body::hits);
        r.set_s32(body::hit_count, 1);
    } else if (std::fabs(offer.fraction - earliest) < tolerance && held < static_cast<int32_t>(max_kept_hits)) {
        if (offer.fraction < earliest) {
            r.set_f32(body::fraction, offer.fraction);
        }
        const uint32_t n = static_cast<uint32_t>(held);
        name_contact(kit::GuestRecord(rdram, b + body::contacts + body::contact_bytes * n), offer, offer.slot);
        r.set_s32(body::hit_count, held + 1);
    }
}

uint32_t free_hit_slot(const kit::GuestRecord& r) {
    return r.address() + body::hits + body::hit_bytes * static_cast<uint32_t>(r.s32(body::hit_count));
}

bool is_remembered_touch(const kit::GuestRecord& r, uint32_t k, uint16_t e) {
    for (int32_t m = 0; m < r.s32(body::touch_count); ++m) {
        const uint32_t at = static_cast<uint32_t>(m);
        if (r.u32(body::touch_elements + 4u * at) == k && r.u16(body::touch_end_points + 2u * at) == e) {
            return true;
        }
    }
    return false;
}

/// The body's candidates for this step, by its mode: its own gathering against the whole
/// world (the pair gatherer in its first-gather form), or only the partners registered
/// with it.
void gather_candidates(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t b) {
    gather_body_pairs(rdram, ctx, b, w, 0);
    if (kit::guest_word(rdram, b + body::mode) == static_cast<uint32_t>(mode_whole_world)) {
        gather_body_statics(rdram, ctx, b, w);
    } else {
        clear_body_statics(rdram, b, w);
    }
}

/// Every end point of the collider's enabled elements, swept over the step; the end
/// points the body already remembers as touches are left out when it asks for that.
void sweep_elements(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t c) {
    const kit::GuestRecord r(rdram, b);
    const kit::GuestRecord shape(rdram, kit::guest_word(rdram, collision_object(rdram, c) + isct::collider::shape));
    for (int32_t element = 0; element < shape.s32(isct::shape::segment_count); ++element) {
        const uint32_t k = static_cast<uint32_t>(element);
        const uint32_t segment = shape.u32(isct::shape::segments + 4u * k);
        const int32_t kind = shape.s32(isct::shape::codes + 4u * k);
        if ((kit::guest_word(rdram, segment + isct::segment::flags) & disabled_element_bit) != 0 ||
            kind == unswept_kind) {
            continue;
        }
        const uint16_t count =
            kit::guest_u16(rdram, module.address_of(state::end_points_per_element) + 2u * static_cast<uint32_t>(kind));
        const uint16_t first = kind == second_point_kind ? 1 : 0;
        for (uint16_t s = 0; s < count; ++s) {
            const auto e = static_cast<uint16_t>(first + s);
            if (r.s32(body::hit_count) >= static_cast<int32_t>(max_kept_hits)) {
                continue;
            }
            const uint32_t slot = free_hit_slot(r);
            if (r.u16(body::skip_known_touches) != 0 && is_remembered_touch(r, k, e)) {
                continue;
            }
            const float f = module.call(rdram, ctx, udyn_colliderSweepElement_offset, {c, k, slot, e}).f0;
            if (!(f > 1.0f)) {
                offer_hit(rdram, ctx, b, {f, slot, c, k, e, true});
            }
        }
    }
}

void sweep_body(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t b) {
    const kit::GuestRecord r(rdram, b);
    r.set_f32(body::fraction, 1.0f);
    r.set_s32(body::hit_count, 0);
    r.set_u16(body::impact_handled, 0);
    gather_candidates(rdram, ctx, w, b);
    module.call(rdram, ctx, udyn_selectCandidateRanges_offset,
                {r.u32(body::world), r.u16(body::object_first), r.u16(body::object_length), r.u16(body::pair_first),
                 r.u16(body::pair_length)});
    module.call(rdram, ctx, udyn_callBodyHook9_offset, {b});
    set_sweep_speed(rdram, ctx, vector_length(rdram, ctx, b + body::velocity));
    for (int32_t j = 0; j < r.s32(body::collider_count); ++j) {
        const uint32_t c = r.u32(body::colliders + 4u * static_cast<uint32_t>(j));
        kit::GuestRecord(rdram, collision_object(rdram, c)).set_u16(isct::collider::touched_count, 0);
        module.call(rdram, ctx, udyn_updateCollider_offset, {c});
        if (kit::guest_u16(rdram, c + collider::enabled) != 1 || r.s32(body::mode) == 0) {
            continue;
        }
        sweep_elements(rdram, ctx, b, c);
        if (j == 0 && r.s32(body::hit_count) < static_cast<int32_t>(max_kept_hits)) {
            const uint32_t slot = free_hit_slot(r);
            const float f = module.call(rdram, ctx, udyn_sweepSecondaryCandidates_offset, {b, slot}).f0;
            offer_hit(rdram, ctx, b, {f, slot, c, 0, 0, false});
        }
    }
}

/// Normals completed and turned towards the start of the step, partners classified.
void prepare_hits(uint8_t* rdram, trelic_context* ctx, uint32_t w) {
    set_sweep_speed(rdram, ctx, -1.0f);
    const kit::GuestRecord world_of(rdram, w);
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const uint32_t b = body_at(world_of, i);
        const kit::GuestRecord r(rdram, b);
        if (r.s32(body::collider_count) == 0 || r.s32(body::mode) == 0) {
            continue;
        }
        r.set_s32(body::contact_count, r.s32(body::hit_count));
        for (int32_t k = 0; k < r.s32(body::hit_count); ++k) {
            const uint32_t at = static_cast<uint32_t>(k);
            const uint32_t slot = b + body::hits + body::hit_bytes * at;
            if (kit::guest_word(rdram, slot + hit::flag) != 2) {
                collision_queries(rdram, ctx, isct::slot::hit_face_towards,
                                  {slot, b + body::start_position, body_terrain_handle(rdram, b)});
            }
            module.call(rdram, ctx, udyn_classifyContact_offset, {w, b + body::contacts + body::contact_bytes * at});
        }
    }
}

/// The bodies of one impact pass: those whose earliest hit is the earliest of all the
/// bodies not yet handled, in list order.
struct ImpactList {
    std::array<uint32_t, max_world_bodies> bodies{};
    uint32_t count = 0;
    float fraction = 1.0f;
};

ImpactList select_impact_bodies(uint8_t* rdram, const kit::GuestRecord& world_of) {
    ImpactList list;
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const kit::GuestRecord r(rdram, body_at(world_of, i));
        if (r.s32(body::collider_count) == 0 || r.s32(body::hit_count) <= 0 || r.u16(body::impact_handled) != 0) {
            continue;
        }
        const float f = r.f32(body::fraction);
        if (f < list.fraction) {
            list.count = 0;
            list.fraction = f;
        }
        if (f == list.fraction && list.count < list.bodies.size()) {
            list.bodies[list.count++] = r.address();
        }
    }
    return list;
}

/// MENDED: a body is moved back once a pass; a second move would save the moved-back pose as its end of step.
struct MovedBodies {
    std::array<uint32_t, max_world_bodies> bodies{};
    uint32_t count = 0;

    bool contains(uint32_t b) const {
        return std::find(bodies.begin(), bodies.begin() + count, b) != bodies.begin() + count;
    }
    void add(uint32_t b) {
        if (!contains(b) && count < bodies.size()) {
            bodies[count++] = b;
        }
    }
};

void move_back(uint8_t* rdram, trelic_context* ctx, uint32_t b, float f, float h, MovedBodies& moved) {
    if (moved.contains(b)) {
        return;
    }
    moved.add(b);
    module.call(rdram, ctx, udyn_advanceToFraction_offset, {b, bits(f), bits(h)});
}

void move_back_to_impact(uint8_t* rdram, trelic_context* ctx, const ImpactList& list, float h, MovedBodies& moved) {
    for (uint32_t n = 0; n < list.count; ++n) {
        const uint32_t b = list.bodies[n];
        const kit::GuestRecord r(rdram, b);
        r.set_u16(body::impact_handled, 1);
        move_back(rdram, ctx, b, list.fraction, h, moved);
        for (int32_t c = 0; c < r.s32(body::hit_count); ++c) {
            const uint32_t record = b + body::contacts + body::contact_bytes * static_cast<uint32_t>(c);
            const uint32_t partner = partner_body(rdram, record);
            if (partner != 0) {
                move_back(rdram, ctx, partner, list.fraction, h, moved);
            }
        }
    }
}

/// Pushes the body out of what it overlaps at the moment of impact.
void push_out_of_overlap(uint8_t* rdram, trelic_context* ctx, uint32_t b, const Storage& storage) {
    if (module.call(rdram, ctx, udyn_probeBodyContact_offset, {b, 0, bits(0.0f), storage.probe_hit}).v0 != 0 &&
        module.call(rdram, ctx, udyn_pushOutOfContact_offset, {b, storage.probe_hit}).v0 != 0) {
        publish_body_pose(rdram, ctx, b);
    }
}

/// The body's remembered touches of single-element shapes probed again at the moment of
/// impact; each one still touching becomes one more contact of this pass (unclassified:
/// its partner fields keep what the record held).
void retest_touches(uint8_t* rdram, trelic_context* ctx, uint32_t b, const Storage& storage) {
    const kit::GuestRecord r(rdram, b);
    const float reach = r.f32(body::contact_tolerance) + module_float(rdram, state::least_diagonal);
    for (int32_t m = 0; m < r.s32(body::touch_count) && r.s32(body::contact_count) < static_cast<int32_t>(max_kept_hits);
         ++m) {
        const auto at = static_cast<uint32_t>(m);
        const auto n = static_cast<uint32_t>(r.s32(body::contact_count));
        const uint32_t slot = b + body::hits + body::hit_bytes * n;
        const uint32_t c = r.u32(body::touch_colliders + 4u * at);
        const uint32_t k = r.u32(body::touch_elements + 4u * at);
        const uint32_t object = collision_object(rdram, c);
        if (kit::guest_word(rdram, kit::guest_word(rdram, object + isct::collider::shape) + isct::shape::kind) != 0) {
            continue;
        }
        const uint16_t e = r.u16(body::touch_end_points + 2u * at);
        if (module
                .call(rdram, ctx, udyn_colliderProbe_offset,
                      {c, k, slot, storage.probe_distance, e, b + body::touch_directions + vector_bytes * at,
                       bits(reach)})
                .v0 == 0) {
            continue;
        }
        collision_queries(rdram, ctx, isct::slot::hit_face_towards,
                          {slot, b + body::start_position, kit::guest_word(rdram, object + isct::collider::terrain_id)});
        const kit::GuestRecord contact_of(rdram, b + body::contacts + body::contact_bytes * n);
        contact_of.set_u32(contact::hit, slot);
        contact_of.set_u32(contact::collider, c);
        contact_of.set_u32(contact::element, k);
        contact_of.set_u16(contact::end_point, e);
        r.set_s32(body::contact_count, static_cast<int32_t>(n) + 1);
    }
}

/// Every contact of the body that fits into the world's contact list, to be prepared
/// before its row; the touches re-tested for this pass count no further.
void list_contacts(uint8_t* rdram, uint32_t w, uint32_t b, Storage& storage) {
    const kit::GuestRecord r(rdram, b);
    const kit::GuestRecord world_of(rdram, w);
    for (int32_t c = 0; c < r.s32(body::contact_count); ++c) {
        const int32_t listed = world_of.s32(world::contact_count);
        if (listed >= static_cast<int32_t>(solver_size)) {
            continue;
        }
        const auto at = static_cast<uint32_t>(listed);
        world_of.set_u32(world::contacts + 4u * at, b + body::contacts + body::contact_bytes * static_cast<uint32_t>(c));
        world_of.set_u16(world::contact_refresh + 2u * at, 0);
        world_of.set_s32(world::contact_count, listed + 1);
    }
    storage.hit_total -= r.s32(body::hit_count);
    r.set_s32(body::contact_count, r.s32(body::hit_count));
}

void gather_impact_contacts(uint8_t* rdram, trelic_context* ctx, uint32_t w, const ImpactList& list, Storage& storage) {
    for (uint32_t n = 0; n < list.count; ++n) {
        const uint32_t b = list.bodies[n];
        gather_body_pairs(rdram, ctx, b, w, 1);
        push_out_of_overlap(rdram, ctx, b, storage);
        if (kit::guest_u16(rdram, b + body::skip_known_touches) != 0) {
            retest_touches(rdram, ctx, b, storage);
        }
        list_contacts(rdram, w, b, storage);
    }
}

/// A body that received impulses moves on from the moment of impact for the time left,
/// with its new velocities (a pending change at or beyond the module's limit is dropped).
void finish_with_impulses(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t i, float left,
                          const Storage& storage) {
    const kit::GuestRecord r(rdram, b);
    if (vector_length(rdram, ctx, b + body::pending_velocity) < module_float(rdram, state::largest_applied_impulse)) {
        vectors(rdram, ctx, fvec::slot::add, {b + body::velocity, b + body::velocity, b + body::pending_velocity});
        vectors(rdram, ctx, fvec::slot::add,
                {b + body::angular_velocity, b + body::angular_velocity, b + body::pending_angular_velocity});
    }
    module.call(rdram, ctx, udyn_callBodyHook2_offset, {b});
    const uint32_t start = storage.start_velocity(i);
    float_matrices(rdram, ctx, fmtx::slot::transform_vector, {b + body::pose, start, b + body::velocity});
    vectors(rdram, ctx, fvec::slot::scale, {b + body::pending_velocity, b + body::pending_velocity, bits(0.0f)});
    vectors(rdram, ctx, fvec::slot::scale,
            {b + body::pending_angular_velocity, b + body::pending_angular_velocity, bits(0.0f)});
    float_matrices(rdram, ctx, fmtx::slot::copy, {storage.pose(i), b + body::pose});
    vectors(rdram, ctx, fvec::slot::copy, {storage.velocity(i), b + body::velocity});
    vectors(rdram, ctx, fvec::slot::copy, {storage.angular_velocity(i), b + body::angular_velocity});
    module.call(rdram, ctx, udyn_integratePose_offset,
                {0, b + body::pose, b + body::inverse_orientation, b + body::velocity, storage.scratch_velocity,
                 b + body::angular_velocity, start, b + body::angular_velocity, bits(left)});
    float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {b + body::orientation, b + body::pose});
    module.call(rdram, ctx, udyn_refreshBodyFrames_offset, {b});
    publish_body_pose(rdram, ctx, b);
}

/// A body in contact that took no impulse goes back to where its step ended.
void restore_end_of_step(uint8_t* rdram, trelic_context* ctx, uint32_t b) {
    const kit::GuestRecord r(rdram, b);
    r.set_f32(body::fraction, 1.0f);
    float_matrices(rdram, ctx, fmtx::slot::copy, {b + body::pose, b + body::saved_pose});
    vectors(rdram, ctx, fvec::slot::copy, {b + body::velocity, b + body::saved_velocity});
    vectors(rdram, ctx, fvec::slot::copy, {b + body::angular_velocity, b + body::saved_angular_velocity});
    float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {b + body::orientation, b + body::pose});
    float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {b + body::inverse_orientation, b + body::pose});
    module.call(rdram, ctx, udyn_refreshBodyFrames_offset, {b});
    publish_body_pose(rdram, ctx, b);
    module.call(rdram, ctx, udyn_callBodyHook2_offset, {b});
}

/// MENDED: each marked body is finished once; finishing it in every later pass would move it on again.
void finish_pass(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& world_of, float left,
                 const MovedBodies& moved, std::array<bool, max_world_bodies>& finished, const Storage& storage) {
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const uint32_t b = body_at(world_of, i);
        const auto at = static_cast<uint32_t>(i);
        const uint16_t mark = kit::guest_u16(rdram, b + body::step_cleared);
        if (mark == 0 || (finished[at] && !moved.contains(b))) {
            continue;
        }
        finished[at] = true;
        if (mark == 1) {
            finish_with_impulses(rdram, ctx, b, at, left, storage);
        } else {
            restore_end_of_step(rdram, ctx, b);
        }
    }
}

/// The collisions of the step in time order, each pass at the earliest moment left.
void impact_passes(uint8_t* rdram, trelic_context* ctx, uint32_t w, Storage& storage) {
    const kit::GuestRecord world_of(rdram, w);
    const float dt = kit::guest_f32(rdram, module.cells(rdram).u32(state::time_step_pointer));
    std::array<bool, max_world_bodies> finished{};
    while (storage.hit_total > 0) {
        const ImpactList list = select_impact_bodies(rdram, world_of);
        if (list.count == 0) {
            break; // the total counts no hit a body still holds
        }
        const float f = list.fraction;
        world_of.set_s32(world::contact_count, 0);
        MovedBodies moved;
        move_back_to_impact(rdram, ctx, list, dt * f, moved);
        gather_impact_contacts(rdram, ctx, w, list, storage);
        gather_impact_rows(rdram, ctx, w, f, storage.system, storage.hit_total);
        solve_impact_system(rdram, ctx, w, storage.system);
        // MENDED: the velocity change after the moment of impact was lost (a body resting or
        // sliding on the ground met it at every step's start and kept only that moment's share
        // of gravity); it is given back and the contacts it drives into solved again.
        solve_remaining_gain(rdram, ctx, w, storage.system, storage.hit_total,
                             std::span<const uint32_t>(moved.bodies.data(), moved.count));
        finish_pass(rdram, ctx, world_of, dt - dt * f, moved, finished, storage);
        storage.last_fraction = f;
    }
}

/// Crossing events earlier than where each body's step ended, then hook 2 for the bodies
/// no impact pass handled.
void report_crossings(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& world_of) {
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const uint32_t b = body_at(world_of, i);
        const kit::GuestRecord r(rdram, b);
        for (int32_t j = 0; j < r.s32(body::collider_count); ++j) {
            const uint32_t c = r.u32(body::colliders + 4u * static_cast<uint32_t>(j));
            const kit::GuestRecord object(rdram, collision_object(rdram, c));
            // The count is read again after each report: a handler may record more.
            for (uint32_t e = 0; e < object.u16(isct::collider::touched_count); ++e) {
                if (object.f32(isct::collider::touched_t + 4u * e) < r.f32(body::fraction)) {
                    module.call(rdram, ctx, udyn_colliderNotifyEvent_offset, {c, e});
                }
            }
        }
        if (r.s32(body::collider_count) != 0 && r.u16(body::impact_handled) == 0 && r.s32(body::mode) != 0) {
            module.call(rdram, ctx, udyn_callBodyHook2_offset, {b});
        }
    }
}

void regather(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& world_of, const Storage& storage) {
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const uint32_t b = body_at(world_of, i);
        const kit::GuestRecord r(rdram, b);
        r.set_s32(body::hit_count, 0);
        r.set_s32(body::contact_count, 0);
        r.set_u16(body::response_mark, 0);
        module.call(rdram, ctx, udyn_sphereFromBox_offset,
                    {storage.sweep_sphere, b + body::start_position, b + body::position, r.u32(body::swept_margin)});
        module.call(rdram, ctx, udyn_gatherBodyContacts_offset, {b, storage.sweep_sphere, 1});
        module.call(rdram, ctx, udyn_callBodyHook6_offset, {b});
    }
}

/// The second collision attempt, for every taking part that did not receive impulses.
void second_attempts(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& world_of, const Storage& storage) {
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const uint32_t b = body_at(world_of, i);
        const kit::GuestRecord r(rdram, b);
        if (r.s32(body::collider_count) == 0 || r.s32(body::mode) == 0 ||
            (r.u16(body::impact_handled) != 0 && r.u16(body::step_cleared) == 1)) {
            continue;
        }
        const uint32_t start = storage.start_velocity(static_cast<uint32_t>(i));
        float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                       {b + body::start_pose, start, b + body::start_velocity});
        module.call(rdram, ctx, udyn_finishCollisionStep_offset,
                    {b, b + body::start_pose, b + body::start_velocity, b + body::start_angular_velocity, start, 1});
    }
}

/// The collision pass of each body that received impulses: those of positive mode first,
/// then those against the whole world; every body's response state is cleared after.
void resolve_after_impulses(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& world_of,
                            const Storage& storage) {
    const auto resolve = [&](uint32_t b, uint32_t i) {
        module.call(rdram, ctx, udyn_runBodyCollision_offset,
                    {b, storage.pose(i), storage.velocity(i), storage.angular_velocity(i), storage.start_velocity(i),
                     bits(storage.last_fraction)});
    };
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const kit::GuestRecord r(rdram, body_at(world_of, i));
        if (r.u16(body::step_cleared) == 1 && r.s32(body::mode) > 0) {
            resolve(r.address(), static_cast<uint32_t>(i));
        }
    }
    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const kit::GuestRecord r(rdram, body_at(world_of, i));
        if (r.u16(body::step_cleared) == 1 && r.s32(body::mode) == mode_whole_world) {
            resolve(r.address(), static_cast<uint32_t>(i));
        }
        r.set_u16(body::step_cleared, 0);
    }
}

void end_passes(uint8_t* rdram, trelic_context* ctx, uint32_t w, const Storage& storage) {
    const kit::GuestRecord world_of(rdram, w);
    if (world_of.s32(world::body_count) != 0) {
        report_crossings(rdram, ctx, world_of);
        regather(rdram, ctx, world_of, storage);
        second_attempts(rdram, ctx, world_of, storage);
        resolve_after_impulses(rdram, ctx, world_of, storage);
    }
    collision_queries(rdram, ctx, isct::slot::set_local_mode, {0, 0, 0, 0, 0});
}

} // namespace

TRELIC_FUNC void udyn_worldSimulate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t w = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord world_of(rdram, w);
    kit::GuestStackFrame frame(ctx, storage_bytes);
    Storage storage{};
    storage.saved_poses = frame.reserve(matrix_bytes * max_world_bodies, 8);
    storage.saved_velocities = frame.reserve(vector_bytes * max_world_bodies);
    storage.saved_angular_velocities = frame.reserve(vector_bytes * max_world_bodies);
    storage.start_velocities = frame.reserve(vector_bytes * max_world_bodies);
    storage.sweep_sphere = frame.reserve(16);
    storage.system = frame.reserve(impact_system::size, 8);
    storage.probe_hit = frame.reserve(body::hit_bytes, 8);
    storage.scratch_velocity = frame.reserve(vector_bytes);
    storage.probe_distance = frame.reserve(4);

    module.call(rdram, ctx, udyn_worldUpdateBounds_offset, {w});
    for (const uint32_t counter : {world::terrain_polygon_count, world::secondary_count, world::object_pool_count,
                                   world::object_face_count, world::pair_count, world::pair_face_count}) {
        world_of.set_u16(counter, 0);
    }

    for (int32_t i = 0; i < world_of.s32(world::body_count); ++i) {
        const uint32_t b = body_at(world_of, i);
        const kit::GuestRecord r(rdram, b);
        r.set_s32(body::link_count, 0);
        r.set_u16(body::collision_result, 0);
        if (r.s32(body::collider_count) == 0) {
            continue;
        }
        sweep_body(rdram, ctx, w, b);
        storage.hit_total += r.s32(body::hit_count);
    }
    prepare_hits(rdram, ctx, w);
    impact_passes(rdram, ctx, w, storage);
    end_passes(rdram, ctx, w, storage);
}

} // namespace dynamics_world_simulate_cpp
