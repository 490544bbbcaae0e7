// A body's collision pass: each collider's hits through its filter and, for a display
// object of another body, the test of the element point against that body's part box.
#include "game/engine/dynamics/dynamics_body_collision_pass.h"

namespace dynamics_body_collision_cpp {

// Runs collider i at the body's pose and sifts its hits in stages: the filter callback, pair_test,
// then the trigger-surface change of kind. A hit that survives adds its normal to s_ and one to
// n_. Both carry on from collider to collider, so push_direction works on the sum for the whole
// body.
void Pass::collect(uint32_t i) {
    const uint32_t c = collider_at(i);
    const uint32_t object = collision_object(i);
    collision_queries(rdram_, ctx_, isct::slot::collider_set_matrix, {object, transform_property, b_ + body::pose});
    // Must come before the run: report_crossings takes this count as the number of crossings to
    // report.
    kit::guest_put_u16(rdram_, object + isct::collider::touched_count, 0);
    collision_queries(rdram_, ctx_, isct::slot::collider_run, {object});
    report_crossings(i, object, false);

    const uint32_t m = hit_count(i);
    for (uint32_t k = 0; k < m; ++k) {
        // Hits start out accepted. Mode 0 means pair_test has picked no end point, and
        // contact_list then goes by the element's feature kind.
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
        // A zero callback means no filter, and a zero answer is the veto. With keys A, B, A, a
        // veto on the first hit also clears the third, which is then skipped unasked, while B
        // still gets its own question.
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
        // Answer 1 means a part of the other body was hit but gave no usable entry for the element
        // point, so the hit goes. Answers 0 and 2 keep it, 2 with a new normal and point.
        if (kind(h) == hit::display_object_kind && pair_test(i, k, e) == 1) {
            accepted_[i][k] = 0;
            continue;
        }
        // Has to follow pair_test, which may have replaced the normal, and precede the flattening
        // and the sum.
        collision_queries(rdram_, ctx_, isct::slot::hit_face_towards,
                          {h, b_ + body::start_position, kit::guest_word(rdram_, object + isct::collider::terrain_id)});
        // A class below 2 is asked for again at the next hit; once it reaches 2, later normals are
        // no longer flattened.
        if (normal_class_ < 2) {
            normal_class_ = static_cast<uint16_t>(module.call(rdram_, ctx_, udyn_flattenHitNormal_offset, {b_, h}).v0);
        }
        // Changing the kind here makes the next test keep this normal out of s_, and contact_list
        // passes over the hit as well.
        if (kind(h) == hit::collision_object_kind && trigger_surface_at(h)) {
            set_kind(h, hit::pass_through_kind);
        }
        if (kind(h) == hit::pass_through_kind) {
            continue;
        }
        const Vec3 normal = load_vec3(rdram_, h + hit::normal);
        // The first normal overwrites s_ instead of adding to it, so the guest vector needs no
        // clearing beforehand.
        store_vec3(rdram_, s_, n_ == 0 ? normal : plus(load_vec3(rdram_, s_), normal));
        ++n_;
        if (r_.u16(body::skip_known_touches) != 0) {
            for (uint32_t t = 0; t < static_cast<uint32_t>(r_.s32(body::touch_count)) && t < max_touches; ++t) {
                // A live hit on the same collider and element stands in for the remembered touch.
                // Once confirmed, the touch is neither probed nor kept by remembered_touches.
                if (r_.u16(body::touch_states + 2 * t) == touch_remembered &&
                    r_.u32(body::touch_colliders + 4 * t) == c &&
                    r_.s32(body::touch_elements + 4 * t) == e) {
                    r_.set_u16(body::touch_states + 2 * t, touch_confirmed);
                }
            }
        }
    }
}

// Searches the body's pair candidates for the owner of the display object that was hit. Returns 0
// if no part of a matching body was hit, 1 if one was but the point could not be placed on a face,
// and 2 once the hit's point and normal are rewritten. Reaching 2 ends the search; after 1 a later
// entry can still raise it.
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
    // Twelve bytes from here, so the layout ends at 0x3C, within the 0x40 bytes reserved for
    // scratch_.
    const uint32_t outputs = scratch_ + 0x30; // t, word, face, u16
    uint32_t pair_flag = 0;
    for (uint32_t s = 0; s < r_.u16(body::pair_length); ++s) {
        module.call(rdram_, ctx_, udyn_getBodyPartEntry_offset, {b_, s, entry_id, entry_kind, entry_record});
        const uint16_t kind_of_entry = kit::guest_u16(rdram_, entry_kind);
        const uint32_t q = kit::guest_word(rdram_, entry_record);
        if (kind_of_entry == entry_kinematic) {
            if (id == kit::guest_word(rdram_, q + kinematic::display_object)) {
                // A kinematic partner just marks the hit; no box test follows and pair_flag stays
                // as it was.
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
        // Kind 0 offers point 0, kind 1 point 1 and kind 2 both. Mode stores the chosen point's
        // index plus one, and point 1 is tried only while mode is still 0.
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
        // The earlier end point has gone through the matrix built from the other body's pose and
        // start pose, and now enters box coordinates. Both ends of the segment a2 to p are then in
        // the same space.
        transform(box_matrix, a2, a1);
        const bool both_planar = plane() && kit::guest_u16(rdram_, q + body::plane_flag) != 0;
        if (both_planar) {
            // With two planar bodies both ends get the same third box coordinate, so the segment
            // has no travel along that axis.
            kit::guest_word(rdram_, a2 + 8) = kit::guest_word(rdram_, p + 8);
        }
        const uint32_t entered = segment_entry(load_vec3(rdram_, a2), load_vec3(rdram_, p), part, outputs);
        // A segment that began inside crosses no face on its way in, so the side nearest its start
        // fills the face output read below.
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
                // Leaves pair_flag at 1, so collect drops the hit unless a later entry brings it
                // to 2.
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
            // With reach 2 and t 0.75 the hit point lands 0.5 along the normal from start; t 1
            // would leave it at start itself.
            store_vec3(rdram_, h + hit::point, plus(start, scaled(normal, (1.0f - t) * reach)));
            break;
        }
    }
    return pair_flag;
}

} // namespace dynamics_body_collision_cpp
