// Sampling an animation into a pose: the time wrapped into 0 to 1 and spread over the
// frames, each track's key found directly (one key per frame) or by bisection over its
// key frames, and the two keys around the time mixed linearly; the grid form treats the
// frames as rows of blocks and blends two rows. Playing samples into a temporary pose
// on the guest stack and applies it to a display object.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/engine/objects/animation_assets.h"
#include "game/engine/objects/joint_animation.h"
#include "game/engine/objects/joint_animation_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace joint_animation_sampling_cpp {

using namespace game::engine::joint_animation;
namespace anim = game::engine::animation_assets;
using game::kit::GuestRecord;

constexpr uint32_t animation_type = game::kit::four_cc("QZAN");

// The guest address of the loaded animation. Callers take 0 as not available and return without
// touching their output.
uint32_t loaded_animation(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    return game::kit::engine_asset_get(rdram, ctx, animation_type, id);
}

/// The keys around frame position `pos` of a track of `keys` keys and their weights.
struct KeyPair {
    // Index of the key at or before the position, and below it the key that follows; both are the
    // same at the last key.
    uint32_t k;
    uint32_t k2;
    float wa;
    float wb;
};

// Finds the pair by whole frame and weighs it by the fractional position. With keys at frames 0,
// 10 and 30 and pos 14.5, the search settles on k = 1 and k2 = 2, giving wa = (30 - 14.5) / 20 =
// 0.775 and wb = 0.225. The key frames must ascend for the bisection to work.
KeyPair keys_around(uint8_t* rdram, const GuestRecord& track, uint32_t frame_count, float pos) {
    const int32_t keys = track.u16(anim::track::key_count);
    const uint32_t frames = track.u32(anim::track::frames);
    const auto frame_at = [&](int32_t k) {
        return static_cast<int32_t>(game::kit::guest_u16(rdram, frames + anim::frame_bytes * static_cast<uint32_t>(k)));
    };
    const int32_t ipos = game::engine::truncate_to_word(pos);
    int32_t k = 0;
    // As many keys as frames means the key index is the frame number, so no search is needed. The
    // frame table is still read below for the weights.
    if (static_cast<uint32_t>(keys) == frame_count) {
        k = ipos;
    } else {
        int32_t lo = 0;
        // The search stops at the last key but one because each probe also reads the key after
        // mid.
        int32_t hi = keys - 2;
        bool found = false;
        while (lo <= hi) {
            const int32_t mid = (lo + hi) / 2;
            if (ipos < frame_at(mid)) {
                hi = mid - 1;
            } else if (ipos < frame_at(mid + 1)) {
                k = mid;
                found = true;
                break;
            } else {
                lo = mid + 1;
            }
        }
        // A position on the last key's frame matches no interval. Taking the last pair then gives
        // k weight 0 and k2 weight 1, which is the last key exactly.
        if (!found) {
            k = keys - 2;
        }
    }
    // MENDED: a track of fewer than two keys, or a position past its keys, reads its keys only, never past them.
    k = std::clamp(k, 0, std::max(keys - 1, 0));
    const int32_t k2 = k + 1 == keys ? keys - 1 : std::min(k + 1, std::max(keys - 1, 0));
    const auto p = static_cast<float>(frame_at(k));
    const auto q = static_cast<float>(frame_at(k2));
    KeyPair pair{static_cast<uint32_t>(k), static_cast<uint32_t>(k2), 1.0f, 0.0f};
    // Two keys on the same frame, or one key standing for both, would divide by zero; the first
    // key then keeps its full weight.
    if (p != q) {
        pair.wa = (q - pos) * (1.0f / (q - p));
        pair.wb = 1.0f - pair.wa;
    }
    return pair;
}

/// wA × a + wB × b over `n` floats of the entries k and k2 of an array.
template <size_t N>
std::array<float, N> mix(uint8_t* rdram, uint32_t values, const KeyPair& keys) {
    std::array<float, N> out;
    // Entries lie N floats apart: component 1 of key 2 in a vector array is at byte 4 * (3 * 2 +
    // 1) = 28. Mixing works component by component, so a mixed quaternion can lose its unit
    // length.
    for (uint32_t i = 0; i < N; ++i) {
        const float a = game::kit::guest_f32(rdram, values + 4 * (N * keys.k + i));
        const float b = game::kit::guest_f32(rdram, values + 4 * (N * keys.k2 + i));
        out[i] = keys.wa * a + keys.wb * b;
    }
    return out;
}

