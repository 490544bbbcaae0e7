#pragma once
// What the intersection routines share: calls of MATH's root and FVEC's dot and cross
// products and normalisation through the export tables the entry kept, on vectors
// placed in guest RAM for them.
#include <bit>
#include <cstdint>

#include "game/engine/collision/intersection.h"
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"

namespace game::engine::intersection {

using guest_floats::store_vec3;
using guest_floats::Vec3;

inline float guarded_sqrt(uint8_t* rdram, trelic_context* ctx, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x), state::math_module, scalar_math::slot::sqrt).f0;
}

inline float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return neighbours.call(rdram, ctx, state::vector_module, vectors::slot::dot, {a, b}).f0;
}

inline void cross(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t a, uint32_t b) {
    neighbours.call(rdram, ctx, state::vector_module, vectors::slot::cross, {out, a, b});
}

/// 1 when the vector had a length and is now a unit vector, 0 when it was zero.
inline int32_t normalize(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t in) {
    const uint32_t v0 = neighbours.call(rdram, ctx, state::vector_module, vectors::slot::normalize, {out, in}).v0;
    return static_cast<int32_t>(v0);
}

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// Vectors of a routine's own in guest RAM, where the vector module can reach them.
class VectorScratch {
public:
    VectorScratch(uint8_t* rdram, trelic_context* ctx, uint32_t count) : rdram_(rdram), frame_(ctx, 12 * count) {}

    uint32_t place(const Vec3& v) {
        const uint32_t address = frame_.reserve(12);
        store_vec3(rdram_, address, v);
        return address;
    }

private:
    uint8_t* rdram_;
    kit::GuestStackFrame frame_;
};

} // namespace game::engine::intersection
