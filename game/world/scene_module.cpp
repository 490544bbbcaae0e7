// scen's start and stop: the entry registers the exports (slot 11 the scene record's
// address); shutdown and slot 6 do nothing, since a set-up releases nothing it acquired.
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game::world::scene {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::scene

namespace scene_module_cpp {

using namespace game::world::scene;
namespace kit = game::kit;

TRELIC_FUNC void scen_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void scen_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    static_cast<void>(rdram);
}

TRELIC_FUNC void scen_doNothing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    static_cast<void>(rdram);
}

} // namespace scene_module_cpp
