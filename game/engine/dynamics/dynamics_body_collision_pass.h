/*
 * Holds the state for resolving one body's collisions in a single object whose methods hand
 * results on through members and a block of guest stack memory. collect fills accepted_, mode_ and
 * the normal sum s_, and push_direction normalizes a sum of several. remembered_touches then
 * groups the surviving touches, contact_list measures penetration against s_ and fills the guest
 * lists, and push_out gives those lists to the push-out calls. The order matters, because n_
 * changes meaning on the way and groups_ must be set before contacts are inserted.
 */
#pragma once
// The collision pass of one body (see dynamics_body_collision.cpp), shared by the files of
// its concerns: set-up and run, the hits and the pair test, the push direction and the
// remembered touches, the contact list and the push-out, and the write-back.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_candidate_calls.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/dynamics/dynamics_vectors.h"
#include "qev/translated_function.h"

namespace dynamics_body_collision_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace isct = game::engine::collision_queries;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace dyn_collider = game::engine::dynamics::collider;

// Three floats: the stride between an element's two points and between entries of
// touch_directions.
constexpr uint32_t vector_bytes = 12;
constexpr uint32_t max_hits = isct::hit_list::capacity;
// Capacity of the four guest lists and of sources_. The test against 4 in push_out relies on this
// value and must change with it.
constexpr uint32_t max_contacts = 3;
constexpr uint32_t max_touches = 4;
constexpr uint32_t max_links = 4;
/// What the whole-body query tests, and what its bookkeeping notes.
constexpr uint32_t whole_body_query = 9;
constexpr uint32_t noted_query = 8;
constexpr uint32_t trigger_surface = 4;
/// isct's transform property of a collision object.
constexpr uint32_t transform_property = 3;
/// The hit filter among a collider's callbacks.
constexpr uint32_t collider_hit_filter = 4;
/// MODL's box tests.
constexpr uint32_t modl_point_inside = 11;
constexpr uint32_t modl_segment_entry = 12;
// pair_test goes on with this answer and started_inside, and passes over the entry on others.
constexpr uint32_t entered_through_face = 1;
constexpr uint32_t started_inside = 3;
/// Part-entry kinds of a body's pair candidates.
constexpr uint16_t entry_kinematic = 2;
constexpr uint16_t entry_body = 3;
/// Element point-record flag bits: 0x16 keeps the element out of the contacts; 0x10
/// lets it be pushed along its own normal.
constexpr uint32_t point_record_flags = 0x18;
constexpr uint32_t no_contact_flags = 0x16;
constexpr uint32_t own_normal_flag = 0x10;
/// Touch states.
constexpr uint16_t touch_dropped = 0;
// collect turns this into touch_confirmed when a live hit repeats the touch; touches left in this
// state are probed by remembered_touches.
constexpr uint16_t touch_remembered = 1;
constexpr uint16_t touch_confirmed = 2;
// Kept without a probe and written back with the same mark.
constexpr uint16_t touch_untested = 3;

constexpr uint32_t pass_nothing = 0;
constexpr uint32_t pass_pushed = 1;
constexpr uint32_t pass_failed = 2;

/// A contact of the list besides its four guest arrays: where its hit came from.
struct ContactSource {
    // The three fields are indexes, not addresses: the collider, the entry in its hit list and the
    // element's end point. hit_at finds the hit again from the first two.
    uint16_t collider;
    uint16_t hit;
    uint16_t point;
};

/// A touch that stays, with the mark it is rebuilt with.
struct KeptTouch {
    // Slot in the list before rebuilding, never lower than the slot the touch moves to.
    uint32_t index;
    uint16_t mark;
};

// remembered_touches raises kept_ and groups_ from their initial zero without clearing them, so
// one object serves a single pass.
class Pass {
public:
    Pass(uint8_t* rdram, trelic_context* ctx, uint32_t b, float blend, uint32_t gather_mode)
        : rdram_(rdram), ctx_(ctx), b_(b), r_(rdram, b), blend_(blend), gather_mode_(gather_mode),
          frame_(ctx, frame_bytes) {
        sphere_ = frame_.reserve(16, 8);
        hit_a_ = frame_.reserve(hit::size, 8);
        hit_b_ = frame_.reserve(hit::size, 8);
        m0_ = frame_.reserve(matrix_bytes, 8);
        s_ = frame_.reserve(vector_bytes);
        t_list_ = frame_.reserve(4 * max_contacts);
        d_list_ = frame_.reserve(4 * max_contacts);
        p_list_ = frame_.reserve(4 * max_contacts);
        n_list_ = frame_.reserve(4 * max_contacts);
        count_ = frame_.reserve(4);
        // pair_test, remembered_touches and push_out each lay this block out afresh, so nothing in
        // it may be expected to last from one to the next.
        scratch_ = frame_.reserve(0x40, 8);
        w_ = r_.u32(body::world);
        terrain_ = body_terrain_handle(rdram, b);
        first_object_ = collision_object(0);
    }

