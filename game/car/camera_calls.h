#pragma once
// What the camera routines share: the calls of their neighbours through the words of the
// main data's module slot table (read at every call), the car module through its kept
// handle, and the few main-segment services they use.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/profiling.h"

namespace game::car::camera {

namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace misc_slot = front_end::utility::slot;

inline kit::CallResult call_word(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

/// A call whose arguments the caller places (floats, doubles, variable lists).
inline kit::CallResult call_built(kit::GuestCall& call, uint8_t* rdram, uint32_t slot_word, uint32_t slot) {
    return call.call_export(kit::guest_word(rdram, slot_word), slot);
}

inline bool loaded(uint8_t* rdram, uint32_t slot_word) {
    return kit::guest_word(rdram, slot_word) != 0;
}

inline kit::GuestRecord camera_cells(uint8_t* rdram) {
    return module.cells(rdram);
}

inline uint32_t preset_address(int32_t index) {
    return module.address_of(state::preset_table) + preset::size * static_cast<uint32_t>(index);
}

inline float frame_time(uint8_t* rdram) {
    return kit::guest_f32(rdram, main_data::frame_time);
}

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline uint32_t signed_word(int32_t value) {
    return static_cast<uint32_t>(value);
}

// ---- FMTX, FVEC -----------------------------------------------------------------------

inline void matrix_copy(uint8_t* rdram, trelic_context* ctx, uint32_t dst, uint32_t src) {
    call_word(rdram, ctx, neighbour_words::float_matrices, fmtx_slot::copy, {dst, src});
}
inline void matrix_identity(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    call_word(rdram, ctx, neighbour_words::float_matrices, fmtx_slot::identity, {m});
}
inline void matrix_rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, char axis) {
    call_word(rdram, ctx, neighbour_words::float_matrices, fmtx_slot::rotate,
              {m, bits(angle), static_cast<uint32_t>(axis)});
}
/// Moves the position row by x row0 + y row1 + z row2.
inline void matrix_translate_local(uint8_t* rdram, trelic_context* ctx, uint32_t m, float x, float y, float z) {
    call_word(rdram, ctx, neighbour_words::float_matrices, fmtx_slot::translate, {m, bits(x), bits(y), bits(z)});
}

inline float vector_dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return call_word(rdram, ctx, neighbour_words::vectors, fvec_slot::dot, {a, b}).f0;
}
inline void vector_op(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t dst, uint32_t a, uint32_t b) {
    call_word(rdram, ctx, neighbour_words::vectors, slot, {dst, a, b});
}

// ---- misc -----------------------------------------------------------------------------

/// (d cos e cos a, d cos e sin a, d sin e) into `out`.
inline void from_spherical(uint8_t* rdram, trelic_context* ctx, float distance, float azimuth, float elevation,
                           uint32_t out) {
    kit::GuestCall call(rdram, ctx);
    call.single(distance).single(azimuth).word(bits(elevation)).word(out);
    call_built(call, rdram, neighbour_words::utility, misc_slot::spherical_to_vector);
}
/// Distance, azimuth and elevation of the vector at `v` into the three words.
inline void to_spherical(uint8_t* rdram, trelic_context* ctx, uint32_t v, uint32_t distance, uint32_t azimuth,
                         uint32_t elevation) {
    call_word(rdram, ctx, neighbour_words::utility, misc_slot::vector_to_spherical,
              {kit::guest_word(rdram, v), kit::guest_word(rdram, v + 4), kit::guest_word(rdram, v + 8), distance,
               azimuth, elevation});
}
/// A linear step of rate x frameTime toward the target.
inline float approach(uint8_t* rdram, trelic_context* ctx, float target, float current, float rate) {
    kit::GuestCall call(rdram, ctx);
    call.single(target).single(current).word(bits(rate));
    return call_built(call, rdram, neighbour_words::utility, misc_slot::approach_by_speed).f0;
}
/// A step of rate x difference x frameTime toward the target.
inline float approach_exp(uint8_t* rdram, trelic_context* ctx, float target, float current, float rate) {
    kit::GuestCall call(rdram, ctx);
    call.single(target).single(current).word(bits(rate));
    return call_built(call, rdram, neighbour_words::utility, misc_slot::approach_by_rate).f0;
}
inline float misc_angle(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    kit::GuestCall call(rdram, ctx);
    call.single(x);
    return call_built(call, rdram, neighbour_words::utility, slot).f0;
}

// ---- the car module, profiling, the scene ----------------------------------------------

/// cara_set with one tag and its word value.
inline void car_set(uint8_t* rdram, trelic_context* ctx, uint32_t car, uint32_t tag, uint32_t value) {
    neighbours.call(rdram, ctx, state::cara_exports, car::slot::set, {car, tag, value, 0});
}

inline void profile_start(uint8_t* rdram, trelic_context* ctx, uint32_t slot_cell) {
    kit::GuestCall(rdram, ctx).word(camera_cells(rdram).u32(slot_cell)).call(main_segment::qzProfStart_address);
}
inline void profile_stop(uint8_t* rdram, trelic_context* ctx, uint32_t slot_cell) {
    kit::GuestCall(rdram, ctx).word(camera_cells(rdram).u32(slot_cell)).call(main_segment::qzProfStop_address);
}

inline uint32_t module_get(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    return kit::GuestCall(rdram, ctx).word(tag).call(main_segment::qzModuleGet_address).v0;
}

} // namespace game::car::camera
