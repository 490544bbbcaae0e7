// Poses as wholes: copying one into another that has the room, blending two by joint id
// channel by channel, writing one into a display object's joint matrices over the
// model's base matrices, and reading the rotations back from a display object.
#include <array>

#include "game/engine/objects/joint_animation.h"
#include "game/engine/objects/joint_animation_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace joint_animation_poses_cpp {

using namespace game::engine::joint_animation;
using game::kit::GuestRecord;

// These flags test the channels byte of a pose, which tells which arrays hold valid entries. An
// array's address may still be 0 when its flag is set, so copy, blend and apply test both before
// they touch a channel.
constexpr uint8_t rotation_channel = 0x01;
constexpr uint8_t translation_channel = 0x02;
constexpr uint8_t scale_channel = 0x04;
constexpr uint32_t matrix_bytes = 64;

TRELIC_FUNC void qzPoseCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const PoseView dst(rdram, args.word(0));
    const PoseView src(rdram, args.word(1));
    const uint32_t count = src.count();
    // A destination without the room is left wholly as it was, count and channels included,
    // instead of taking part of the source.
    if (dst.capacity() < count) {
        return;
    }
    // Channel 0 stands for the joint ids, which have no flag and are copied whenever both arrays
    // exist. A channel the source does not mark valid is skipped: its old entries stay in dst, but
    // the flags copied below no longer claim them.
    const auto copy = [&](uint32_t to, uint32_t from, uint8_t channel, uint32_t entry_bytes) {
        if (to != 0 && from != 0 && (channel == 0 || (src.channels() & channel) != 0)) {
            game::kit::engine_copy_memory(rdram, ctx, to, from, entry_bytes * count);
        }
    };
    copy(dst.rotations(), src.rotations(), rotation_channel, rotation_bytes);
    copy(dst.translations(), src.translations(), translation_channel, vector_bytes);
    copy(dst.scales(), src.scales(), scale_channel, vector_bytes);
    copy(dst.joints(), src.joints(), 0, 1);
    dst.set_channels(src.channels());
    dst.set_count(count);
}

/// One channel of a blend: the entries of a and b merged by ascending joint id into dst,
/// shared joints mixed, the others copied when their side has weight. The entries written.
uint32_t merge_channel(uint8_t* rdram, trelic_context* ctx, const std::array<PoseView, 3>& poses,
                       const std::array<uint32_t, 3>& arrays, uint32_t entry_bytes, float t, bool rotation) {
    const PoseView& dst = poses[0];
    const PoseView& a = poses[1];
    const PoseView& b = poses[2];
    // The weights mix shared joints and also decide whether a joint found on one side only is
    // kept. With a holding joints 1 and 3, b holding 2 and 3 and t = 0.25, dst gets 1 from a, 2
    // from b, and 3 as 0.75 of a plus 0.25 of b. At t = 1 joint 1 is dropped, since a has no
    // weight left.
    const float wb = t;
    const float wa = 1.0f - t;
    const uint32_t ra = a.count();
    const uint32_t rb = b.count();
    const uint32_t capacity = dst.capacity();
    if ((ra == 0 && rb == 0) || capacity == 0) {
        return 0;
    }
    const auto entry = [&](uint32_t array, uint32_t index) { return array + entry_bytes * index; };
    const auto joint = [&](const PoseView& pose, uint32_t index) {
        return game::kit::guest_u8(rdram, pose.joints() + index);
    };
    // Copies one entry unscaled, word by word, which needs entry_bytes to be a multiple of 4 (12
    // and 16 here), and records its joint id beside it.
    const auto copy_from = [&](uint32_t side, uint32_t index, uint32_t d) {
        for (uint32_t i = 0; i < entry_bytes; i += 4) {
            game::kit::guest_word(rdram, entry(arrays[0], d) + i) =
                game::kit::guest_word(rdram, entry(arrays[side], index) + i);
        }
        game::kit::guest_put_u8(rdram, dst.joints() + d, joint(poses[side], index));
    };
    uint32_t ia = 0;
    uint32_t ib = 0;
    uint32_t d = 0;
    // Both id lists must ascend, or a shared joint can be passed by and come out as two entries.
    // The merge also ends when dst is full, and the joints still waiting are left out.
    while ((ia < ra || ib < rb) && d < capacity) {
        const bool both = ia < ra && ib < rb;
        if (both && joint(a, ia) == joint(b, ib)) {
            // Rotations go to the quaternion module with the unsplit t; the other channels are
            // mixed float by float with wa and wb.
            if (rotation) {
                neighbours.call(game::kit::GuestCall(rdram, ctx)
                                    .word(entry(arrays[0], d))
                                    .word(entry(arrays[1], ia))
                                    .word(entry(arrays[2], ib))
                                    .single(t),
                                state::quaternion_module, quat_slot::blend);
            } else {
                for (uint32_t i = 0; i < entry_bytes; i += 4) {
                    const float va = game::kit::guest_f32(rdram, entry(arrays[1], ia) + i);
                    const float vb = game::kit::guest_f32(rdram, entry(arrays[2], ib) + i);
                    game::kit::guest_put_f32(rdram, entry(arrays[0], d) + i, wa * va + wb * vb);
                }
            }
            game::kit::guest_put_u8(rdram, dst.joints() + d, joint(a, ia));
            ++ia;
            ++ib;
            // Entries are taken from b when its id is the lower or when a has run out. In the
            // second case the loop condition guarantees that b still has one.
            ++d;
        } else if ((both && joint(b, ib) < joint(a, ia)) || ia >= ra) {
            if (wb > 0.0f) {
                copy_from(2, ib, d++);
            }
            // The source index moves on even when the entry was dropped for lack of weight;
            // otherwise the loop would never end.
            ++ib;
        } else {
            if (wa > 0.0f) {
                copy_from(1, ia, d++);
            }
            ++ia;
        }
    }
    return d;
}

