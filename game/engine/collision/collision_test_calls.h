#pragma once
// What the segment, sphere and box tests and the probes share besides the module's
// own calls: vectors of a routine's own in guest RAM, the rest of FVEC's and FMTX's
// operations, MATH's functions, and the queries and surface lookups of TERR, TEXT,
// DOBJ and QERY whose export tables the entry kept.
#include <cstdint>

#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"
#include "game/kit/guest_stack_frame.h"

namespace game::engine::collision_queries {

using guest_floats::load_vec3;
using guest_floats::store_vec3;
using guest_floats::Vec3;

/// Vectors, words and whole hits of a routine's own in guest RAM, where the neighbours
/// and the module's other routines can reach them.
class Scratch {
public:
    Scratch(uint8_t* rdram, trelic_context* ctx, uint32_t bytes) : rdram_(rdram), frame_(ctx, bytes) {}

    uint32_t vector(const Vec3& v = {0.0f, 0.0f, 0.0f}) {
        const uint32_t address = frame_.reserve(12);
        store_vec3(rdram_, address, v);
        return address;
    }
    uint32_t word(uint32_t value = 0) {
        const uint32_t address = frame_.reserve(4);
        kit::guest_word(rdram_, address) = value;
        return address;
    }
    uint32_t single(float value) { return word(bits(value)); }
    /// A zeroed record of `bytes`.
    uint32_t record(uint32_t bytes) {
        const uint32_t address = frame_.reserve(bytes);
        kit::fill_guest_bytes(rdram_, address, bytes, 0);
        return address;
    }

private:
    uint8_t* rdram_;
    kit::GuestStackFrame frame_;
};

inline void vector_add(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t a, uint32_t b) {
    neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::add, {out, a, b});
}

inline void vector_scale(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t in, float s) {
    neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::scale, {out, in, bits(s)});
}

inline void vector_cross(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t a, uint32_t b) {
    neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::cross, {out, a, b});
}

inline float vector_length(uint8_t* rdram, trelic_context* ctx, uint32_t v) {
    return neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::length, {v}).f0;
}

inline float vector_length_sq(uint8_t* rdram, trelic_context* ctx, uint32_t v) {
    return neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::length_sq, {v}).f0;
}

/// out = in times the upper 3x3 of m (no translation).
inline void transform_dir(uint8_t* rdram, trelic_context* ctx, uint32_t m, uint32_t out, uint32_t in) {
    neighbours.call(rdram, ctx, state::fmtx_module, float_matrices::slot::transform_vector, {m, out, in});
}

inline float math_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x), state::math_module, slot).f0;
}

/// 0 for a negative argument.
inline float math_sqrt(uint8_t* rdram, trelic_context* ctx, float x) {
    return math_call(rdram, ctx, scalar_math::slot::sqrt, x);
}

inline float math_atan2(uint8_t* rdram, trelic_context* ctx, float y, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(y).single(x), state::math_module, scalar_math::slot::atan2)
        .f0;
}

/// The surface word of a terrain triangle (4095 for none).
inline uint32_t terrain_surface_word(uint8_t* rdram, trelic_context* ctx, uint32_t terrain_id, uint32_t triangle) {
    return neighbours.call(rdram, ctx, state::terr_module, terrain::slot::surface_word, {terrain_id, triangle}).v0;
}

/// Height and normal of a terrain triangle's plane at (x, y), through the caller's pointers.
inline void terrain_surface_height(uint8_t* rdram, trelic_context* ctx, uint32_t terrain_id, uint32_t triangle, float x,
                                   float y, uint32_t height_out, uint32_t normal_out) {
    neighbours.call(rdram, ctx, state::terr_module, terrain::slot::surface_height,
                    {terrain_id, triangle, bits(x), bits(y), height_out, normal_out});
}

/// A texture's attribute byte (TEXT's kind), 0 for the code 0xFFF.
inline uint32_t texture_attribute(uint8_t* rdram, trelic_context* ctx, uint32_t code) {
    return neighbours.call(rdram, ctx, state::text_module, texture_binding::slot::get_kind, {code}).v0;
}

/// Texture codes are the low 12 bits of a surface word.
constexpr uint32_t texture_code_mask = 0xFFF;

/// The query buffer's flag table.
inline uint32_t query_flags(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::qery_module, query_buffer::slot::get_flags).v0;
}

/// A segment test's contact written into a hit (qzIsectHitRecord).
inline void record_hit(uint8_t* rdram, trelic_context* ctx, uint32_t hit_address, int32_t kind, int32_t id, float t,
                       uint32_t point, uint32_t normal) {
    module.call(rdram, ctx, qzIsectHitRecord_offset,
                {hit_address, static_cast<uint32_t>(kind), static_cast<uint32_t>(id), bits(t), point, normal});
}

} // namespace game::engine::collision_queries
