// A body's collision pass: the push direction, and the remembered touches with their
// direction groups.
#include "game/engine/dynamics/dynamics_body_collision_pass.h"

namespace dynamics_body_collision_cpp {

// Makes a unit push out of the normals summed by collect. With fewer than two, s_ stays as collect
// left it.
void Pass::push_direction() {
    if (n_ < 2) {
        return;
    }
    // A nonzero answer means the sum had a usable length and s_ now holds the unit vector.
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
            // Negative when the normal points away from the body: position at the origin, hit
            // point (0, -1, 0) and normal (0, -1, 0) give -1, so it is turned to (0, 1, 0).
            if (dot(minus(position, load_vec3(rdram_, h + hit::point)), normal) < 0.0f) {
                normal = scaled(normal, -1.0f);
                // Stored back as well, because contact_list measures depth against the hit's own
                // normal and must see the turned one.
                store_vec3(rdram_, h + hit::normal, normal);
            }
            sum = first ? normal : plus(sum, normal);
            first = false;
        }
    }
    store_vec3(rdram_, s_, sum);
    if (vectors(rdram_, ctx_, fvec::slot::normalize, {s_, s_}).v0 == 0) {
        // Even the turned normals cancel, so there is no direction to push in, and a zero n_
        // records that.
        n_ = 0;
    }
}

// Sorts out which old touches still hold, closes the gaps in the body's list and groups the rest
// by direction. Must run after collect, which marks the touches that a live hit has confirmed.
void Pass::remembered_touches() {
    if (r_.u16(body::skip_known_touches) == 0) {
        if (plane() && normal_class_ != 0) {
            // Set although no touch is kept: contact_list passes this count to the insertion call.
            groups_ = 1;
        }
        return;
    }
    std::array<KeptTouch, max_touches> kept{};
    const float tol = tolerance();
    const uint32_t dist = scratch_;
    // Limits the stored count to 0 through 4: -1 becomes 0 and 7 becomes 4.
    const auto count = std::min<uint32_t>(static_cast<uint32_t>(std::max(r_.s32(body::touch_count), 0)), max_touches);
    for (uint32_t t = 0; t < count; ++t) {
        const uint16_t state = r_.u16(body::touch_states + 2 * t);
        if (state == touch_untested) {
            kept[kept_++] = {t, touch_untested};
            continue;
        }
        // Confirmed touches leave the list here too, since a live hit now stands for them.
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
        // Still facing nearly the same way, so the stored direction stays as it was.
        if (1.0f - c <= constant(state::retested_touch_tolerance)) {
            kept[kept_++] = {t, touch_remembered};
        } else if (kit::guest_f32(rdram_, dist) <= tol) {
            // The surface has turned but is within tolerance, so the touch lives on with the new
            // normal. Farther off, it is dropped.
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
        // Touches 0, 2 and 3 move to slots 0, 1 and 2. Going upwards, a copy overwrites no slot
        // that is still to be read.
        const uint32_t from = kept[slot].index;
        r_.set_s32(body::touch_elements + 4 * slot, r_.s32(body::touch_elements + 4 * from));
        r_.set_u16(body::touch_end_points + 2 * slot, r_.u16(body::touch_end_points + 2 * from));
        r_.set_u32(body::touch_colliders + 4 * slot, r_.u32(body::touch_colliders + 4 * from));
        vectors(rdram_, ctx_, fvec::slot::copy,
                {b_ + body::touch_directions + vector_bytes * slot, b_ + body::touch_directions + vector_bytes * from});
        r_.set_u16(body::touch_states + 2 * slot, kept[slot].mark);
        const uint32_t object =
            kit::guest_word(rdram_, r_.u32(body::touch_colliders + 4 * slot) + dyn_collider::collision_object);
        // End point 1 lies 12 bytes into the point record.
        touch_points_[slot] = point_record(object, r_.u32(body::touch_elements + 4 * slot)) +
                              (r_.u16(body::touch_end_points + 2 * slot) == 1 ? vector_bytes : 0);
        r_.set_s32(body::touch_count, static_cast<int32_t>(slot + 1));

        const Vec3 direction = load_vec3(rdram_, b_ + body::touch_directions + vector_bytes * slot);
        uint16_t g = 0;
        while (g < groups_) {
            const Vec3 r = load_vec3(rdram_, b_ + body::touch_directions + vector_bytes * references[g]);
            // Compared with the group's first member alone, so a chain of small differences cannot
            // stretch a group.
            if (std::fabs(1.0f - dot(direction, r)) < constant(state::touch_group_tolerance)) {
                break;
            }
            ++g;
        }
        // No group matched. A slot opens at most one group, so four touches cannot overrun
        // references.
        if (g == groups_) {
            references[groups_] = static_cast<uint16_t>(slot);
            ++groups_;
        }
        group_of[slot] = g;
    }
    // The ordered member list: each group's members together, in slot order within it.
    uint16_t at = 0;
    // With group_of 0, 1, 0 the members become 0, 2, 1 and the ends 2, 3. push_out takes a group's
    // start from the end of the one before.
    for (uint16_t g = 0; g < groups_; ++g) {
        for (uint16_t slot = 0; slot < kept_; ++slot) {
            if (group_of[slot] == g) {
                members_[at++] = slot;
            }
        }
        group_ends_[g] = at;
    }
}

} // namespace dynamics_body_collision_cpp
