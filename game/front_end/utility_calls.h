#pragma once
// What the utility module's routines share: calls of the engine modules through their
// words of the main data's module slot table (read at every call, since a module moves
// whenever it is loaded again), calls of the module's own routines where they stand
// now, and the module's view of its constants.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/engine/math/float_matrices.h"
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/quaternions.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"

namespace game::front_end::utility {

namespace math_slot = engine::scalar_math::slot;
namespace fvec_slot = engine::vectors::slot;
namespace fmtx_slot = engine::float_matrices::slot;
namespace quat_slot = engine::quaternions::slot;
namespace dobj_slot = engine::display_objects::slot;
namespace modl_slot = engine::models::slot;
namespace terr_slot = engine::terrain::slot;

using engine::guest_floats::load_mat4;
using engine::guest_floats::load_vec2;
using engine::guest_floats::load_vec3;
using engine::guest_floats::Mat4;
using engine::guest_floats::store_mat4;
using engine::guest_floats::store_vec2;
using engine::guest_floats::store_vec3;
using engine::guest_floats::Vec2;
using engine::guest_floats::Vec3;

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// A constant of the module's initialised data.
inline float constant(uint8_t* rdram, uint32_t cell) {
    return module.cells(rdram).f32(cell);
}

inline float frame_seconds(uint8_t* rdram) {
    return kit::guest_f32(rdram, frame_time);
}

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult neighbour(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

/// The same with the arguments placed already, for floats.
inline kit::CallResult neighbour(kit::GuestCall& arguments, uint32_t slot_word, uint32_t slot) {
    return arguments.call_export(kit::guest_word(arguments.rdram(), slot_word), slot);
}

/// MATH's slot with one float argument.
inline float math_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    kit::GuestCall call(rdram, ctx);
    return neighbour(call.single(x), neighbours::scalar_math, slot).f0;
}

/// MATH's slot with two float arguments.
inline float math_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x, float y) {
    kit::GuestCall call(rdram, ctx);
    return neighbour(call.single(x).single(y), neighbours::scalar_math, slot).f0;
}

/// FVEC's slot answering a float, with word arguments.
inline float vectors_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return neighbour(rdram, ctx, neighbours::vectors, slot, words).f0;
}

/// One of the module's own routines answering a float, with word arguments.
inline float own_of(uint8_t* rdram, trelic_context* ctx, uint32_t routine_offset,
                    std::initializer_list<uint32_t> words) {
    return module.call(rdram, ctx, routine_offset, words).f0;
}

} // namespace game::front_end::utility
