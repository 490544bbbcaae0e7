// A body's collision pass after its pose moved from the start pose to the proposed one:
// the whole-body query and its push-out, each collider's hits through its filter and,
// for a display object of another body, the test of the element point against that
// body's part box; the push direction, the remembered touches and their direction
// groups, the list of at most three penetrating contacts, the push-out by translation
// and rotation, and the write-back (contacts, touches, links, and a move shared with the
// one body it met). The result: 0 nothing to resolve, 1 pushed out, 2 failed.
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

namespace {

constexpr uint32_t vector_bytes = 12;
constexpr uint32_t max_hits = isct::hit_list::capacity;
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
constexpr uint16_t touch_remembered = 1;
constexpr uint16_t touch_confirmed = 2;
constexpr uint16_t touch_untested = 3;

constexpr uint32_t pass_nothing = 0;
constexpr uint32_t pass_pushed = 1;
constexpr uint32_t pass_failed = 2;

/// A contact of the list besides its four guest arrays: where its hit came from.
struct ContactSource {
    uint16_t collider;
    uint16_t hit;
    uint16_t point;
};

/// A touch that stays, with the mark it is rebuilt with.
struct KeptTouch {
    uint32_t index;
    uint16_t mark;
};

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
        scratch_ = frame_.reserve(0x40, 8);
        w_ = r_.u32(body::world);
        terrain_ = body_terrain_handle(rdram, b);
        first_object_ = collision_object(0);
    }

    uint32_t run();

private:
    static constexpr uint32_t frame_bytes = 16 + 2 * hit::size + matrix_bytes + vector_bytes + 16 * max_contacts + 4 +
                                            0x40 + 32;

    uint32_t collider_at(uint32_t i) const { return r_.u32(body::colliders + 4 * i); }
    uint32_t collision_object(uint32_t i) const {
        return kit::guest_word(rdram_, collider_at(i) + dyn_collider::collision_object);
    }
    uint32_t hit_list(uint32_t i) const {
        return kit::guest_word(rdram_, collider_at(i) + dyn_collider::hit_list);
    }
    uint32_t hit_count(uint32_t i) const {
        return std::min<uint32_t>(static_cast<uint32_t>(kit::guest_s32(rdram_, hit_list(i) + isct::hit_list::count)),
                                  max_hits);
    }
    uint32_t hit_at(uint32_t i, uint32_t k) const { return isct::hit_list::entry(hit_list(i), k); }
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
    void note_trigger_hit_a() {
        r_.set_f32(body::trigger_fraction, blend_ + (1.0f - blend_) * kit::guest_f32(rdram_, hit_a_ + hit::fraction));
        vectors(rdram_, ctx_, fvec::slot::copy, {b_ + body::trigger_point, hit_a_ + hit::point});
        module.call(rdram_, ctx_, udyn_callBodyHook4_offset, {b_});
    }
    void transform(uint32_t matrix, uint32_t out, uint32_t in) {
        float_matrices(rdram_, ctx_, fmtx::slot::transform_point, {matrix, out, in});
    }
    kit::CallResult model(uint32_t slot, kit::GuestCall& call) {
        return neighbours.call(call, state::model_module, slot);
    }
    uint32_t point_inside(Vec3 p, uint32_t box) {
        kit::GuestCall call(rdram_, ctx_);
        call.single(p.x).single(p.y).word(bits(p.z)).word(box);
        return model(modl_point_inside, call).v0;
    }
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
    uint16_t normal_class_ = 1;
    uint8_t pushed_ = 0;
    uint16_t n_ = 0;
    std::array<std::array<uint16_t, max_hits>, body::max_colliders> accepted_{};
    std::array<std::array<uint16_t, max_hits>, body::max_colliders> mode_{};
    uint16_t single_push_ = 1;
    uint16_t groups_ = 0;
    uint16_t kept_ = 0;
    uint16_t axis_touch_ = 0;
    std::array<ContactSource, max_contacts> sources_{};
    std::array<uint32_t, max_touches> touch_points_{};
    // Direction groups: members in one ordered list, each group's end in it; a group's
    // first member (the earliest touch that opened it) is its reference.
    std::array<uint16_t, max_touches> members_{};
    std::array<uint16_t, max_touches> group_ends_{};
};

