/*
 * Gives the car routines one shared vocabulary: aliases for the slots of neighbouring modules,
 * short readers over guest memory, and address arithmetic for the module's own tables. A routine
 * usually wraps a car address with car_of, reaches a row through type_of or surface_address, and
 * passes control to a sibling through call_own. State travels between routines in guest memory,
 * not in C++ objects. The helpers keep nothing themselves and read memory anew at each call, so a
 * value fetched before a guest call may be out of date after it.
 */
#pragma once
// What the car module's routines share: the neighbours' slot names, the main-data words
// it reads, the records it walks (car records, car types, surfaces, models) and vec3
// reads and writes.
#include <bit>
#include <cstdint>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/effects/particle_effects.h"
#include "game/effects/shadows.h"
#include "game/effects/skid_marks.h"
#include "game/effects/sparks.h"
#include "game/effects/spray_ribbons.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/lights.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/menu.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"
#include "trelic/abi_convert.h"

namespace game::car::car {

namespace dobj_slot = engine::display_objects::slot;
namespace dobj_key = engine::display_objects::set_key;
namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace math_slot = engine::scalar_math::slot;
namespace lght_slot = engine::lights::slot;
namespace cbck_slot = engine::callback_lists::slot;
namespace gmgr_slot = engine::graphics_manager::slot;
namespace geom_slot = engine::geometry_builder::slot;
namespace stat_slot = engine::render_state::slot;
namespace chan_slot = engine::view_channels::slot;
namespace terr_slot = engine::terrain::slot;
namespace text_slot = engine::texture_binding::slot;
namespace tanm_slot = engine::texture_scrolling::slot;
namespace ugui_slot = engine::gui_toolkit::slot;
namespace misc_slot = front_end::utility::slot;
namespace upfx_slot = effects::particle_effects::slot;
namespace upfx_key = effects::particle_effects::key;
namespace skid_slot = effects::skid_marks::slot;
namespace spry_slot = effects::spray_ribbons::slot;
namespace spar_slot = effects::sparks::slot;
namespace shad_slot = effects::shadows::slot;
namespace camm_slot = camera::slot;
namespace caud_slot = car_audio::slot;
namespace scen_slot = world::scene::slot;
namespace lght_game_slot = world::scene_lights::slot;
namespace scene_record = world::scene::scene_record;
namespace words = module_words;

/// Keys of qzChanGet.
namespace chan_key {
constexpr uint32_t end = 0;
constexpr uint32_t callback_list = 6;
constexpr uint32_t eye = 7;
} // namespace chan_key

/// Bits of a display object's flags.
namespace object_flag {
constexpr uint32_t queried = 1;
constexpr uint32_t drawn = 2;
// The two bits above together, 1 | 2 = 3.
constexpr uint32_t both = 3;
} // namespace object_flag

constexpr uint32_t no_model = 0xFFFF;
constexpr uint32_t matrix_bytes = 64;
// Byte offset of the fourth row of a 4x4 float matrix, 3 rows of 16 bytes, so x, y and z lie at
// 48, 52 and 56.
constexpr uint32_t translation_row = 48;
constexpr uint32_t frame_list = 1; // the graphics manager's list run as each frame opens

// Carries a float's bit pattern in an integer argument word: 1.0f becomes 0x3F800000, where a
// plain cast would give 1.
inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// A host-side copy; changing it does not touch guest memory until store_vec3 writes it back.
struct Vec3 {
    float x, y, z;
};

inline Vec3 load_vec3(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}

// Writes 12 bytes only. Used on a matrix's translation row, it leaves the row's fourth word, at
// offset 60, as it was.
inline void store_vec3(uint8_t* rdram, uint32_t address, Vec3 v) {
    kit::guest_put_f32(rdram, address, v.x);
    kit::guest_put_f32(rdram, address + 4, v.y);
    kit::guest_put_f32(rdram, address + 8, v.z);
}

/// trunc.w.s, the console's conversion.
using trelic::truncate_to_word;

/// A word of the game globals record.
inline uint32_t global_address(uint32_t field) {
    // The field is a byte offset into the record, not an index.
    return main_segment::game_globals::record + field;
}
inline int32_t game_mode(uint8_t* rdram) {
    return kit::guest_s32(rdram, tracks::track_module::race_kind);
}
inline bool look_options_off(uint8_t* rdram) {
    // Look options are off in exactly one mode; every other value leaves them on.
    return game_mode(rdram) == plain_look_mode;
}
inline uint8_t look_option_of(uint8_t* rdram) {
    // The raw option, whatever the mode. Callers pair it with look_options_off before acting on
    // it.
    return kit::guest_u8(rdram, look_option);
}
inline float frame_time(uint8_t* rdram) {
    return kit::guest_f32(rdram, global_address(main_segment::game_globals::frame_time));
}

inline kit::GuestRecord car_of(uint8_t* rdram, uint32_t car) {
    return {rdram, car};
}
/// Entry `index` of the type table (not range-checked, as the game's callers index it).
inline kit::GuestRecord type_of(uint8_t* rdram, int32_t index) {
    // The cast wraps a negative index: -1 gives the address one entry before the table, so a car
    // that may have no loaded type needs a test first.
    return module.record(rdram, state::car_types + car_type::size * static_cast<uint32_t>(index));
}
inline uint32_t surface_address(uint32_t id) {
    return module.address_of(state::surfaces + surface::size * id);
}

/// The module's own routine at `offset` with a car as its one argument.
inline void call_own(uint8_t* rdram, trelic_context* ctx, uint32_t offset, uint32_t car) {
    // Drops the routine's result; where the result matters, module.call is used directly, as for
    // cara_spawnEffect.
    module.call(rdram, ctx, offset, {car});
}

/// Every 24-byte render item of every part of every group of a loaded model.
template <typename Visit>
void for_each_render_item(uint8_t* rdram, uint32_t model, Visit&& visit) {
    // Each level is a pointer plus a byte count, with strides of 12, 44 and 24 bytes, so a level
    // holds at most 255 entries and a zero count skips it. The counts are read again on each pass,
    // so a visitor must not alter them.
    const kit::GuestRecord asset(rdram, model);
    const uint32_t groups = asset.u32(0x00);
    for (uint32_t g = 0; g < asset.u8(0x04); ++g) {
        const kit::GuestRecord group(rdram, groups + 12 * g);
        const uint32_t parts = group.u32(0x00);
        for (uint32_t p = 0; p < group.u8(0x08); ++p) {
            const kit::GuestRecord part(rdram, parts + 44 * p);
            const uint32_t items = part.u32(0x00);
            for (uint32_t i = 0; i < part.u8(0x04); ++i) {
                // The visitor gets the item's guest address, not a copy, so it can edit the model
                // in place; item 2 of a part is at items + 48.
                visit(items + 24 * i);
            }
        }
    }
}

} // namespace game::car::car
