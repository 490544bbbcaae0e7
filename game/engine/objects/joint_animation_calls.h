#pragma once
// What the joint-animation routines share: the neighbours' tables the entry kept, the
// time wrap, a view of a pose record, and temporary poses on the guest stack.
#include <cmath>
#include <cstdint>

#include "game/engine/objects/joint_animation.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"

namespace game::engine::joint_animation {

/// A time, phase or block position brought into 0 to 1: a negative value by adding one
/// and dropping its whole part, then one above 1 by dropping its whole part.
inline float wrap_time(float t) {
    if (t < 0.0f) {
        t = (t + 1.0f) - std::trunc(t);
    }
    if (t > 1.0f) {
        t = t - std::trunc(t);
    }
    return t;
}

/// A pose record.
class PoseView {
public:
    PoseView(uint8_t* rdram, uint32_t address) : record_(rdram, address) {}

    uint32_t address() const { return record_.address(); }
    uint32_t rotations() const { return record_.u32(pose::rotations); }
    uint32_t translations() const { return record_.u32(pose::translations); }
    uint32_t scales() const { return record_.u32(pose::scales); }
    uint32_t joints() const { return record_.u32(pose::joints); }
    uint32_t count() const { return record_.u8(pose::count); }
    uint8_t channels() const { return record_.u8(pose::channels); }
    uint32_t capacity() const { return record_.u16(pose::capacity); }

    void set_count(uint32_t count) const { record_.set_u8(pose::count, static_cast<uint8_t>(count)); }
    void set_channels(uint8_t channels) const { record_.set_u8(pose::channels, channels); }

private:
    kit::GuestRecord record_;
};

/// Rounded up to a multiple of 8 bytes, as each temporary array is.
constexpr uint32_t round_to_8(uint32_t bytes) {
    return (bytes + 7u) & ~7u;
}

/// The stack room of a temporary pose of `tracks` entries.
constexpr uint32_t temporary_pose_bytes(uint32_t tracks) {
    return pose::bytes + 4 + round_to_8(rotation_bytes * tracks) + 2 * round_to_8(vector_bytes * tracks) +
           round_to_8(tracks);
}

/// A pose of `tracks` entries in `frame`: every array, count 0, every channel.
inline uint32_t make_temporary_pose(uint8_t* rdram, kit::GuestStackFrame& frame, uint32_t tracks) {
    const uint32_t address = frame.reserve(pose::bytes + 4, 8);
    const kit::GuestRecord record(rdram, address);
    record.set_u32(pose::rotations, frame.reserve(round_to_8(rotation_bytes * tracks), 8));
    record.set_u32(pose::translations, frame.reserve(round_to_8(vector_bytes * tracks), 8));
    record.set_u32(pose::scales, frame.reserve(round_to_8(vector_bytes * tracks), 8));
    record.set_u32(pose::joints, frame.reserve(round_to_8(tracks), 8));
    record.set_u8(pose::count, 0);
    record.set_u8(pose::channels, all_channels);
    record.set_u16(pose::capacity, static_cast<uint16_t>(tracks));
    return address;
}

} // namespace game::engine::joint_animation
