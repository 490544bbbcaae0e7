// rain's start and stop: the entry registers the exports and sets its sound handle up;
// shutdown stops that sound. The zone list and the instance table are left as the image
// holds them.
#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/rain.h"
#include "qev/translated_function.h"

namespace game::world::rain {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::rain

namespace rain_module_cpp {

using namespace game::world::rain;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;

TRELIC_FUNC void rain_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle,
                          {module.address_of(state::sound)});
}

TRELIC_FUNC void rain_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle,
                          {module.address_of(state::sound)});
}

} // namespace rain_module_cpp