void Pass::set_up() {
    module.call(rdram_, ctx_, udyn_sphereFromBox_offset,
                {sphere_, b_ + body::start_position, b_ + body::position, r_.u32(body::swept_margin)});
    module.call(rdram_, ctx_, udyn_gatherBodyContacts_offset, {b_, sphere_, gather_mode_});
    kit::guest_put_u16(rdram_, first_object_ + isct::collider::touched_count, 0);
    const uint32_t seg = b_ + body::centre;
    const uint32_t self = r_.u32(body::display_object);
    found_ = module
                 .call(rdram_, ctx_, udyn_findSegmentContact_offset,
                       {w_, seg, self, hit_a_, r_.u16(body::pair_first), r_.u16(body::pair_length),
                        r_.u16(body::object_first), r_.u16(body::object_length), first_object_})
                 .v0 != 0;

    // A body simulated on its own also meets the world's terrain as a whole.
    if (r_.s32(body::mode) == -1) {
        if (!found_) {
            found_ = collision_queries(rdram_, ctx_, isct::slot::segment_nearest,
                                       {seg, whole_body_query, self, terrain_, hit_a_})
                         .v0 != 0;
        } else if (collision_queries(rdram_, ctx_, isct::slot::segment_nearest,
                                     {seg, whole_body_query, self, terrain_, hit_b_})
                           .v0 != 0 &&
                   kit::guest_f32(rdram_, hit_b_ + hit::fraction) < kit::guest_f32(rdram_, hit_a_ + hit::fraction)) {
            collision_queries(rdram_, ctx_, isct::slot::hit_copy, {hit_a_, hit_b_});
        }
        collision_queries(rdram_, ctx_, isct::slot::merge_touched, {first_object_, noted_query});
    }

    report_crossings(0, first_object_, found_);
    if (found_ && kind(hit_a_) == hit::collision_object_kind && trigger_surface_at(hit_a_)) {
        set_kind(hit_a_, hit::pass_through_kind);
    }
    if (found_) {
        found_ = (module.call(rdram_, ctx_, udyn_filterBodyItem_offset, {b_, hit_a_}).v0 & 0xFFFFu) != 0;
    }
    float_matrices(rdram_, ctx_, fmtx::slot::copy, {m0_, b_ + body::pose});
    if (found_ && kind(hit_a_) != hit::pass_through_kind) {
        normal_class_ = static_cast<uint16_t>(module.call(rdram_, ctx_, udyn_flattenHitNormal_offset, {b_, hit_a_}).v0);
        pushed_ = static_cast<uint8_t>(module.call(rdram_, ctx_, udyn_pushOutOfContact_offset, {b_, hit_a_}).v0);
        if (pushed_ != 0) {
            publish_body_pose(rdram_, ctx_, b_);
        }
    }
    n_ = 0;
    select_own_ranges();
}

void Pass::collect(uint32_t i) {
    const uint32_t c = collider_at(i);
    const uint32_t object = collision_object(i);
    collision_queries(rdram_, ctx_, isct::slot::collider_set_matrix, {object, transform_property, b_ + body::pose});
    kit::guest_put_u16(rdram_, object + isct::collider::touched_count, 0);
    collision_queries(rdram_, ctx_, isct::slot::collider_run, {object});
    report_crossings(i, object, false);

    const uint32_t m = hit_count(i);
    for (uint32_t k = 0; k < m; ++k) {
        accepted_[i][k] = 1;
        mode_[i][k] = 0;
    }
    const kit::GuestRecord cr(rdram_, c);
    const uint32_t filter = cr.u32(dyn_collider::callbacks + 4 * collider_hit_filter);
    const uint32_t filter_argument =
        cr.u32(dyn_collider::callback_arguments + 4 * collider_hit_filter);
    for (uint32_t k = 0; k < m; ++k) {
        if (accepted_[i][k] == 0) {
            continue;
        }
        const uint32_t h = hit_at(i, k);
        const int32_t e = element_of(i, k);
        if (filter != 0 && ask_hit_filter(rdram_, ctx_, filter, filter_argument, h, e, 0) == 0) {
            // A vetoed key takes every later hit of this collider with it.
            const uint32_t key = kit::guest_word(rdram_, h + hit::key);
            accepted_[i][k] = 0;
            for (uint32_t j = k + 1; j < m; ++j) {
                if (kit::guest_word(rdram_, hit_at(i, j) + hit::key) == key) {
                    accepted_[i][j] = 0;
                }
            }
            continue;
        }
        if (kind(h) == hit::display_object_kind && pair_test(i, k, e) == 1) {
            accepted_[i][k] = 0;
            continue;
        }
        collision_queries(rdram_, ctx_, isct::slot::hit_face_towards,
                          {h, b_ + body::start_position, kit::guest_word(rdram_, object + isct::collider::terrain_id)});
        if (normal_class_ < 2) {
            normal_class_ = static_cast<uint16_t>(module.call(rdram_, ctx_, udyn_flattenHitNormal_offset, {b_, h}).v0);
        }
        if (kind(h) == hit::collision_object_kind && trigger_surface_at(h)) {
            set_kind(h, hit::pass_through_kind);
        }
        if (kind(h) == hit::pass_through_kind) {
            continue;
        }
        const Vec3 normal = load_vec3(rdram_, h + hit::normal);
        store_vec3(rdram_, s_, n_ == 0 ? normal : plus(load_vec3(rdram_, s_), normal));
        ++n_;
        if (r_.u16(body::skip_known_touches) != 0) {
            for (uint32_t t = 0; t < static_cast<uint32_t>(r_.s32(body::touch_count)) && t < max_touches; ++t) {
                if (r_.u16(body::touch_states + 2 * t) == touch_remembered &&
                    r_.u32(body::touch_colliders + 4 * t) == c &&
                    r_.s32(body::touch_elements + 4 * t) == e) {
                    r_.set_u16(body::touch_states + 2 * t, touch_confirmed);
                }
            }
        }
    }
}

