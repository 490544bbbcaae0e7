// The victory ceremony's start and stop: the entry stages the scene of the difficulty
// (camera, the two cars, platform and character with their assets, the developer-menu
// builder, the sound handles); the shutdown stops the sounds and nothing else.
#include <bit>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/joint_animation.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/tracks/victory_ceremony.h"
#include "qev/translated_function.h"

namespace game::tracks::victory_ceremony {

// Builds the ceremony's scene in one pass and leaves its handles in the module's cells, where the
// per-frame routines find them. vict_entry registers the exports, acquires the car module, picks
// the staging record by difficulty, then creates the camera, cars, platform and character around
// one shared identity matrix. vict_shutdown reads the sound cells back to stop what may be
// playing. Order matters throughout: a cell has to be filled before a later step reads it or
// passes on what it holds.
const kit::GuestModule module(kit::four_cc("vict"), routines(), code_bytes, exports);

// QUIRK: the shutdown does not release the car module, as the game's does not; the state
// change that ends the ceremony rebuilds the module directory anyway.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("cara"), state::car_module}};
// Defined after module in the same file because it is built from it, and objects in one file are
// initialised in the order of their definitions.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::tracks::victory_ceremony

namespace victory_ceremony_module_cpp {

using namespace game::tracks::victory_ceremony;
namespace kit = game::kit;
using kit::call_module_slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace janm_slot = game::engine::joint_animation::slot;
namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace emit_slot = game::engine::emitters::slot;

constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t animation_type = kit::four_cc("QZAN");
// Sixteen floats of four bytes each, a 4 by 4 matrix.
constexpr uint32_t matrix_bytes = 64;

// Widens through int32_t so that the sign survives: a stored 0xFFFF becomes 0xFFFFFFFF, still -1,
// where a plain unsigned widening would give 65535.
uint32_t s16_word(uint8_t* rdram, uint32_t address) {
    return static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, address)));
}

// Each car gets its own display object, and its pointer is kept at cars + 4 * k, so the second
// lies four bytes after the first. vict_spinCar reads both back in that order. The car module must
// have been acquired before this runs.
void create_cars(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s, uint32_t matrix) {
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t object = call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
        const uint32_t car = neighbours.call(rdram, ctx, state::car_module, cara_slot::create_car, {0, object, 0}).v0;
        s.set_u32(state::cars + 4 * k, car);
        // The settings go as pairs of key and value after the car, with a 0 after the last pair.
        // Both cars start from the same options and the same matrix.
        neighbours.call(rdram, ctx, state::car_module, cara_slot::set,
                        {car, car_option_a_key, s16_word(rdram, settings::car_option_a), car_option_b_key,
                         s16_word(rdram, settings::car_option_b), car_matrix_key, matrix, 0});
    }
}

/// Gives an object its model and places its root at `matrix`.
void place_model(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t model, uint32_t matrix) {
    // The model is set before joint 0 is placed, and the caller must have acquired the model asset
    // by then.
    call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_model, {object, model});
    call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, matrix});
}

TRELIC_FUNC void vict_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    // Fills the car_module cell, through which create_cars makes its calls.
    neighbours.acquire_all(rdram, ctx);
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame locals(ctx, matrix_bytes);
    // The matrix lives in the guest stack frame because the module slots take a guest address. It
    // stays the identity for the whole entry, so the cars, platform and character all start at the
    // origin, unturned.
    const uint32_t m = locals.reserve(matrix_bytes);
    call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
    const uint32_t difficulty = kit::guest_word(rdram, settings::difficulty);
    // Keeps the address of the record, not a copy: difficulty 2 selects the one at scenes + 2 *
    // scene::bytes. vict_placeCamera and vict_animateCharacter read their values through this cell
    // every frame.
    s.set_u32(state::scene, module.address_of(state::scenes + scene::bytes * difficulty));

    s.set_u32(state::camera, call_module_slot(rdram, ctx, slot_words::camera, camm_slot::create).v0);
    // The layout is given the address of the camera cell, not the camera itself, so the cell has
    // to be filled first.
    call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout, {1, module.address_of(state::camera)});
    create_cars(rdram, ctx, s, m);

    // The table holds one four-byte model id for each choice, so choice 3 is read 12 bytes in.
    const uint32_t character_model =
        s.u32(state::character_models + 4 * kit::guest_word(rdram, settings::character_choice));
    const uint32_t animation = kit::guest_word(rdram, s.u32(state::scene) + scene::animation);
    // All three assets are acquired before the objects below are given their models or the
    // animation is played.
    kit::engine_asset_acquire(rdram, ctx, model_type, character_model);
    kit::engine_asset_acquire(rdram, ctx, model_type, platform_model);
    kit::engine_asset_acquire(rdram, ctx, animation_type, animation);

    s.set_u32(state::character, call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0);
    s.set_u32(state::platform, call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0);
    s.set_f32(state::platform_angle, 0.0f);
    // vict_update adds to phase from here, and confirming is possible only once it reaches 1.
    s.set_f32(state::phase, 0.0f);
    place_model(rdram, ctx, s.u32(state::platform), platform_model, m);
    place_model(rdram, ctx, s.u32(state::character), character_model, m);
    // Poses the character at phase 0 right away, so it has its starting pose before the first
    // vict_update.
    call_module_slot(rdram, ctx, slot_words::joint_animation, janm_slot::play,
                     {s.u32(state::character), animation, std::bit_cast<uint32_t>(0.0f)});

    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
                     {module.address_of(vict_buildDebugMenu_offset)});
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});
    // Both handles are initialised whatever the difficulty, because vict_shutdown stops both even
    // if vict_playDifficultySounds never started them.
    call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                     {module.address_of(state::announcement)});
    call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {module.address_of(state::fanfare)});
}

TRELIC_FUNC void vict_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                     {module.address_of(state::announcement)});
    call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle, {module.address_of(state::fanfare)});
    // These are the emitter numbers that vict_playDifficultySounds stores at the hardest
    // difficulty; the one-shots have no handle, so they are stopped by number.
    for (uint32_t k = 0; k < 2; ++k) {
        call_module_slot(rdram, ctx, slot_words::emitters, emit_slot::stop, {s.u8(state::delayed_emitters + k)});
    }
}

} // namespace victory_ceremony_module_cpp
