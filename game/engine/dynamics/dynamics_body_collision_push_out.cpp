// A body's collision pass: the list of at most three penetrating contacts and the push-out
// by translation and rotation.
#include "game/engine/dynamics/dynamics_body_collision_pass.h"

namespace dynamics_body_collision_cpp {

// Turns the accepted hits into contacts by measuring how far each end point lies behind its hit's
// plane. Returns false when none does, leaving n_ at 0. It needs s_ as push_direction left it and
// groups_ from remembered_touches.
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
            // Drops normals that lie along the plane axis, where the dot product is close to 1. An
            // opposite unit normal gives a dot of -1 and a difference of 2.
            if (plane() &&
                std::fabs(1.0f - dot(normal, load_vec3(rdram_, b_ + body::plane_axis))) < constant(state::plane_axis_margin)) {
                continue;
            }
            const uint32_t record = point_record(object, e);
            const uint32_t flags = kit::guest_word(rdram_, record + point_record_flags);
            if ((flags & no_contact_flags) != 0) {
                continue;
            }
            // Mode 1 or 2 becomes point 0 or 1. Mode 0 wraps round to a huge value, which the
            // branch below replaces before it is used.
            uint32_t first = mode_[i][k] - 1u;
            uint32_t points = 1;
            if (mode_[i][k] == 0) {
                const int32_t fk = feature_kind(object, e);
                points = module.cells(rdram_).u16(state::end_points_per_element + 2 * static_cast<uint32_t>(fk & 3));
                // Kind 1 starts at point 1; the other kinds start at point 0 and take their number
                // of points from the table.
                first = fk == 1 ? 1 : 0;
            }
            // An element has two points: a table entry beyond them names no more.
            for (uint32_t j = first; j < first + points && j < 2; ++j) {
                const Vec3 w = load_vec3(rdram_, world_point(object, e, j));
                // Positive when the point lies behind the hit's plane: hit point at height 1,
                // element point at 0.7 and a normal straight up give 0.3.
                float depth = dot(minus(load_vec3(rdram_, h + hit::point), w), normal);
                if (depth <= 0.0f) {
                    continue;
                }
                // Added after the test above, so the tolerance deepens real contacts but never
                // makes one out of a point that is clear of the plane.
                depth = depth + tol;
                const float c = dot(push, normal);
                // How far to move along the push to gain that depth along the normal: depth 0.5
                // with c 0.5 needs 1.0. A push square to the normal would divide by zero and gets
                // 1.0 instead.
                const float distance = c == 0.0f ? 1.0f : depth / c;
                kit::GuestCall call(rdram_, ctx_);
                call.word(groups_).word(bits(distance)).word(bits(depth)).word(record + vector_bytes * j);
                call.word(h + hit::normal).word(t_list_).word(d_list_).word(p_list_).word(n_list_).word(count_);
                const auto index = static_cast<int32_t>(module.call(call, udyn_insertContactSorted_offset).v0);
                // A negative index means the contact was not entered, so sources_ must stay
                // untouched.
                if (index < 0) {
                    continue;
                }
                // Repeats the insertion on the host side. For index 0, entry 1 moves to 2 and 0 to
                // 1, and the old entry 2 falls off; without this, sources_ would name the wrong
                // hits.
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
    // Without this return the code below would read sources_[0] with no contact behind it.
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
    // Sharing an id is not enough: it must also be the display object of a body in the world's
    // list. Otherwise single_push_ keeps the value the loop left.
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

// Picks one of three ways: turning about the plane axis, turning about the direction of a large
// touch group, or pivoting with the touches as extra entries. The result of the chosen call is
// returned as it is.
uint32_t Pass::push_out() {
    const auto about_axis = [&](uint32_t axis) {
        kit::GuestCall call(rdram_, ctx_);
        call.word(axis).word(b_ + body::pose).word(b_ + body::inverse_orientation).word(s_);
        call.word(t_list_).word(d_list_).word(p_list_).word(n_list_).word(n_).word(single_push_);
        return module.call(call, udyn_pushOutAboutAxis_offset).v0;
    };
    // Comes first, so a planar body with a nonzero class never has its kept touches added to the
    // lists.
    if (plane() && normal_class_ != 0) {
        return about_axis(b_ + body::plane_axis);
    }
    if (kept_ != 0) {
        // A touch goes in with zero distance and zero depth, since it has nothing to be pushed out
        // of. The point and normal entries are addresses, so the touch's direction is referred to,
        // not copied.
        const auto append = [&](uint32_t at, uint32_t slot) {
            kit::guest_put_f32(rdram_, t_list_ + 4 * at, 0.0f);
            kit::guest_put_f32(rdram_, d_list_ + 4 * at, 0.0f);
            kit::guest_word(rdram_, p_list_ + 4 * at) = touch_points_[slot];
            kit::guest_word(rdram_, n_list_ + 4 * at) = b_ + body::touch_directions + vector_bytes * slot;
        };
        // One contact and two touches make 3 and fill slots 0 to 2. From 4 on the lists cannot
        // hold them all, and a group is stood for by one member.
        if (n_ + kept_ < 4) {
            for (uint32_t j = 0; j < kept_; ++j) {
                append(n_ + j, j);
            }
        } else {
            Vec3 mean{0.0f, 0.0f, 0.0f};
            for (uint32_t c = 0; c < n_; ++c) {
                mean = plus(mean, load_vec3(rdram_, kit::guest_word(rdram_, p_list_ + 4 * c)));
            }
            // For a single contact the sum is already its point.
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
                    // At least three touches share this direction and the push has almost no
                    // positive part along it, so the direction becomes the turning axis. No member
                    // is appended for the group; the axis branch below reads just the first n_
                    // entries.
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
                    // The first member is taken whatever its distance, so best needs no special
                    // start, and a tie stays with the earlier member.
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
        // The two cross products leave the part of the push that is square to the axis: axis (0,
        // 0, 1) and push (1, 0, 1) give (1, 0, 0).
        vectors(rdram_, ctx_, fvec::slot::cross, {across, across, axis});
        vectors(rdram_, ctx_, fvec::slot::normalize, {s_, across});
        const Vec3 push = load_vec3(rdram_, s_);
        for (uint32_t c = 0; c < n_; ++c) {
            const float along = dot(push, load_vec3(rdram_, kit::guest_word(rdram_, n_list_ + 4 * c)));
            // No distance along the new push can clear a contact square to it, so the call is
            // given up with all bits set.
            if (along == 0.0f) {
                return 0xFFFFFFFFu;
            }
            // The distances from contact_list belonged to the old push. Depth 0.3 with 0.6 along
            // the new one gives 0.5.
            kit::guest_put_f32(rdram_, t_list_ + 4 * c, kit::guest_f32(rdram_, d_list_ + 4 * c) / along);
        }
        return about_axis(axis);
    }
    kit::GuestCall call(rdram_, ctx_);
    call.word(groups_).word(b_ + body::pose).word(b_ + body::inverse_orientation).word(s_);
    call.word(t_list_).word(d_list_).word(p_list_).word(n_list_).word(n_).word(single_push_);
    return module.call(call, udyn_pushOutPivoting_offset).v0;
}

} // namespace dynamics_body_collision_cpp