uint32_t Pass::pair_test(uint32_t i, uint32_t k, int32_t e) {
    const uint32_t c = collider_at(i);
    const uint32_t object = collision_object(i);
    const uint32_t h = hit_at(i, k);
    const uint32_t e_index = static_cast<uint32_t>(e);
    const int32_t fk = feature_kind(object, e_index);
    const uint32_t p0 = world_point(object, e_index, 0);
    const uint32_t p1 = world_point(object, e_index, 1);
    const uint32_t record = point_record(object, e_index);
    const uint32_t id = kit::guest_word(rdram_, h + hit::key) & hit::key_object_mask;
    // Scratch: entry outputs, the box point p, a' and a'', and MODL's outputs.
    const uint32_t entry_id = scratch_;
    const uint32_t entry_kind = scratch_ + 4;
    const uint32_t entry_record = scratch_ + 8;
    const uint32_t p = scratch_ + 0x0C;
    const uint32_t a1 = scratch_ + 0x18;
    const uint32_t a2 = scratch_ + 0x24;
    const uint32_t outputs = scratch_ + 0x30; // t, word, face, u16
    uint32_t pair_flag = 0;
    for (uint32_t s = 0; s < r_.u16(body::pair_length); ++s) {
        module.call(rdram_, ctx_, udyn_getBodyPartEntry_offset, {b_, s, entry_id, entry_kind, entry_record});
        const uint16_t kind_of_entry = kit::guest_u16(rdram_, entry_kind);
        const uint32_t q = kit::guest_word(rdram_, entry_record);
        if (kind_of_entry == entry_kinematic) {
            if (id == kit::guest_word(rdram_, q + kinematic::display_object)) {
                kit::guest_word(rdram_, h + hit::flag_bits) |= hit::moving_partner_bit;
            }
            continue;
        }
        if (kind_of_entry != entry_body || id != kit::guest_word(rdram_, q + body::display_object)) {
            continue;
        }
        kit::guest_word(rdram_, h + hit::flag_bits) |= hit::moving_partner_bit;
        const uint32_t part = module.call(rdram_, ctx_, udyn_getBodyPartHit_offset, {b_, s, 0}).v0;
        if (part == 0) {
            continue;
        }
        pair_flag = 1;
        module.call(rdram_, ctx_, udyn_relativeTransform_offset,
                    {q + body::relative, q + body::pose, q + body::start_pose});
        const uint32_t box_matrix = part + isct::query_record::matrix;
        uint32_t remembered = 0;
        if (fk == 0 || fk == 2) {
            transform(box_matrix, p, p0);
            if (point_inside(load_vec3(rdram_, p), part) != 0) {
                remembered = dyn_collider::previous_end_point(c, e_index, 0);
                mode_[i][k] = 1;
            }
        }
        if (mode_[i][k] == 0 && (fk == 1 || fk == 2)) {
            transform(box_matrix, p, p1);
            if (point_inside(load_vec3(rdram_, p), part) != 0) {
                remembered = dyn_collider::previous_end_point(c, e_index, 1);
                mode_[i][k] = 2;
            }
        }
        if (mode_[i][k] == 0) {
            continue;
        }
        // The element point entered the other body's part: where did it come in?
        transform(q + body::relative, a1, remembered);
        transform(box_matrix, a2, a1);
        const bool both_planar = plane() && kit::guest_u16(rdram_, q + body::plane_flag) != 0;
        if (both_planar) {
            kit::guest_word(rdram_, a2 + 8) = kit::guest_word(rdram_, p + 8);
        }
        const uint32_t entered = segment_entry(load_vec3(rdram_, a2), load_vec3(rdram_, p), part, outputs);
        if (entered == started_inside) {
            const uint32_t side = collision_queries(rdram_, ctx_, isct::slot::nearest_rect_side, {part, a2}).v0;
            kit::guest_put_u16(rdram_, outputs + 8, static_cast<uint16_t>(side));
        }
        if (entered != entered_through_face && entered != started_inside) {
            continue;
        }
        const float reach = 2.0f * kit::guest_f32(rdram_, q + body::reach);
        const auto face = static_cast<int16_t>(kit::guest_u16(rdram_, outputs + 8));
        collision_queries(rdram_, ctx_, isct::slot::record_axis,
                          {part, static_cast<uint32_t>(int32_t{face}), h + hit::normal});
        if (both_planar) {
            const uint32_t which = mode_[i][k] == 2 ? record + vector_bytes : record;
            if (collision_queries(rdram_, ctx_, isct::slot::quadrant_facing,
                                  {b_ + body::pose, kit::guest_word(rdram_, which), kit::guest_word(rdram_, which + 4),
                                   h + hit::normal})
                    .v0 == 0) {
                continue;
            }
        }
        mode_[i][k] = 1;
        const Vec3 normal = load_vec3(rdram_, h + hit::normal);
        const Vec3 start = load_vec3(rdram_, p0);
        store_vec3(rdram_, a1, plus(start, scaled(normal, reach)));
        transform(box_matrix, a2, a1);
        if (segment_entry(load_vec3(rdram_, a2), load_vec3(rdram_, p), part, outputs) == entered_through_face) {
            pair_flag = 2;
            const float t = kit::guest_f32(rdram_, outputs);
            store_vec3(rdram_, h + hit::point, plus(start, scaled(normal, (1.0f - t) * reach)));
            break;
        }
    }
    return pair_flag;
}

