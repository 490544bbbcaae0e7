// spry's start and stop: the entry registers the exports, holds the ribbon and fringe
// textures and frees every ribbon; shutdown gives the textures back.
#include "game/effects/spray_ribbons.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::spray_ribbons {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::effects::spray_ribbons

namespace spray_ribbons_module_cpp {

using namespace game::effects::spray_ribbons;
namespace kit = game::kit;

TRELIC_FUNC void spry_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::engine_asset_acquire(rdram, ctx, texture_type, ribbon_texture);
    kit::engine_asset_acquire(rdram, ctx, texture_type, fringe_texture);
    for (uint32_t i = 0; i < state::ribbon_count; ++i) {
        module.record(rdram, state::ribbons + i * ribbon::bytes).set_u8(ribbon::in_use, 0);
    }
}

TRELIC_FUNC void spry_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_asset_release(rdram, ctx, texture_type, ribbon_texture);
    kit::engine_asset_release(rdram, ctx, texture_type, fringe_texture);
}

} // namespace spray_ribbons_module_cpp