    uint32_t run();

private:
    // The constructor's reservations plus 32 spare bytes; 16 * max_contacts stands for the four
    // lists of 4 * max_contacts. A new reservation needs its size added here.
    static constexpr uint32_t frame_bytes = 16 + 2 * hit::size + matrix_bytes + vector_bytes + 16 * max_contacts + 4 +
                                            0x40 + 32;

    uint32_t collider_at(uint32_t i) const { return r_.u32(body::colliders + 4 * i); }
    uint32_t collision_object(uint32_t i) const {
        return kit::guest_word(rdram_, collider_at(i) + dyn_collider::collision_object);
    }
    uint32_t hit_list(uint32_t i) const {
        return kit::guest_word(rdram_, collider_at(i) + dyn_collider::hit_list);
    }
    // The cap keeps k inside the rows of accepted_ and mode_, which are max_hits wide.
    uint32_t hit_count(uint32_t i) const {
        return std::min<uint32_t>(static_cast<uint32_t>(kit::guest_s32(rdram_, hit_list(i) + isct::hit_list::count)),
                                  max_hits);
    }
    uint32_t hit_at(uint32_t i, uint32_t k) const { return isct::hit_list::entry(hit_list(i), k); }
    // Parallel to the hit entries: index k and entry k belong to the same hit.
    int32_t element_of(uint32_t i, uint32_t k) const {
        return kit::guest_s32(rdram_, hit_list(i) + isct::hit_list::segment_index + 4 * k);
    }
    static uint32_t shape_of(uint8_t* rdram, uint32_t object) {
        return kit::guest_word(rdram, object + isct::collider::shape);
    }
    /// Element e's point record (body coordinates; point 1 at +0x0C).
    uint32_t point_record(uint32_t object, uint32_t e) const {
        return kit::guest_word(rdram_, shape_of(rdram_, object) + isct::shape::segments + 4 * e);
    }
    int32_t feature_kind(uint32_t object, uint32_t e) const {
        return kit::guest_s32(rdram_, shape_of(rdram_, object) + isct::shape::codes + 4 * e);
    }
    uint32_t world_point(uint32_t object, uint32_t e, uint32_t j) const {
        return isct::shape::world_of(shape_of(rdram_, object), e) + vector_bytes * j;
    }
    int32_t kind(uint32_t h) const { return kit::guest_s32(rdram_, h + hit::kind); }
    void set_kind(uint32_t h, int32_t k) const { kit::guest_word(rdram_, h + hit::kind) = static_cast<uint32_t>(k); }
    bool plane() const { return r_.u16(body::plane_flag) != 0; }
    float tolerance() const { return r_.f32(body::contact_tolerance); }
    float constant(uint32_t cell) const { return module.cells(rdram_).f32(cell); }

