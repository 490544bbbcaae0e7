#pragma once
// What the drivers' routines share: the frame time, vec3 reads and writes, the
// neighbours they reach through qzModuleSlots words (vectors, matrices, scalar maths,
// the utility module and the track data), each called by its slot, and their own
// routines and records by where they stand now.
#include <bit>
#include <cstdint>

#include "game/ai/drivers.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"

namespace game::ai::drivers {

namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace math_slot = engine::scalar_math::slot;
namespace misc_slot = front_end::utility::slot;
namespace tdta = tracks::track_data;

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline float frame_time(uint8_t* rdram) {
    return kit::guest_f32(rdram, game_settings::frame_time);
}

struct Vec3 {
    float x, y, z;
};

inline Vec3 load_vec3(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}

inline void store_vec3(uint8_t* rdram, uint32_t address, Vec3 v) {
    kit::guest_put_f32(rdram, address, v.x);
    kit::guest_put_f32(rdram, address + 4, v.y);
    kit::guest_put_f32(rdram, address + 8, v.z);
}

/// The AiDriver of index `i` where the module stands now.
inline uint32_t driver_address(uint32_t i) {
    return module.address_of(state::drivers + i * driver::size);
}

/// Field `field` of the selected catch-up record (C) and of the difficulty record (D).
inline float catch_up_field(uint8_t* rdram, uint32_t field) {
    return kit::guest_f32(rdram, module.cells(rdram).u32(state::catch_up_record) + field);
}
inline float difficulty_field(uint8_t* rdram, uint32_t field) {
    return kit::guest_f32(rdram, module.cells(rdram).u32(state::difficulty_record) + field);
}

/// Whether a wheel touches the road: either clearance below three frames of fall.
inline bool touches_road(const kit::GuestRecord& r, float dt) {
    return r.f32(driver::rear_clearance) < 3.0f * dt || r.f32(driver::front_clearance) < 3.0f * dt;
}

inline int32_t driver_count(uint8_t* rdram) {
    return module.cells(rdram).s32(state::driver_count);
}

/// Whether the track data module is in its slot.
inline bool track_data_loaded(uint8_t* rdram) {
    return kit::guest_word(rdram, module_words::track_data) != 0;
}

/// A routine of the module by its offset, with the driver as its one argument.
inline kit::CallResult call_own(uint8_t* rdram, trelic_context* ctx, uint32_t offset, uint32_t argument) {
    return module.call(rdram, ctx, offset, {argument});
}

/// Export `slot`, with word arguments, of the module whose table is in qzModuleSlots word `word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t word, uint32_t slot,
                                 std::initializer_list<uint32_t> arguments = {}) {
    return kit::call_module_slot(rdram, ctx, word, slot, arguments);
}

/// The same with the arguments placed already.
inline kit::CallResult slot_call(kit::GuestCall& arguments, uint32_t word, uint32_t slot) {
    return arguments.call_export(kit::guest_word(arguments.rdram(), word), slot);
}

// Vectors (FVEC).
inline float vec_normalize(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    return slot_call(rdram, ctx, module_words::vectors, fvec_slot::normalize, {destination, source}).f0;
}
inline float vec_length(uint8_t* rdram, trelic_context* ctx, uint32_t v) {
    return slot_call(rdram, ctx, module_words::vectors, fvec_slot::length, {v}).f0;
}
inline float vec_dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return slot_call(rdram, ctx, module_words::vectors, fvec_slot::dot, {a, b}).f0;
}
inline void vec_copy(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::copy, {destination, source});
}
inline void vec_cross(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t a, uint32_t b) {
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::cross, {destination, a, b});
}
inline void vec_add(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t a, uint32_t b) {
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::add, {destination, a, b});
}
/// destination = a + s * b.
inline void vec_add_scaled(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t a, float s,
                           uint32_t b) {
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::add_scaled, {destination, a, bits(s), b});
}
inline void vec_sub(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t a, uint32_t b) {
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::sub, {destination, a, b});
}
inline void vec_scale(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t v, float s) {
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::scale, {destination, v, bits(s)});
}

/// The 4x4 frame of the track at a TrackPos.
inline void track_frame(uint8_t* rdram, trelic_context* ctx, uint32_t pos, uint32_t matrix) {
    slot_call(rdram, ctx, module_words::track_data, tdta::slot::track_frame, {pos, matrix});
}

// Matrices (FMTX).
inline void mtx_copy(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::copy, {destination, source});
}
inline void mtx_copy_rotation(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::copy_3x3, {destination, source});
}
inline void mtx_identity(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
}
inline void mtx_transpose(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::transpose_3x3, {destination, source});
}
/// out = in x the matrix's rotation.
inline void mtx_rotate_vector(uint8_t* rdram, trelic_context* ctx, uint32_t m, uint32_t out, uint32_t in) {
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::transform_vector, {m, out, in});
}

// Scalars (MATH) and the utility module's angles.
inline float math_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    kit::GuestCall call(rdram, ctx);
    return slot_call(call.single(x), module_words::scalar_math, slot).f0;
}
inline float misc_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    kit::GuestCall call(rdram, ctx);
    return slot_call(call.single(x), module_words::utility, slot).f0;
}

// Track data (tdta).
inline uint32_t segment_of(uint8_t* rdram, trelic_context* ctx, uint32_t key) {
    return slot_call(rdram, ctx, module_words::track_data, tdta::slot::segment, {key}).v0;
}
/// Moves a TrackPos by `move` along the track, or to the world point when `world` is not 0.
inline void update_pos(uint8_t* rdram, trelic_context* ctx, uint32_t pos, float move, uint32_t world) {
    slot_call(rdram, ctx, module_words::track_data, tdta::slot::update_pos, {pos, bits(move), world});
}
/// The road point and up vector below a TrackPos (either may be 0).
inline void road_point(uint8_t* rdram, trelic_context* ctx, uint32_t pos, uint32_t point, uint32_t up) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t key = frame.reserve(4);
    slot_call(rdram, ctx, module_words::track_data, tdta::slot::cursor_to_world, {key, pos, point, up});
}

} // namespace game::ai::drivers