void Pass::push_direction() {
    if (n_ < 2) {
        return;
    }
    if (vectors(rdram_, ctx_, fvec::slot::normalize, {s_, s_}).v0 != 0) {
        return;
    }
    // Opposite normals cancelled: each turned towards the body's position, summed again.
    const Vec3 position = load_vec3(rdram_, b_ + body::position);
    Vec3 sum{0.0f, 0.0f, 0.0f};
    bool first = true;
    for (uint32_t i = 0; i < static_cast<uint32_t>(r_.s32(body::collider_count)); ++i) {
        for (uint32_t k = 0; k < hit_count(i); ++k) {
            if (accepted_[i][k] == 0) {
                continue;
            }
            const uint32_t h = hit_at(i, k);
            Vec3 normal = load_vec3(rdram_, h + hit::normal);
            if (dot(minus(position, load_vec3(rdram_, h + hit::point)), normal) < 0.0f) {
                normal = scaled(normal, -1.0f);
                store_vec3(rdram_, h + hit::normal, normal);
            }
            sum = first ? normal : plus(sum, normal);
            first = false;
        }
    }
    store_vec3(rdram_, s_, sum);
    if (vectors(rdram_, ctx_, fvec::slot::normalize, {s_, s_}).v0 == 0) {
        n_ = 0;
    }
}

