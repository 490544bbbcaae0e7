#pragma once
// What the quaternion module's routines share: quaternions as host values and calls
// into MATH and FMTX through the export tables the entry kept.
#include <array>
#include <bit>
#include <cstdint>

#include "game/engine/math/quaternions.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"

namespace game::engine::quaternions {

using Quat = std::array<float, 4>;

inline Quat load_quat(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8),
            kit::guest_f32(rdram, address + 12)};
}

inline void store_quat(uint8_t* rdram, uint32_t address, const Quat& q) {
    for (uint32_t i = 0; i < 4; ++i) {
        kit::guest_put_f32(rdram, address + 4 * i, q[i]);
    }
}

/// MATH's slot `slot` with one float argument.
inline float math_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x), state::math_module, slot).f0;
}

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace game::engine::quaternions
