// A body's collision pass after its pose moved from the start pose to the proposed one:
// the whole-body query and its push-out, each collider's hits through its filter and,
// for a display object of another body, the test of the element point against that
// body's part box; the push direction, the remembered touches and their direction
// groups, the list of at most three penetrating contacts, the push-out by translation
// and rotation, and the write-back (contacts, touches, links, and a move shared with the
// one body it met). The result: 0 nothing to resolve, 1 pushed out, 2 failed. Here the
// set-up and the run; each later step in a file of its own (dynamics_body_collision_*.cpp).
#include <bit>

#include "game/engine/dynamics/dynamics_body_collision_pass.h"
#include "qev/translated_function.h"

namespace dynamics_body_collision_cpp {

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

TRELIC_FUNC void udyn_resolveBodyCollision(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    Pass pass(rdram, ctx, args.word(0), std::bit_cast<float>(args.word(5)), args.word(6) & 0xFFu);
    kit::return_unsigned(ctx, pass.run());
}

} // namespace dynamics_body_collision_cpp
