#pragma once
// The float[3] and curve operations the motion step and its handlers ask of FVEC, FMTX and
// grph, named once so that each call site reads as the formula it computes. Every call goes
// through the neighbour's word of the main data's module slot table, read afresh.
#include <cstdint>

#include "game/vehicle/car_motion_calls.h"

namespace game::vehicle::car_motion {

inline float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::dot, {a, b}).f0;
}
inline void copy_vector(uint8_t* rdram, trelic_context* ctx, uint32_t to, uint32_t from) {
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::copy, {to, from});
}
/// to = a + b.
inline void add_vectors(uint8_t* rdram, trelic_context* ctx, uint32_t to, uint32_t a, uint32_t b) {
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::add, {to, a, b});
}
/// to = a - b.
inline void subtract_vectors(uint8_t* rdram, trelic_context* ctx, uint32_t to, uint32_t a, uint32_t b) {
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::sub, {to, a, b});
}
/// to = from * factor.
inline void scale_vector(uint8_t* rdram, trelic_context* ctx, uint32_t to, uint32_t from, float factor) {
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::scale, {to, from, bits(factor)});
}
/// to = a x b.
inline void cross(uint8_t* rdram, trelic_context* ctx, uint32_t to, uint32_t a, uint32_t b) {
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::cross, {to, a, b});
}
inline void normalise(uint8_t* rdram, trelic_context* ctx, uint32_t vector) {
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::normalize, {vector, vector});
}
/// to = from rotated by the 3x3 part of `matrix` (row vectors).
inline void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, uint32_t to, uint32_t from) {
    kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::transform_vector, {matrix, to, from});
}
/// grph's value of the curve record at a cell of the module's data.
inline float curve_at(uint8_t* rdram, trelic_context* ctx, uint32_t curve_cell, float x) {
    kit::GuestCall call(rdram, ctx);
    return call.word(module.address_of(curve_cell))
        .single(x)
        .call_export(kit::guest_word(rdram, neighbours::curves), grph_slot::eval)
        .f0;
}
/// misc's clamp of x to [low, high] (the upper bound tested first).
inline float clamp_by_misc(uint8_t* rdram, trelic_context* ctx, float x, float high, float low) {
    kit::GuestCall call(rdram, ctx);
    return call.single(x).single(high).single(low).call_export(kit::guest_word(rdram, neighbours::utility), misc_slot::clamp).f0;
}
inline double constant_f64(uint8_t* rdram, uint32_t cell) {
    return kit::guest_f64(rdram, module.address_of(cell));
}
/// The car's owner (PlayerRecord).
inline kit::GuestRecord owner_of(uint8_t* rdram, uint32_t car_motion) {
    return {rdram, kit::guest_word(rdram, car_motion + car::owner)};
}
inline float sign_of(float x) {
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

} // namespace game::vehicle::car_motion