TRELIC_FUNC void qzPoseBlend(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const std::array<PoseView, 3> poses = {PoseView(rdram, args.word()), PoseView(rdram, args.word()),
                                           PoseView(rdram, args.word())};
    float t = args.single();
    // Clamping t keeps both weights within 0 to 1, so mixed translations and scales never
    // overshoot either source.
    if (t > 1.0f) {
        t = 1.0f;
    }
    if (t < 0.0f) {
        t = 0.0f;
    }
    const PoseView& dst = poses[0];
    // The flags are cleared before the sources' flags are read, so dst must be a different record
    // from a and b: a shared record would lose its channels here and nothing would be blended.
    dst.set_channels(0);
    struct Channel {
        uint8_t flag;
        uint32_t (PoseView::*array)() const;
        uint32_t entry_bytes;
    };
    constexpr Channel channels[] = {
        {translation_channel, &PoseView::translations, vector_bytes},
        {scale_channel, &PoseView::scales, vector_bytes},
        {rotation_channel, &PoseView::rotations, rotation_bytes},
    };
    uint32_t written = 0;
    for (const Channel& channel : channels) {
        const std::array<uint32_t, 3> arrays = {(poses[0].*channel.array)(), (poses[1].*channel.array)(),
                                                (poses[2].*channel.array)()};
        // A channel is blended only if both sources mark it valid and all three poses have its
        // array. One that a single source carries is left out of the result and its flag stays
        // clear.
        if (arrays[0] == 0 || arrays[1] == 0 || arrays[2] == 0 || (poses[1].channels() & channel.flag) == 0 ||
            (poses[2].channels() & channel.flag) == 0) {
            continue;
        }
        // Each merged channel walks the same ids with the same weights and capacity, so it
        // rewrites the same joint ids and returns the same count. That is why the last count can
        // serve the whole pose; with no channel merged it stays 0.
        written = merge_channel(rdram, ctx, poses, arrays, channel.entry_bytes, t, channel.flag == rotation_channel);
        dst.set_channels(dst.channels() | channel.flag);
    }
    dst.set_count(written);
}

TRELIC_FUNC void qzPoseApply(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t display_object = args.word(0);
    const PoseView pose(rdram, args.word(1));
    const uint32_t model =
        neighbours.call(rdram, ctx, state::display_module, dobj_slot::get_model, {display_object}).v0 & 0xFFFF;
    game::kit::GuestStackFrame frame(ctx, matrix_bytes);
    // One scratch matrix serves every entry, so each pass has to refill it completely.
    const uint32_t m = frame.reserve(matrix_bytes, 8);
    const GuestRecord matrix(rdram, m);
    const uint8_t channels = pose.channels();
    for (uint32_t i = 0; i < pose.count(); ++i) {
        const uint32_t part = game::kit::guest_u8(rdram, pose.joints() + i);
        // A joint the model has no matrix for starts from the identity, not from stale stack.
        for (uint32_t k = 0; k < 16; ++k) {
            // Elements 0, 5, 10 and 15 form the diagonal.
            matrix.set_f32(4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        }
        neighbours.call(rdram, ctx, state::model_module, modl_slot::get_part_matrix, {model, part, m});
        if ((channels & rotation_channel) != 0 && pose.rotations() != 0) {
            const GuestRecord q(rdram, pose.rotations() + rotation_bytes * i);
            neighbours.call(game::kit::GuestCall(rdram, ctx)
                                .word(m)
                                .single(q.f32(0))
                                .single(q.f32(4))
                                .single(q.f32(8))
                                .single(q.f32(12)),
                            state::matrix_module, fmtx_slot::from_quat);
        }
        if ((channels & translation_channel) != 0 && pose.translations() != 0) {
            const GuestRecord v(rdram, pose.translations() + vector_bytes * i);
            for (uint32_t k = 0; k < 3; ++k) {
                // Floats 12 to 14 hold the translation. The pose's vector is added to what is
                // there, not put in its place: 10 with a pose value of 2.5 gives 12.5.
                matrix.set_f32(4 * (12 + k), matrix.f32(4 * (12 + k)) + v.f32(4 * k));
            }
        }
        // Scale comes last, after the rotation and translation are in the matrix; these steps do
        // not commute, so their order matters.
        if ((channels & scale_channel) != 0 && pose.scales() != 0) {
            const GuestRecord s(rdram, pose.scales() + vector_bytes * i);
            neighbours.call(game::kit::GuestCall(rdram, ctx).word(m).single(s.f32(0)).single(s.f32(4)).single(s.f32(8)),
                            state::matrix_module, fmtx_slot::scale);
        }
        // The part goes as the fourth argument too: the base matrix came with its translation
        // divided by the bounds scale, which the display object puts back for a part it has.
        neighbours.call(rdram, ctx, state::display_module, dobj_slot::set_joint_matrix,
                        {display_object, part, m, part});
    }
}

TRELIC_FUNC void qzPoseCapture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t display_object = args.word(0);
    const PoseView pose(rdram, args.word(1));
    // The display object fills the rotation and joint arrays itself and is given their addresses
    // but not the capacity, so the caller must bring arrays with room for every joint it returns.
    const uint32_t count = neighbours
                               .call(rdram, ctx, state::display_module, dobj_slot::get_joint_rotations,
                                     {display_object, pose.rotations(), pose.joints()})
                               .v0;
    // Only the count is updated here. The channels byte keeps the caller's value, so the rotation
    // flag has to be set by the caller before the pose is copied, blended or applied.
    pose.set_count(count);
}

} // namespace joint_animation_poses_cpp