void Pass::remembered_touches() {
    if (r_.u16(body::skip_known_touches) == 0) {
        if (plane() && normal_class_ != 0) {
            groups_ = 1;
        }
        return;
    }
    std::array<KeptTouch, max_touches> kept{};
    const float tol = tolerance();
    const uint32_t dist = scratch_;
    const auto count = std::min<uint32_t>(static_cast<uint32_t>(std::max(r_.s32(body::touch_count), 0)), max_touches);
    for (uint32_t t = 0; t < count; ++t) {
        const uint16_t state = r_.u16(body::touch_states + 2 * t);
        if (state == touch_untested) {
            kept[kept_++] = {t, touch_untested};
            continue;
        }
        if (state != touch_remembered) {
            continue;
        }
        const uint32_t direction = b_ + body::touch_directions + vector_bytes * t;
        const uint32_t seen =
            module
                .call(rdram_, ctx_, udyn_colliderProbe_offset,
                      {r_.u32(body::touch_colliders + 4 * t), r_.u32(body::touch_elements + 4 * t), hit_b_, dist,
                       r_.u16(body::touch_end_points + 2 * t), direction, bits(2.0f * tol)})
                .v0;
        if (seen == 0) {
            r_.set_u16(body::touch_states + 2 * t, touch_dropped);
            continue;
        }
        const float c = vectors(rdram_, ctx_, fvec::slot::dot, {hit_b_ + hit::normal, direction}).f0;
        if (1.0f - c <= constant(state::retested_touch_tolerance)) {
            kept[kept_++] = {t, touch_remembered};
        } else if (kit::guest_f32(rdram_, dist) <= tol) {
            vectors(rdram_, ctx_, fvec::slot::copy, {direction, hit_b_ + hit::normal});
            kept[kept_++] = {t, touch_remembered};
        } else {
            r_.set_u16(body::touch_states + 2 * t, touch_dropped);
        }
    }

    // Rebuilt in order (a kept touch never moves up past its own slot), then grouped by direction.
    r_.set_s32(body::touch_count, 0);
    std::array<uint16_t, max_touches> group_of{};
    std::array<uint16_t, max_touches> references{}; // a group's first member
    for (uint32_t slot = 0; slot < kept_; ++slot) {
        const uint32_t from = kept[slot].index;
        r_.set_s32(body::touch_elements + 4 * slot, r_.s32(body::touch_elements + 4 * from));
        r_.set_u16(body::touch_end_points + 2 * slot, r_.u16(body::touch_end_points + 2 * from));
        r_.set_u32(body::touch_colliders + 4 * slot, r_.u32(body::touch_colliders + 4 * from));
        vectors(rdram_, ctx_, fvec::slot::copy,
                {b_ + body::touch_directions + vector_bytes * slot, b_ + body::touch_directions + vector_bytes * from});
        r_.set_u16(body::touch_states + 2 * slot, kept[slot].mark);
        const uint32_t object =
            kit::guest_word(rdram_, r_.u32(body::touch_colliders + 4 * slot) + dyn_collider::collision_object);
        touch_points_[slot] = point_record(object, r_.u32(body::touch_elements + 4 * slot)) +
                              (r_.u16(body::touch_end_points + 2 * slot) == 1 ? vector_bytes : 0);
        r_.set_s32(body::touch_count, static_cast<int32_t>(slot + 1));

        const Vec3 direction = load_vec3(rdram_, b_ + body::touch_directions + vector_bytes * slot);
        uint16_t g = 0;
        while (g < groups_) {
            const Vec3 r = load_vec3(rdram_, b_ + body::touch_directions + vector_bytes * references[g]);
            if (std::fabs(1.0f - dot(direction, r)) < constant(state::touch_group_tolerance)) {
                break;
            }
            ++g;
        }
        if (g == groups_) {
            references[groups_] = static_cast<uint16_t>(slot);
            ++groups_;
        }
        group_of[slot] = g;
    }
    // The ordered member list: each group's members together, in slot order within it.
    uint16_t at = 0;
    for (uint16_t g = 0; g < groups_; ++g) {
        for (uint16_t slot = 0; slot < kept_; ++slot) {
            if (group_of[slot] == g) {
                members_[at++] = slot;
            }
        }
        group_ends_[g] = at;
    }
}

