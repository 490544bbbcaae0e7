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

inline uint32_t handle(uint8_t* rdram, uint32_t cell) {
    return kit::guest_word(rdram, module.address_of(cell));
}

inline float guarded_sqrt(uint8_t* rdram, trelic_context* ctx, float x) {
    return kit::GuestCall(rdram, ctx)
        .single(x)
        .call_export(handle(rdram, state::math_module), scalar_math::slot::sqrt)
        .f0;
}

inline float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return kit::GuestCall(rdram, ctx)
        .word(a)
        .word(b)
        .call_export(handle(rdram, state::vector_module), vectors::slot::dot)
        .f0;
}

inline void cross(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t a, uint32_t b) {
    kit::GuestCall(rdram, ctx)
        .word(out)
        .word(a)
        .word(b)
        .call_export(handle(rdram, state::vector_module), vectors::slot::cross);
}

/// 1 when the vector had a length and is now a unit vector, 0 when it was zero.
inline int32_t normalize(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t in) {
    const uint32_t v0 = kit::GuestCall(rdram, ctx)
                            .word(out)
                            .word(in)
                            .call_export(handle(rdram, state::vector_module), vectors::slot::normalize)
                            .v0;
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