template <size_t N>
void put_floats(uint8_t* rdram, uint32_t address, const std::array<float, N>& values) {
    for (uint32_t i = 0; i < N; ++i) {
        game::kit::guest_put_f32(rdram, address + 4 * i, values[i]);
    }
}

TRELIC_FUNC void qzAnimSample(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const PoseView out(rdram, args.word());
    const uint32_t id = args.word();
    float time = args.single();
    const uint32_t address = loaded_animation(rdram, ctx, id);
    if (address == 0) {
        return;
    }
    const GuestRecord animation(rdram, address);
    // Reached only with a loaded animation; without one the pose keeps its former contents.
    out.set_channels(0);
    time = wrap_time(time);
    const uint32_t frame_count = animation.u16(anim::anim::frame_count);
    // No frames at all: every track reads at frame 0.
    const float pos = frame_count == 0 ? 0.0f : time * static_cast<float>(frame_count - 1);
    out.set_count(0);
    out.set_channels(animation.u8(anim::anim::channels));

    // One entry per track.
    // MENDED: a pose too small for every track takes the first ones instead of writing past its entries.
    uint32_t e = 0;
    // The tracks form a linked list that ends at address 0, and entry e belongs to the track at
    // that place in the list.
    for (uint32_t track_address = animation.u32(anim::anim::first_track); track_address != 0 && e < out.capacity();
         track_address = GuestRecord(rdram, track_address).u32(anim::track::next), ++e) {
        const GuestRecord track(rdram, track_address);
        const bool has_keys = track.u16(anim::track::key_count) != 0;
        const KeyPair keys = has_keys ? keys_around(rdram, track, frame_count, pos) : KeyPair{0, 0, 1.0f, 0.0f};
        // A track without keys is treated as one without arrays, so the neutral values below are
        // written and its key data is never read.
        const uint32_t rotations = has_keys ? track.u32(anim::track::rotations) : 0;
        const uint32_t translations = has_keys ? track.u32(anim::track::translations) : 0;
        const uint32_t scales = has_keys ? track.u32(anim::track::scales) : 0;
        if (out.rotations() != 0) {
            // Every array the pose has gets an entry for every track taken, so the arrays stay
            // parallel. A track lacking a channel gets the identity rotation, zero translation or
            // unit scale.
            std::array<float, 4> q = {0.0f, 0.0f, 0.0f, 1.0f};
            if (rotations != 0) {
                q = mix<4>(rdram, rotations, keys);
                // The flag is one byte per key, and the earlier key of the pair decides for the
                // whole interval up to the next.
                if (game::kit::guest_u8(rdram, track.u32(anim::track::normalise) + keys.k) != 0) {
                    const float length =
                        neighbours
                            .call(game::kit::GuestCall(rdram, ctx)
                                      .single(((q[0] * q[0] + q[1] * q[1]) + q[2] * q[2]) + q[3] * q[3]),
                                  state::math_module, math_slot::sqrt)
                            .f0;
                    // A quaternion of zero length is stored as it is, since it cannot be scaled to
                    // unit length.
                    if (length != 0.0f) {
                        const float inverse = 1.0f / length;
                        for (float& c : q) {
                            c = c * inverse;
                        }
                    }
                }
            }
            put_floats(rdram, out.rotations() + rotation_bytes * e, q);
        }
        if (out.translations() != 0) {
            const std::array<float, 3> t =
                translations != 0 ? mix<3>(rdram, translations, keys) : std::array<float, 3>{0.0f, 0.0f, 0.0f};
            put_floats(rdram, out.translations() + vector_bytes * e, t);
        }
        if (out.scales() != 0) {
            const std::array<float, 3> s =
                scales != 0 ? mix<3>(rdram, scales, keys) : std::array<float, 3>{1.0f, 1.0f, 1.0f};
            put_floats(rdram, out.scales() + vector_bytes * e, s);
        }
        game::kit::guest_put_u8(rdram, out.joints() + e, static_cast<uint8_t>(track.u16(anim::track::joint)));
        // The count grows with each finished entry, so it covers exactly the entries filled.
        out.set_count(e + 1);
    }
}

void sample(uint8_t* rdram, trelic_context* ctx, uint32_t pose_address, uint32_t id, float time) {
    module.call(game::kit::GuestCall(rdram, ctx).word(pose_address).word(id).single(time), qzAnimSample_offset);
}