bool Pass::contact_list() {
    n_ = 0;
    kit::guest_put_u16(rdram_, count_, 0);
    const Vec3 push = load_vec3(rdram_, s_);
    const float tol = tolerance();
    for (uint32_t i = 0; i < static_cast<uint32_t>(r_.s32(body::collider_count)); ++i) {
        const uint32_t object = collision_object(i);
        for (uint32_t k = 0; k < hit_count(i); ++k) {
            const uint32_t h = hit_at(i, k);
            if (accepted_[i][k] == 0 || kind(h) == hit::pass_through_kind) {
                continue;
            }
            const auto e = static_cast<uint32_t>(element_of(i, k));
            const Vec3 normal = load_vec3(rdram_, h + hit::normal);
            if (plane() &&
                std::fabs(1.0f - dot(normal, load_vec3(rdram_, b_ + body::plane_axis))) < constant(state::plane_axis_margin)) {
                continue;
            }
            const uint32_t record = point_record(object, e);
            const uint32_t flags = kit::guest_word(rdram_, record + point_record_flags);
            if ((flags & no_contact_flags) != 0) {
                continue;
            }
            uint32_t first = mode_[i][k] - 1u;
            uint32_t points = 1;
            if (mode_[i][k] == 0) {
                const int32_t fk = feature_kind(object, e);
                points = module.cells(rdram_).u16(state::end_points_per_element + 2 * static_cast<uint32_t>(fk & 3));
                first = fk == 1 ? 1 : 0;
            }
            // An element has two points: a table entry beyond them names no more.
            for (uint32_t j = first; j < first + points && j < 2; ++j) {
                const Vec3 w = load_vec3(rdram_, world_point(object, e, j));
                float depth = dot(minus(load_vec3(rdram_, h + hit::point), w), normal);
                if (depth <= 0.0f) {
                    continue;
                }
                depth = depth + tol;
                const float c = dot(push, normal);
                const float distance = c == 0.0f ? 1.0f : depth / c;
                kit::GuestCall call(rdram_, ctx_);
                call.word(groups_).word(bits(distance)).word(bits(depth)).word(record + vector_bytes * j);
                call.word(h + hit::normal).word(t_list_).word(d_list_).word(p_list_).word(n_list_).word(count_);
                const auto index = static_cast<int32_t>(module.call(call, udyn_insertContactSorted_offset).v0);
                if (index < 0) {
                    continue;
                }
                for (int32_t m = static_cast<int32_t>(max_contacts) - 1; m > index; --m) {
                    sources_[m] = sources_[m - 1];
                }
                sources_[index] = {static_cast<uint16_t>(i), static_cast<uint16_t>(k), static_cast<uint16_t>(j)};
                if (single_push_ == 1 && (flags & own_normal_flag) == 0) {
                    single_push_ = 0;
                }
            }
        }
    }
    n_ = kit::guest_u16(rdram_, count_);
    if (n_ == 0) {
        return false;
    }
    // Every contact on the one display object of a body of the world: pushed along its own normal.
    const uint32_t first_id = kit::guest_word(rdram_, hit_at(sources_[0].collider, sources_[0].hit) + hit::key) &
                              hit::key_object_mask;
    bool one_object = true;
    for (uint32_t c = 0; c < n_; ++c) {
        const uint32_t h = hit_at(sources_[c].collider, sources_[c].hit);
        one_object = one_object && kind(h) == hit::display_object_kind &&
                     (kit::guest_word(rdram_, h + hit::key) & hit::key_object_mask) == first_id;
    }
    if (one_object) {
        const kit::GuestRecord w(rdram_, w_);
        for (uint32_t q = 0; q < w.u32(world::body_count); ++q) {
            if (kit::guest_word(rdram_, w.u32(world::bodies + 4 * q) + body::display_object) == first_id) {
                single_push_ = 1;
                break;
            }
        }
    }
    return true;
}

