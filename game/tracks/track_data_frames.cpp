// Where a position is in the world and which way the road goes there: its road point
// and up vector, a full frame (right = forward x up, forward, up, the road point), the
// heading of a segment, a heading and climb blended between neighbouring segments so
// that they turn smoothly, and the ring a car's marker makes in the 4-bit map image.
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_calls.h"
#include "qev/translated_function.h"

namespace track_data_frames_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace misc_slot = game::front_end::utility::slot;

namespace {

/// The utility module's angle of the 2-D vector (-forward.x, forward.y): heading 0 is +y.
float heading_of(uint8_t* rdram, trelic_context* ctx, Vec3 forward) {
    return kit::GuestCall(rdram, ctx)
        .single(-forward.x)
        .single(forward.y)
        .call_export(kit::guest_word(rdram, module_words::utility), misc_slot::atan2)
        .f0;
}

/// ORs full intensity into pixel (x, y): the even x in the byte's high half.
void mark_pixel(uint8_t* rdram, uint32_t image, int32_t x, int32_t y, int32_t row_bytes) {
    const uint32_t at = image + static_cast<uint32_t>(y * row_bytes + (x >> 1));
    const uint8_t half = (x & 1) == 0 ? 0xF0 : 0x0F;
    kit::guest_put_u8(rdram, at, static_cast<uint8_t>(kit::guest_u8(rdram, at) | half));
}

} // namespace

TRELIC_FUNC void tdta_cursorToWorld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const kit::GuestRecord pos(rdram, args.word(1));
    const uint32_t road_out = args.word(2);
    const uint32_t up_out = args.word(3);
    const uint32_t key = pos.u32(track_pos::key);
    const uint32_t seg = segment_of(rdram, ctx, key);
    // MENDED: a position off the track read its segment through a null pointer; only its key is answered.
    if (seg != 0) {
        const float f =
            static_cast<float>(pos.u16(track_pos::fraction)) / module.cells(rdram).f32(state::road_fraction_scale);
        const float along = kit::guest_f32(rdram, seg + segment::length) * f;
        const float across = kit::guest_f32(rdram, seg + segment::width) * (pos.f32(track_pos::lateral) * 0.5f);
        if (road_out != 0) {
            const Vec3 c = load_vec3(rdram, seg + segment::point);
            const Vec3 fw = load_vec3(rdram, seg + segment::forward);
            const Vec3 sd = load_vec3(rdram, seg + segment::side);
            store_vec3(rdram, road_out,
                       {c.x + fw.x * along + sd.x * across, c.y + fw.y * along + sd.y * across,
                        c.z + fw.z * along + sd.z * across});
        }
        if (up_out != 0) {
            store_vec3(rdram, up_out, load_vec3(rdram, seg + segment::up));
        }
    }
    kit::guest_word(rdram, out) = key;
    kit::return_unsigned(ctx, out);
}

TRELIC_FUNC void tdta_getTrackFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t pos = args.word(0);
    const uint32_t m = args.word(1);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    kit::GuestStackFrame frame(ctx, 40);
    const uint32_t key_word = frame.reserve(4);
    const uint32_t road = frame.reserve(12);
    const uint32_t up = frame.reserve(12);
    const uint32_t right = frame.reserve(12);
    module.call(rdram, ctx, tdta_cursorToWorld_offset, {key_word, pos, road, up});
    const uint32_t seg = segment_of(rdram, ctx, kit::guest_word(rdram, key_word));
    // MENDED: a position off the track read its segment through a null pointer; the frame stays the identity.
    if (seg == 0) {
        return;
    }
    kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::cross, {right, seg + segment::forward, up});
    store_vec3(rdram, m + 0x00, load_vec3(rdram, right));
    store_vec3(rdram, m + 0x10, load_vec3(rdram, seg + segment::forward));
    store_vec3(rdram, m + 0x20, load_vec3(rdram, up));
    store_vec3(rdram, m + 0x30, load_vec3(rdram, road));
}

TRELIC_FUNC void tdta_posHeading(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t seg = segment_of(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    if (seg == 0) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    kit::return_single(ctx, heading_of(rdram, ctx, load_vec3(rdram, seg + segment::forward)));
}

TRELIC_FUNC void tdta_getSmoothHeading(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord pos(rdram, args.word(0));
    const uint32_t heading_out = args.word(1);
    const uint32_t climb_out = args.word(2);
    const uint32_t key = pos.u32(track_pos::key);
    const uint32_t seg = segment_of(rdram, ctx, key);
    // MENDED: a position off the track read its segment through a null pointer; nothing is answered.
    if (seg == 0) {
        return;
    }
    const float t =
        static_cast<float>(pos.u16(track_pos::fraction)) / module.cells(rdram).f32(state::heading_fraction_scale);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t blended = frame.reserve(12);
    // The half of the segment the position is in says which neighbour it turns towards.
    const bool first_half = t < 0.5f;
    const uint32_t neighbour =
        segment_of(rdram, ctx, first_half ? prev_key(rdram, ctx, key) : next_key(rdram, ctx, key));
    Vec3 v = load_vec3(rdram, seg + segment::forward);
    if (neighbour != 0) {
        const uint32_t from = first_half ? neighbour : seg;
        const uint32_t to = first_half ? seg : neighbour;
        const float weight = first_half ? t + 0.5f : t - 0.5f;
        kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::vec3_lerp,
                              {blended, from + segment::forward, to + segment::forward, bits(weight)});
        kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::normalize, {blended, blended});
        v = load_vec3(rdram, blended);
    }
    kit::guest_put_f32(rdram, heading_out, heading_of(rdram, ctx, v));
    kit::guest_put_f32(rdram, climb_out, v.z);
}

TRELIC_FUNC void tdta_plotMapMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t x = static_cast<int16_t>(args.word(0));
    const int32_t y = static_cast<int16_t>(args.word(1));
    const uint32_t image = args.word(2);
    const int32_t row_bytes = static_cast<int16_t>(args.word(3));
    // The ring around the 2 x 2 block at (x, y): neither the block nor its corners.
    constexpr int32_t ring[8][2] = {{0, -1}, {1, -1}, {-1, 0}, {2, 0}, {-1, 1}, {2, 1}, {0, 2}, {1, 2}};
    for (const auto& [dx, dy] : ring) {
        mark_pixel(rdram, image, x + dx, y + dy, row_bytes);
    }
}

} // namespace track_data_frames_cpp