    bool trigger_surface_at(uint32_t h) const {
        return collision_queries(rdram_, ctx_, isct::slot::tri_has_texture_kind,
                                 {terrain_, kit::guest_word(rdram_, h + hit::key), trigger_surface})
                   .v0 != 0;
    }
    // With the flag set, crossings at or beyond hit_a_'s fraction are held back; without it the
    // limit is read but has no effect.
    void report_crossings(uint32_t i, uint32_t object, bool only_before_hit_a) {
        const float limit = kit::guest_f32(rdram_, hit_a_ + hit::fraction);
        const uint16_t crossings = kit::guest_u16(rdram_, object + isct::collider::touched_count);
        for (uint32_t j = 0; j < crossings; ++j) {
            if (!only_before_hit_a || kit::guest_f32(rdram_, object + isct::collider::touched_t + 4 * j) < limit) {
                module.call(rdram_, ctx_, udyn_colliderNotifyEvent_offset, {collider_at(i), j});
            }
        }
    }
    void select_own_ranges() {
        module.call(rdram_, ctx_, udyn_selectCandidateRanges_offset,
                    {w_, r_.u16(body::object_first), r_.u16(body::object_length), r_.u16(body::pair_first),
                     r_.u16(body::pair_length)});
    }
    // Maps a fraction of the remaining step onto the whole: blend_ 0.25 and fraction 0.5 store
    // 0.625. Fraction and point are both written before the hook is called, so they are current
    // when it runs.
    void note_trigger_hit_a() {
        r_.set_f32(body::trigger_fraction, blend_ + (1.0f - blend_) * kit::guest_f32(rdram_, hit_a_ + hit::fraction));
        vectors(rdram_, ctx_, fvec::slot::copy, {b_ + body::trigger_point, hit_a_ + hit::point});
        module.call(rdram_, ctx_, udyn_callBodyHook4_offset, {b_});
    }
    // The output address comes before the input, and all three are plain integers, so a swap would
    // compile.
    void transform(uint32_t matrix, uint32_t out, uint32_t in) {
        float_matrices(rdram_, ctx_, fmtx::slot::transform_point, {matrix, out, in});
    }
    kit::CallResult model(uint32_t slot, kit::GuestCall& call) {
        return neighbours.call(call, state::model_module, slot);
    }
    // Two floats go as singles and the third as its bit pattern in a word, because the callee
    // expects just the leading two in float registers.
    uint32_t point_inside(Vec3 p, uint32_t box) {
        kit::GuestCall call(rdram_, ctx_);
        call.single(p.x).single(p.y).word(bits(p.z)).word(box);
        return model(modl_point_inside, call).v0;
    }
    // The output addresses span twelve bytes; pair_test reads the fraction at +0 and the face at
    // +8.
    uint32_t segment_entry(Vec3 from, Vec3 to, uint32_t box, uint32_t outputs) {
        kit::GuestCall call(rdram_, ctx_);
        call.single(from.x).single(from.y).word(bits(from.z)).word(bits(to.x)).word(bits(to.y)).word(bits(to.z));
        call.word(box).word(outputs).word(outputs + 4).word(outputs + 8).word(outputs + 10);
        return model(modl_segment_entry, call).v0;
    }

    void set_up();
    void collect(uint32_t i);
    uint32_t pair_test(uint32_t i, uint32_t k, int32_t e);
    void push_direction();
    void remembered_touches();
    bool contact_list();
    uint32_t push_out();
    uint32_t write_back(uint32_t pushed_out);

    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t b_;
    kit::GuestRecord r_;
    float blend_;
    uint32_t gather_mode_;
    kit::GuestStackFrame frame_;
    uint32_t sphere_ = 0, hit_a_ = 0, hit_b_ = 0, m0_ = 0, s_ = 0;
    uint32_t t_list_ = 0, d_list_ = 0, p_list_ = 0, n_list_ = 0, count_ = 0, scratch_ = 0;
    uint32_t w_ = 0, terrain_ = 0, first_object_ = 0;

    bool found_ = false;
    // Starts below 2 so that the first hit asks for a class. Zero switches off the plane handling
    // in remembered_touches and push_out.
    uint16_t normal_class_ = 1;
    uint8_t pushed_ = 0;
    // Counts summed normals during collect; push_direction zeroes it when no direction can be
    // found, and contact_list restarts it as the number of contacts.
    uint16_t n_ = 0;
    std::array<std::array<uint16_t, max_hits>, body::max_colliders> accepted_{};
    // 0 leaves the choice of end points to the feature kind, 1 names point 0 and 2 names point 1.
    std::array<std::array<uint16_t, max_hits>, body::max_colliders> mode_{};
    uint16_t single_push_ = 1;
    uint16_t groups_ = 0;
    uint16_t kept_ = 0;
    // Touch slot plus one, so that 0 can mean no axis.
    uint16_t axis_touch_ = 0;
    // Kept in step with the guest lists: entry c describes contact c there.
    std::array<ContactSource, max_contacts> sources_{};
    // Guest addresses of the kept touches' points in body coordinates, indexed by rebuilt slot.
    std::array<uint32_t, max_touches> touch_points_{};
    // Direction groups: members in one ordered list, each group's end in it; a group's
    // first member (the earliest touch that opened it) is its reference.
    std::array<uint16_t, max_touches> members_{};
    // Ends are exclusive: members 0, 2, 1 with ends 2, 3 make one group of slots 0 and 2 and
    // another of slot 1.
    std::array<uint16_t, max_touches> group_ends_{};
};

} // namespace dynamics_body_collision_cpp
