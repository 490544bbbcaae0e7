#pragma once
// What the collision-query routines share: the module's cells, calls of its own
// routines at their guest addresses, and calls into the neighbours whose export tables
// the entry kept (FVEC's and FMTX's vector and matrix operations on guest vectors).
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/engine_services.h"

namespace game::engine::collision_queries {

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline void vector_copy(uint8_t* rdram, trelic_context* ctx, uint32_t dst, uint32_t src) {
    neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::copy, {dst, src});
}

inline void vector_sub(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t a, uint32_t b) {
    neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::sub, {out, a, b});
}

inline float vector_dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::dot, {a, b}).f0;
}

inline void vector_normalize(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t in) {
    neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::normalize, {out, in});
}

inline void matrix_copy(uint8_t* rdram, trelic_context* ctx, uint32_t dst, uint32_t src) {
    neighbours.call(rdram, ctx, state::fmtx_module, float_matrices::slot::copy, {dst, src});
}

/// out = in x m (row vector, with m's translation row).
inline void transform_point(uint8_t* rdram, trelic_context* ctx, uint32_t m, uint32_t out, uint32_t in) {
    neighbours.call(rdram, ctx, state::fmtx_module, float_matrices::slot::transform_point, {m, out, in});
}

/// A display object's DOBJ state byte.
inline uint8_t dobj_state(uint8_t* rdram, trelic_context* ctx, uint32_t index) {
    return static_cast<uint8_t>(neighbours.call(rdram, ctx, state::dobj_module, dobj_slot::get_flags, {index}).v0);
}

inline void set_dobj_state(uint8_t* rdram, trelic_context* ctx, uint32_t index, uint8_t value) {
    neighbours.call(rdram, ctx, state::dobj_module, dobj_slot::set_flags, {index, value});
}

} // namespace game::engine::collision_queries
