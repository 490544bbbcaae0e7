#pragma once
// What FMTX's routines share: its cells, element access to a QzMtxF in guest RAM,
// calls of its own routines at their guest addresses, and the slots of MATH, FVEC and
// IMTX that it reaches through their export tables.
#include <cstdint>
#include <initializer_list>

#include "game/engine/math/fixed_matrices.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"

namespace game::engine::float_matrices {

/// A QzMtxF in guest RAM, element by element.
class Matrix {
public:
    Matrix(uint8_t* rdram, uint32_t address) : record_(rdram, address) {}
    uint32_t address() const { return record_.address(); }
    float at(uint32_t row, uint32_t column) const { return record_.f32(element(row, column)); }
    void set(uint32_t row, uint32_t column, float value) const { record_.set_f32(element(row, column), value); }
    uint32_t row_address(uint32_t row) const { return record_.field_address(element(row, 0)); }

private:
    kit::GuestRecord record_;
};

/// A QzVec3 in guest RAM, read and written whole.
using guest_floats::load_vec3;
using guest_floats::store_vec3;
using guest_floats::Vec3;

// ---- MATH (scalar functions) ------------------------------------------------------------
namespace math_slot = game::engine::scalar_math::slot;

inline float math_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x), state::math_module, slot).f0;
}
/// The angle of the direction (x, y): the sine side first.
inline float math_atan2(uint8_t* rdram, trelic_context* ctx, float y, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(y).single(x), state::math_module, math_slot::atan2).f0;
}

// ---- FVEC (3-vectors) --------------------------------------------------------------------
namespace vector_slot = game::engine::vectors::slot;

inline kit::CallResult vector_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                   std::initializer_list<uint32_t> arguments) {
    return neighbours.call(rdram, ctx, state::vector_module, slot, arguments);
}
/// qzVecNormalize: 0 (and out untouched) for a zero length.
inline int32_t vector_normalize(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t in) {
    return static_cast<int32_t>(vector_call(rdram, ctx, vector_slot::normalize, {out, in}).v0);
}

// ---- IMTX (the matrix pool) ----------------------------------------------------------------
namespace fixed_slot = game::engine::fixed_matrices::slot;

/// Appends the 64-byte Mtx at `mtx` to the call as a by-value argument (its sixteen words).
inline kit::GuestCall& pass_mtx(kit::GuestCall& call, uint8_t* rdram, uint32_t mtx) {
    for (uint32_t i = 0; i < 16; ++i) {
        call.word(kit::guest_word(rdram, mtx + 4 * i));
    }
    return call;
}

/// A routine of (matrix, then three floats), as qzMtxTranslate and qzMtxScale take them.
inline void own_with_floats(uint8_t* rdram, trelic_context* ctx, uint32_t offset, uint32_t m, float x, float y,
                            float z) {
    kit::GuestCall(rdram, ctx).word(m).single(x).single(y).single(z).call(module.address_of(offset));
}
inline void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, uint32_t axis_letter) {
    module.call(kit::GuestCall(rdram, ctx).word(m).single(angle).word(axis_letter), qzMtxRotate_offset);
}

} // namespace game::engine::float_matrices