uint32_t Pass::push_out() {
    const auto about_axis = [&](uint32_t axis) {
        kit::GuestCall call(rdram_, ctx_);
        call.word(axis).word(b_ + body::pose).word(b_ + body::inverse_orientation).word(s_);
        call.word(t_list_).word(d_list_).word(p_list_).word(n_list_).word(n_).word(single_push_);
        return module.call(call, udyn_pushOutAboutAxis_offset).v0;
    };
    if (plane() && normal_class_ != 0) {
        return about_axis(b_ + body::plane_axis);
    }
    if (kept_ != 0) {
        const auto append = [&](uint32_t at, uint32_t slot) {
            kit::guest_put_f32(rdram_, t_list_ + 4 * at, 0.0f);
            kit::guest_put_f32(rdram_, d_list_ + 4 * at, 0.0f);
            kit::guest_word(rdram_, p_list_ + 4 * at) = touch_points_[slot];
            kit::guest_word(rdram_, n_list_ + 4 * at) = b_ + body::touch_directions + vector_bytes * slot;
        };
        if (n_ + kept_ < 4) {
            for (uint32_t j = 0; j < kept_; ++j) {
                append(n_ + j, j);
            }
        } else {
            Vec3 mean{0.0f, 0.0f, 0.0f};
            for (uint32_t c = 0; c < n_; ++c) {
                mean = plus(mean, load_vec3(rdram_, kit::guest_word(rdram_, p_list_ + 4 * c)));
            }
            if (n_ >= 2) {
                const auto count = static_cast<float>(n_);
                mean = {mean.x / count, mean.y / count, mean.z / count};
            }
            const Vec3 push = load_vec3(rdram_, s_);
            for (uint16_t g = 0; g < groups_; ++g) {
                const uint16_t begin = g == 0 ? 0 : group_ends_[g - 1];
                const uint16_t size = static_cast<uint16_t>(group_ends_[g] - begin);
                const uint16_t reference = members_[begin];
                if (size > 1) {
                    const float c = dot(push, load_vec3(rdram_, b_ + body::touch_directions + vector_bytes * reference));
                    if (c < constant(state::plane_axis_margin) && size >= 3) {
                        axis_touch_ = static_cast<uint16_t>(reference + 1);
                        continue;
                    }
                }
                uint16_t nearest = reference;
                float best = 0.0f;
                for (uint16_t m = begin; m < group_ends_[g]; ++m) {
                    const Vec3 d = minus(load_vec3(rdram_, touch_points_[members_[m]]), mean);
                    const float squared = dot(d, d);
                    if (m == begin || squared < best) {
                        best = squared;
                        nearest = members_[m];
                    }
                }
                append(n_ + g, nearest);
            }
        }
    }
    if (axis_touch_ != 0) {
        const uint32_t axis = b_ + body::touch_directions + vector_bytes * (axis_touch_ - 1u);
        const uint32_t across = scratch_;
        vectors(rdram_, ctx_, fvec::slot::cross, {across, axis, s_});
        vectors(rdram_, ctx_, fvec::slot::cross, {across, across, axis});
        vectors(rdram_, ctx_, fvec::slot::normalize, {s_, across});
        const Vec3 push = load_vec3(rdram_, s_);
        for (uint32_t c = 0; c < n_; ++c) {
            const float along = dot(push, load_vec3(rdram_, kit::guest_word(rdram_, n_list_ + 4 * c)));
            if (along == 0.0f) {
                return 0xFFFFFFFFu;
            }
            kit::guest_put_f32(rdram_, t_list_ + 4 * c, kit::guest_f32(rdram_, d_list_ + 4 * c) / along);
        }
        return about_axis(axis);
    }
    kit::GuestCall call(rdram_, ctx_);
    call.word(groups_).word(b_ + body::pose).word(b_ + body::inverse_orientation).word(s_);
    call.word(t_list_).word(d_list_).word(p_list_).word(n_list_).word(n_).word(single_push_);
    return module.call(call, udyn_pushOutPivoting_offset).v0;
}

