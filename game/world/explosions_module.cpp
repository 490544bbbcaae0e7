// expl's start and stop: the entry registers the exports, holds particle effect 3 for the
// rest of the run, frees every slot and readies the shared sound handle; shutdown stops
// the explosion sound.
#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/explosions.h"
#include "qev/translated_function.h"

namespace game::world::explosions {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::explosions

namespace explosions_module_cpp {

using namespace game::world::explosions;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;

TRELIC_FUNC void expl_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    // Never released: the effect stays loaded while the game runs.
    kit::engine_asset_acquire(rdram, ctx, effect_type, effect_id);
    for (uint32_t i = 0; i < slot_count; ++i) {
        module.record(rdram, state::table + i * explosion::bytes).set_s32(explosion::handle, -1);
    }
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle,
                          {module.address_of(state::sound_handle)});
}

TRELIC_FUNC void expl_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle,
                          {module.address_of(state::sound_handle)});
}

} // namespace explosions_module_cpp