TRELIC_FUNC void qzAnimSampleGrid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const uint32_t id = args.word();
    float phase = args.single();
    float block_position = args.single();
    const uint32_t address = loaded_animation(rdram, ctx, id);
    if (address == 0) {
        return;
    }
    const GuestRecord animation(rdram, address);
    const uint32_t tracks = animation.u8(anim::anim::track_count);
    // Room for both row poses is taken at once; the size has to agree with what
    // make_temporary_pose reserves for each.
    game::kit::GuestStackFrame frame(ctx, 2 * temporary_pose_bytes(tracks));
    const uint32_t first = make_temporary_pose(rdram, frame, tracks);
    const uint32_t second = make_temporary_pose(rdram, frame, tracks);

    phase = wrap_time(phase);
    block_position = wrap_time(block_position);
    const int32_t block_length = animation.u16(anim::anim::block_length);
    const int32_t block_count = animation.u16(anim::anim::block_count);
    const int32_t frame_count = animation.u16(anim::anim::frame_count);
    // Phase gives the place within a row and block_position the place between rows. With 4 rows of
    // 10 frames, 0.5 and 0.5 give p = 4.5 and q = 1.5: rows 1 and 2 are read at frames 14.5 and
    // 24.5 and blended half and half.
    const float p = phase * static_cast<float>(block_length - 1);
    const float q = block_position * static_cast<float>(block_count - 1);
    const int32_t j = game::engine::truncate_to_word(q);
    int32_t a = block_count - 1;
    int32_t b = block_count - 1;
    // On the last row there is no next one, so both samples use that row and the blend changes
    // nothing.
    if (j < block_count) {
        a = j;
        b = j == block_count - 1 ? j : j + 1;
    }
    // Fewer than two frames would make the span below zero or negative, so the pose is sampled
    // once at time 0 with no blend.
    if (frame_count < 2) {
        sample(rdram, ctx, out, id, 0.0f);
        return;
    }
    const auto span = static_cast<float>(frame_count - 1);
    // Dividing by the span turns a frame position into the 0 to 1 time that qzAnimSample
    // multiplies back by frame_count - 1.
    sample(rdram, ctx, first, id, (static_cast<float>(a * block_length) + p) / span);
    sample(rdram, ctx, second, id, (static_cast<float>(b * block_length) + p) / span);
    // Both poses come from the same track list, so the merge pairs them entry for entry. The
    // fraction of q is the weight of the second row.
    module.call(game::kit::GuestCall(rdram, ctx).word(out).word(first).word(second).single(q - static_cast<float>(j)),
                qzPoseBlend_offset);
}

/// Samples into a temporary pose with `sampler` and applies it to the display object.
template <typename Sampler>
void play(uint8_t* rdram, trelic_context* ctx, uint32_t display_object, uint32_t id, Sampler sampler) {
    const uint32_t address = loaded_animation(rdram, ctx, id);
    if (address == 0) {
        return;
    }
    // The temporary pose is sized by the animation's own track count, which is why the asset is
    // looked up here as well as in the sampler.
    const uint32_t tracks = GuestRecord(rdram, address).u8(anim::anim::track_count);
    game::kit::GuestStackFrame frame(ctx, temporary_pose_bytes(tracks));
    const uint32_t temporary = make_temporary_pose(rdram, frame, tracks);
    // The sampler fills the pose through its guest address. The pose lives in this function's
    // stack frame, so it has to be applied before the function returns.
    sampler(temporary);
    module.call(rdram, ctx, qzPoseApply_offset, {display_object, temporary});
}

TRELIC_FUNC void qzAnimPlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t display_object = args.word();
    const uint32_t id = args.word();
    const float time = args.single();
    // The time is passed on as given; qzAnimSample does the wrapping.
    play(rdram, ctx, display_object, id, [&](uint32_t temporary) { sample(rdram, ctx, temporary, id, time); });
}

TRELIC_FUNC void qzAnimPlayGrid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t display_object = args.word();
    const uint32_t id = args.word();
    const float phase = args.single();
    const float block_position = args.single();
    // The same path as qzAnimPlay, except that the grid sampler takes two further poses on the
    // stack while this one is still held.
    play(rdram, ctx, display_object, id, [&](uint32_t temporary) {
        module.call(game::kit::GuestCall(rdram, ctx).word(temporary).word(id).single(phase).single(block_position),
                    qzAnimSampleGrid_offset);
    });
}

} // namespace joint_animation_sampling_cpp
