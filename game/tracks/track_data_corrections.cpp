// The distance corrections a track set-up registers: skip ranges (a distance inside a
// closed range jumps to its end), warp zones (a world point inside a square, at a
// distance strictly inside the zone's window, jumps to its target) and warp boxes (the
// same with an axis-aligned box, each box seeing the distance the one before left).
// Every jump is a move along the centre line by the difference.
#include <cmath>

#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_calls.h"
#include "qev/translated_function.h"

namespace track_data_corrections_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;

namespace {

bool strictly_between(float low, float value, float high) {
    return low < value && value < high;
}

} // namespace

TRELIC_FUNC void tdta_applySquareZones(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t pos_address = args.word(0);
    const Vec3 world = load_vec3(rdram, args.word(1));
    const kit::GuestRecord pos(rdram, pos_address);
    const uint32_t key = pos.u32(track_pos::key);
    const uint32_t seg = segment_of(rdram, ctx, key);
    // MENDED: a position off the track read its segment through a null pointer; no zone applies to it.
    if (seg == 0) {
        return;
    }
    const float along =
        static_cast<float>(pos.u16(track_pos::fraction)) / module.cells(rdram).f32(state::zone_fraction_scale);
    const float distance = start_distance_of(rdram, ctx, key) + kit::guest_f32(rdram, seg + segment::length) * along;
    for (uint32_t zone = module.cells(rdram).u32(state::warp_zones); zone != 0;) {
        const kit::GuestRecord z(rdram, zone);
        const float half = z.f32(warp_zone::half_size);
        if (std::abs(world.x - z.f32(warp_zone::x)) < half && std::abs(world.y - z.f32(warp_zone::y)) < half &&
            strictly_between(z.f32(warp_zone::min_distance), distance, z.f32(warp_zone::max_distance))) {
            move_along(rdram, ctx, pos_address, z.f32(warp_zone::target_distance) - distance);
            return;
        }
        zone = z.u32(warp_zone::next);
    }
}

TRELIC_FUNC void tdta_addSquareZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t zone = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestRecord(rdram, zone).set_u32(warp_zone::next, s.u32(state::warp_zones));
    s.set_u32(state::warp_zones, zone);
}

TRELIC_FUNC void tdta_addSkipRange(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const float start = args.single(0);
    const float end = args.single(1);
    const uint32_t node = kit::engine_heap_allocate(rdram, ctx, skip_range::size);
    // MENDED: a full heap's 0 was written through; the range is not registered.
    if (node == 0) {
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord range(rdram, node);
    range.set_f32(skip_range::start, start);
    range.set_f32(skip_range::end, end);
    range.set_u32(skip_range::next, s.u32(state::skip_ranges));
    s.set_u32(state::skip_ranges, node);
}

TRELIC_FUNC void tdta_applySkipRanges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t pos_address = kit::Arguments(rdram, ctx).word(0);
    const float distance = kit::guest_f32(rdram, pos_address + track_pos::distance);
    for (uint32_t node = module.cells(rdram).u32(state::skip_ranges); node != 0;) {
        const kit::GuestRecord range(rdram, node);
        const float end = range.f32(skip_range::end);
        if (range.f32(skip_range::start) <= distance && distance <= end) {
            move_along(rdram, ctx, pos_address, end - distance);
            return;
        }
        node = range.u32(skip_range::next);
    }
}

TRELIC_FUNC void tdta_setWarpBoxes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::warp_box_count, args.word(0));
    s.set_u32(state::warp_boxes, args.word(1));
}

TRELIC_FUNC void tdta_applyBoxZones(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec3 p = load_vec3(rdram, args.word(0) + object_position);
    const uint32_t pos_address = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    float distance = kit::guest_f32(rdram, pos_address + track_pos::distance);
    // The count and the array are read afresh after every jump, as the game does.
    for (int32_t i = 0; i < s.s32(state::warp_box_count); ++i) {
        const kit::GuestRecord box(rdram, s.u32(state::warp_boxes) + static_cast<uint32_t>(i) * warp_box::size);
        const Vec3 low = load_vec3(rdram, box.field_address(warp_box::min));
        const Vec3 high = load_vec3(rdram, box.field_address(warp_box::max));
        if (strictly_between(low.x, p.x, high.x) && strictly_between(low.y, p.y, high.y) &&
            strictly_between(low.z, p.z, high.z) &&
            strictly_between(box.f32(warp_box::min_distance), distance, box.f32(warp_box::max_distance))) {
            move_along(rdram, ctx, pos_address, box.f32(warp_box::target_distance) - distance);
            distance = kit::guest_f32(rdram, pos_address + track_pos::distance);
        }
    }
}

} // namespace track_data_corrections_cpp
