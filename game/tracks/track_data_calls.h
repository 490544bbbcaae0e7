#pragma once
// What the track data module's routines share: its own key and segment routines called
// through their guest addresses (a key result comes back through a word of a guest
// stack frame), vec3 reads, and the console's float-to-integer truncation.
#include <bit>
#include <cstdint>

#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "trelic/abi_convert.h"

namespace game::tracks::track_data {

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

struct Vec3 {
    float x, y, z;
};

inline Vec3 load_vec3(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}

inline void store_vec3(uint8_t* rdram, uint32_t address, Vec3 v) {
    kit::guest_put_f32(rdram, address, v.x);
    kit::guest_put_f32(rdram, address + 4, v.y);
    kit::guest_put_f32(rdram, address + 8, v.z);
}

/// trunc.w.s, the console's conversion (NaN and out of range give 0x7FFFFFFF).
using trelic::truncate_to_word;

/// tdta_getSegment: the segment a key names, or 0.
inline uint32_t segment_of(uint8_t* rdram, trelic_context* ctx, uint32_t key) {
    return module.call(rdram, ctx, tdta_getSegment_offset, {key}).v0;
}

/// A routine that answers a TrackKey through a result word: (result*, argument).
inline uint32_t key_result(uint8_t* rdram, trelic_context* ctx, uint32_t routine_offset, uint32_t argument) {
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t result = frame.reserve(4);
    module.call(rdram, ctx, routine_offset, {result, argument});
    return kit::guest_word(rdram, result);
}

inline uint32_t next_key(uint8_t* rdram, trelic_context* ctx, uint32_t key) {
    return key_result(rdram, ctx, tdta_nextPos_offset, key);
}

inline uint32_t prev_key(uint8_t* rdram, trelic_context* ctx, uint32_t key) {
    return key_result(rdram, ctx, tdta_prevKey_offset, key);
}

inline float start_distance_of(uint8_t* rdram, trelic_context* ctx, uint32_t key) {
    return module.call(rdram, ctx, tdta_getStartDistance_offset, {key}).f0;
}

/// Calls tdta_updatePos by its offset: a move along the centre line, no world point.
inline void move_along(uint8_t* rdram, trelic_context* ctx, uint32_t pos, float move) {
    module.call(rdram, ctx, tdta_updatePos_offset, {pos, bits(move), 0});
}

/// The loaded track's sections as the lookups see them: none while no track is loaded.
class TrackSections {
public:
    TrackSections(uint8_t* rdram, uint32_t track);
    uint32_t count() const { return count_; }
    /// Whether `section` is one of the track's.
    bool has(int32_t section) const { return section >= 0 && static_cast<uint32_t>(section) < count_; }
    uint32_t first_segment(int32_t section) const;
    uint32_t segment_count(int32_t section) const;
    uint32_t segments() const { return segments_; }

private:
    uint8_t* rdram_;
    uint32_t count_ = 0;
    uint32_t sections_ = 0;
    uint32_t segments_ = 0;
};

inline TrackSections loaded_sections(uint8_t* rdram) {
    return TrackSections(rdram, module.cells(rdram).u32(state::track_data));
}

} // namespace game::tracks::track_data
