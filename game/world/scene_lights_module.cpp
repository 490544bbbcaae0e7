// lght's start and stop: the entry registers the exports and starts both light lists
// empty; nothing is given back at shutdown (the lights live in the engine heap, which the
// state change clears).
#include "game/kit/guest_arguments.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"

namespace game::world::scene_lights {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::scene_lights

namespace scene_lights_module_cpp {

using namespace game::world::scene_lights;
namespace kit = game::kit;

TRELIC_FUNC void lght_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::point_lights, 0);
    s.set_u32(state::zone_lights, 0);
}

TRELIC_FUNC void lght_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    static_cast<void>(rdram);
}

} // namespace scene_lights_module_cpp
