#pragma once
// What the car motion's routines share: the neighbours' slot names, float arguments as
// the words the convention passes them in, the frame time, and the module's view of its
// constants. Calls go through the neighbours' words of the main data's module slot table
// (kit::call_module_slot), read at every call since a module moves whenever it is loaded.
#include <bit>
#include <cstdint>

#include "game/ai/drivers.h"
#include "game/car/car.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/tracks/track_data.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"

namespace game::vehicle::car_motion {

namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace math_slot = engine::scalar_math::slot;
namespace grph_slot = engine::curves::slot;
namespace udyn_slot = engine::dynamics::slot;
namespace isct_slot = engine::collision_queries::slot;
namespace terr_slot = engine::terrain::slot;
namespace text_slot = engine::texture_binding::slot;
namespace emit_slot = engine::emitters::slot;
namespace misc_slot = front_end::utility::slot;
namespace tdta_slot = tracks::track_data::slot;
namespace scen_slot = world::scene::slot;
namespace aimd_slot = ai::drivers::slot;
namespace cara_slot = ::game::car::car::slot;
namespace plyr_slot = player::slot;

/// A float as the word an integer argument register carries it in.
inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline float frame_step(uint8_t* rdram) {
    return kit::guest_f32(rdram, globals::frame_step);
}

/// The car's record and its handling block.
inline kit::GuestRecord car_record(uint8_t* rdram, uint32_t car_motion) {
    return {rdram, car_motion};
}
inline kit::GuestRecord params_of(uint8_t* rdram, uint32_t car_motion) {
    return {rdram, kit::guest_word(rdram, car_motion + car::params)};
}
inline uint32_t wheel_address(uint32_t car_motion, uint32_t k) {
    return car_motion + car::wheels + wheel::size * k;
}
inline uint32_t probe_address(uint32_t car_motion, uint32_t i) {
    return car_motion + car::probe_points + probe_point::size * i;
}

/// A float of the module's read-only or initialised data.
inline float constant(uint8_t* rdram, uint32_t cell) {
    return module.cells(rdram).f32(cell);
}

/// MATH's slot of one float argument.
inline float math_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float x) {
    kit::GuestCall call(rdram, ctx);
    return call.single(x).call_export(kit::guest_word(rdram, neighbours::scalar_math), slot).f0;
}

/// FVEC's length of the float[3] at `vector`.
inline float vector_length(uint8_t* rdram, trelic_context* ctx, uint32_t vector) {
    return kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::length, {vector}).f0;
}

/// Sets a dynamics body's vector of `kind` to the float[3] at `v` (udyn takes its three words).
inline void set_body_vector(uint8_t* rdram, trelic_context* ctx, uint32_t body, uint32_t kind, uint32_t v) {
    kit::call_module_slot(
        rdram, ctx, neighbours::dynamics, udyn_slot::set_body_vector,
        {body, kind, kit::guest_word(rdram, v), kit::guest_word(rdram, v + 4), kit::guest_word(rdram, v + 8)});
}

/// The car motion record of human player `index`, through the player module the car
/// motion keeps in its cells.
inline uint32_t car_of_player(uint8_t* rdram, trelic_context* ctx, uint32_t index) {
    const uint32_t record = kit::call_module_slot(rdram, ctx, module.address_of(state::player_module),
                                                  plyr_slot::player_of_channel, {index})
                                .v0;
    return kit::guest_word(rdram, record + owner::car_motion);
}

} // namespace game::vehicle::car_motion
