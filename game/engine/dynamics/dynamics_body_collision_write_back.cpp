// A body's collision pass: the write-back of its contacts, touches and links, and a move
// shared with the one body it met.
#include "game/engine/dynamics/dynamics_body_collision_pass.h"

namespace dynamics_body_collision_cpp {

// Returns pass_pushed when the pushed-out pose holds, and pass_failed when nothing was pushed out
// or the probe after the write-back still reports a contact. The link count is cleared even on the
// first failure, while the contact count then keeps its earlier value.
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
        // One touch is remembered at most: the first contact sets the count to 1, so the later
        // ones skip this block, and a touch already held is not replaced.
        if (records_touches && r_.s32(body::touch_count) == 0) {
            r_.set_u32(body::touch_colliders, cc);
            r_.set_s32(body::touch_elements, e);
            r_.set_u16(body::touch_end_points, from.point);
            r_.set_u16(body::touch_states, touch_remembered);
            vectors(rdram_, ctx_, fvec::slot::copy, {b_ + body::touch_directions, h + hit::normal});
            r_.set_s32(body::touch_count, 1);
        }
        const auto links = static_cast<uint32_t>(r_.s32(body::link_count));
        // Contacts past max_links still get a contact record but no link, so the link count can be
        // lower than the contact count.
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
    // The low byte of the result decides. A failure here comes after the records and links are
    // written, so they stay in the body.
    if ((module.call(rdram_, ctx_, udyn_probeBodyContact_offset, {b_, 1, bits(blend_), hit_a_}).v0 & 0xFFu) != 0) {
        return pass_failed;
    }
    uint32_t against_bodies = 0;
    for (uint32_t c = 0; c < n_; ++c) {
        const uint32_t record = b_ + body::contacts + contact::size * c;
        // Classification has to come before the read of the record's against field, which decides
        // whether the contact counts as one with a body.
        module.call(rdram_, ctx_, udyn_classifyContact_offset, {w_, record});
        if (kit::guest_u16(rdram_, record + contact::against) == contact::other_body) {
            ++against_bodies;
        }
    }
    // Met only one other body that stood still this step: the two share the move.
    const uint32_t q = kit::guest_word(rdram_, b_ + body::contacts + contact::other);
    // Two contacts qualify when both records name the same body. With n_ at 0 the counts below
    // match, but this is false, so nothing is shared.
    const bool one_partner =
        n_ == 1 ||
        (n_ == 2 && kit::guest_word(rdram_, b_ + body::contacts + contact::size + contact::other) == q);
    if (against_bodies == n_ && one_partner) {
        const kit::GuestRecord qr(rdram_, q);
        const bool q_planar = qr.u16(body::plane_flag) != 0;
        // Both bodies must be free, or both planar with axes that point nearly the same way; a
        // free body and a planar one do not share.
        const bool agree =
            (!plane() && !q_planar) ||
            (plane() && q_planar &&
             dot(load_vec3(rdram_, b_ + body::plane_axis), load_vec3(rdram_, q + body::plane_axis)) >
                 constant(state::shared_plane_cosine));
        if (qr.u16(body::collision_result) == 0 && agree) {
            // Minus half of the move since m0_. If this body was pushed by (2, 0, 0), v is (-1, 0,
            // 0): it gives back 1 and the partner moves 1 the other way, so the gap gained between
            // them is still 2.
            const Vec3 v =
                scaled(minus(load_vec3(rdram_, b_ + body::position), load_vec3(rdram_, m0_ + translation_row)), -0.5f);
            store_vec3(rdram_, q + body::position, plus(load_vec3(rdram_, q + body::position), v));
            store_vec3(rdram_, b_ + body::position, plus(load_vec3(rdram_, b_ + body::position), v));
            module.call(rdram_, ctx_, udyn_refreshBodyFrames_offset, {q});
            publish_body_pose(rdram_, ctx_, q);
        }
    }
    // Needed again because the shared move changes the position after the first refresh; the
    // published pose and the force solve come after it.
    module.call(rdram_, ctx_, udyn_refreshBodyFrames_offset, {b_});
    publish_body_pose(rdram_, ctx_, b_);
    module.call(rdram_, ctx_, udyn_solveContactForces_offset, {b_});
    return pass_pushed;
}

} // namespace dynamics_body_collision_cpp
