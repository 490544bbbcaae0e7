#pragma once
// What the vector module's routines share: calls into MATH through the export table the
// entry kept, and calls of the module's own routines at their guest addresses.
#include <bit>
#include <cstdint>

#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"

namespace game::engine::vectors {

/// MATH's slot `slot` with one float argument.
inline float math_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x), state::math_module, slot).f0;
}

/// MATH's slot `slot` with two float arguments.
inline float math_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x, float y) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x).single(y), state::math_module, slot).f0;
}

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace game::engine::vectors
