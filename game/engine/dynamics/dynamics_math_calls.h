#pragma once
// The scalar math the dynamics routines ask of MATH through the table the entry kept
// (a float in f12, a second in f14), and the lengths they form with it or with FVEC.
#include <cstdint>

#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_memory.h"

namespace game::engine::dynamics {

inline float scalar_math(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x), state::math_module, slot).f0;
}

inline float scalar_math(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x, float y) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x).single(y), state::math_module, slot).f0;
}

inline float square_root(uint8_t* rdram, trelic_context* ctx, float x) {
    return scalar_math(rdram, ctx, scalar_math::slot::sqrt, x);
}

/// FVEC's length of the vector at `v`.
inline float vector_length(uint8_t* rdram, trelic_context* ctx, uint32_t v) {
    return vectors(rdram, ctx, vectors::slot::length, {v}).f0;
}

/// The length of the vector at `v` through MATH's square root, the squares summed x, y, z.
inline float root_of_squares(uint8_t* rdram, trelic_context* ctx, uint32_t v) {
    const float x = kit::guest_f32(rdram, v);
    const float y = kit::guest_f32(rdram, v + 4);
    const float z = kit::guest_f32(rdram, v + 8);
    return square_root(rdram, ctx, (x * x + y * y) + z * z);
}

} // namespace game::engine::dynamics