uint32_t Pass::write_back(uint32_t pushed_out) {
    r_.set_s32(body::link_count, 0);
    if (pushed_out == 0) {
        return pass_failed;
    }
    r_.set_s32(body::contact_count, n_);
    const bool records_touches =
        r_.u32(body::callbacks + 4 * callback::end_of_step) != 0 && r_.u16(body::skip_known_touches) != 0;
    for (uint32_t c = 0; c < n_; ++c) {
        const ContactSource& from = sources_[c];
        const uint32_t cc = collider_at(from.collider);
        const uint32_t h = hit_at(from.collider, from.hit);
        const int32_t e = element_of(from.collider, from.hit);
        const kit::GuestRecord record(rdram_, b_ + body::contacts + contact::size * c);
        record.set_u32(contact::hit, h);
        record.set_u32(contact::collider, cc);
        record.set_s32(contact::element, e);
        record.set_u16(contact::end_point, from.point);
        if (records_touches && r_.s32(body::touch_count) == 0) {
            r_.set_u32(body::touch_colliders, cc);
            r_.set_s32(body::touch_elements, e);
            r_.set_u16(body::touch_end_points, from.point);
            r_.set_u16(body::touch_states, touch_remembered);
            vectors(rdram_, ctx_, fvec::slot::copy, {b_ + body::touch_directions, h + hit::normal});
            r_.set_s32(body::touch_count, 1);
        }
        const auto links = static_cast<uint32_t>(r_.s32(body::link_count));
        if (links < max_links) {
            r_.set_s32(body::link_elements + 4 * links, e);
            r_.set_u16(body::link_end_points + 2 * links, from.point);
            r_.set_u32(body::link_colliders + 4 * links, cc);
            r_.set_u32(body::link_hits + 4 * links, h);
            r_.set_s32(body::link_count, static_cast<int32_t>(links + 1));
        }
    }
    module.call(rdram_, ctx_, udyn_refreshBodyFrames_offset, {b_});
    module.call(rdram_, ctx_, udyn_clampToGatherSphere_offset, {b_});
    if ((module.call(rdram_, ctx_, udyn_probeBodyContact_offset, {b_, 1, bits(blend_), hit_a_}).v0 & 0xFFu) != 0) {
        return pass_failed;
    }
    uint32_t against_bodies = 0;
    for (uint32_t c = 0; c < n_; ++c) {
        const uint32_t record = b_ + body::contacts + contact::size * c;
        module.call(rdram_, ctx_, udyn_classifyContact_offset, {w_, record});
        if (kit::guest_u16(rdram_, record + contact::against) == contact::other_body) {
            ++against_bodies;
        }
    }
    // Met only one other body that stood still this step: the two share the move.
    const uint32_t q = kit::guest_word(rdram_, b_ + body::contacts + contact::other);
    const bool one_partner =
        n_ == 1 ||
        (n_ == 2 && kit::guest_word(rdram_, b_ + body::contacts + contact::size + contact::other) == q);
    if (against_bodies == n_ && one_partner) {
        const kit::GuestRecord qr(rdram_, q);
        const bool q_planar = qr.u16(body::plane_flag) != 0;
        const bool agree =
            (!plane() && !q_planar) ||
            (plane() && q_planar &&
             dot(load_vec3(rdram_, b_ + body::plane_axis), load_vec3(rdram_, q + body::plane_axis)) >
                 constant(state::shared_plane_cosine));
        if (qr.u16(body::collision_result) == 0 && agree) {
            const Vec3 v =
                scaled(minus(load_vec3(rdram_, b_ + body::position), load_vec3(rdram_, m0_ + translation_row)), -0.5f);
            store_vec3(rdram_, q + body::position, plus(load_vec3(rdram_, q + body::position), v));
            store_vec3(rdram_, b_ + body::position, plus(load_vec3(rdram_, b_ + body::position), v));
            module.call(rdram_, ctx_, udyn_refreshBodyFrames_offset, {q});
            publish_body_pose(rdram_, ctx_, q);
        }
    }
    module.call(rdram_, ctx_, udyn_refreshBodyFrames_offset, {b_});
    publish_body_pose(rdram_, ctx_, b_);
    module.call(rdram_, ctx_, udyn_solveContactForces_offset, {b_});
    return pass_pushed;
}

uint32_t Pass::run() {
    set_up();
    for (uint32_t i = 0; i < static_cast<uint32_t>(r_.s32(body::collider_count)); ++i) {
        collect(i);
    }
    push_direction();
    remembered_touches();
    if (n_ == 0) {
        if (found_ && kind(hit_a_) == hit::pass_through_kind) {
            note_trigger_hit_a();
            return pass_nothing;
        }
        if (found_) {
            return pushed_ != 0 ? pass_pushed : pass_failed;
        }
        return pass_nothing;
    }
    if (!plane() && groups_ >= 3) {
        return pass_failed;
    }
    if (!contact_list()) {
        if (found_ && kind(hit_a_) == hit::pass_through_kind) {
            note_trigger_hit_a();
            return pass_nothing;
        }
        return found_ ? pass_failed : pass_nothing;
    }
    const uint32_t pushed_out = push_out();
    if (pushed_out == 0xFFFFFFFFu) {
        return pass_failed;
    }
    return write_back(pushed_out);
}

} // namespace

TRELIC_FUNC void udyn_resolveBodyCollision(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    Pass pass(rdram, ctx, args.word(0), std::bit_cast<float>(args.word(5)), args.word(6) & 0xFFu);
    kit::return_unsigned(ctx, pass.run());
}

} // namespace dynamics_body_collision_cpp
