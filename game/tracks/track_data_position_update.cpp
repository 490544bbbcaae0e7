// The position update: a TrackPos moved along the centre line by a signed distance,
// re-projected from a world point, or both. Warp zones act first (with a world point),
// then the infinite-laps wrap (through the module's own export table in trackDataSlot);
// the walk steps over whole segments, stopping on the first or last one, and with a
// world point the projection on the segments decides the fraction, never stepping back
// the way it came.
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_calls.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace track_data_position_update_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;
namespace fvec_slot = game::engine::vectors::slot;
namespace scene = game::world::scene;

namespace {

/// FVEC's dot product of (world - a segment's vector base) with one of its directions;
/// `offset` is a frame temporary that receives world - point.
float projected(uint8_t* rdram, trelic_context* ctx, uint32_t offset, uint32_t world, uint32_t seg,
                uint32_t direction) {
    const Vec3 w = load_vec3(rdram, world);
    const Vec3 p = load_vec3(rdram, seg + segment::point);
    store_vec3(rdram, offset, {w.x - p.x, w.y - p.y, w.z - p.z});
    return kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::dot, {offset, seg + direction}).f0;
}

/// The infinite-laps wrap: a forward move past the scene's trigger distance first
/// sends the position one lap back, through the export table in trackDataSlot.
void wrap_lap(uint8_t* rdram, trelic_context* ctx, uint32_t pos, float move, uint32_t world) {
    if (kit::guest_s32(rdram, infinite_laps) == 0 || !(move > 0.0f)) {
        return;
    }
    const uint32_t scene_record =
        game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene), scene::slot::scene_record);
    const kit::GuestRecord record(rdram, scene_record);
    const float trigger = record.f32(scene::scene_record::lap_wrap_trigger);
    if (record.u8(scene::scene_record::track_kind) < wrapping_track_kind ||
        !(kit::guest_f32(rdram, pos + track_pos::distance) > trigger)) {
        return;
    }
    const float back = record.f32(scene::scene_record::lap_wrap_target) - trigger;
    kit::call_module_slot(rdram, ctx, module_words::track_data, slot::update_pos, {pos, bits(back), world});
}

} // namespace

TRELIC_FUNC void tdta_updatePos(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t pos_address = args.word(0);
    const float move = std::bit_cast<float>(args.word(1));
    const uint32_t world = args.word(2);
    if (world != 0) {
        module.call(rdram, ctx, tdta_applySquareZones_offset, {pos_address, world});
    }
    wrap_lap(rdram, ctx, pos_address, move, world);

    const kit::GuestRecord pos(rdram, pos_address);
    const kit::GuestRecord s = module.cells(rdram);
    uint32_t key = pos.u32(track_pos::key);
    uint32_t seg = segment_of(rdram, ctx, key);
    // MENDED: a position off the track (or no track) read its segment through a null pointer; it stays as it is.
    if (seg == 0) {
        return;
    }
    float length = kit::guest_f32(rdram, seg + segment::length);
    float r = move + static_cast<float>(pos.u16(track_pos::fraction)) / s.f32(state::walk_fraction_scale) * length;

    if (r >= length) {
        for (;;) {
            r -= length;
            const uint32_t k = next_key(rdram, ctx, key);
            const uint32_t next = segment_of(rdram, ctx, k);
            if (next == 0) {
                break;
            }
            key = k;
            seg = next;
            length = kit::guest_f32(rdram, seg + segment::length);
            if (r < length) {
                break;
            }
        }
    }
    if (r < 0.0f) {
        for (;;) {
            const uint32_t k = prev_key(rdram, ctx, key);
            const uint32_t previous = segment_of(rdram, ctx, k);
            if (previous == 0) {
                break;
            }
            key = k;
            seg = previous;
            length = kit::guest_f32(rdram, seg + segment::length);
            r += length;
            if (r >= 0.0f) {
                break;
            }
        }
    }

    int32_t n = 0;
    if (world == 0) {
        n = truncate_to_word(s.f32(state::moved_fraction_scale) * (r / length));
    } else {
        kit::GuestStackFrame frame(ctx, 12);
        const uint32_t offset = frame.reserve(12);
        int direction = 0;
        float c = 0.0f;
        for (;;) {
            c = projected(rdram, ctx, offset, world, seg, segment::forward) / length;
            if (c < 0.0f) {
                const uint32_t k = prev_key(rdram, ctx, key);
                const uint32_t previous = segment_of(rdram, ctx, k);
                if (previous == 0) {
                    c = 0.0f;
                    break;
                }
                key = k;
                seg = previous;
                length = kit::guest_f32(rdram, seg + segment::length);
                if (direction == 1) {
                    c = 1.0f;
                    break;
                }
                direction = -1;
            } else if (c > 1.0f) {
                const uint32_t k = next_key(rdram, ctx, key);
                const uint32_t next = segment_of(rdram, ctx, k);
                if (next == 0) {
                    c = 1.0f;
                    break;
                }
                key = k;
                seg = next;
                length = kit::guest_f32(rdram, seg + segment::length);
                if (direction == -1) {
                    c = 0.0f;
                    break;
                }
                direction = 1;
            } else {
                break;
            }
        }
        n = truncate_to_word(s.f32(state::projected_fraction_scale) * c);
    }

    // QUIRK: the fraction keeps the low 16 bits of n, while the distance takes n whole.
    pos.set_u16(track_pos::fraction, static_cast<uint16_t>(n));
    pos.set_u32(track_pos::key, key);
    pos.set_f32(track_pos::distance, start_distance_of(rdram, ctx, key) +
                                         length * (static_cast<float>(n) / s.f32(state::distance_fraction_scale)));
    if (world != 0) {
        kit::GuestStackFrame frame(ctx, 12);
        const uint32_t offset = frame.reserve(12);
        const uint32_t now = segment_of(rdram, ctx, key);
        const float across = projected(rdram, ctx, offset, world, now, segment::side);
        pos.set_f32(track_pos::lateral, 2.0f * across / kit::guest_f32(rdram, now + segment::width));
    }
}

} // namespace track_data_position_update_cpp
